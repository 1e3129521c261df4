// Dated entries of the project log.
#include "code/ert/project_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_log.h"

namespace project_log_test {

namespace {

// Checks that each log entry gets its own time stamp and lands after the existing text in list
// order. The table test passes in a fixed clock that counts its reads in a shared counter, which
// must be reset before each case. The last test uses the default clock, so it can check only the
// shape of the entry.
int stamps_read = 0;

// 9:07:03 on 5 March, one second later at every read.
WString fixed_stamp() noexcept {
  // The first read after a reset gives second 3 and the next gives 4, which is how two texts get
  // different stamps.
  const int second = 3 + stamps_read++;
  return log_time_stamp(2026, 3, 5, 9, 7, second);
}

WStringArray texts(const std::vector<std::u16string>& list) {
  WStringArray out;
  for (const auto& t : list) out.push_back_copy(wstring_from_utf16(t));
  return out;
}

TEST(ProjectLog, EntriesAreStampedAndAppendedInOrder) {
  struct Case {
    const char* name;
    std::u16string before;
    std::vector<std::u16string> texts;
    std::u16string after;
  };
  const Case cases[] = {
      {"padded fields", u"", {u"Filter"}, u"[2026/03/05 09:07:03] Filter\r\n"},
      {"two texts, a stamp each",
       u"old\r\n",
       {u"one", u"two"},
       u"old\r\n[2026/03/05 09:07:03] one\r\n[2026/03/05 09:07:04] two\r\n"},
      {"empty list", u"old\r\n", {}, u"old\r\n"},
      {"text with its own breaks",
       u"",
       {u"Removed:\r\n\t\tA\r\n\t\tB"},
       u"[2026/03/05 09:07:03] Removed:\r\n\t\tA\r\n\t\tB\r\n"},
  };
  for (const Case& c : cases) {
    stamps_read = 0;
    WString log = wstring_from_utf16(c.before);
    append_project_log_entries(log, texts(c.texts), fixed_stamp);
    EXPECT_EQ(std::u16string(log.view()), c.after) << c.name;
    EXPECT_EQ(stamps_read, static_cast<int>(c.texts.size())) << c.name;
  }
}

TEST(ProjectLog, LocalTimeStampHasTheEntryShape) {
  WString log;
  append_project_log_entries(log, texts({u"x"}));
  const std::u16string text(log.view());
  // The stamp with its brackets takes 21 characters, then come a space, the "x" and "\r\n", which
  // makes 25. Index 20 is therefore the closing bracket.
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text[0], u'[');
  EXPECT_EQ(text.substr(20), u"] x\r\n");
}

}  // namespace

}  // namespace project_log_test
