/*
 * Checks that the solver workspace refers to the program-wide records themselves, by address, and
 * holds no copies. These records are shared by the whole process, so the default checks rely on no
 * earlier test having changed them.
 */
#include "solver/solver_workspace.h"

#include <gtest/gtest.h>

namespace solver_workspace_test {

namespace {

TEST(SolverWorkspace, IsTheProgramRecordsAtTheirDefaults) {
  SolverWorkspace& ws = solver_workspace();
  EXPECT_EQ(&ws, &solver_workspace());
  EXPECT_EQ(&ws.settings, &program_settings());
  EXPECT_EQ(&ws.electrodes, &program_electrodes());
  EXPECT_EQ(&ws.quadrupoles, &program_quadrupoles());
  EXPECT_EQ(&ws.surfaces, &program_surfaces());
  EXPECT_EQ(&ws.mesh, &program_mesh());
  // What the first command of a run sees.
  EXPECT_EQ(ws.settings.forw_ssor_omega, 1.6);
  EXPECT_FALSE(ws.settings.pc_num_core.set);
  EXPECT_EQ(ws.electrodes.count, 0u);
  EXPECT_EQ(ws.quadrupoles.count, 0u);
  EXPECT_EQ(ws.surfaces.surface_x.count, 0u);
  EXPECT_EQ(ws.mesh.node_count(), 0u);
}

}  // namespace

}  // namespace solver_workspace_test
