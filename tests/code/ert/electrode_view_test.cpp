/*
 * Checks the helpers that turn an electrode table into what a view draws: the rows to show, the
 * column values for those rows, the label texts and the marker radius. The tests share one small
 * table and pass the row list from shown_electrodes on to the value and label helpers, so results
 * are indexed by position in that list and not by table row.
 */
#include "code/ert/electrode_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ert/model/electrode_table.h"
#include "support/small_survey.h"

namespace electrode_view_test {

namespace {

// Four electrodes on cables "L1" (0, 1, 3) and "L 2" (2); electrode 1 remote.
void make_table(ElectrodeTable& t) {
  ASSERT_TRUE(testsupport::fill_survey_electrodes(
      t, {u"L1", u"L 2"}, {{.x = 0}, {.x = 10, .remote = true}, {.x = 20, .cable = 1}, {.x = 30}}));
}

std::u16string text(const WString& s) { return std::u16string(s.view()); }

}  // namespace

TEST(ElectrodeView, RemoteElectrodesShownOnlyOnRequest) {
  ElectrodeTable t;
  make_table(t);
  const Int64Array hidden = shown_electrodes(t, false);
  ASSERT_EQ(hidden.count, 3u);
  // Row 1 is remote, so the list holds rows 0, 2 and 3, and its second entry is 2.
  EXPECT_EQ(hidden.data[1], 2);
  EXPECT_EQ(shown_electrodes(t, true).count, 4u);
  const DoubleArray x = values_at_rows(t.x, hidden);
  EXPECT_EQ(x.data[2], 30);
  const Int64Array groups = values_at_rows(t.cable_index, hidden);
  EXPECT_EQ(groups.data[1], 1);
}

TEST(ElectrodeView, LabelsByModeCountHiddenRemotesInAbsoluteNumbering) {
  ElectrodeTable t;
  make_table(t);
  const Int64Array rows = shown_electrodes(t, false);
  struct Case {
    int mode;
    std::vector<std::u16string> expected;
  };
  // The rows are 0, 2 and 3. Hidden row 1 still counts as number 2 on L1, so row 3 is "L1 - 3";
  // the absolute number is row + 1.
  const Case cases[] = {
      {kLabelNone, {u"", u"", u""}},
      {kLabelGroupId, {u"L1 - 1", u"L 2 - 1", u"L1 - 3"}},
      {kLabelIdOnly, {u"1", u"1", u"3"}},
      {kLabelAbsolute, {u"1", u"3", u"4"}},
  };
  for (const Case& c : cases) {
    const WStringArray labels = electrode_labels(t, rows, c.mode);
    ASSERT_EQ(labels.count, 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(text(labels.data[i]), c.expected[i]) << c.mode << " " << i;
  }
}

TEST(ElectrodeView, BadCableIndexGivesAnEmptyCableName) {
  ElectrodeTable t;
  make_table(t);
  // The table has two cables, so index 7 has no name to look up; the label keeps its separator and
  // number.
  t.cable_index.data[0] = 7;
  const WStringArray labels = electrode_labels(t, shown_electrodes(t, true), kLabelGroupId);
  EXPECT_EQ(text(labels.data[0]), u" - 1");
  EXPECT_EQ(electrode_marker_radius(0.5, true), 1.0);
  EXPECT_EQ(electrode_marker_radius(0.5, false), 0.5);
}

}  // namespace electrode_view_test
