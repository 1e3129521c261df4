#pragma once
// Cable-mode generators: each array type laid out along the columns of a
// slot matrix (A, B, M, N cable; see cable_combination.h). A generator knows
// nothing of the cables but the matrix; two columns hold one cable when
// their row-0 entries are equal. Positions are walked from A at h = 0, s,
// 2s, ... (s = ArrayPar_TXIncr), then by spacing a, then by factor n; a
// row is formed only when every electrode it needs sits on a filled slot
// inside the matrix. Rows appended to the cable table have ids unnumbered,
// skip 0, values 0 and K from the positions in the cable copy.
//
// Each returns true when its pass was handed over (also an empty one);
// false with "Error: Memory" reported when the rows could not be appended.
#include <cstdint>

#include "core/matrix.h"
#include "ert/sequence/cable_combination.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/sequence/sequence_parameters.h"

bool generate_cab_pp(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept;
bool generate_cab_pd(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept;
bool generate_cab_dd(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept;
bool generate_cab_wn(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept;
bool generate_cab_ws(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept;
// With channel_count above 1 the receiver dipoles between A and B are
// extended on both sides until about that many are measured per current
// pair; a factor n of 0 gives receiver-only rows (both current electrodes
// at infinity) once, at the first A position.
bool generate_cab_gr(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept;

// The six generators, for run_cable_stage.
CableGenerators cable_mode_generators() noexcept;
