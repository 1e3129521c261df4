#include "core/program_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace program_log_test {

namespace {

std::vector<std::string> g_lines;

void record(ProgramLogKind kind, const WString& text) {
  std::string line = kind == ProgramLogKind::error ? "ERR " : "LOG ";
  for (char16_t c : text.view()) line += static_cast<char>(c);
  g_lines.push_back(line);
}

TEST(ProgramLog, AnInstalledSinkTakesEveryLineUntilItIsRemoved) {
  g_lines.clear();
  const ProgramLogSink before = set_program_log_sink(&record);
  program_log_error(wstring_from_narrow("bad"));
  program_log_message(wstring_from_narrow("done"));
  EXPECT_EQ(set_program_log_sink(before), &record);
  program_log_error(wstring_from_narrow("to the channel"));
  const std::vector<std::string> expected = {"ERR bad", "LOG done"};
  EXPECT_EQ(g_lines, expected);
}

}  // namespace

}  // namespace program_log_test
