// Whole-file comparison and loading, the file wrapper's position, size and
// raw writes, and 16-bit text files with a byte-order mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/report.h"
#include "core/text_file.h"
#include "core/text_file_load.h"
#include "core/wstring.h"
#include "support/test_support.h"

namespace text_file_load_test {

namespace {

using testsupport::TempDir;
using testsupport::write_file_bytes;

WString wpath(const std::string& ascii) { return wstring_from_narrow(ascii.c_str()); }

// The folder goes through wpath; the name stays UTF-16, so Cyrillic letters and backslashes reach
// the loader as written.
WString join(const TempDir& dir, std::u16string_view name) {
  return concat_wstring(wpath(dir.path().string() + "/"), wstring_from_utf16(name));
}

// The UTF-16 little-endian bytes of a text, after the FF FE mark.
std::string utf16le_file(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first: U+010A becomes 0A 01.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TEST(FilesEqual, ComparesBytesAndShortCutsEqualPaths) {
  TempDir dir;
  write_file_bytes(dir.file("a"), "abc");
  write_file_bytes(dir.file("b"), "abc");
  write_file_bytes(dir.file("c"), "abd");
  write_file_bytes(dir.file("d"), "abcd");
  write_file_bytes(dir.file("e1"), "");
  write_file_bytes(dir.file("e2"), "");
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // "d" is "abc" plus one byte, so comparing just the common length would wrongly match it with
  // "a". A missing file equals itself because the same path is answered without its bytes, while a
  // missing file against an existing one is unequal.
  const Case cases[] = {
      {"a", "b", true},   {"a", "c", false},       {"a", "d", false},
      {"e1", "e2", true}, {"missing", "a", false}, {"missing", "missing", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_equal(wpath(dir.file(c.a)), wpath(dir.file(c.b))), c.equal) << c.a << " " << c.b;
  }
}

TEST(TextFileExtras, SizeIsMeasuredOnceAndWritesDoNotChangeIt) {
  TempDir dir;
  write_file_bytes(dir.file("log.txt"), "12345");
  TextFile f;
  ASSERT_TRUE(f.open_append(wpath(dir.file("log.txt"))));
  EXPECT_EQ(f.measure_size(), 5);
  ASSERT_TRUE(f.write_raw("678", 3));
  // Still 5 although the file now holds 8 bytes: the first measurement is kept in size until
  // close() sets it back to -1.
  EXPECT_EQ(f.measure_size(), 5);
  // The 5 bytes found at opening plus the 3 appended.
  EXPECT_EQ(f.get_position(), 8);
  f.close();
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("log.txt")), "12345678");
  EXPECT_FALSE(f.write_raw("x", 1));
  EXPECT_EQ(f.get_position(), 0);
  EXPECT_EQ(f.size, -1);
}

// Measuring the size of a large file must bring the reader back to where it
// was, beyond the reach of a 32-bit offset (a sparse file takes no space).
TEST(TextFileExtras, SizeRestoresPositionsBeyondFourGigabytes) {
  TempDir dir;
  const int64_t size = (int64_t{5} << 30) + 3;
  // Cut to 32 bits this position would be 7, and the size above 1 GiB + 3, so a narrow offset
  // anywhere in the measuring shows up in the checks below.
  const int64_t position = (int64_t{4} << 30) + 7;
  write_file_bytes(dir.file("big.bin"), "");
  std::error_code ec;
  // The error_code overload does not throw, so a file system that cannot hold this size skips the
  // test.
  std::filesystem::resize_file(dir.file("big.bin"), static_cast<uintmax_t>(size), ec);
  if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
  TextFile f;
  ASSERT_TRUE(f.open_read(wpath(dir.file("big.bin"))));
  ASSERT_TRUE(f.seek(position));
  EXPECT_EQ(f.measure_size(), size);
  EXPECT_EQ(f.get_position(), position);
}

TEST(LoadJsonFile, DecodesByTheByteOrderMark) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
  };
  // The file size decides whether a mark counts. The UTF-16 text "ab" takes 2 + 4 = 6 bytes; the
  // added "x" makes 7, an odd size, so all 7 bytes become characters, FF and FE included. Expected
  // texts with a NUL inside need an explicit length, or they would end at it.
  const Case cases[] = {
      {"no mark, byte per character", "{\"a\":1}\xE9", u"{\"a\":1}\u00E9"},
      {"UTF-8 mark skipped, bytes stay characters", "\xEF\xBB\xBF{\xC3\xA9}", u"{\u00C3\u00A9}"},
      {"two bytes FF FE are no mark", "\xFF\xFE", u"\u00FF\u00FE"},
      {"UTF-16LE: Cyrillic path", utf16le_file(u"{\"Path\": \"C:\\\\Данные\\\\профиль_é.dat\"}"),
       u"{\"Path\": \"C:\\\\Данные\\\\профиль_é.dat\"}"},
      {"odd size: no UTF-16 mark", utf16le_file(u"ab") + "x", std::u16string(u"\u00FF\u00FEa\0b\0x", 7)},
      {"UTF-16LE mark alone", utf16le_file(u"") + std::string(2, '\0'), std::u16string(1, u'\0')},
      {"empty file", "", u""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_file_bytes(dir.file("doc.json"), c.bytes);
    // Old content shows whether a load replaces the text, also when the file is empty.
    WString text = wpath("stale");
    ASSERT_TRUE(load_json_file(text, wpath(dir.file("doc.json")))) << c.name;
    EXPECT_EQ(text.view(), c.expected) << c.name;
    // count includes the terminator: 8 characters give 9, and an empty file gives 1.
    EXPECT_EQ(text.count, c.expected.size() + 1) << c.name;
  }
}

