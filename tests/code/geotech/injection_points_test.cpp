// Injection points: the record's load rules, resin and totals, global
// numbering, the CSV text byte for byte and the table rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "code/geotech/injection_points.h"
#include "core/json.h"
#include "support/test_support.h"

namespace injection_points_test {

namespace {

WString w(const char16_t* s) {
  WString t;
  t.from_wide_text(s);
  return t;
}

// Copies the characters out, so the result stays valid after a temporary WString is gone and
// compares directly with u"" literals.
std::u16string s(const WString& t) { return std::u16string(t.view()); }

// One table row of a record. The tests fill it by position, so reordering the fields would
// silently shift every number. {2, 1.5, -2, -5, 0, 3, 0.6, 1.2, 50, 2.5, 1} is sequence 2 at (1.5,
// -2, -5), surface 0, level 3, base 0.6, depth 1.2, 50 shots at 2.5 and the flag set.
struct Point {
  uint64_t sequence;
  double x, y, z, z_surf;
  uint64_t level;
  double base, depth;
  uint64_t shots;
  double kg_shots;
  uint8_t max_sub;
};

// Turns rows into the parallel lists an InjectionPoints holds. Each row adds one entry to each of
// the eleven lists; leaving one out would make their lengths differ, and the tests would no longer
// start from a consistent record.
InjectionPoints points_of(const std::vector<Point>& rows) {
  InjectionPoints p;
  for (const Point& r : rows) {
    p.sequence.push_back(r.sequence);
    p.x.push_back(r.x);
    p.y.push_back(r.y);
    p.z.push_back(r.z);
    p.z_surf.push_back(r.z_surf);
    p.level.push_back(r.level);
    p.foundation_base.push_back(r.base);
    p.foundation_depth.push_back(r.depth);
    p.shots.push_back(r.shots);
    p.kg_shots.push_back(r.kg_shots);
    p.max_subsidence.push_back(r.max_sub);
  }
  return p;
}

std::vector<double> xs(const InjectionPoints& p) { return std::vector<double>(p.x.data, p.x.data + p.x.count); }
std::vector<uint64_t> shots(const InjectionPoints& p) {
  return std::vector<uint64_t>(p.shots.data, p.shots.data + p.shots.count);
}

// A record document: every list as given (JSON texts), keys in order.
JsonValue record_document(const std::vector<std::u16string>& lists) {
  // The position here is the index the load cases use: 0 sequence, 5 level, 8 shots, 10 flags.
  // Changing the order would make those cases alter another member.
  static const char16_t* keys[11] = {u"pradel_seq_int",   u"pradel_posx",       u"pradel_posy", u"pradel_posz",
                                     u"pradel_porzsurf",  u"pradel_level",      u"pradel_foundbase",
                                     u"pradel_founddepth", u"pradel_num",       u"pradel_kgshot",
                                     u"pradel_maxsub"};
  std::u16string text = u"{";
  // Fewer than eleven lists leave out the last keys, which is how the case without flags is made.
  // More than eleven would read past the key table.
  for (size_t i = 0; i < lists.size(); ++i) {
    if (i) text += u",";
    text += std::u16string(u"\"") + keys[i] + u"\": " + lists[i];
  }
  text += u"}";
  JsonValue doc;
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_document(doc, w(text.c_str()), pos));
  return doc;
}

TEST(InjectionRecord, SavedListsLoadBackAsTheSamePoints) {
  // The second row carries the extremes: a very small and a very large coordinate, and the largest
  // unsigned 64-bit shot count.
  const InjectionPoints p = points_of({{2, 1.5, -2, -5, 0, 3, 0.6, 1.2, 50, 2.5, 1},
                                       {0, 1e-7, 4e15, 0, 0, 0, 0, 0, 18446744073709551615ull, 0, 0}});
  JsonValue doc;
  ASSERT_TRUE(save_injection_lists(p, doc));
  JsonValue read_doc;
  uint64_t pos = 0;
  ASSERT_TRUE(parse_json_document(read_doc, write_json_value(doc), pos));
  InjectionPoints q;
  load_injection_lists(q, read_doc);
  // The largest shot count has no exact double: such a record is refused
  // as a whole rather than read wrongly.
  if (q.size() == 2) {
    EXPECT_EQ(q.sequence.data[0], 2u);
    EXPECT_EQ(q.level.data[0], 3u);
    EXPECT_EQ(q.max_subsidence.data[0], 1);
    // Exact comparison of doubles: 1.5, -2, -5 and the like are easy, but 1e-7 only matches if the
    // written text keeps enough digits to give back the same value.
    EXPECT_EQ(xs(q), xs(p));
  } else {
    EXPECT_EQ(q.size(), 0u);
  }
  // A record of ordinary values must load in full, which the either-or check above does not
  // require by itself.
  const InjectionPoints small = points_of({{2, 1.5, -2, -5, 0, 3, 0.6, 1.2, 50, 2.5, 1}});
  JsonValue doc2;
  ASSERT_TRUE(save_injection_lists(small, doc2));
  // Loading into the q already used above also shows that a load replaces the points held before:
  // the size must be 1, not a sum.
  load_injection_lists(q, doc2);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q.shots.data[0], 50u);
  EXPECT_EQ(q.kg_shots.data[0], 2.5);
  EXPECT_TRUE(q.is_consistent());
}

