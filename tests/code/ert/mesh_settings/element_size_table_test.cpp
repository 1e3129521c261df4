/*
 * Runs the element-size table without a grid: element_size_layout turns RunSettings into rows of
 * text cells, texts_of copies them into texts a test can change, and apply_element_size_edit takes
 * those texts back together with the row and column that was edited. That call stores accepted
 * values in the settings, may change the texts it is handed, and reports marks, a copied row and
 * finished expansions. Unless a test changes them, x and y hold one segment from 0 to 10 in steps
 * of 0.5, and the expected strings build on that.
 */
#include "code/ert/mesh_settings/element_size_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "ert/model/run_settings.h"
#include "mesh_settings_fixture.h"

namespace element_size_table_test {

namespace {

using Texts = std::array<std::vector<WString>, kElementSizeRows>;

// Copies the cell texts so that a test can overwrite single entries and hand them back as a user's
// edit. Filler cells are copied too, which keeps [row][column] the same position as in the layout.
Texts texts_of(const ElementSizeLayout& layout) {
  Texts texts;
  for (int r = 0; r < kElementSizeRows; ++r) {
    for (const ElementSizeCell& cell : layout.cells[r]) texts[r].push_back(copy_wstring(cell.text));
  }
  return texts;
}

std::vector<double> values(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// Writes a row as one string: "|" closes an editable cell and "#|" a read-only one, so "0|0.5|#|"
// is two filled editable cells and one empty locked cell.
std::u16string row_text(const ElementSizeLayout& layout, int r) {
  std::u16string out;
  for (const ElementSizeCell& cell : layout.cells[r]) {
    out += str(cell.text);
    out += cell.read_only ? u"#|" : u"|";
  }
  return out;
}

}  // namespace

TEST(ElementSizeTable, CellsAndReadOnlyRulesFollowTheSettings) {
  struct Case {
    const char* name;
    bool flat_grid;
    bool flat_bottom;
    std::array<bool, kElementSizeRows> expanded;
    int columns;
    std::u16string_view x, z, depth;
  };
  // A row holds a start, then a size and an end per segment, so one segment takes 3 columns.
  // Expanding x offers one more pair, giving 5: its size is prefilled with 0.5, its end is empty,
  // and the other rows get locked fillers.
  const Case cases[] = {
      {"defaults: flat bottom", false, true, {}, 3, u"0|0.5|10|", u"-5|0.5|0|", u"Topo#|0.5#|10#|"},
      {"following the topography", false, false, {}, 3, u"0|0.5|10|", u"-5#|0.5#|0#|", u"Topo#|0.5|10|"},
      {"x expanded", false, true, {true, false, false, false}, 5, u"0|0.5|10|0.5||",
       u"-5|0.5|0|#|#|", u"Topo#|0.5#|10#|#|#|"},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.flat_grid = c.flat_grid;
    settings.flat_z_bottom = c.flat_bottom;
    const ElementSizeLayout layout = element_size_layout(settings, c.expanded);
    EXPECT_EQ(layout.columns, c.columns) << c.name;
    EXPECT_EQ(row_text(layout, kRowX), c.x) << c.name;
    EXPECT_EQ(row_text(layout, kRowZ), c.z) << c.name;
    EXPECT_EQ(row_text(layout, kRowDepth), c.depth) << c.name;
  }
}

TEST(ElementSizeTable, ARowWithMoreSegmentsWidensTheTableAndShortSizeListsRepeatTheirLast) {
  RunSettings settings;
  DoubleArray ends;
  // Three ends need 1 + 2 * 3 = 7 columns, but there is only one size, so 0.5 is shown for each
  // segment.
  for (double v : {4.0, 8.0, 10.0}) ends.push_back(v);
  settings.foreground_x_max.store(std::move(ends));
  const ElementSizeLayout layout = element_size_layout(settings, {});
  EXPECT_EQ(layout.columns, 7);
  EXPECT_EQ(row_text(layout, kRowX), u"0|0.5|4|0.5|8|0.5|10|");
  EXPECT_EQ(row_text(layout, kRowY), u"0|0.5|10|#|#|#|#|");
}

TEST(ElementSizeTable, AnEndTypedIntoAnExpandedRowIsAppended) {
  RunSettings settings;
  const ElementSizeLayout layout = element_size_layout(settings, {true, false, false, false});
  Texts texts = texts_of(layout);
  // Columns 3 and 4 are the size and end of the offered segment. Only column 4 is reported as
  // edited, yet the new size is stored with it, which keeps both lists at two entries.
  texts[kRowX][3] = text_of(u"1");
  texts[kRowX][4] = text_of(u"15");
  const ElementSizeEdit edit = apply_element_size_edit(settings, texts, kRowX, 4);
  EXPECT_EQ(values(settings.foreground_x_max), (std::vector<double>{10, 15}));
  EXPECT_EQ(values(settings.dim_grid_x), (std::vector<double>{0.5, 1}));
  EXPECT_TRUE(edit.expansion_done[kRowX]);
  EXPECT_EQ(edit.marks[kRowX][4], CellMark::valid);
  EXPECT_TRUE(settings.foreground_x_min.set);
}

TEST(ElementSizeTable, InvalidCellsAreMarkedAndNotStored) {
  struct Case {
    const char* name;
    int row;
    int column;
    std::u16string_view text;
  };
  const Case cases[] = {
      {"end not above the start", kRowX, 2, u"0"},
      {"end below the start", kRowY, 2, u"-3"},
      {"size 0", kRowX, 1, u"0"},
      {"size negative", kRowY, 1, u"-0.5"},
      {"not a number", kRowX, 2, u"ten"},
      {"emptied", kRowX, 1, u""},
      {"start not a number", kRowY, 0, u"x"},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    Texts texts = texts_of(element_size_layout(settings, {}));
    texts[c.row][c.column] = text_of(c.text);
    const ElementSizeEdit edit = apply_element_size_edit(settings, texts, c.row, c.column);
    EXPECT_EQ(edit.marks[c.row][c.column], CellMark::invalid) << c.name;
    // A refusal must leave the neighbouring lists at their defaults as well, not just the one
    // behind the edited cell.
    EXPECT_EQ(values(settings.dim_grid_x), std::vector<double>{0.5}) << c.name;
    EXPECT_EQ(values(settings.foreground_x_max), std::vector<double>{10}) << c.name;
    EXPECT_EQ(values(settings.foreground_y_max), std::vector<double>{10}) << c.name;
    EXPECT_EQ(settings.foreground_y_min, 0) << c.name;
  }
}

TEST(ElementSizeTable, AZSizeIsCopiedIntoTheDepthRowAndTheReverse) {
  struct Case {
    bool flat_bottom;
    int edited;
    int other;
  };
  // The flat bottom decides which of the two rows is editable. Both show the one list dim_grid_z,
  // so the locked row's text has to follow the edited one.
  const Case cases[] = {{true, kRowZ, kRowDepth}, {false, kRowDepth, kRowZ}};
  for (const Case& c : cases) {
    RunSettings settings;
    settings.flat_z_bottom = c.flat_bottom;
    Texts texts = texts_of(element_size_layout(settings, {}));
    texts[c.edited][1] = text_of(u"0.25");
    const ElementSizeEdit edit = apply_element_size_edit(settings, texts, c.edited, 1);
    EXPECT_EQ(str(texts[c.other][1]), u"0.25");
    EXPECT_EQ(edit.copied_row, c.other);
    EXPECT_EQ(edit.marks[c.other][1], CellMark::valid);
    EXPECT_EQ(values(settings.dim_grid_z), std::vector<double>{0.25});
  }
}

TEST(ElementSizeTable, DepthEndsNeedOnlyBeAboveZero) {
  RunSettings settings;
  settings.flat_z_bottom = false;
  Texts texts = texts_of(element_size_layout(settings, {}));
  // The depth row starts with "Topo" instead of a number, so its end is compared with 0: 0.001 is
  // stored, and the later 0 is refused without disturbing it.
  texts[kRowDepth][2] = text_of(u"0.001");
  apply_element_size_edit(settings, texts, kRowDepth, 2);
  EXPECT_EQ(values(settings.depth_of_investigation), std::vector<double>{0.001});
  texts[kRowDepth][2] = text_of(u"0");
  const ElementSizeEdit edit = apply_element_size_edit(settings, texts, kRowDepth, 2);
  EXPECT_EQ(edit.marks[kRowDepth][2], CellMark::invalid);
  EXPECT_EQ(values(settings.depth_of_investigation), std::vector<double>{0.001});
}

}  // namespace element_size_table_test
