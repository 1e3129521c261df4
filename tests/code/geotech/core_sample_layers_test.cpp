// Core samples: the shared colour table with its case folding, colour
// texts, the record's layer rules, the table's edits and the export text
// byte for byte. Each test fills a colour table of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/geotech/core_sample_layers.h"
#include "core/json.h"
#include "support/test_support.h"

namespace core_sample_layers_test {

namespace {

// Only the pointer is passed on, so the text ends at its first zero character; test names must not
// contain one.
WString w(const std::u16string& s) {
  WString t;
  t.from_wide_text(s.c_str());
  return t;
}

// The components start at -1, so a miss that reads {0, 0, 0, 0} proves the lookup wrote zeros
// itself instead of leaving its outputs alone.
std::vector<int> colour_of(const LayerColours& table, const std::u16string& name) {
  int r = -1, g = -1, b = -1;
  const bool found = find_layer_colour(table, w(name), r, g, b);
  return {found ? 1 : 0, r, g, b};
}

// Each row pushes one thickness and one name, which keeps the two lists equally long. Nothing is
// validated here, so a test can build layers that an edit would refuse.
CoreLayers layers_of(const std::vector<std::pair<double, std::u16string>>& rows) {
  CoreLayers layers;
  for (const auto& [t, name] : rows) {
    layers.thicknesses.push_back(t);
    layers.names.push_back(w(name));
  }
  return layers;
}

// Names are copied out as plain strings, so a comparison of rows is by value, in order and
// sensitive to case, unlike the colour table's lookup.
std::vector<std::pair<double, std::u16string>> rows_of(const CoreLayers& layers) {
  std::vector<std::pair<double, std::u16string>> rows;
  for (uint64_t i = 0; i < layers.size(); ++i)
    rows.emplace_back(layers.thicknesses.data[i], std::u16string(layers.names.data[i].view()));
  return rows;
}

JsonValue document(const std::u16string& text) {
  JsonValue doc;
  uint64_t pos = 0;
  // A parse failure is recorded but does not stop the test, because the ASSERT macros cannot be
  // used in a function that returns a value.
  EXPECT_TRUE(parse_json_document(doc, w(text), pos));
  return doc;
}

TEST(LayerColours, NamesFoldAsciiCaseOnly) {
  LayerColours table;
  EXPECT_EQ(colour_of(table, u"FoldClay"), (std::vector<int>{0, 0, 0, 0}));
  set_layer_colour(table, w(u"FoldClay"), 128, 64, 0);
  EXPECT_EQ(colour_of(table, u"FOLDCLAY"), (std::vector<int>{1, 128, 64, 0}));
  EXPECT_EQ(colour_of(table, u"foldclay"), (std::vector<int>{1, 128, 64, 0}));
  // The trailing blank counts as part of the name: lookups fold case but do not trim.
  EXPECT_EQ(colour_of(table, u"FoldClay "), (std::vector<int>{0, 0, 0, 0}));
  // Setting a colour under another case overwrites the existing entry, so the first spelling now
  // reads 1, 2, 3.
  set_layer_colour(table, w(u"FOLDCLAY"), 1, 2, 3);
  EXPECT_EQ(colour_of(table, u"FoldClay"), (std::vector<int>{1, 1, 2, 3}));
  // Only 'A'..'Z' fold: accented capitals stay distinct.
  set_layer_colour(table, w(u"FoldÉ"), 9, 9, 9);
  EXPECT_EQ(colour_of(table, u"foldé")[0], 0);
  // The entry keeps the spelling of its first addition.
  const WStringArray names = layer_colour_names(table);
  // One exact "FoldClay" and no "FOLDCLAY" shows that the second call neither added an entry nor
  // replaced the stored spelling.
  int spelled = 0;
  for (uint64_t i = 0; i < names.count; ++i) {
    if (names.data[i].view() == u"FoldClay") ++spelled;
    EXPECT_NE(names.data[i].view(), u"FOLDCLAY");
  }
  EXPECT_EQ(spelled, 1);
}

TEST(LayerColours, HexTextsBothWays) {
  EXPECT_EQ(colour_to_hex_text(255, 128, 0).view(), u"#FF8000");
  // Only the low eight bits of a component are written: 0x1AB becomes AB, and 10 becomes 0A with
  // its leading zero.
  EXPECT_EQ(colour_to_hex_text(0x1AB, 10, 0).view(), u"#AB0A00");
  struct Case {
    std::u16string text;
    std::vector<int> expected;  // parsed, r, g, b
  };
  // The rules behind the rows: surrounding white space is skipped, the '#' is required, six hex
  // digits must follow it at once, and text after them is ignored. A refused text sets all three
  // components to 0.
  const std::vector<Case> cases = {
      {u"#FF8000", {1, 255, 128, 0}},     {u" \t#ff8000\r\n", {1, 255, 128, 0}},
      {u"#12", {0, 0, 0, 0}},             {u"12A4B6", {0, 0, 0, 0}},
      {u"#12A4B6zz", {1, 0x12, 0xA4, 0xB6}}, {u"#12G4B6", {0, 0, 0, 0}},
      {u"", {0, 0, 0, 0}},                {u"# 12A4B6", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int r = -1, g = -1, b = -1;
    const bool ok = parse_hex_colour(w(c.text), r, g, b);
    EXPECT_EQ((std::vector<int>{ok ? 1 : 0, r, g, b}), c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(CoreRecord, SavedLayersLoadBackWithTheirColoursAndEmptyNames) {
  LayerColours table;
  set_layer_colour(table, w(u"RecClay"), 128, 64, 0);
  // Neither the empty name nor "RecNone" has a table entry, so the colour saved for them is black,
  // while 128, 64, 0 is written as 80 40 00.
  const CoreLayers saved = layers_of({{1.5, u"RecClay"}, {0.3, u""}, {2, u"RecNone"}});
  JsonValue doc;
  ASSERT_TRUE(save_core_layers(saved, table, doc));
  const std::u16string text(write_json_value(doc).view());
  EXPECT_NE(text.find(u"\"#804000\""), std::u16string::npos);
  EXPECT_NE(text.find(u"\"#000000\""), std::u16string::npos);
  // A new run: the colour comes back from the record under another case.
  set_layer_colour(table, w(u"RECCLAY"), 0, 0, 0);
  // The table entry was just turned black, so finding 128, 64, 0 at the end can only come from the
  // loaded record.
  JsonValue read = document(text);
  CoreLayers back;
  load_core_layers(read, back, table);
  // Thicknesses are compared exactly, so 0.3 has to survive being written as text and read again.
  EXPECT_EQ(rows_of(back), rows_of(saved));
  EXPECT_EQ(colour_of(table, u"recclay"), (std::vector<int>{1, 128, 64, 0}));
}

TEST(CoreRecord, InvalidListsLoadNoLayersAndBadColoursChangeNothing) {
  LayerColours table;
  set_layer_colour(table, w(u"RecKeep"), 7, 8, 9);
  struct Case {
    std::u16string members;
    size_t layers;
  };
  // An unreadable colour does not cost a layer, as the first two rows show. Lists of unequal
  // length, a thickness of 0, one beyond the range of a double, or a missing list give no layers
  // at all.
  const std::vector<Case> cases = {
      {u"\"datathk\": [1, 2], \"dataname\": [\"A1\", \"RecKeep\"], \"color\": [\"#010203\", \"#12\"]", 2},
      {u"\"datathk\": [1], \"dataname\": [\"RecKeep\"], \"color\": [\"12A4B6\"]", 1},
      {u"\"datathk\": [1, 2], \"dataname\": [\"A1\"], \"color\": [\"#010203\"]", 0},
      {u"\"datathk\": [1, 0], \"dataname\": [\"A1\", \"B1\"], \"color\": [\"#010203\", \"#010203\"]", 0},
      {u"\"datathk\": [1e999], \"dataname\": [\"A1\"], \"color\": [\"#010203\"]", 0},
      {u"\"datathk\": [1], \"dataname\": [\"A1\"]", 0},
      {u"\"dataname\": [\"A1\"], \"color\": [\"#010203\"]", 0},
  };
  for (const Case& c : cases) {
    JsonValue doc = document(u"{" + c.members + u"}");
    // Loading starts from one existing layer, so a count of 0 shows that a refused record also
    // clears what was there.
    CoreLayers layers = layers_of({{5, u"x"}});
    load_core_layers(doc, layers, table);
    EXPECT_EQ(layers.size(), c.layers) << std::string(c.members.begin(), c.members.end());
    EXPECT_TRUE(layers.is_consistent());
  }
  // Checked after all the documents: the two that name RecKeep carry colours that do not parse,
  // and its entry must outlast both.
  EXPECT_EQ(colour_of(table, u"RecKeep"), (std::vector<int>{1, 7, 8, 9}));
}

TEST(CoreTable, ThicknessAndNameEdits) {
  LayerColours table;
  struct Case {
    std::u16string text;
    CoreEdit outcome;
    double thickness;
  };
  // Each row starts from a thickness of 1, so an outcome other than kStored must leave 1 in place.
  // 1e999 counts as unreadable, not as a large positive number.
  for (const Case& c : std::vector<Case>{{u"2.5", CoreEdit::kStored, 2.5},
                                         {u"-2", CoreEdit::kMustBePositive, 1},
                                         {u"0", CoreEdit::kMustBePositive, 1},
                                         {u"abc", CoreEdit::kBadParameter, 1},
                                         {u"1e999", CoreEdit::kBadParameter, 1}}) {
    CoreLayers layers = layers_of({{1, u"EdA"}});
    EXPECT_EQ(store_core_thickness(layers, 0, w(c.text)), c.outcome);
    EXPECT_EQ(layers.thicknesses.data[0], c.thickness);
  }
  // Renaming to a new name hands the old colour on; the old entry stays.
  set_layer_colour(table, w(u"EdSand"), 255, 165, 0);
  set_layer_colour(table, w(u"EdSilt"), 1, 1, 1);
  // Two layers share "EdSand", so renaming the first must not take the colour away from the
  // second.
  CoreLayers layers = layers_of({{1, u"EdSand"}, {2, u"EdSand"}});
  EXPECT_EQ(rename_core_layer(layers, table, 0, w(u"EdGravel")), CoreEdit::kStored);
  EXPECT_EQ(colour_of(table, u"EdGravel"), (std::vector<int>{1, 255, 165, 0}));
  EXPECT_EQ(colour_of(table, u"EdSand"), (std::vector<int>{1, 255, 165, 0}));
  // A known name keeps its own colour.
  EXPECT_EQ(rename_core_layer(layers, table, 1, w(u"EDSILT")), CoreEdit::kStored);
  EXPECT_EQ(colour_of(table, u"EdSilt"), (std::vector<int>{1, 1, 1, 1}));
  // The layer keeps the spelling that was typed, "EDSILT", although its colour is found under
  // "EdSilt".
  EXPECT_EQ(rows_of(layers), (rows_of(layers_of({{1, u"EdGravel"}, {2, u"EDSILT"}}))));
  // The export puts names in quotes between tabs, one layer to a line, so these characters would
  // break its fields. A refused name leaves the old one.
  for (const std::u16string bad : {u"a\tb", u"a\"b", u"a\nb", u"a\rb"}) {
    EXPECT_EQ(rename_core_layer(layers, table, 0, w(bad)), CoreEdit::kBadParameter);
    EXPECT_EQ(layers.names.data[0].view(), u"EdGravel");
  }
  // Row 5 does not exist in a record of two layers; the edit is ignored and not reported as a bad
  // parameter.
  EXPECT_EQ(rename_core_layer(layers, table, 5, w(u"x")), CoreEdit::kIgnored);
}

TEST(CoreTable, AppendAndDeleteLayers) {
  CoreLayers layers;
  ASSERT_TRUE(append_core_layer(layers));
  // With no layer to copy from, a new layer gets thickness 1 and an empty name.
  EXPECT_EQ(rows_of(layers), (rows_of(layers_of({{1, u""}}))));
  layers = layers_of({{0.5, u"L0"}, {0.6, u"L1"}, {0.7, u"L2"}, {0.8, u"L3"}, {0.9, u"L4"}});
  Int64Array rows;
  // The rows are unsorted, hold 3 twice and name a row 9 that does not exist. They mean positions
  // before the deletion, so exactly L1 and L3 go; removing 1 first and then counting afresh would
  // hit L4.
  for (int64_t r : {3, 1, 3, 9}) rows.push_back(r);
  ASSERT_TRUE(delete_core_layers(layers, rows));
  EXPECT_EQ(rows_of(layers), (rows_of(layers_of({{0.5, u"L0"}, {0.7, u"L2"}, {0.9, u"L4"}}))));
  // Depths are running sums shown as negative numbers: layer 2 starts at 0.5 + 0.7 = 1.2 and ends
  // at 1.2 + 0.9 = 2.1.
  EXPECT_EQ(core_start_depth_text(layers, 2).view(), u"-1.2");
  EXPECT_EQ(core_end_depth_text(layers, 2).view(), u"-2.1");
  ASSERT_TRUE(append_core_layer(layers));
  // When layers exist, the new one repeats the last thickness, here 0.9, but not the name.
  EXPECT_EQ(rows_of(layers).back(), (std::pair<double, std::u16string>{0.9, u""}));
}

TEST(CoreExport, TextMatchesTheExpectedFile) {
  LayerColours table;
  set_layer_colour(table, w(u"Clay"), 128, 64, 0);
  set_layer_colour(table, w(u"Sand"), 255, 255, 0);
  // A name from an older record with a quote and a tab: blanks keep the fields.
  const CoreLayers layers = layers_of({{1.5, u"Clay"}, {2, u"Sand"}, {0.3, u""}, {0.75, u"Old\"name"}});
  const WString text = core_export_text(layers, table);
  std::string bytes;
  // The cast keeps one byte per character, which loses nothing as long as the exported text is
  // plain ASCII.
  for (char16_t c : text.view()) bytes += static_cast<char>(c);
  EXPECT_EQ(bytes, testsupport::read_file_bytes(testsupport::data_path("geotech/core_sample_export.txt")));
  // Tab, carriage return and line feed each turn into one blank, hence two blanks before the
  // closing quote. A single row ends without a line break.
  EXPECT_EQ(core_export_text(layers_of({{1, u"a\tb\r\n"}}), table).view(), u"1\t\"a b  \"\t\"#000000\"");
  // The Cyrillic letter is written as a question mark, so the line stays ASCII.
  EXPECT_EQ(core_export_text(layers_of({{1, u"\u0416"}}), table).view(), u"1\t\"?\"\t\"#000000\"");
  EXPECT_TRUE(core_export_text(CoreLayers{}, table).is_empty_text());
}

}  // namespace

}  // namespace core_sample_layers_test
