// Labels and the point table of the source and receiver nodes, and the
// seismogram list's cells and edit rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/seismic/seismic_point_table.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace seismic_point_table_test {

using namespace seismic_test;
using testsupport::TempDir;

namespace {

// Narrows every string so that a whole list compares in one EXPECT_EQ and prints readably when it
// fails.
std::vector<std::string> texts(const WStringArray& a) {
  std::vector<std::string> out;
  for (uint64_t i = 0; i < a.count; ++i) out.push_back(narrow(a.data[i]));
  return out;
}

// The x values in row order. The delete and move tests give each point its old row number as x, so
// the result tells which point ended up where.
std::vector<double> xs(const SeismicPointSet& s) { return std::vector<double>(s.x.data, s.x.data + s.x.count); }

}  // namespace

// Three receivers start in one group and the third is moved to a second one, so renumbering gives
// the ids 0, 1, 0. The labels show ids one-based, and only kLabelAbsolute counts on across the
// groups.
TEST(SeismicPointLabels, EveryShowLabelChoice) {
  SeismicPointSet set;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(set.append_copy_of_last(true));
  set.group_names.push_back_copy(W("Rec2"));
  set.group.data[2] = 1;
  set.number_within_groups();
  struct Case {
    int mode;
    std::vector<std::string> labels;
  } cases[] = {{kLabelNone, {"", "", ""}},
               {kLabelGroupId, {"Rec1 - 1", "Rec1 - 2", "Rec2 - 1"}},
               {kLabelIdOnly, {"1", "2", "1"}},
               {kLabelAbsolute, {"1", "2", "3"}}};
  for (const Case& c : cases) EXPECT_EQ(texts(seismic_point_labels(set, c.mode)), c.labels) << c.mode;
  // The stored id is zero-based, so 4 reads as 5. The group name comes from the set itself, which
  // is why a receiver set gives "Rec1" here.
  set.id.data[0] = 4;
  EXPECT_EQ(narrow(source_label(set, 0)), "Rec1 - 5");
  EXPECT_TRUE(seismic_point_labels(SeismicPointSet(), kLabelGroupId).count == 0);
}

// The first point on an empty set also creates its group, named after the kind. Only receivers
// carry a channel; the channel list of a source set stays empty.
TEST(SeismicPointTable, AppendingOnEmptySetsStartsEachKind) {
  SeismicPointSet receivers, sources;
  ASSERT_TRUE(append_point_at(receivers, true, 1, 2, 3));
  ASSERT_TRUE(append_point_at(sources, false, 4, 5, 6));
  EXPECT_EQ(texts(receivers.group_names), std::vector<std::string>{"Rec1"});
  EXPECT_EQ(texts(sources.group_names), std::vector<std::string>{"Src1"});
  EXPECT_EQ(receivers.channel.count, 1u);
  EXPECT_EQ(sources.channel.count, 0u);
  // The second point goes on in the same group: channel and id, both stored zero-based, step from
  // 0 to 1, while the coordinates are the ones passed in.
  ASSERT_TRUE(append_point_at(receivers, true, 7, 8, 9));
  EXPECT_EQ(receivers.channel.data[1], 1);
  EXPECT_EQ(receivers.id.data[1], 1);
  EXPECT_EQ(receivers.z.data[1], 9.0);
  // Receivers have one title more than sources, and their coordinate columns sit one further
  // right: X is column 3 there and column 2 for sources.
  EXPECT_EQ(texts(point_table_titles(true)).size(), 11u);
  EXPECT_EQ(texts(point_table_titles(false)),
            (std::vector<std::string>{"Group", "ID", "  X  ", "  Y  ", "  Z  ", "Zsurf", "Borehole", "DirX", "DirY",
                                      "DirZ"}));
}

TEST(SeismicPointTable, CellEditsAcceptOrRefuse) {
  SeismicPointSet set;
  ASSERT_TRUE(append_point_at(set, true, 0, 0, 0));
  struct Case {
    bool receivers;
    uint64_t column;
    const char* text;
    bool accepted;
    const char* shown;
  } cases[] = {
      {true, 2, "3", true, "3"},   {true, 2, "0", false, "3"},    {true, 2, "x", false, "3"},
      {true, 1, "9", false, "1"},  {true, 3, "12.5", true, "12.5"}, {true, 3, "abc", false, "12.5"},
      {true, 7, "true", true, "true"}, {true, 7, "maybe", false, "true"},
      {false, 2, "4", true, "4"},  // sources: column 2 is X
  };
  // The cases share one point and run in order, so a refused edit must show the text of the last
  // accepted one: after "3", both "0" and "x" leave "3", and "abc" leaves "12.5".
  for (const Case& c : cases) {
    SeismicPointSet& s = set;
    EXPECT_EQ(edit_point_cell(s, c.receivers, 0, c.column, W(c.text)), c.accepted) << c.column << c.text;
    EXPECT_EQ(narrow(point_cell_text(s, c.receivers, 0, c.column)), c.shown) << c.column << c.text;
  }
  // The channel shown as "3" is stored as 2. The last case wrote 4 to column 2 as a source table,
  // which is X, so the channel must not have changed.
  EXPECT_EQ(set.channel.data[0], 2);
}

