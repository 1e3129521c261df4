// Recent-file lists in the settings document: newest first, at most ten,
// the first equal entry (blanks and A-Z case ignored) replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/wxvtkpanel/settings/recent_files.h"

namespace recent_files_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }

// Reads the list back through the setting itself, so a member that is not a list shows up here as
// an empty one.
std::vector<std::u16string> listed(JsonValue& settings) {
  std::vector<std::u16string> out;
  WStringArray list = read_setting(settings, setting_recent_ert);
  for (uint64_t i = 0; i < list.count; ++i) out.emplace_back(list[i].view());
  return out;
}

// Writes the member directly instead of through add_recent_file, so that a test can start from
// lists that adding would not produce, such as "/a" beside "\t/A".
void store(JsonValue& settings, std::vector<std::u16string> entries) {
  WStringArray list;
  for (const auto& e : entries) list.push_back(w(e));
  set_json_member_text_list(settings, w(u"RecentERT"), list, true);
}

TEST(RecentFiles, EqualEntryInOtherCaseWithBlanksIsReplacedByThePathAsGiven) {
  struct Case {
    std::vector<std::u16string> before;
    std::u16string added;
    std::vector<std::u16string> after;
  } cases[] = {
      {{u"/Data/Survey.DATA ", u"/data/other.data"}, u"/data/survey.data",
       {u"/data/survey.data", u"/data/other.data"}},
      // Only the first equal entry goes.
      {{u"/a", u"/b", u"\t/A"}, u"/A", {u"/A", u"/b", u"\t/A"}},
      // Accented letters keep their case.
      {{u"/été"}, u"/ÉTÉ", {u"/ÉTÉ", u"/été"}},
      {{}, u" /new ", {u" /new "}},
  };
  for (const Case& c : cases) {
    JsonValue settings;
    store(settings, c.before);
    ASSERT_TRUE(add_recent_file(settings, setting_recent_ert, w(c.added)));
    // In the second case "/A" removes "/a" and goes to the front, while "\t/A", equal once blanks
    // are ignored, stays because one match has already been removed.
    EXPECT_EQ(listed(settings), c.after);
  }
}

TEST(RecentFiles, EleventhPathDropsTheOldest) {
  JsonValue settings;
  for (int i = 0; i < 11; ++i) {
    // Gives "/pa" for 0 up to "/pk" for 10, eleven different paths.
    std::u16string path = u"/p" + std::u16string(1, static_cast<char16_t>(u'a' + i));
    ASSERT_TRUE(add_recent_file(settings, setting_recent_ert, w(path)));
  }
  const std::vector<std::u16string> list = listed(settings);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front(), u"/pk");
  // "/pa", added first, is the one that fell out.
  EXPECT_EQ(list.back(), u"/pb");
}

TEST(RecentFiles, MemberOfAnotherKindIsReplacedByAOneEntryList) {
  JsonValue settings;
  // A number under the list's name plays a damaged or foreign settings document.
  set_json_member_number(settings, w(u"RecentERT"), 5, true);
  set_json_member_text(settings, w(u"Language"), w(u"ITA"));
  EXPECT_TRUE(listed(settings).empty());
  ASSERT_TRUE(add_recent_file(settings, setting_recent_ert, w(u"/x.data")));
  EXPECT_EQ(listed(settings), (std::vector<std::u16string>{u"/x.data"}));
  EXPECT_EQ(settings.names.count, 2u);  // replaced in place, nothing else touched
  EXPECT_TRUE(read_setting(settings, setting_recent_seism).is_empty());
}

}  // namespace

}  // namespace recent_files_test
