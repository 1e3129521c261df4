// On/off cell texts and the default map-view settings.
#include <gtest/gtest.h>

#include "code/wxvtkpanel/bool_cell.h"
#include "code/wxvtkpanel/settings/map_view_settings.h"

namespace bool_cell_test {

namespace {

// Marks come from the first of T, t, 1, F, f or 0 found in a text, so other characters are passed
// over: "  off" gets a cross from its f, "on 1" a tick from its 1, and "yes" holds none of them.
TEST(BoolCell, FirstTokenCharacterDecides) {
  const struct {
    const char16_t* text;
    BoolCellMark mark;
  } cases[] = {
      {u"T", BoolCellMark::tick},   {u"t", BoolCellMark::tick},     {u"1", BoolCellMark::tick},
      {u"true", BoolCellMark::tick}, {u"F", BoolCellMark::cross},   {u"0", BoolCellMark::cross},
      {u"false", BoolCellMark::cross}, {u"", BoolCellMark::none},   {u"yes", BoolCellMark::none},
      {u"  off", BoolCellMark::cross}, {u"on 1", BoolCellMark::tick},
  };
  for (const auto& c : cases) {
    // The length stands in for the text in a failure report, as char16_t strings do not stream as
    // readable text.
    EXPECT_EQ(bool_cell_mark(wstring_from_utf16(c.text)), c.mark) << std::u16string_view(c.text).size();
  }
}

TEST(MapViewSettings, DefaultRecord) {
  const MapViewSettings s;
  EXPECT_EQ(s.zoom, 2);
  EXPECT_EQ(s.definition, 1);
  EXPECT_EQ(s.latitude, 0);
  EXPECT_EQ(s.longitude, 0);
  // One flag set is enough to fail this.
  EXPECT_FALSE(s.larger || s.high_resolution || s.embedded);
  EXPECT_TRUE(s.map_type.empty() && s.image_path.empty());
  const MapViewSettings copy = s;  // a plain value
  EXPECT_EQ(copy.zoom, 2);
}

}  // namespace

}  // namespace bool_cell_test