TEST(InjectionRecord, RecordsThatCannotBeReadWholeLoadWithoutPoints) {
  const std::u16string one = u"[\r\n\t1\r\n\t]";
  const std::u16string flag = u"[\r\n\ttrue\r\n\t]";
  // Builds a complete one-point record, ten number lists and a flag list, then swaps in the text
  // under test at one index. An index of -1 changes nothing. The flag list is added last because
  // its entries must be true or false.
  auto lists_with = [&](int index, const std::u16string& value) {
    std::vector<std::u16string> lists(10, one);
    lists.push_back(flag);
    if (index >= 0) lists[index] = value;
    return lists;
  };
  struct Case {
    const char* what;
    std::vector<std::u16string> lists;
    uint64_t expected_points;
    // Compared only when one point loads, so the zeros in the refused cases are mere fillers.
    uint64_t expected_shots;
  };
  std::vector<std::u16string> missing = lists_with(-1, u"");
  missing.pop_back();
  // Shots are rounded to the nearest whole number first and judged afterwards: -0.4 becomes 0 and
  // is accepted, 2.5 becomes 3, while -0.6 becomes -1 and is refused. One bad entry, or one list
  // whose length differs from the others, empties the whole record instead of dropping a single
  // point.
  const Case cases[] = {
      {"complete", lists_with(-1, u""), 1, 1},
      {"shots -0.4 round to 0", lists_with(8, u"[\r\n\t-0.4\r\n\t]"), 1, 0},
      {"shots 2.5 round away from zero", lists_with(8, u"[\r\n\t2.5\r\n\t]"), 1, 3},
      {"shots -0.6", lists_with(8, u"[\r\n\t-0.6\r\n\t]"), 0, 0},
      {"shots beyond the unsigned range", lists_with(8, u"[\r\n\t1e30\r\n\t]"), 0, 0},
      {"negative level", lists_with(5, u"[\r\n\t-2\r\n\t]"), 0, 0},
      {"negative sequence", lists_with(0, u"[\r\n\t-1\r\n\t]"), 0, 0},
      {"a shorter x list", lists_with(1, u"[]"), 0, 0},
      {"a longer y list", lists_with(2, u"[\r\n\t1,\r\n\t2\r\n\t]"), 0, 0},
      {"a shorter flag list", lists_with(10, u"[\r\n\ttrue,\r\n\tfalse\r\n\t]"), 0, 0},
      {"a null in the z list", lists_with(3, u"[\r\n\tnull\r\n\t]"), 0, 0},
      {"the flags as numbers", lists_with(10, u"[\r\n\t1\r\n\t]"), 0, 0},
      {"no flag list", missing, 0, 0},
  };
  for (const Case& c : cases) {
    JsonValue doc = record_document(c.lists);
    // Two points with 9 shots are there beforehand, so a refused load that merely left the record
    // alone would show up as size 2 instead of 0.
    InjectionPoints p = points_of({{1, 1, 1, 1, 1, 1, 1, 1, 9, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 9, 1, 0}});
    load_injection_lists(p, doc);
    EXPECT_EQ(p.size(), c.expected_points) << c.what;
    EXPECT_TRUE(p.is_consistent()) << c.what;
    if (p.size() == 1) {
      EXPECT_EQ(p.shots.data[0], c.expected_shots) << c.what;
    }
  }
}

