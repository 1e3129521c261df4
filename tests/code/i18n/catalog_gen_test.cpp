// The build-time generator: exact output for a small table, and a clear
// "file:line: message" for every kind of fault a translator can make.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace catalog_gen_test {

namespace {

// The outcome of one run. The status is what std::system returned, so the tests compare it with 0
// only and read no exit code out of it; the message is the whole error output.
struct GenResult {
  int status;
  std::string message;
};

// The generator's command line with every word quoted; built by appending
// (GCC 12 warns falsely on some chains of string +).
std::string generator_command(const std::vector<std::string>& words) {
  // The single quotes keep the shell from splitting a path at a blank. The words themselves must
  // hold no single quote, as it would end the quoting early.
  std::string command;
  command.append("'").append(testsupport::bin_path("catalog_gen")).append("'");
  for (const std::string& w : words) command.append(" '").append(w).append("'");
  return command;
}

// Runs the generator on table text; outputs land in dir.
GenResult run_generator(const testsupport::TempDir& dir, const std::string& table) {
  // The file names are fixed, so a second run in the same directory meets the first run's outputs.
  // The test of the untouched header depends on that.
  testsupport::write_file_bytes(dir.file("table.txt"), table);
  // The order is table, header, definitions, listing. The redirection is appended after the quoted
  // words, so that the shell acts on it and does not pass it to the generator as an argument.
  const std::string command =
      generator_command({dir.file("table.txt"), dir.file("entries.h"), dir.file("entries.inc"), dir.file("listing.h")})
          .append(" 2>'")
          .append(dir.file("errors.txt"))
          .append("'");
  const int status = std::system(command.c_str());
  // The shell creates the error file before it starts the program, so there is a file to read even
  // after a run without messages.
  return {status, testsupport::read_file_bytes(dir.file("errors.txt"))};
}

const std::string kSixTexts = "en \"A\"\nit \"B\"\nfr \"C\"\nes \"D\"\nde \"E\"\nru \"F\"\n";

TEST(CatalogGenerator, SmallTableGivesTheExpectedDefinitions) {
  testsupport::TempDir dir;
  const GenResult r = run_generator(dir, testsupport::read_file_bytes(testsupport::data_path("i18n/small_catalog.txt")));
  // Asserted before the comparison, so that a failed run shows the generator's own message and not
  // just a difference between files.
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("entries.inc")),
            testsupport::read_file_bytes(testsupport::data_path("i18n/expected_entries.inc")));
}

// The header names the entries only: a changed text rewrites the definitions
// and leaves the header's file (and so every file that includes it) as it was.
TEST(CatalogGenerator, ChangedTextLeavesTheHeaderUntouched) {
  testsupport::TempDir dir;
  ASSERT_EQ(run_generator(dir, "@ msg_a\n" + kSixTexts).status, 0);
  const std::string header = testsupport::read_file_bytes(dir.file("entries.h"));
  EXPECT_NE(header.find("extern const MessageEntry msg_a;"), std::string::npos);
  const auto stamp = std::filesystem::last_write_time(dir.file("entries.h"));
  // Moves the time back by an hour, so that a rewrite would show even when both runs fall within
  // one step of the file system's clock.
  std::filesystem::last_write_time(dir.file("entries.h"), stamp - std::chrono::hours(1));
  // Read back from the file and not computed, because the file system may round the time it
  // stores.
  const auto backdated = std::filesystem::last_write_time(dir.file("entries.h"));

  ASSERT_EQ(run_generator(dir, "@ msg_a\nen \"Z\"\nit \"B\"\nfr \"C\"\nes \"D\"\nde \"E\"\nru \"F\"\n").status, 0);
  EXPECT_EQ(std::filesystem::last_write_time(dir.file("entries.h")), backdated);
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("entries.h")), header);
  // Shows that the second run did its work; a generator that wrote nothing would pass the two
  // checks above.
  EXPECT_NE(testsupport::read_file_bytes(dir.file("entries.inc")).find("u\"Z\""), std::string::npos);
}

TEST(CatalogGenerator, FaultsInTheTableStopWithTheirLine) {
  const struct {
    const char* what;
    std::string table;
    const char* message;  // expected in the error output, with the line
  } cases[] = {
      {"missing language", "@ msg_a\nen \"A\"\nit \"B\"\nfr \"C\"\nes \"D\"\nde \"E\"\n", ":1: entry msg_a lacks its ru text"},
      {"languages out of order", "@ msg_a\nen \"A\"\nfr \"C\"\n", ":3: expected the it text of msg_a"},
      {"entry cut short by the next", "@ msg_a\nen \"A\"\n@ msg_b\n" + kSixTexts, ":3: entry msg_a lacks its it text"},
      {"name used twice", "@ msg_a\n" + kSixTexts + "@ msg_a\n" + kSixTexts, ":8: entry name msg_a is used twice"},
      {"name not an identifier", "@ 2msg\n" + kSixTexts, ":1: '@' must be followed"},
      {"unknown flag", "@ msg_a fixd\n" + kSixTexts, ":1: unknown flag 'fixd'"},
      {"text outside an entry", "en \"A\"\n", ":1: text outside an entry"},
      {"unclosed quote", "@ msg_a\nen \"A\nit", ":2: text without its closing quote"},
      {"unknown escape", "@ msg_a\nen \"A\\q\"\n", ":2: unknown escape \\q"},
      {"short \\u", "@ msg_a\nen \"\\u00A\"\n", ":2: \\u needs four hexadecimal digits"},
      {"surrogate \\u", "@ msg_a\nen \"\\uD800\"\n", ":2: \\u names no character"},
      {"text after the quote", "@ msg_a\nen \"A\" x\n", ":2: unexpected characters after the closing quote"},
      {"raw control character", "@ msg_a\nen \"A\tB\"\n", ":2: control character in a text"},
      {"invalid UTF-8", "@ msg_a\nen \"\xC3(\"\n", ":2: invalid UTF-8"},
      {"character beyond 16 bits", "@ msg_a\nen \"\xF0\x9F\x98\x80\"\n", ":2: character outside the Basic Multilingual Plane"},
      {"'same' entry with a translation", "@ msg_a same\nen \"A\"\nit \"B\"\n", ":3: msg_a is marked 'same'"},
      {"empty table", "# nothing\n", "the table holds no entry"},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    const GenResult r = run_generator(dir, c.table);
    EXPECT_NE(r.status, 0) << c.what;
    // Only a part is searched for, because the path in front of the line number changes with the
    // temporary directory.
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
  }
}

}  // namespace

}  // namespace catalog_gen_test