TEST(LoadJsonFile, OpensCyrillicAndBackslashPathsAndFailsEmptyOnMissingFiles) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  write_file_bytes((dir.path() / "sub" / "проект.json").string(), utf16le_file(u"{\"Имя\": 1}"));
  WString text;
  ASSERT_TRUE(load_json_file(text, join(dir, u"sub/проект.json")));
  EXPECT_EQ(text.view(), u"{\"Имя\": 1}");
  // The backslash and the trailing blanks must be cleaned away before the open, as the file on
  // disk has neither.
  ASSERT_TRUE(load_json_file(text, join(dir, u"sub\\проект.json  ")));
  EXPECT_EQ(text.view(), u"{\"Имя\": 1}");
  // text still holds the document of the previous load, so the failure itself has to empty it.
  EXPECT_FALSE(load_json_file(text, join(dir, u"sub/missing.json")));
  EXPECT_TRUE(text.is_empty());
}

TEST(ReadTextFileLines, Utf16FilesKeepWholeCharacters) {
  TempDir dir;
  // U+010A has the low byte of a line feed and is no line end.
  write_file_bytes(dir.file("lines.txt"), utf16le_file(u"Профиль 1\r\nĊx\r\n"));
  WStringArray lines;
  ASSERT_TRUE(read_text_file_lines(lines, wpath(dir.file("lines.txt"))));
  // The last CR LF is followed by an empty third line. Splitting on single bytes would also break
  // at the 0A of U+010A.
  ASSERT_EQ(lines.count, 3u);
  EXPECT_EQ(lines.data[0].view(), u"Профиль 1");
  EXPECT_EQ(lines.data[1].view(), u"Ċx");
  EXPECT_TRUE(lines.data[2].is_empty());
}


// record_error is a plain function with no state of its own, so the texts it receives are kept
// here. They outlive a test: clear them before installing the sink.
std::vector<std::u16string>& reported_errors() {
  static std::vector<std::u16string> errors;
  return errors;
}
void record_error(const WString& text) noexcept { reported_errors().emplace_back(text.view()); }

TEST(LoadJsonFile, FileOverTheBoundIsRefusedUnreadWithTheLoadError) {
  TempDir dir;
  // Sparse files: their size is what counts, not what they hold.
  const std::string at_bound = dir.file("at_bound.json");
  const std::string over = dir.file("over.json");
  write_file_bytes(at_bound, "");
  write_file_bytes(over, "");
  std::filesystem::resize_file(at_bound, kMaxJsonFileBytes);
  std::filesystem::resize_file(over, kMaxJsonFileBytes + 1);

  reported_errors().clear();
  // The sink is global. Both results go into locals and the usual sink returns before the first
  // check, so an ASSERT that leaves the test early cannot leave record_error installed.
  set_report_sink({record_error, nullptr, nullptr});
  WString text = wpath("old");
  const bool big_ok = load_json_file(text, wpath(over));
  // Taken now because the next load reuses text.
  const uint64_t big_length = text.length();
  const bool bound_ok = load_json_file(text, wpath(at_bound));
  set_report_sink(message_channel_sink());

  EXPECT_FALSE(big_ok);
  EXPECT_EQ(big_length, 0u);
  EXPECT_TRUE(bound_ok);
  // The file reads as zero bytes without a mark, and each becomes one NUL character, so the length
  // equals the file size.
  EXPECT_EQ(text.length(), kMaxJsonFileBytes);
  const std::string expected = "Error: Can not load the file " + over + " (too large: more than 16 MB)";
  // One error for two loads: the file exactly at the bound reports nothing. ASSERT, because the
  // next line reads element 0.
  ASSERT_EQ(reported_errors().size(), 1u);
  EXPECT_EQ(reported_errors()[0], std::u16string(expected.begin(), expected.end()));

  // A solver parameter file has no such bound.
  EXPECT_TRUE(load_command_json_file(text, wpath(over)));
}

}  // namespace

}  // namespace text_file_load_test
