#pragma once
// The global conductance matrix as a fixed stencil: ten numbers per node
// (10 x N, column = node), the diagonal and the couplings to the nine
// neighbours ahead of the node in index order. The symmetric partner of each
// coupling is read at the lower-indexed node, so no index arrays are needed.
#include <cstdint>

#include "solver/fe_discretisation.h"

constexpr int kStencilSlots = 10;

// Node index offsets of slots 1..9 (slot 0 is the diagonal).
struct StencilOffsets {
  uint64_t off[kStencilSlots];
  explicit StencilOffsets(uint64_t nx, uint64_t ny) {
    const uint64_t nxy = nx * ny;
    off[0] = 0;
    off[1] = 1;
    off[2] = nx;
    off[3] = nxy;
    off[4] = 1 + nx;
    off[5] = 1 + nxy;
    off[6] = nx + nxy;
    off[7] = nxy - nx;
    off[8] = nxy - 1;
    off[9] = nx - 1;
  }
};

// system (10 x N) := sum over cells of conductivity[cell] x its coefficients.
// The caller sizes system; it is overwritten.
void assemble_system_matrix(const GridView& grid, const double* coefficients, const double* conductivity,
                            double* system);
// Adds the cells first .. last - 1 onto system; assemble_system_matrix is a
// cleared system plus every cell.
void add_cell_conductances(const GridView& grid, const double* coefficients, const double* conductivity,
                           double* system, uint64_t first, uint64_t last);

// Line conductances of borehole anomalies (rows of 8 values, column-major
// with anomaly_rows rows). Returns how many anomalies had no direction (both
// ends at one point); those are skipped and reported by the caller.
uint64_t add_borehole_anomalies(const GridView& grid, const double* anomalies, uint64_t anomaly_rows,
                                const double* conductivity, double* system);

// D^-1/2 K D^-1/2 in place over the inner nodes; slot 0 keeps d = 1/sqrt(K_nn).
void scale_system_matrix(const GridView& grid, double* system);

// y = A v over the inner nodes (other entries of y untouched). With
// unit_diagonal the diagonal is taken as 1 (the scaled matrix), otherwise slot 0.
void system_product(const GridView& grid, const double* system, const double* v, double* y, bool unit_diagonal);
