/*
 * Builds the page as one text in memory: a fixed head, a row for each map type and a fixed tail.
 * Fixed markup goes through add_line, while names and addresses go through add_escaped.
 */
#include "code/objects/maps/map_test_page.h"

#include "code/objects/maps/tile_cache.h"
#include "core/text_builder.h"

namespace {

constexpr int64_t kTestColumn = 69321;
constexpr int64_t kTestRow = 47800;
constexpr int kTestZoom = 17;

void add_line(TextBuilder& page, std::u16string_view line) noexcept {
  page.add(line);
  page.add(u"\r\n");
}

// Reads the source one character at a time and writes elsewhere, so an ampersand it has produced
// is not escaped again.
void add_escaped(TextBuilder& page, std::u16string_view text, bool in_attribute) noexcept {
  for (char16_t c : text) {
    switch (c) {
      case u'&': page.add(u"&amp;"); break;
      case u'<': page.add(u"&lt;"); break;
      case u'>': page.add(u"&gt;"); break;
      case u'\'':
        if (in_attribute) {
          page.add(u"&#39;");
          break;
        }
        [[fallthrough]];
      default: page.add(c);
    }
  }
}

void add_escaped_line(TextBuilder& page, std::u16string_view text) noexcept {
  add_escaped(page, text, false);
  page.add(u"\r\n");
}

}  // namespace

WString map_test_page_text(const MapList& list) noexcept {
  TextBuilder page;
  for (const char16_t* line : {u"<!DOCTYPE html>", u"<html>", u"<style>", u"table, th, td {", u"  border:1px solid black;",
                               u"}", u"</style>", u"<body>", u"<table style='width:100%'>"})
    add_line(page, line);
  // Stops at the shorter table, so tables of unequal length are not read past their end.
  for (uint64_t i = 0; i < list.map_type_names.count && i < list.url_templates.count; ++i) {
    const WStringArray& templates = list.url_templates.data[i];
    add_line(page, u"<tr>");
    add_line(page, u"<td>");
    add_escaped_line(page, list.map_type_names.data[i].view());
    add_line(page, u"</td>");
    add_line(page, u"<td>");
    // The cell is written even when empty, which keeps the image columns aligned.
    if (templates.count > 0) add_escaped_line(page, templates.data[0].view());
    add_line(page, u"</td>");
    for (uint64_t k = 0; k < templates.count; ++k) {
      add_line(page, u"<td>");
      page.add(u"<img src='");
      // The numbers are filled in first and the finished address is escaped as a whole, ampersands
      // between query parameters included.
      add_escaped(page, fill_tile_url(templates.data[k], kTestColumn, kTestRow, kTestZoom).view(), true);
      add_line(page, u"'>");
      add_line(page, u"</td>");
    }
    add_line(page, u"</tr>");
  }
  for (const char16_t* line : {u"</table>", u"</body>", u"</html>"}) add_line(page, line);
  return page.finish();
}
