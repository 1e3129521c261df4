// Penetrometer tests: the record's layer rules, the text file both ways,
// the table's edit and layer operations, the histogram bars and the chart
// data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/geotech/penetrometer_chart.h"
#include "code/geotech/penetrometer_layers.h"
#include "core/json.h"
#include "core/text_file.h"
#include "support/test_support.h"

namespace penetrometer_layers_test {

namespace {

WString w(const std::u16string& s) {
  WString t;
  t.from_wide_text(s.c_str());
  return t;
}
WString path_of(const std::string& p) { return wstring_from_narrow(p.c_str()); }

// The first row fixes the column count, so no later row may be longer. An empty list gives a
// matrix without data.
Matrix layers_of(const std::vector<std::vector<double>>& rows) {
  Matrix m;
  if (rows.empty()) return m;
  m.resize(rows.size(), rows[0].size());
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) m.at(r, c) = rows[r][c];
  return m;
}

// A matrix without data turns into an empty list, which lets the refused and empty cases compare
// with {}.
std::vector<std::vector<double>> rows_of(const Matrix& m) {
  std::vector<std::vector<double>> rows;
  for (uint64_t r = 0; m.has_data() && r < m.rows; ++r) {
    rows.emplace_back();
    for (uint64_t c = 0; c < m.cols; ++c) rows.back().push_back(m.at(r, c));
  }
  return rows;
}

JsonValue document(const std::u16string& text) {
  JsonValue doc;
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_document(doc, w(text), pos)) << std::string(text.begin(), text.end());
  return doc;
}

using Rows = std::vector<std::vector<double>>;

TEST(PenetrometerRecord, LayerListsLoadOnlyWhenWholeAndValid) {
  struct Case {
    std::u16string members;
    Rows expected;
  };
  // Thickness and shots are paired by index into the two columns, with shots rounded to whole
  // numbers: 2.5 becomes 3. A single bad entry drops the whole list, be it a thickness of 0 or
  // less, shots that round to 0 (0.4), a number too large for a double, or lists of unequal
  // length.
  const std::vector<Case> cases = {
      {u"\"datathk\": [0.1, 0.2], \"datanum\": [2.5, 3]", {{0.1, 3}, {0.2, 3}}},
      {u"\"datathk\": [0.1, 0.2], \"datanum\": [3, 0]", {}},
      {u"\"datathk\": [0.1, 0.2], \"datanum\": [3]", {}},
      {u"\"datathk\": [0.1, 0], \"datanum\": [3, 4]", {}},
      {u"\"datathk\": [0.1, -1], \"datanum\": [3, 4]", {}},
      {u"\"datathk\": [0.1], \"datanum\": [0.4]", {}},
      {u"\"datathk\": [1e999], \"datanum\": [3]", {}},
      {u"\"datathk\": [0.5], \"datanum\": [1e999]", {}},
      {u"\"datathk\": [0.1]", {}},
      {u"\"datanum\": [3]", {}},
      // A member of the name holding another kind is passed over.
      {u"\"datathk\": \"x\", \"datathk\": [0.3], \"datanum\": true, \"datanum\": [5]", {{0.3, 5}}},
      {u"\"datathk\": [], \"datanum\": []", {}},
  };
  for (const Case& c : cases) {
    JsonValue doc = document(u"{" + c.members + u"}");
    // The matrix starts with a row of nines because a refused list must leave it empty, not as it
    // was. Reading a text file follows the opposite rule.
    Matrix layers = layers_of({{9, 9}});
    load_penetrometer_layers(doc, layers);
    EXPECT_EQ(rows_of(layers), c.expected) << std::string(c.members.begin(), c.members.end());
  }
}

TEST(PenetrometerRecord, SavedLayersLoadBack) {
  for (const Rows& rows : {Rows{{0.1, 3}, {0.25, 12}}, Rows{}}) {
    JsonValue doc;
    ASSERT_TRUE(save_penetrometer_layers(layers_of(rows), doc));
    // The document goes through its written text and the parser, so number formatting is part of
    // the round trip. The empty table is saved and loaded as well.
    JsonValue read = document(std::u16string(write_json_value(doc).view()));
    Matrix back = layers_of({{9, 9}});
    load_penetrometer_layers(read, back);
    EXPECT_EQ(rows_of(back), rows);
  }
}

