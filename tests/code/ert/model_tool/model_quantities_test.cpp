// The model tool's quantities: conversions, choice lists, new entities,
// clones and the negative IP removal, and the models without cells.
#include <gtest/gtest.h>

#include <cmath>

#include "code/ert/model_tool/model_quantities.h"
#include "model_tool_fixture.h"

namespace model_quantities_test {

// A call writes one cell, and both the target and the cells left alone are checked, so a value
// that lands in the wrong array shows up as well as a wrong conversion.
TEST(ModelQuantities, ValuesAreWrittenInTheirStoredUnits) {
  MeshModel m;
  make_cube_model(m, 2);
  ASSERT_TRUE(add_entity_column(m, wide("Lens")));
  // An expected -1 in sigma or ip, or 0 in entity, is the fill value from the top of the loop and
  // means that the write must not touch that array.
  struct Case {
    int64_t target;
    double value;
    double sigma, ip, entity;  // expected in cell 3
  } cases[] = {
      {0, 0.0, 1e8, -1, 0},         // resistivity 0 clamps to 1e-8 first
      {0, NAN, 1e8, -1, 0},         // not a number too
      {0, 50.0, 0.02, -1, 0},
      {0, 1e12, 1e-8, -1, 0},
      {1, 20.0, 0.02, -1, 0},       // conductivity in mS/m
      {2, 30.0, -1, 0.03, 0},       // IP / 1000
      {3, 7.5, -1, -1, 7.5},        // entity 0
      {4, 9.0, -1, -1, 0},          // no such entity: nothing
  };
  // The rows share one model, so the three arrays are refilled for every row; otherwise a value
  // from an earlier row could pass for a fresh write.
  for (const Case& c : cases) {
    m.conductivity.fill(-1);
    m.chargeability.fill(-1);
    m.entity_values.fill(0);
    // The 1000.0 is the IP scale: target 2 with 30 stores 30 / 1000 = 0.03. Target 0 stores a
    // reciprocal, 1 / 50 = 0.02, held between 1e-8 and 1e8, so 1e12 ends as 1e-8 and not 1e-12.
    // Targets from 3 on pick entity column target - 3 and store the value as it is.
    apply_model_value(m, 1000.0, c.target, 3, c.value);
    EXPECT_DOUBLE_EQ(m.conductivity.data[3], c.sigma) << c.target << " " << c.value;
    EXPECT_DOUBLE_EQ(m.chargeability.data[3], c.ip) << c.target;
    EXPECT_DOUBLE_EQ(m.entity_values.at(3, 0), c.entity) << c.target;
    EXPECT_EQ(m.conductivity.data[2], -1.0) << "other cells untouched";
  }
  // The cube has 2 * 2 * 2 = 8 cells, so index 999 lies far outside the arrays; the call has to
  // return without writing.
  apply_model_value(m, 1000.0, 1, 999, 1.0);  // beyond the cells: nothing
  // The way back from conductivity is bounded too: 0 and NaN give the finite 1e8 where a plain
  // division would give infinity or NaN.
  EXPECT_DOUBLE_EQ(resistivity_from_conductivity(0.0), 1e8);
  EXPECT_DOUBLE_EQ(resistivity_from_conductivity(NAN), 1e8);
  EXPECT_DOUBLE_EQ(resistivity_from_conductivity(0.01), 100.0);
}

// The position of a text in a list is the number handed on as target, so the order of the entries
// is part of the contract. The lists differ after the first three entries, and an index from one
// must not be used with another.
TEST(ModelQuantities, TargetListsMeanTheirIndex) {
  MeshModel m;
  make_cube_model(m, 2);
  ASSERT_TRUE(add_entity_column(m, wide("Lens")));
  EXPECT_EQ(narrow_texts(model_target_choices(m, true)),
            (std::vector<std::string>{"Resistivity Model", "Conductivity Model", "IP Model", "Entity Type: Lens",
                                      "Entity Type: New"}));
  // Entities start at index 3 in this list, so with the single entity Lens at 3 the entry for a
  // new one is at 4; it moves up by one with each column added.
  EXPECT_TRUE(is_new_entity_choice(m, 4));
  EXPECT_FALSE(is_new_entity_choice(m, 3));
  EXPECT_EQ(narrow_texts(model_target_choices(m, false)),
            (std::vector<std::string>{"Resistivity Model", "Conductivity Model", "IP Model", "Sensitivity Model",
                                      "Metal Factor Model", "Entity Type: Lens"}));
  // Sensitivity takes index 3 here, which pushes Lens to 4, whereas in the target list above Lens
  // is 3.
  EXPECT_EQ(narrow_texts(clone_destination_choices(m)),
            (std::vector<std::string>{"Resistivity Model", "Conductivity Model", "IP Model", "Sensitivity Model",
                                      "Entity: Lens", "Entity: *** New ***"}));
  WStringArray texts;
  PlainRecordArray<ModelViewChoice> meaning;
  // The callback tells which views are already there. Kinds 0 and 2 answer true, so resistivity
  // and IP drop out of the offer and the rest moves up.
  ASSERT_TRUE(show_entity_choices(m, [](int kind, int64_t) { return kind == 0 || kind == 2; }, texts, meaning));
  EXPECT_EQ(narrow_texts(texts), (std::vector<std::string>{"Conductivity Model", "Sensitivity Model", "Metal Factor Model",
                                                        "Entity Type - Lens", "New entity", "New entity - Gradient"}));
  // Both arrays run in parallel: text 3 is Lens, whose kind is 5, and text 5 is the gradient
  // entry.
  EXPECT_EQ(meaning.data[3].kind, 5);
  EXPECT_EQ(meaning.data[5].kind, kNewGradientEntity);
  // One absent view is enough for true; here it is the entity's alone.
  EXPECT_TRUE(some_model_view_missing(m, [](int kind, int64_t) { return kind != 5; }));
  EXPECT_FALSE(some_model_view_missing(m, [](int, int64_t) { return true; }));
}

// A refused entity must leave the model as it was, because names and value columns are matched by
// their position.
TEST(ModelQuantities, EntitiesAreAddedOnlyWhenTheyFit) {
  MeshModel m;
  make_cube_model(m, 2);
  // An underscore is accepted in a name, while a space or a tab is not.
  EXPECT_TRUE(entity_name_acceptable(wide("Lens_2")));
  EXPECT_FALSE(entity_name_acceptable(wide("Lens 2")));
  EXPECT_FALSE(entity_name_acceptable(wide("Lens\t2")));
  ASSERT_TRUE(add_entity_column(m, wide("A")));
  EXPECT_EQ(m.entity_values.rows, 8u);
  EXPECT_EQ(m.entity_values.cols, 1u);
  // A gradient of a model whose sizes do not fit comes back empty: refused.
  EXPECT_FALSE(add_entity_values(m, wide("B"), DoubleArray()));
  // Three values cannot fill a column of eight cells.
  EXPECT_FALSE(add_entity_values(m, wide("B"), doubles({1, 2, 3})));
  // Both counts are checked after the refusals, since a name without its column would shift the
  // entities added later.
  EXPECT_EQ(m.entity_values.cols, 1u);
  EXPECT_EQ(m.entity_names.count, 1u);
  MeshModel empty;
  EXPECT_FALSE(add_entity_column(empty, wide("A")));
}

TEST(ModelQuantities, ClonesConvertBothWays) {
  MeshModel m;
  make_cube_model(m, 2);
  m.conductivity.data[0] = 0.0;
  m.conductivity.data[1] = 0.02;
  m.chargeability.data[1] = 0.005;
  // Source 0 reads resistivity, so cell 1 gives 1 / 0.02 = 50.
  const DoubleArray res = clone_source_values(m, 1000.0, 0);
  EXPECT_EQ(res.data[0], 0.0);  // the reciprocal of 0 is taken as 0
  EXPECT_DOUBLE_EQ(res.data[1], 50.0);
  EXPECT_DOUBLE_EQ(clone_source_values(m, 1000.0, 1).data[1], 20.0);
  // The scale of 500 shows that IP follows the argument: 0.005 * 500 = 2.5.
  EXPECT_DOUBLE_EQ(clone_source_values(m, 500.0, 2).data[1], 2.5);
  EXPECT_EQ(clone_source_values(m, 1000.0, 4).count, 0u);  // no entity yet

  MeshModel target;
  make_cube_model(target, 2);
  // The values go back through the reciprocal, with 0 again giving 0. This differs from
  // apply_model_value, where a resistivity of 0 is stored as 1e8; a clone has to bring back what
  // it read.
  ASSERT_TRUE(write_clone_values(target, 1000.0, 0, res));
  EXPECT_EQ(target.conductivity.data[0], 0.0);
  EXPECT_DOUBLE_EQ(target.conductivity.data[1], 0.02);
  ASSERT_TRUE(write_clone_values(target, 1000.0, 1, doubles({20, 20, 20, 20, 20, 20, 20, 20})));
  EXPECT_DOUBLE_EQ(target.conductivity.data[5], 0.02);
  // The inverse of the IP reading: 5 / 250 = 0.02.
  ASSERT_TRUE(write_clone_values(target, 250.0, 2, doubles({5, 5, 5, 5, 5, 5, 5, 5})));
  EXPECT_DOUBLE_EQ(target.chargeability.data[5], 0.02);
  EXPECT_FALSE(write_clone_values(target, 1000.0, 3, doubles({1, 2})));  // length differs: unchanged
  // Destination 3 is sensitivity, and 0.5 is the value it had before the refused write.
  EXPECT_DOUBLE_EQ(target.sensitivity.data[0], 0.5);
  EXPECT_FALSE(write_clone_values(target, 1000.0, 4, res));  // no entity 0
}

TEST(ModelQuantities, NegativeIpRemovalRaisesToTheMinimum) {
  MeshModel m;
  make_cube_model(m, 2);
  // The list mixes values below, at and above zero with a NaN, which has to come through
  // unchanged.
  const double before[8] = {-1, -0.002, 0, 0.004, NAN, -5, 1, -0.0000001};
  for (int c = 0; c < 8; ++c) m.chargeability.data[c] = before[c];
  remove_negative_ip(m, 0.0, 1000.0);
  const double after[8] = {0, 0, 0, 0.004, NAN, 0, 1, 0};
  for (int c = 0; c < 8; ++c) {
    // NaN never compares equal, not even to itself, so it needs its own check.
    if (std::isnan(after[c])) {
      EXPECT_TRUE(std::isnan(m.chargeability.data[c]));
    } else {
      EXPECT_EQ(m.chargeability.data[c], after[c]) << c;
    }
  }
  // The minimum is given in display units and scaled down first: 2.0 / 1000 = 0.002. Cell 0 holds
  // 0 after the first pass and is raised as well, so the limit acts on every value below it and
  // not just on negative ones; 0.004 stays.
  remove_negative_ip(m, 2.0, 1000.0);
  EXPECT_DOUBLE_EQ(m.chargeability.data[0], 0.002);
  EXPECT_DOUBLE_EQ(m.chargeability.data[3], 0.004);
}

TEST(ModelQuantities, ModelsWithoutCellsHaveNoRange) {
  struct Case {
    uint64_t nx, ny, nz;
    bool has_cells;
  } cases[] = {{5, 5, 5, true}, {4, 4, 4, true}, {3, 5, 5, false}, {5, 2, 5, false}, {5, 5, 1, false}};
  for (const Case& c : cases) {
    MeshModel m;
    // The sizes are unsigned, so the subtraction is guarded: 5 gives 2 and 4 gives 1, but 2 - 3
    // would wrap to a huge count. Four nodes along an axis are the fewest that still leave cells,
    // and one axis that is too short empties the whole model.
    ASSERT_TRUE(m.allocate_grid(c.nx, c.ny, c.nz, c.nx > 3 ? c.nx - 3 : 0, c.ny > 3 ? c.ny - 3 : 0,
                                c.nz > 3 ? c.nz - 3 : 0));
    m.cells.fill(0);
    ModelCellRange range;
    EXPECT_EQ(model_cell_range(m, range), c.has_cells) << c.nx << c.ny << c.nz;
    // Even on failure the range must hold no cells, so that a loop over it does nothing.
    if (!c.has_cells) {
      EXPECT_EQ(range.cell_count(), 0u);
    }
  }
  MeshModel short_arrays;
  make_cube_model(short_arrays, 2);
  // The grid still describes eight cells, but conductivity now holds three values. The range must
  // be refused, since walking it would read past that array.
  short_arrays.conductivity.keep_first(3);
  ModelCellRange range;
  EXPECT_FALSE(model_cell_range(short_arrays, range));
}

}  // namespace model_quantities_test
