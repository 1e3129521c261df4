// The data of a job's next ERT stage: copies without measurements, the
// reference and variation columns, the model reset and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "code/geotech/next_stage.h"

namespace next_stage_test {

namespace {

WString w(const char16_t* s) {
  WString t;
  t.from_wide_text(s);
  return t;
}

std::u16string s(const WString& t) { return std::u16string(t.view()); }

// A project of one electrode, one measurement and a 2 x 1 x 1 cell mesh with
// one named entity.
void fill_project(ErtProjectData& project, std::vector<double> conductivity, std::vector<double> background) {
  project.electrodes.count = 0;
  // Only the count is set and no measurement column is filled. That is enough to show that the
  // prepared dataset comes back with a count of 0 instead of the source's 1.
  project.quadrupoles.count = 1;
  project.mesh.node_count_x = 5;
  project.mesh.node_count_y = 4;
  project.mesh.node_count_z = 4;
  project.mesh.cell_count_x = 2;
  project.mesh.cell_count_y = 1;
  project.mesh.cell_count_z = 1;
  // Values are appended, so a second call on the same project lengthens the conductivity list. The
  // background list below is released first and holds just the values passed in.
  for (double v : conductivity) project.mesh.conductivity.push_back(v);
  DoubleArray old_column;
  // One 42 per conductivity value. The number cannot result from the conversion, so a leftover old
  // column would stand out.
  for (size_t i = 0; i < conductivity.size(); ++i) old_column.push_back(42);
  project.mesh.entity_values.append_column(std::move(old_column));
  project.mesh.entity_names.append(w(u"Old"));
  project.settings.background_res.release();
  for (double v : background) project.settings.background_res.push_back(v);
}

// The matrix is stored column by column: with 3 rows, column 1 is the elements 3 to 5 of data.
std::vector<double> column(const Matrix& m, uint64_t c) {
  return std::vector<double>(m.data + c * m.rows, m.data + (c + 1) * m.rows);
}

TEST(NextStage, TheModelBecomesReferenceAndVariationColumnsAndIsReset) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> background;
    std::vector<double> model_after;
  };
  // Only the first background value counts: 50 gives 1/50 = 0.02 in each cell, even the one that
  // held 0, and the 7 is not used. An empty list, 0 or NaN offers no usable resistivity, so the
  // conductivities stay as they were and the call still succeeds.
  const Case cases[] = {
      {"background 50", {50, 7}, {0.02, 0.02, 0.02}},
      {"no background value", {}, {0.01, 0, 0.5}},
      {"background 0", {0}, {0.01, 0, 0.5}},
      {"background not finite", {nan}, {0.01, 0, 0.5}},
  };
  for (const Case& c : cases) {
    ErtProjectData project;
    fill_project(project, {0.01, 0, 0.5}, c.background);
    ErtDataset out;
    ASSERT_TRUE(prepare_intermediate_dataset(out, &project, w(u"Resistivity Model"))) << c.what;
    EXPECT_EQ(s(out.source_path), u"C:/");
    EXPECT_EQ(out.quadrupoles.count, 0u) << c.what;
    ASSERT_EQ(out.mesh.entity_names.count, 2u) << c.what;
    // Spaces of the model name become underscores before the suffix is added. The project's own
    // "Old" column is replaced, not kept beside the new ones.
    EXPECT_EQ(s(out.mesh.entity_names.data[0]), u"Resistivity_Model_REF");
    EXPECT_EQ(s(out.mesh.entity_names.data[1]), u"Resistivity_Model_VAR");
    ASSERT_EQ(out.mesh.entity_values.cols, 2u);
    // The reference holds resistivities of the model before its reset: 1/0.01 = 100 and 1/0.5 = 2,
    // while a conductivity of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(column(out.mesh.entity_values, 0), (std::vector<double>{100, 0, 2}));
    EXPECT_EQ(column(out.mesh.entity_values, 1), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(std::vector<double>(out.mesh.conductivity.data, out.mesh.conductivity.data + 3), c.model_after)
        << c.what;
    // The source is not touched.
    EXPECT_EQ(project.mesh.entity_names.count, 1u);
    // This holds in the background 50 case too, where the copy's first cell has become 0.02.
    EXPECT_EQ(project.mesh.conductivity.data[0], 0.01);
  }
}

TEST(NextStage, ALanguagesModelNameAndAMeshWithoutAxesAndNoSource) {
  ErtProjectData project;
  fill_project(project, {0.01, 0, 0.5}, {10});
  // One axis without nodes is enough to skip both the new columns and the reset, although the
  // background of 10 is usable. The call still returns true.
  project.mesh.node_count_z = 0;
  ErtDataset out;
  ASSERT_TRUE(prepare_intermediate_dataset(out, &project, w(u"Modello di resistivit\u00e0")));
  // The mesh is copied unchanged.
  ASSERT_EQ(out.mesh.entity_names.count, 1u);
  EXPECT_EQ(s(out.mesh.entity_names.data[0]), u"Old");
  EXPECT_EQ(out.mesh.conductivity.data[0], 0.01);

  fill_project(project, {4}, {10});
  project.mesh.node_count_z = 4;
  ErtDataset italian;
  ASSERT_TRUE(prepare_intermediate_dataset(italian, &project, w(u"Modello di resistivit\u00e0")));
  // Only the spaces are replaced; the accented letter stays in the column name.
  EXPECT_EQ(s(italian.mesh.entity_names.data[1]), u"Modello_di_resistivit\u00e0_VAR");

  ErtDataset empty;
  // A null project is accepted and gives a dataset with the fixed source path and no entities.
  ASSERT_TRUE(prepare_intermediate_dataset(empty, nullptr, w(u"Resistivity Model")));
  EXPECT_EQ(s(empty.source_path), u"C:/");
  EXPECT_EQ(empty.mesh.entity_names.count, 0u);

  EXPECT_EQ(s(intermediate_ert_root_name(0)), u"ERT Intermedio 0");
  EXPECT_EQ(s(intermediate_ert_root_name(2)), u"ERT Intermedio 2");
}

}  // namespace

}  // namespace next_stage_test