TEST(PenetrometerFile, ImportsTheExampleAndRefusesBadFiles) {
  testsupport::TempDir dir;
  struct Case {
    std::string bytes;
    PenetrometerImport outcome;
    Rows expected;
  };
  // Space, tab and semicolon separate values, and LF, CR LF or a lone CR ends a line; blank lines
  // and a byte order mark are passed over. Each row needs at least two values and as many as the
  // others, so a heading line or a third value in one row alone refuses the file. Shots are
  // rounded before the check: 5.4 becomes 5, but 0.4 becomes 0 and is refused. "0,2" is not read
  // as 0.2 here, unlike in a cell edit.
  const std::vector<Case> cases = {
      {"0.1 3\n0.1\t5.4\r\n0.2;7", PenetrometerImport::kLoaded, {{0.1, 3}, {0.1, 5}, {0.2, 7}}},
      {"0.1 3\n0.1\t5.4\r\n0,2;7", PenetrometerImport::kMustBePositive, {}},
      {"0.1 3\n0.1 5 6\n", PenetrometerImport::kCannotLoad, {}},
      {"0.1 0.4\n", PenetrometerImport::kMustBePositive, {}},
      {"Thickness Shots\n0.1 3\n", PenetrometerImport::kCannotLoad, {}},
      {"0.1\n0.2\n", PenetrometerImport::kCannotLoad, {}},
      {"", PenetrometerImport::kCannotLoad, {}},
      {"0.1 3\n1e999 4\n", PenetrometerImport::kCannotLoad, {}},
      {"\xEF\xBB\xBF" "0.5 2\n\n\n0.5 2.5\n", PenetrometerImport::kLoaded, {{0.5, 2}, {0.5, 3}}},
      {"0.1 3 8\r0.2 4 9", PenetrometerImport::kLoaded, {{0.1, 3, 8}, {0.2, 4, 9}}},
  };
  for (const Case& c : cases) {
    const std::string file = dir.file("dpm.txt");
    testsupport::write_file_bytes(file, c.bytes);
    Matrix layers = layers_of({{9, 9}});
    EXPECT_EQ(read_penetrometer_file(path_of(file), layers), c.outcome) << c.bytes;
    const Rows unchanged = {{9, 9}};
    // A refused file must leave the caller's layers as they were, so the nines have to survive
    // each outcome other than kLoaded.
    EXPECT_EQ(rows_of(layers), c.outcome == PenetrometerImport::kLoaded ? c.expected : unchanged) << c.bytes;
  }
  Matrix layers;
  // A file that does not exist gives the same outcome as one that cannot be parsed.
  EXPECT_EQ(read_penetrometer_file(path_of(dir.file("missing.txt")), layers), PenetrometerImport::kCannotLoad);
}

TEST(PenetrometerFile, ExportIsTabSeparatedWithCrLfAndReadsBack) {
  const Matrix layers = layers_of({{0.1, 3}, {0.25, 12}, {1.5, 7}});
  const WString text = penetrometer_file_text(layers);
  std::string bytes;
  // Narrowing each unit to one byte loses nothing for the digits, points, tabs and line ends that
  // make up this text.
  for (char16_t c : text.view()) bytes += static_cast<char>(c);
  // Comparing with the stored bytes fixes the number format and the line ends, which the read back
  // below would accept in other forms too.
  EXPECT_EQ(bytes, testsupport::read_file_bytes(testsupport::data_path("geotech/penetrometer_export.txt")));
  testsupport::TempDir dir;
  ASSERT_TRUE(write_text_file(copy_wstring(text), path_of(dir.file("out.txt"))));
  Matrix back;
  ASSERT_EQ(read_penetrometer_file(path_of(dir.file("out.txt")), back), PenetrometerImport::kLoaded);
  EXPECT_EQ(rows_of(back), rows_of(layers));
}