TEST(SeismicPointTable, GroupEditsFindOrAddTheNameAndTheLastRowAppends) {
  SeismicPointSet set;
  ASSERT_TRUE(append_point_at(set, true, 0, 0, 0));
  ASSERT_TRUE(append_point_at(set, true, 1, 0, 0));
  // A name not yet in the list is added to it and the ids are renumbered, so row 1 becomes the
  // first point of "Line B" with id 0.
  EXPECT_TRUE(edit_point_cell(set, true, 1, 0, W("Line B")));
  EXPECT_EQ(texts(set.group_names), (std::vector<std::string>{"Rec1", "Line B"}));
  EXPECT_EQ(set.group.data[1], 1);
  EXPECT_EQ(set.id.data[1], 0);
  EXPECT_TRUE(edit_point_cell(set, true, 2, 4, W("7")));  // the empty last row
  // Row 2 was one past the last point, so the edit first appended a point, which took over group 1
  // from the row above and the next id in it, and then set its Y.
  EXPECT_EQ(set.point_count(), 3u);
  EXPECT_EQ(set.y.data[2], 7.0);
  EXPECT_EQ(set.group.data[2], 1);
  EXPECT_EQ(set.id.data[2], 1);
  EXPECT_TRUE(edit_point_cell(set, true, 2, 0, W("Rec1")));
  // "Rec1" exists already, so its index is reused and no third name appears.
  EXPECT_EQ(set.group_names.count, 2u);
  EXPECT_EQ(set.id.data[2], 1);  // second of Rec1
}

TEST(SeismicPointTable, DeleteAndBlockMoves) {
  auto make = [](SeismicPointSet& set) {
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(append_point_at(set, true, i, 0, 0));
  };
  auto rows = [](std::vector<int64_t> v) {
    Int64Array a;
    for (int64_t r : v) a.push_back(r);
    return a;
  };
  SeismicPointSet set;
  make(set);
  // The rows come unsorted and 9 does not exist: rows 1 and 3 go, 9 is ignored. The ids close up,
  // so the point with x 4 ends with id 2.
  ASSERT_TRUE(delete_points(set, true, rows({3, 1, 9})));
  EXPECT_EQ(xs(set), (std::vector<double>{0, 2, 4}));
  EXPECT_EQ(set.count, 3u);
  EXPECT_EQ(set.channel.count, 3u);
  EXPECT_EQ(set.id.data[2], 2);

  // Selected rows move by one place and keep their order: {2, 3} moved up passes row 1 and gives
  // 0, 2, 3, 1, 4. A row already at the edge stays, yet the others still move, as {0, 2} up shows.
  struct Case {
    bool up;
    std::vector<int64_t> selected;
    std::vector<double> order;
  } cases[] = {
      {true, {2, 3}, {0, 2, 3, 1, 4}}, {true, {0, 1}, {0, 1, 2, 3, 4}}, {true, {0, 2}, {0, 2, 1, 3, 4}},
      {false, {1, 2}, {0, 3, 1, 2, 4}}, {false, {3, 4}, {0, 1, 2, 3, 4}}, {false, {2, 4}, {0, 1, 3, 2, 4}},
  };
  for (const Case& c : cases) {
    SeismicPointSet s;
    make(s);
    if (c.up) {
      move_points_up(s, true, rows(c.selected));
    } else {
      move_points_down(s, true, rows(c.selected));
    }
    EXPECT_EQ(xs(s), c.order);
  }
}

namespace {

// Sources and receivers with the default group names, and an empty seismogram list, so that row 0
// is the empty last row.
struct ListFixture {
  SeismicPointSet sources, receivers;
  SeismogramList list;

  ListFixture(int source_count, int receiver_count) {
    for (int i = 0; i < source_count; ++i) EXPECT_TRUE(sources.append_copy_of_last(false));
    for (int i = 0; i < receiver_count; ++i) EXPECT_TRUE(receivers.append_copy_of_last(true));
  }
};

}  // namespace

