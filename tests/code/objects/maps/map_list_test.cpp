/*
 * Checks how the lines of a map list become map types with their URL templates, and how a
 * requested name is matched to a listed one. Small helpers turn UTF-16 literals into the line
 * array the parser takes and its result back into vectors that can be compared. Most tests feed
 * lines directly; one goes through a file to cover its encoding and line ends. The parsed list
 * holds names and templates in two parallel arrays, so an index found in one is used in the other.
 */
#include "code/objects/maps/map_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace map_list_test {

namespace {

WStringArray lines_of(const std::vector<std::u16string>& lines) {
  WStringArray out;
  for (const auto& l : lines) out.append(wstring_from_utf16(l));
  return out;
}

std::vector<std::u16string> names_of(const MapList& list) {
  std::vector<std::u16string> out;
  for (uint64_t i = 0; i < list.map_type_names.count; ++i) out.emplace_back(list.map_type_names.data[i].view());
  return out;
}

// The templates of the type at index i, which must be below the count of url_templates; no range
// check is made here.
std::vector<std::u16string> templates_of(const MapList& list, uint64_t i) {
  std::vector<std::u16string> out;
  const WStringArray& t = list.url_templates.data[i];
  for (uint64_t k = 0; k < t.count; ++k) out.emplace_back(t.data[k].view());
  return out;
}

TEST(MapList, BlocksCommentsAndEmptyLines) {
  struct Case {
    const char* what;
    std::vector<std::u16string> lines;
    std::vector<std::u16string> names;
    std::vector<std::vector<std::u16string>> templates;
  };
  // Trimming comes before the test for an empty line, so "   " and "\r" separate blocks just as ""
  // does. In the third case "Also empty" has only a comment under it, which does not count as a
  // template, and "Last" ends with the input; both are dropped like "Empty".
  const std::vector<Case> cases = {
      {"a comment inside a block neither ends it nor names a type",
       {u"Relief", u"# mirror", u"http://a/{z}/{x}/{y}.png"},
       {u"Relief"},
       {{u"http://a/{z}/{x}/{y}.png"}}},
      {"runs of empty lines are one separator; blanks and tabs trimmed",
       {u"  Street Map\t", u"\thttp://s1/{z}  ", u" http://s2/{z}", u"", u"   ", u"\r", u"Topo", u"http://t/{z}"},
       {u"Street Map", u"Topo"},
       {{u"http://s1/{z}", u"http://s2/{z}"}, {u"http://t/{z}"}}},
      {"types without templates disappear, also the last one",
       {u"Empty", u"", u"Full", u"http://f", u"", u"Also empty", u"# note", u"", u"Last"},
       {u"Full"},
       {{u"http://f"}}},
      {"a comment before the first type",
       {u"# map list", u"Sat", u"http://sat/{x}"},
       {u"Sat"},
       {{u"http://sat/{x}"}}},
  };
  for (const Case& c : cases) {
    MapList list;
    EXPECT_EQ(read_map_list_lines(lines_of(c.lines), list), MapListResult::kOk) << c.what;
    EXPECT_EQ(names_of(list), c.names) << c.what;
    // Has to stop the test on a mismatch, because the loop below indexes the parsed list by the
    // expected count.
    ASSERT_EQ(list.url_templates.count, c.templates.size()) << c.what;
    for (uint64_t i = 0; i < c.templates.size(); ++i) EXPECT_EQ(templates_of(list, i), c.templates[i]) << c.what;
  }
}

TEST(MapList, NothingUsableIsEmpty) {
  // No lines at all, one empty line, a comment with a blank line, and two names without templates
  // all give the same result.
  for (const auto& lines : std::vector<std::vector<std::u16string>>{
           {}, {u""}, {u"# only", u"  "}, {u"Name", u"", u"Other"}}) {
    MapList list;
    EXPECT_EQ(read_map_list_lines(lines_of(lines), list), MapListResult::kEmpty);
    EXPECT_EQ(list.map_type_names.count, 0u);
  }
}

TEST(MapList, MissingFileIsEmptyAndFileIsReadWithCrLf) {
  testsupport::TempDir dir;
  MapList list;
  EXPECT_EQ(read_map_list(wstring_from_narrow(dir.file("Map.txt").c_str()), list), MapListResult::kEmpty);
  // The file starts with a UTF-8 byte order mark, which must not become part of the first name,
  // and ends without a line break. The R of Relief also ends the last hex escape; a name starting
  // with a letter from A to F would be read as part of it.
  testsupport::write_file_bytes(dir.file("Map.txt"), "\xEF\xBB\xBFRelief\r\nhttp://r/{z}\r\n\r\nStreet\r\nhttp://s/{z}");
  EXPECT_EQ(read_map_list(wstring_from_narrow(dir.file("Map.txt").c_str()), list), MapListResult::kOk);
  EXPECT_EQ(names_of(list), (std::vector<std::u16string>{u"Relief", u"Street"}));
  EXPECT_EQ(templates_of(list, 1), std::vector<std::u16string>{u"http://s/{z}"});
}

TEST(MapList, NearestTypeByEditDistanceOverLowerCasedNames) {
  MapList list;
  // Indexes run from 0 for "Street Map Plus" to 4 for "Sam". Each type needs its dummy template
  // "t", since a type without one is dropped and the later indexes would shift.
  read_map_list_lines(lines_of({u"Street Map Plus", u"t", u"", u"STREET MAP", u"t", u"", u"Topo", u"t", u"", u"Sat",
                                u"t", u"", u"Sam", u"t"}),
                      list);
  struct Case {
    std::u16string requested;
    int64_t expected;
  };
  // The empty request is as far from a name as the name is long: 15, 10, 4, 3 and 3, so index 3
  // wins over 4.
  const Case cases[] = {
      {u"street map", 1},  // equal but for case, though a longer name starting alike comes first
      {u"", 3},            // the shortest name, the earlier of two equally short ones
      {u"Topi", 2},        // not listed: the nearest name
      {u"SA", 3},          // "sat" and "sam" both at 1: the earlier wins
      {u"sam", 4},         // a later name only when strictly nearer
  };
  for (const Case& c : cases)
    EXPECT_EQ(nearest_map_type(list, wstring_from_utf16(c.requested)), c.expected)
        << std::string(c.requested.begin(), c.requested.end());
  MapList empty;
  EXPECT_EQ(nearest_map_type(empty, wstring_from_utf16(u"x")), -1);
}

}  // namespace

}  // namespace map_list_test