TEST(PenetrometerTable, CellEditsFollowTheColumnRules) {
  struct Case {
    int column;
    std::u16string text;
    LayerEdit outcome;
    Rows expected;
  };
  const Rows start = {{0.1, 3}, {0.2, 5}};
  // Each edit goes to row 1. A comma counts as the decimal point, trailing text such as the m in
  // "0.3m" is refused, and a thickness must be above 0. Shots are rounded and may end up as 0, so
  // 0.4 is stored as 0 although loading a file refuses that value. The start depth is derived from
  // the thicknesses, so an edit of it is ignored. Whatever is not stored leaves the table
  // unchanged.
  const std::vector<Case> cases = {
      {kDpmThickness, u"0.4", LayerEdit::kStored, {{0.1, 3}, {0.4, 5}}},
      {kDpmThickness, u"0.3m", LayerEdit::kBadParameter, start},
      {kDpmThickness, u"0,3", LayerEdit::kStored, {{0.1, 3}, {0.3, 5}}},
      {kDpmThickness, u"-1", LayerEdit::kMustBePositive, start},
      {kDpmThickness, u"0", LayerEdit::kMustBePositive, start},
      {kDpmThickness, u"abc", LayerEdit::kBadParameter, start},
      {kDpmThickness, u"1e999", LayerEdit::kBadParameter, start},
      {kDpmShots, u"0.4", LayerEdit::kStored, {{0.1, 3}, {0.2, 0}}},
      {kDpmShots, u"2.5", LayerEdit::kStored, {{0.1, 3}, {0.2, 3}}},
      {kDpmShots, u"-0.6", LayerEdit::kMustBePositive, start},
      {kDpmShots, u"", LayerEdit::kBadParameter, start},
      {kDpmStartDepth, u"4", LayerEdit::kIgnored, start},
  };
  for (const Case& c : cases) {
    Matrix layers = layers_of(start);
    EXPECT_EQ(store_penetrometer_cell(layers, 1, c.column, w(c.text)), c.outcome);
    EXPECT_EQ(rows_of(layers), c.expected);
  }
  Matrix layers = layers_of(start);
  // Row 2 is one past the last of two layers; it is ignored instead of adding a layer.
  EXPECT_EQ(store_penetrometer_cell(layers, 2, kDpmThickness, w(u"1")), LayerEdit::kIgnored);
}

TEST(PenetrometerTable, CellTextsShowDerivedDepths) {
  const Matrix layers = layers_of({{0.1, 3}, {0.2, 5}, {0.5, 1}});
  // The columns run thickness, start depth, end depth, shots. Depths are negative sums of the
  // thicknesses above: -(0.1 + 0.2) = -0.3, then -0.3 - 0.5 = -0.8. The text is free of the binary
  // rounding error that 0.1 + 0.2 carries.
  const std::vector<std::u16string> row2 = {u"0.5", u"-0.3", u"-0.8", u"1"};
  for (int c = 0; c < kDpmColumnCount; ++c) EXPECT_EQ(penetrometer_cell_text(layers, 2, c).view(), row2[c]);
  // The first layer starts at "0", not at "-0", although depths are negated sums.
  EXPECT_EQ(penetrometer_cell_text(layers, 0, kDpmStartDepth).view(), u"0");
}

TEST(PenetrometerTable, LayersAreAppendedAtTheEndAndDeletedByRow) {
  Matrix layers;
  // An empty table has no layer to take a thickness from, so new ones get 0.1. Each appended layer
  // starts with 1 shot.
  ASSERT_TRUE(append_penetrometer_layers(layers, -1, 3));
  EXPECT_EQ(rows_of(layers), (Rows{{0.1, 1}, {0.1, 1}, {0.1, 1}}));
  layers = layers_of({{0.3, 4}, {0.1, 2}, {0.2, 6}});
  // With -1 the thickness comes from the last layer, here 0.2, and the shots are not copied.
  ASSERT_TRUE(append_penetrometer_layers(layers, -1, 2));
  EXPECT_EQ(rows_of(layers), (Rows{{0.3, 4}, {0.1, 2}, {0.2, 6}, {0.2, 1}, {0.2, 1}}));
  // A clone of the first layer still goes to the end.
  ASSERT_TRUE(append_penetrometer_layers(layers, 0, 1));
  EXPECT_EQ(rows_of(layers).back(), (std::vector<double>{0.3, 1}));
  EXPECT_EQ(layers.rows, 6u);
  // An index past the end is no error. The layer gets 0.3, which is the thickness of the last row
  // at this point.
  ASSERT_TRUE(append_penetrometer_layers(layers, 99, 1));
  EXPECT_EQ(rows_of(layers).back(), (std::vector<double>{0.3, 1}));

  layers = layers_of({{0.1, 1}, {0.2, 2}, {0.3, 3}, {0.4, 4}, {0.5, 5}});
  Int64Array rows;
  // Row numbers refer to the table before the deletion, in whatever order they come. The second 3
  // must not remove another layer and 40 is outside the table, so only rows 1 and 3 go.
  for (int64_t r : {3, 1, 3, 40}) rows.push_back(r);
  ASSERT_TRUE(delete_penetrometer_layers(layers, rows));
  EXPECT_EQ(rows_of(layers), (Rows{{0.1, 1}, {0.3, 3}, {0.5, 5}}));
  // Extra imported columns travel with their rows.
  layers = layers_of({{0.1, 1, 7}});
  // The third column has no default of its own and is 0 in the new row.
  ASSERT_TRUE(append_penetrometer_layers(layers, -1, 1));
  EXPECT_EQ(rows_of(layers), (Rows{{0.1, 1, 7}, {0.1, 1, 0}}));
}

