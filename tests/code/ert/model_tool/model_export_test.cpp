// Model export: the exporter's option text and request, and the virtual
// core: its column, its rounding and its bytes.
#include <gtest/gtest.h>

#include "code/ert/model_tool/model_export.h"
#include "code/ert/model_tool/model_quantities.h"
#include "model_tool_fixture.h"
#include "support/test_support.h"

namespace model_export_test {

// Targets 0 to 4 are the fixed quantities and 5 onwards the entity columns, so 5 is "Other" and 6
// is "Lens". The fixed names end in a space, the entity names do not, and "FORE " comes first when
// only the foreground is wanted.
TEST(ModelExport, OptionTextNamesTheTarget) {
  MeshModel m;
  make_cube_model(m, 2);
  ASSERT_TRUE(add_entity_column(m, wide("Other")));
  ASSERT_TRUE(add_entity_column(m, wide("Lens")));
  struct Case {
    int64_t target;
    bool fore;
    const char* text;
  } cases[] = {{0, false, "RES "},       {1, true, "FORE COND "},        {2, false, "IP "},
               {3, false, "SENSITIVITY "}, {4, true, "FORE METALFACTOR "}, {6, true, "FORE ENTITY Lens"}};
  for (const Case& c : cases) EXPECT_EQ(narrow(model_export_options(m, c.target, c.fore)), c.text);
  // Method 1 gives "EVS" and method 0 gives "XYZ"; the option text is passed on unchanged.
  const ExportRequest r = model_export_request(wide("/out/m.xyz"), 1, model_export_options(m, 5, false));
  EXPECT_EQ(narrow(r.OutputFilePath), "/out/m.xyz");
  EXPECT_EQ(narrow(r.ExportEntity), "MODEL");
  EXPECT_EQ(narrow(r.ExportMethod), "EVS");
  EXPECT_EQ(narrow(r.ExportParams), "ENTITY Other");
  EXPECT_EQ(narrow(model_export_request(wide("a"), 0, WString()).ExportMethod), "XYZ");
}

// Each axis is settled on its own: (100, -100) lies outside and goes to the last column on x and
// the first on y. At -1 the centres -2 and 0 are equally near, and the lower index wins.
TEST(ModelExport, CoreColumnIsTheNearestInPlanClampedToTheBorder) {
  MeshModel m;
  make_cube_model(m, 3, 2.0, -3.0, -3.0);  // centres at -2, 0, 2 on x and y
  struct Case {
    double x, y;
    uint64_t i, j;
  } cases[] = {{0, 0, 1, 1}, {100, -100, 2, 0}, {-1, -1, 0, 0}, {1.9, 0.2, 2, 1}};
  for (const Case& c : cases) {
    // 9 is outside the grid, so an output left unset would show.
    uint64_t i = 9, j = 9;
    ASSERT_TRUE(nearest_core_column(m, c.x, c.y, i, j));
    EXPECT_EQ(i, c.i) << c.x << " " << c.y;
    EXPECT_EQ(j, c.j) << c.x << " " << c.y;
  }
}

TEST(ModelExport, VirtualCoreFileIsTheExpectedBytes) {
  testsupport::TempDir dir;
  MeshModel m;
  make_cube_model(m, 3, 2.0, -3.0, -3.0, -1.34567);  // centre elevations -2.34567, -4.34567, -6.34567
  const double resistivity[3] = {123.456, 10.0, 0.123456};
  // Only the column under (0, 0) is changed, as reciprocals, because the file must show
  // resistivities again.
  for (uint64_t k = 0; k < 3; ++k) m.conductivity.data[m.cell_index(1, 1, k)] = 1.0 / resistivity[k];
  const std::string path = dir.file("core.txt");
  ASSERT_TRUE(write_virtual_core(m, 1000.0, 0, 0.0, 0.0, wide(path)));
  EXPECT_EQ(testsupport::read_file_bytes(path),
            testsupport::read_file_bytes(testsupport::data_path("code/ert/model_tool/virtual_core.txt")));
  // Into a folder that is a file: not written (the tool says "Unable to save!").
  EXPECT_FALSE(write_virtual_core(m, 1000.0, 0, 0.0, 0.0, wide(path + "/core.txt")));
  // A model without cells has no column to write, so the export fails.
  MeshModel none;
  EXPECT_FALSE(write_virtual_core(none, 1000.0, 0, 0.0, 0.0, wide(dir.file("none.txt"))));
}

// Values are rounded for the table: 1 / 0.0123456 is about 81.0005 and gives 81, and 12.3456 gives
// 12.35, while target 4 keeps its digits. The point (0, 0) selects the column of cell 0, and only
// its top row is compared.
TEST(ModelExport, VirtualCoreValuesOfEveryTarget) {
  MeshModel m;
  make_cube_model(m, 2);
  ASSERT_TRUE(add_entity_column(m, wide("Lens")));
  m.entity_values.at(0, 0) = 42;
  m.conductivity.data[0] = 0.0123456;
  m.chargeability.data[0] = 0.002;
  m.sensitivity.data[0] = 3.25;
  struct Case {
    int64_t target;
    double value;
  } cases[] = {{0, 81.0}, {1, 12.35}, {2, 2.0}, {3, 3.25}, {4, 1000 * 0.002 * 0.0123456}, {5, 42.0}};
  for (const Case& c : cases) {
    Matrix table;
    ASSERT_TRUE(virtual_core_table(m, 1000.0, c.target, 0, 0, table));
    ASSERT_EQ(table.rows, 2u);
    EXPECT_DOUBLE_EQ(table.at(0, 0), -0.5);
    EXPECT_DOUBLE_EQ(table.at(0, 1), c.value) << c.target;
  }
}

}  // namespace model_export_test
