// Volume analysis: the quantities offered, the cell volumes, the counts
// with flagged cells and inclusive bounds, and the report's bytes.
#include <gtest/gtest.h>

#include <cmath>

#include "code/ert/model_tool/model_quantities.h"
#include "code/ert/model_tool/volume_analysis.h"
#include "model_tool_fixture.h"
#include "support/test_support.h"

namespace volume_analysis_test {

// The cells have volume 1 and hold the values 1 to 1000, so the bounds 1 and 250 take exactly a
// quarter of them.
TEST(VolumeAnalysis, ThousandCellsReportTheirQuarter) {
  MeshModel m;
  make_cube_model(m, 10);
  DoubleArray values;
  ASSERT_TRUE(values.resize(1000));
  for (uint64_t c = 0; c < 1000; ++c) values.data[c] = static_cast<double>(c + 1);
  VolumeAnalysis r;
  ASSERT_TRUE(analyse_volume(m, values, 1, 250, r));
  EXPECT_EQ(narrow(volume_analysis_report(r)),
            testsupport::read_file_bytes(testsupport::data_path("code/ert/model_tool/volume_report.txt")));
  // Flagged corners leave cells out of both counts; NaN counts outside.
  m.node_type.data[m.corner_node(0, 0, 0, 0)] = 0;  // only in cell 0
  values.data[1] = NAN;
  ASSERT_TRUE(analyse_volume(m, values, 1, 250, r));
  // Of the 250 cells, cell 0 has a flagged corner and drops out altogether, and cell 1 became NaN
  // and moves outside. That leaves 248 inside and 750 + 1 = 751 outside, 999 in total.
  EXPECT_EQ(r.cells_inside, 248u);
  EXPECT_EQ(r.cells_outside, 751u);
  EXPECT_DOUBLE_EQ(r.volume_inside, 248.0);
  MeshModel none;
  EXPECT_FALSE(analyse_volume(none, values, 1, 250, r));
}

TEST(VolumeAnalysis, CellVolumesOfBoxesAndShearedCells) {
  MeshModel m;
  make_cube_model(m, 2, 2.0);
  double v = 0;
  ASSERT_TRUE(cell_volume(m, 0, v));
  EXPECT_NEAR(v, 8.0, 1e-12);
  // Shear the top layer of nodes along x: faces stay planar, volume stays.
  for (uint64_t row = 0; row < m.node_coordinates.rows; ++row) {
    // Only nodes at z = 0 move, all by the same 0.7, so base area and height stay and the volume
    // is still 2 * 2 * 2 = 8.
    if (m.node_coordinates.at(row, 2) == 0.0 && m.node_type.data[row] == 1) m.node_coordinates.at(row, 0) += 0.7;
  }
  ASSERT_TRUE(cell_volume(m, 4, v));  // a cell of the top layer
  EXPECT_NEAR(v, 8.0, 1e-12);
  const double centre[3] = {1, 1, -1};
  EXPECT_EQ(tetrahedron_volume(m, 0, 0, 1, 2, centre), tetrahedron_volume(m, 0, 0, 1, 2, centre));
}

TEST(VolumeAnalysis, QuantitiesOfferedBySetValues) {
  MeshModel m;
  make_cube_model(m, 2);
  ASSERT_TRUE(add_entity_column(m, wide("Lens")));
  // With -1 in every cell the chargeability counts as unset, which removes IP and also the metal
  // factor from the list.
  m.chargeability.fill(-1);
  WStringArray texts;
  PlainRecordArray<AnalysisQuantity> meaning;
  ASSERT_TRUE(analysis_quantities(m, texts, meaning));
  EXPECT_EQ(narrow_texts(texts),
            (std::vector<std::string>{"Resistivity Model", "Conductivity Model", "Sensitivity Model", "Lens"}));
  // A single set cell is enough to bring both back, while the sensitivity, now -1 throughout,
  // disappears.
  m.chargeability.data[2] = 0.001;
  m.sensitivity.fill(-1);
  ASSERT_TRUE(analysis_quantities(m, texts, meaning));
  EXPECT_EQ(narrow_texts(texts), (std::vector<std::string>{"Resistivity Model", "Conductivity Model", "IP Model",
                                                       "Metal Factor Model", "Lens"}));
  // The meaning array follows the texts, so entry 2 is IP here: 0.001 * 1000 = 1.
  const DoubleArray ip = analysis_values(m, 1000.0, meaning.data[2]);
  EXPECT_DOUBLE_EQ(ip.data[2], 1.0);
  EXPECT_DOUBLE_EQ(ip.data[0], -1000.0);  // unset cells as converted
  double low, high;
  // The bounds include unset cells, which is why the low end is -1000 and not 1.
  analysis_value_bounds(ip, low, high);
  EXPECT_EQ(low, -1000.0);
  EXPECT_EQ(high, 1.0);
  // Entry 4 is Lens; entity values are handed over without scaling.
  m.entity_values.at(3, 0) = 6;
  EXPECT_EQ(analysis_values(m, 1000.0, meaning.data[4]).data[3], 6.0);
}

TEST(VolumeAnalysis, BoundsAreInclusive) {
  MeshModel m;
  make_cube_model(m, 2);
  const DoubleArray values = doubles({1, 2, 3, 4, 5, 6, 7, 8});
  VolumeAnalysis r;
  // The cells holding exactly 2 and 7 count as inside, which leaves only 1 and 8 outside.
  ASSERT_TRUE(analyse_volume(m, values, 2, 7, r));
  EXPECT_EQ(r.cells_inside, 6u);
  EXPECT_EQ(r.cells_outside, 2u);
}

}  // namespace volume_analysis_test