TEST(PenetrometerHistogram, BarsHangFromTheirLayersTopDepth) {
  struct Case {
    Rows layers;
    double meters_per_shot;
    std::vector<std::vector<double>> bars;  // top, bottom, length
  };
  // A bar covers 90 % of its layer from the top down, which leaves a gap before the next: a layer
  // of 0.2 starting at -0.1 ends at -0.1 - 0.18 = -0.28. Its length is shots times width, 2 * 0.1
  // = 0.2. A width of 0 falls back to 0.1, and a negative one loses its sign, so 2 shots at -0.2
  // give 0.4.
  const std::vector<Case> cases = {
      {{{0.1, 2}, {0.1, 3}, {0.1, 1}}, 0.1, {{0, -0.09, 0.2}, {-0.1, -0.19, 0.3}, {-0.2, -0.29, 0.1}}},
      // Unequal layers: the second bar starts at -0.1, below the first.
      {{{0.1, 2}, {0.2, 4}}, 0, {{0, -0.09, 0.2}, {-0.1, -0.28, 0.4}}},
      {{{0.5, 2}}, -0.2, {{0, -0.45, 0.4}}},
      {{}, 0.1, {}},
  };
  for (const Case& c : cases) {
    const DynArray<HistogramBar> bars = histogram_bars(layers_of(c.layers), histogram_shot_width(c.meters_per_shot));
    ASSERT_EQ(bars.count, c.bars.size());
    for (size_t i = 0; i < c.bars.size(); ++i) {
      EXPECT_NEAR(bars.data[i].top, c.bars[i][0], 1e-12);
      EXPECT_NEAR(bars.data[i].bottom, c.bars[i][1], 1e-12);
      EXPECT_NEAR(bars.data[i].length, c.bars[i][2], 1e-12);
    }
  }
  // NaN passes through the width function unchanged. It needs isnan because NaN never compares
  // equal to itself.
  EXPECT_TRUE(std::isnan(histogram_shot_width(std::nan(""))));
}

TEST(PenetrometerChart, BarsAtMidDepthsWithTheirAxisRanges) {
  const PenetrometerSeries s = penetrometer_series(layers_of({{0.1, 3}, {0.1, 5}, {0.2, 2}}));
  ASSERT_EQ(s.mid_depths.count, 3u);
  // Each middle is the depth of the layer's top plus half its thickness: the third layer starts at
  // -0.2 and is 0.2 thick, hence -0.3.
  const double mids[] = {-0.05, -0.15, -0.3};
  const double shots[] = {3, 5, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(s.mid_depths.data[i], mids[i], 1e-12);
    EXPECT_EQ(s.shots.data[i], shots[i]);
  }
  EXPECT_NEAR(s.deepest, -0.4, 1e-12);
  // The axis ends a little above the largest count of 5, so the longest bar does not touch the
  // edge.
  EXPECT_NEAR(s.shot_axis_max, 5.5, 1e-12);
  // Without layers both axis ranges are 0, which a caller has to expect before scaling by them.
  const PenetrometerSeries empty = penetrometer_series(Matrix());
  EXPECT_EQ(empty.mid_depths.count, 0u);
  EXPECT_EQ(empty.deepest, 0);
  EXPECT_EQ(empty.shot_axis_max, 0);
}

TEST(PenetrometerChart, CompareColoursAndFoundationLine) {
  // Red and green rise together by 51 per series while blue stays at 255, so the first series is
  // pure blue and later ones are paler. The array has five entries, so kCompareSeriesCount may not
  // grow beyond that without extending it.
  const int expected[5] = {0, 51, 102, 153, 204};
  for (int k = 0; k < kCompareSeriesCount; ++k) {
    uint8_t rgb[3];
    compare_series_colour(k, rgb);
    EXPECT_EQ(rgb[0], expected[k]);
    EXPECT_EQ(rgb[1], expected[k]);
    EXPECT_EQ(rgb[2], 255);
  }
  uint8_t rgb[3];
  // Series 7 would reach 7 * 51 = 357, more than a byte holds; the colour stops at 255 and does
  // not wrap round to 101.
  compare_series_colour(7, rgb);
  EXPECT_EQ(rgb[0], 255);
  // The depth is given as a positive number and drawn downwards, so its sign turns. With the flag
  // off the line lies at 0 whatever the depth.
  EXPECT_EQ(foundation_line_depth(true, 1.2), -1.2);
  EXPECT_EQ(foundation_line_depth(false, 1.2), 0);
}

}  // namespace

}  // namespace penetrometer_layers_test
