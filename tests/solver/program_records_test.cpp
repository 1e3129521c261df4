/*
 * Checks that the program-wide solver records start empty or at their defaults, and that asking
 * for the work record twice gives the same object.
 */
#include "solver/program_records.h"

#include <gtest/gtest.h>

#include "tests/ert/run_settings_keys.h"

namespace program_records_test {

namespace {

TEST(ProgramRecords, OneInstanceEachBuiltEmpty) {
  EXPECT_EQ(&program_solver_work(), &program_solver_work());
  EXPECT_EQ(program_electrodes().count, 0u);
  EXPECT_EQ(program_quadrupoles().count, 0u);
  EXPECT_EQ(program_mesh().node_count_x, 0u);
  EXPECT_EQ(program_surfaces().surface_x.count, 0u);
}

TEST(ProgramRecords, SettingsAreBuiltWithDefaults) { expect_fresh_settings(program_settings()); }

}  // namespace

}  // namespace program_records_test