TEST(InjectionResin, ShotsAreDividedByKgPerShotAndTotalledPerArticle) {
  EXPECT_EQ(injected_kg(50, 2.5), 20);
  // A factor of 0 gives no resin instead of a division by zero.
  EXPECT_EQ(injected_kg(50, 0), 0);
  // 10 / 3 is 3.333..., shown with one decimal as 3.3.
  EXPECT_EQ(resin_column_value(10, 3), 3.3);
  EXPECT_EQ(resin_column_value(1, 4), 0.3);  // 2.5 tenths round up
  EXPECT_EQ(resin_column_value(7, 0), 0);
  // Worked sums for the cases below: article 0 has 50 / 2.5 = 20 flagged, 10 shots with factor 0
  // giving nothing, and 8 / 4 = 2 unflagged in the second record. That makes 22 in total and 20
  // for flagged points only. Article 1 has 9 / 3 = 3, unflagged, so its flagged total is 0.
  const InjectionPoints a = points_of({{0, 0, 0, 0, 0, 0, 0, 0, 50, 2.5, 1},
                                       {0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 1},
                                       {1, 0, 0, 0, 0, 0, 0, 0, 9, 3, 0}});
  const InjectionPoints b = points_of({{0, 0, 0, 0, 0, 0, 0, 0, 8, 4, 0}});
  const InjectionPoints* records[] = {&a, &b};
  struct Case {
    uint64_t article;
    bool max_only;
    double expected;
  };
  const Case cases[] = {{0, false, 22}, {0, true, 20}, {1, false, 3}, {1, true, 0}, {3, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(total_injected_kg(records, 2, c.article, c.max_only), c.expected);
  // A record count of 0 must give 0 even though the array itself holds records.
  EXPECT_EQ(total_injected_kg(records, 0, 0, false), 0);
}

TEST(InjectionCsv, TwoRecordsGiveTheExpectedBytesNumberedFromTheFirstIndex) {
  const InjectionPoints first = points_of({{0, 1.5, -2, -5, 0, 0, 0.6, 1.2, 50, 2.5, 1},
                                           {2, 1.2345678901234568e20, 0, 1e-6, 0, 3, 0, 0, 7, 0, 0}});
  const InjectionPoints empty;
  // This record follows an empty one, so the numbering has to carry on across a record that has no
  // points.
  const InjectionPoints second = points_of({{5, 0, 0, 0, 0, 15, 0, 0, 10, 3, 0}});
  const InjectionPoints* records[] = {&first, &empty, &second};
  testsupport::TempDir dir;
  const std::string path = dir.file("out/inj.csv");
  ASSERT_TRUE(write_injections_csv(injections_csv_text(records, 3, 6),
                                    wstring_from_narrow(path.c_str())));
  // Comparing raw bytes makes line ends, encoding and number format part of the contract; a change
  // in any of them needs a new data file too.
  EXPECT_EQ(testsupport::read_file_bytes(path),
            testsupport::read_file_bytes(testsupport::data_path("geotech/injections_two_records.csv")));
  // A node without points gives the heading line alone.
  const InjectionPoints* none[] = {&empty};
  const WString header = injections_csv_text(none, 1, 1);
  // The first line break sits at the very end of the text, so there is exactly one line and it is
  // terminated. A data row would put an earlier break in the text.
  EXPECT_EQ(header.view().find(u"\r\n"), header.length() - 2);
}

TEST(InjectionCsv, AFailedWriteLeavesTheFileThatWasThere) {
  testsupport::TempDir dir;
  const std::string path = dir.file("kept.csv");
  testsupport::write_file_bytes(path, "old");
  // A folder where the temporary file should go makes the write fail.
  std::filesystem::create_directory(path + ".~tmp");
  // The blocked name has to be the one the writer uses for its temporary file. With another suffix
  // the write would get through and this check would fail.
  EXPECT_FALSE(write_injections_csv(w(u"new"), wstring_from_narrow(path.c_str())));
  EXPECT_EQ(testsupport::read_file_bytes(path), "old");
}

TEST(InjectionTable, CellTextsAreCheckedBeforeTheyAreStored) {
  struct Case {
    int column;
    const char16_t* text;
    InjectionEdit expected;
    const char16_t* shown;  // the cell after the edit
  };
  // Typed cells follow other rules than loaded records: 12.9 shots are cut to 12, not rounded. A
  // comma serves as decimal sign, text after a number is refused, and a sequence may be typed as
  // index or letter, where 2 and C are the same but 4 and E are out of range. Level 0 shows as a
  // blank cell. A kg per shot of 0 is allowed, though a negative one is not.
  const Case cases[] = {
      {kColX, u"12abc", InjectionEdit::kBadParameter, u"1"},
      {kColX, u"-2,75", InjectionEdit::kStored, u"-2.75"},
      {kColKgShots, u"1,5", InjectionEdit::kStored, u"1.5"},
      {kColX, u"abc", InjectionEdit::kBadParameter, u"1"},
      {kColX, u"nan", InjectionEdit::kBadParameter, u"1"},
      {kColX, u"1e999", InjectionEdit::kBadParameter, u"1"},
      {kColX, u"", InjectionEdit::kBadParameter, u"1"},
      {kColShots, u"-3", InjectionEdit::kMustBePositive, u"9"},
      {kColShots, u"12.9", InjectionEdit::kStored, u"12"},
      {kColShots, u"1e30", InjectionEdit::kBadParameter, u"9"},
      {kColKgShots, u"0", InjectionEdit::kStored, u"0"},
      {kColKgShots, u"-0.5", InjectionEdit::kMustBePositive, u"1"},
      {kColKgShots, u"inf", InjectionEdit::kBadParameter, u"1"},
      {kColSequence, u"2", InjectionEdit::kStored, u"C"},
      {kColSequence, u"4", InjectionEdit::kBadParameter, u"B"},
      {kColSequence, u"C", InjectionEdit::kStored, u"C"},
      {kColSequence, u"E", InjectionEdit::kBadParameter, u"B"},
      {kColSequence, u"1e400", InjectionEdit::kBadParameter, u"B"},
      {kColLevel, u"0", InjectionEdit::kStored, u""},
      {kColLevel, u" ", InjectionEdit::kStored, u""},
      {kColLevel, u"15", InjectionEdit::kStored, u"15"},
      {kColLevel, u"-1", InjectionEdit::kBadParameter, u"1"},
      {kColMaxSubsidence, u"1", InjectionEdit::kStored, u"1"},
      {kColMaxSubsidence, u"", InjectionEdit::kStored, u""},
      {kColKgResin, u"5", InjectionEdit::kIgnored, u"9"},
      {kColGlobalIndex, u"5", InjectionEdit::kIgnored, u"4"},
  };
  for (const Case& c : cases) {
    // A fresh point for each case keeps one edit from affecting the next. Its sequence 1 shows as
    // B, and 9 shots at 1 kg per shot give the 9 in the resin column.
    InjectionPoints p = points_of({{1, 1, 1, 1, 1, 1, 1, 1, 9, 1, 1}});
    EXPECT_EQ(store_injection_cell(p, 0, c.column, w(c.text)), c.expected)
        << c.column << " " << std::string(c.text, c.text + std::u16string(c.text).size());
    // Read back after refused edits too, since a refusal must leave the old value in place. The
    // last argument is the first global index, hence the 4 shown for row 0.
    EXPECT_EQ(s(injection_cell_text(p, 0, c.column, 4)), c.shown) << c.column;
  }
  InjectionPoints p = points_of({{1, 1, 1, 1, 1, 1, 1, 1, 9, 1, 1}});
  // Row 1 is one past the end of a single-point record, so the edit is ignored.
  EXPECT_EQ(store_injection_cell(p, 1, kColX, w(u"2")), InjectionEdit::kIgnored);
  // Sequence values above D from files show as the following letters.
  p.sequence.data[0] = 7;
  // Letters count from A at 0, so 7 gives H, although typing accepts no value that high.
  EXPECT_EQ(s(injection_cell_text(p, 0, kColSequence, 1)), u"H");
}

TEST(InjectionTable, AppendCloneAndDeleteKeepTheListsInStep) {
  const double k0 = 2.5;
  // Row numbers are signed because -1 is a valid entry in a selection.
  auto rows = [](std::vector<int64_t> r) {
    Int64Array a;
    for (int64_t v : r) a.push_back(v);
    return a;
  };
  // Empty record: blank points with the vehicle's factor.
  InjectionPoints p;
  ASSERT_TRUE(append_injection_points(p, rows({-1, -1, -1}), k0));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_TRUE(p.is_consistent());
  // Checks the last of the three blank points column by column: sequence 0 shows as A, the factor
  // comes from k0, level and flag are blank, and the rest are 0.
  for (int c = kColSequence; c <= kColMaxSubsidence; ++c)
    EXPECT_EQ(s(injection_cell_text(p, 2, c, 1)),
              c == kColSequence ? u"A" : c == kColKgShots ? u"2.5" : (c == kColLevel || c == kColMaxSubsidence) ? u"" : u"0")
        << c;
  // Non-empty: copies with Shots 0; -1 and rows past the end copy the last.
  InjectionPoints q = points_of({{0, 10, 0, 0, 0, 0, 0, 0, 5, 1, 0},
                                 {1, 11, 0, 0, 0, 0, 0, 0, 5, 1, 0},
                                 {2, 12, 0, 0, 0, 0, 0, 0, 5, 1, 1},
                                 {3, 13, 0, 0, 0, 0, 0, 0, 5, 1, 0},
                                 {0, 14, 0, 0, 0, 0, 0, 0, 5, 1, 0},
                                 {1, 15, 0, 0, 0, 0, 0, 0, 5, 7, 1}});
  // Rows 2 and 5 are copied as named, giving x 12 and 15; -1 and 99 both give 15 from the last
  // row.
  ASSERT_TRUE(append_injection_points(q, rows({2, 5, -1, 99}), k0));
  EXPECT_EQ(xs(q), (std::vector<double>{10, 11, 12, 13, 14, 15, 12, 15, 15, 15}));
  EXPECT_EQ(shots(q), (std::vector<uint64_t>{5, 5, 5, 5, 5, 5, 0, 0, 0, 0}));
  EXPECT_EQ(q.max_subsidence.data[6], 1);
  // A copy keeps the factor of its source row, here 7; k0 is used only for an empty record.
  EXPECT_EQ(q.kg_shots.data[7], 7);
  // Row numbers refer to the list before anything is removed. Of the ten rows, 0, 6 and 9 go; the
  // second 0 must not delete a further row, 42 is past the end, and -1 takes no row beyond these.
  // Seven remain, in their old order.
  ASSERT_TRUE(delete_injection_points(q, rows({9, 0, 0, 42, -1, 6})));
  EXPECT_EQ(xs(q), (std::vector<double>{11, 12, 13, 14, 15, 15, 15}));
  EXPECT_TRUE(q.is_consistent());
  // An empty selection counts as success and changes nothing.
  ASSERT_TRUE(delete_injection_points(q, rows({})));
  EXPECT_EQ(q.size(), 7u);
}

TEST(InjectionTable, SetToFillsContiguousRowsInEqualSteps) {
  struct Case {
    int column;
    uint64_t first, count;
    double start, stop;
    InjectionEdit expected;
    std::vector<double> column_after;
  };
  const std::vector<double> before{0, 0, 0, 0, 0, 0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The step is (stop - start) / (count - 1): 1 to 2 over five rows moves by 0.25, and a single
  // row simply takes the start value. A range is checked before anything is written, so -1 to 1 is
  // refused whole, and rows 4 to 6 of a six-row record are ignored instead of being cut short. NaN
  // is reported differently for the two columns.
  const Case cases[] = {
      {kColX, 1, 5, 1, 2, InjectionEdit::kStored, {0, 1, 1.25, 1.5, 1.75, 2}},
      {kColX, 2, 1, -4, -4, InjectionEdit::kStored, {0, 0, -4, 0, 0, 0}},
      {kColX, 0, 2, nan, 1, InjectionEdit::kBadParameter, before},
      {kColKgShots, 0, 6, -1, 1, InjectionEdit::kMustBePositive, before},
      {kColKgShots, 0, 2, nan, 1, InjectionEdit::kMustBePositive, before},
      {kColKgShots, 0, 3, 0, 1, InjectionEdit::kStored, {0, 0.5, 1, 0, 0, 0}},
      {kColShots, 0, 2, 1, 2, InjectionEdit::kIgnored, before},
      {kColLevel, 0, 2, 1, 2, InjectionEdit::kIgnored, before},
      {kColX, 4, 3, 1, 2, InjectionEdit::kIgnored, before},
  };
  for (const Case& c : cases) {
    InjectionPoints p = points_of(std::vector<Point>(6, Point{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(set_injection_range(p, c.first, c.count, c.column, c.start, c.stop), c.expected) << c.column;
    // For columns that cannot be filled, this looks at x, which must still be all zeros.
    const DoubleArray& list = c.column == kColKgShots ? p.kg_shots : p.x;
    EXPECT_EQ(std::vector<double>(list.data, list.data + list.count), c.column_after) << c.column;
  }
  EXPECT_TRUE(is_range_fill_column(kColFoundationDepth));
  EXPECT_FALSE(is_range_fill_column(kColShots));
}

}  // namespace

}  // namespace injection_points_test
