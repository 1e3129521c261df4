/*
 * Fills the records that the forward model reads directly, so a test needs neither a mesh
 * generator nor input files. Build the mesh from axis values, which graded_axis can supply, then
 * add electrodes and rows that refer to them by number. The members are public, so tests adjust
 * them between these steps and the run.
 */
#pragma once
// A small survey for forward-model tests: a flat box mesh built straight
// into the mesh record (layout of a generated grid), surface electrodes and
// quadrupole rows.
#include <cstdint>
#include <vector>

#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"
#include "tests/support/small_survey.h"
#include "tests/ert/error_capture.h"

struct ForwardSurvey {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SurfaceSet surfaces;
  MeshModel mesh;
  SolverWorkRecord work;

  // Cells nx * ny * nz of unit size below the surface, 100 ohm-m.
  bool build_unit_cells(int nx, int ny, int nz) {
    std::vector<double> ax, ay, az;
    for (int i = 0; i <= nx; ++i) ax.push_back(i);
    for (int i = 0; i <= ny; ++i) ay.push_back(i);
    for (int i = 0; i <= nz; ++i) az.push_back(-i);
    return build_mesh(ax, ay, az, 100.0);
  }

  // Real node coordinates per axis; z values go downwards from the surface.
  bool build_mesh(const std::vector<double>& ax, const std::vector<double>& ay, const std::vector<double>& az,
                  double resistivity) {
    const uint64_t sx = ax.size(), sy = ay.size(), sz = az.size();
    mesh.clear();
    // Each axis gets one extra node at both ends, so real nodes have indices 1 to sx, and sx of
    // them bound sx - 1 cells. The extra nodes keep the zero coordinates set below.
    if (!mesh.allocate_grid(sx + 2, sy + 2, sz + 2, sx - 1, sy - 1, sz - 1)) return false;
    const uint64_t n = mesh.node_count();
    for (uint64_t i = 0; i < 3 * n; ++i) mesh.node_coordinates.data[i] = 0.0;
    for (uint64_t k = 0; k < sz; ++k)
      for (uint64_t j = 0; j < sy; ++j)
        for (uint64_t i = 0; i < sx; ++i) {
          const uint64_t id = mesh.node_index(i + 1, j + 1, k + 1);
          mesh.node_coordinates.data[id] = ax[i];
          mesh.node_coordinates.data[id + n] = ay[j];
          mesh.node_coordinates.data[id + 2 * n] = az[k];
        }
    const uint64_t cx = sx - 1, cy = sy - 1, cz = sz - 1, nc = cx * cy * cz;
    for (uint64_t k = 0; k < cz; ++k)
      for (uint64_t j = 0; j < cy; ++j)
        for (uint64_t i = 0; i < cx; ++i) {
          const uint64_t c = i + (j + k * cy) * cx;
          // Bits 0, 1 and 2 of the corner number step along x, y and z: corner 5 (binary 101) is
          // node (i + 2, j + 1, k + 2). The table holds corner 0 of all cells first, then corner
          // 1, and so on.
          for (uint64_t corner = 0; corner < 8; ++corner)
            mesh.cells.data[c + corner * nc] = static_cast<int64_t>(
                mesh.node_index(i + 1 + (corner & 1), j + 1 + ((corner >> 1) & 1), k + 1 + ((corner >> 2) & 1)));
        }
    mesh.set_cell_parity();
    for (uint64_t c = 0; c < nc; ++c) mesh.conductivity.data[c] = 1.0 / resistivity;
    return true;
  }

  void add_surface_electrode(double x, double y) {
    // The id is the count before adding, so ids run 0, 1, 2 and equal the row index.
    testsupport::add_survey_electrode(electrodes, {.x = x, .y = y, .id = static_cast<int64_t>(electrodes.count)});
  }

  void add_row(int64_t id, int64_t a, int64_t b, int64_t m, int64_t n, double current = 1000.0) {
    QuadrupoleRow row;
    row.id = id, row.a = a, row.b = b, row.m = m, row.n = n;
    row.current = current;
    // Set to -1 so that a test can tell an untouched value from a computed one.
    row.voltage = -1.0;
    row.calc_voltage = -1.0;
    row.calc_ip_voltage = -1.0;
    add_quadrupole(quadrupoles, row);
  }
};

// Returns count + 2 * pads values in the direction of step. The first pad is already step * growth
// wide: (0, 1, 4, 2) gives -3.75, -1.5, 0, 1, 2, 3, 4.5, 6.75.
inline std::vector<double> graded_axis(double first, double step, int count, int pads = 0, double growth = 1.5) {
  std::vector<double> a;
  double p = first, s = step;
  std::vector<double> left;
  for (int i = 0; i < pads; ++i) {
    s *= growth;
    p -= s;
    left.insert(left.begin(), p);
  }
  a = left;
  for (int i = 0; i < count; ++i) a.push_back(first + step * i);
  // The step starts afresh, so the far pads mirror the near ones.
  p = a.back(), s = step;
  for (int i = 0; i < pads; ++i) {
    s *= growth;
    p += s;
    a.push_back(p);
  }
  return a;
}