TEST(SeismogramListRules, TheLastRowAppendsOnlyWithSourcesAndReceivers) {
  struct Case {
    int sources, receivers;
    bool appended, source_red, group_red;
  } cases[] = {{0, 0, false, true, true}, {2, 0, false, false, true}, {0, 2, false, true, false},
               {2, 2, true, false, false}};
  for (const Case& c : cases) {
    ListFixture f(c.sources, c.receivers);
    // "Src1 - 2" names the second source, stored as index 1. Without sources or without receivers
    // nothing is appended, and the two flags tell which side is missing.
    const SeismogramEdit edit = edit_seismogram_cell(f.list, f.sources, f.receivers, 0, kColumnSource, W("Src1 - 2"));
    EXPECT_EQ(f.list.names.count, c.appended ? 1u : 0u);
    EXPECT_EQ(edit.changed, c.appended);
    EXPECT_EQ(edit.source_missing, c.source_red);
    EXPECT_EQ(edit.group_missing, c.group_red);
    if (c.appended) {
      EXPECT_EQ(f.list.source.data[0], 1);
    }
  }
}

TEST(SeismogramListRules, LabelsAndGroupsAreLookedUpOrRefused) {
  ListFixture f(2, 3);
  // "Rec2" has a name but no receivers; it can still be chosen as a group.
  f.receivers.group_names.push_back_copy(W("Rec2"));
  ASSERT_TRUE(edit_seismogram_cell(f.list, f.sources, f.receivers, 0, kColumnFileName, W("a.sg2")).changed);
  // With two sources there is no "Src1 - 3", so the edit is refused and the row keeps source 0.
  EXPECT_TRUE(edit_seismogram_cell(f.list, f.sources, f.receivers, 0, kColumnSource, W("Src1 - 3")).refused);
  EXPECT_EQ(f.list.source.data[0], 0);
  EXPECT_TRUE(edit_seismogram_cell(f.list, f.sources, f.receivers, 0, kColumnReceiverGroup, W("Rec2")).changed);
  EXPECT_EQ(f.list.receiver_group.data[0], 1);
  EXPECT_TRUE(edit_seismogram_cell(f.list, f.sources, f.receivers, 0, kColumnReceiverGroup, W("Rec9")).refused);
  EXPECT_EQ(f.list.receiver_group.data[0], 1);
  EXPECT_EQ(narrow(seismogram_cell_text(f.list, f.sources, f.receivers, 0, kColumnSource)), "Src1 - 1");

  // An entry whose source or group is gone shows an empty, marked cell.
  f.list.source.data[0] = 5;
  f.list.receiver_group.data[0] = 7;
  WStringArray candidates;
  candidates.push_back_copy(W("a.sg2"));
  // Index 5 lies beyond the two sources and 7 beyond the two group names; the lookup must give an
  // empty text for them.
  for (int column : {kColumnSource, kColumnReceiverGroup}) {
    EXPECT_EQ(narrow(seismogram_cell_text(f.list, f.sources, f.receivers, 0, column)), "");
    EXPECT_TRUE(seismogram_cell_marked(f.list, f.sources, f.receivers, candidates, 0, column));
  }
  // The file name is judged by the candidates alone, so the broken source and group do not mark
  // it; a name outside the candidates does.
  EXPECT_FALSE(seismogram_cell_marked(f.list, f.sources, f.receivers, candidates, 0, kColumnFileName));
  f.list.names.data[0] = W("b.sg2");
  EXPECT_TRUE(seismogram_cell_marked(f.list, f.sources, f.receivers, candidates, 0, kColumnFileName));
}

TEST(SeismogramListRules, CandidatesAreTheFolderSeismogramFilesInAnyCase) {
  TempDir dir;
  for (const char* name : {"SHOT1.SG2", "shot1.dat", "b.txt", "a.sg2", "c.Txt"}) {
    testsupport::write_file_bytes(dir.file(name), "x");
  }
  // A folder with a matching extension must not be listed. Of the files only the .dat one drops
  // out, and upper-case names sort before lower-case ones.
  std::filesystem::create_directories(dir.path() / "sub.sg2");
  EXPECT_EQ(texts(seismogram_file_candidates(W(dir.file("project.txt")))),
            (std::vector<std::string>{"SHOT1.SG2", "a.sg2", "b.txt", "c.Txt"}));
}

}  // namespace seismic_point_table_test
