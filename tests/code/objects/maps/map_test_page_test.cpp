/*
 * Checks the HTML page that lists the map types with their templates and sample tiles. Each test
 * builds a map list in memory, renders it to text and compares the result as bytes, once against a
 * stored page and once by searching for escaped fragments.
 */
#include "code/objects/maps/map_test_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace map_test_page_test {

namespace {

// Appends to both arrays in step, so a name and its templates share an index.
MapList list_of(const std::vector<std::pair<std::u16string, std::vector<std::u16string>>>& types) {
  MapList list;
  for (const auto& [name, templates] : types) {
    list.map_type_names.append(wstring_from_utf16(name));
    WStringArray t;
    for (const auto& s : templates) t.append(wstring_from_utf16(s));
    list.url_templates.append(std::move(t));
  }
  return list;
}

// Keeps only the low byte of each UTF-16 unit, which is enough for the ASCII names and templates
// used here.
std::string bytes_of(const WString& text) {
  std::string out;
  for (char16_t c : text.view()) out.push_back(static_cast<char>(c));
  return out;
}

TEST(MapTestPage, PlainNamesAndTemplatesGiveTheExpectedPage) {
  // Three templates make a row of five cells; a template without
  // placeholders is asked for as written.
  const MapList list = list_of({{u"Relief", {u"http://a/{z}/{x}/{y}.png", u"http://b/tiles/{x}-{y}-{z}", u"http://c/fixed.png"}},
                                {u"Street Map", {u"http://s/{z}/{x}/{y}/{x}"}}});
  // The comparison is byte for byte, line ends included, so a change to the page's layout needs
  // the stored page changed too.
  EXPECT_EQ(bytes_of(map_test_page_text(list)), testsupport::read_file_bytes(testsupport::data_path("objects/map_test_page.html")));
}

TEST(MapTestPage, TextsFromTheMapListAreEscaped) {
  const MapList list = list_of({{u"A&B <b>", {u"http://h/{x}?a=1&b='x'<"}}});
  const std::string page = bytes_of(map_test_page_text(list));
  EXPECT_NE(page.find("\r\nA&amp;B &lt;b&gt;\r\n"), std::string::npos);
  EXPECT_NE(page.find("\r\nhttp://h/{x}?a=1&amp;b='x'&lt;\r\n"), std::string::npos);
  // The attribute is delimited by single quotes, so a quote inside it must become &#39;, while in
  // the running text above it stays as it is.
  EXPECT_NE(page.find("<img src='http://h/69321?a=1&amp;b=&#39;x&#39;&lt;'>\r\n"), std::string::npos);
  // Searches the whole page, so the page's own markup may not use this tag either.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

}  // namespace

}  // namespace map_test_page_test
