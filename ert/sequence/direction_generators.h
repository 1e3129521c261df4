#pragma once
// Direction mode of the sequence generator: the usable electrodes are laid
// on a plan grid of their distinct x and y values, and every array type is
// laid along the grid's rows (Hor), columns (Vert) and two diagonals. One
// generator per array type; each appends its quadrupoles to the output
// table through add_generator_quadrupoles in one pass at its end.
//
// Spacings a (ArrayPar_A), factors n (ArrayPar_N) and the base-cell step
// (ArrayPar_TXIncr) count grid steps, not metres. A configuration is taken
// only when every electrode it places on the grid holds an electrode; -1 in
// a quadrupole is the electrode at infinity of that role.
#include <cstdint>

#include "core/matrix.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/sequence/sequence_parameters.h"

// Rows are the distinct y values ascending, columns the distinct x values
// ascending; a cell holds an electrode index or kEmptyGridCell.
using ElectrodeGrid = Int64Matrix;

inline constexpr int64_t kEmptyGridCell = -2;
// Coordinates closer than this (metres) share a grid row or column.
inline constexpr double kGridTolerance = 0.001;

// Builds the grid from the electrodes whose skip and remote flags are clear
// (and whose x and y are finite). Of two electrodes in one cell the later in
// table order holds it. false when memory runs out (grid empty, nothing
// printed).
bool build_electrode_grid(const ElectrodeTable& electrodes, ElectrodeGrid& grid) noexcept;

// The seven generators: pole-pole, pole-dipole, dipole-dipole, equatorial
// dipole-dipole, Wenner, Wenner-Schlumberger, gradient. Each appends to out
// (ids unnumbered, skip 0, values 0, K from the electrode positions) and
// returns true, also when nothing fits; false with "Error: Memory" printed
// when the rows cannot be added (out unchanged). electrodes is only read
// (its remote-pole cache may be filled).
bool generate_dir_pp(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept;
bool generate_dir_pd(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept;
bool generate_dir_dd(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept;
bool generate_dir_eqdd(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                       QuadrupoleTable& out) noexcept;
bool generate_dir_wn(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept;
bool generate_dir_ws(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept;
bool generate_dir_gr(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept;
