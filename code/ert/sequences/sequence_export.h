#pragma once
// Writing the measurements of a survey as acquisition sequences for field
// instruments: the test for simple electrode coordinates and the conversion
// table that keeps the previous ones, and the multi-unit sequence (several
// instruments, each on its own cables and with its own channel count)
// headed "HEADER MULTI".
#include <array>
#include <cstdint>
#include <vector>

#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

// ---- simple coordinates ----

// Every electrode has the same y and the same z (exact), the x values of the
// electrodes that are not remote are all different and each lies within
// 0.0001 of a whole number.
bool coordinates_are_simple(const ElectrodeTable& electrodes) noexcept;

// The conversion table's lines, one per electrode in table order: cable
// name, id + 1, new x (position from 1), 0, 0, previous x, y, z; tab
// separated, each line ended by CR LF. Empty text when memory runs out.
WString conversion_table_text(const ElectrodeTable& electrodes) noexcept;

// Beside the export file: its folder, its name without extension, then
// "_ConvTab.txt", cleaned with normalize_path.
WString conversion_table_path(const WString& export_path) noexcept;

// Electrode i (from 0) moves to x = i + 1, y = 0, z = 0.
void simplify_coordinates(ElectrodeTable& electrodes) noexcept;

// true when the table has rows and two of them share a measurement id: the
// measurements then need the multi-unit sequence.
bool shares_measurement_ids(const QuadrupoleTable& quadrupoles) noexcept;

// ---- the multi-unit sequence ----

struct MultiUnitSequence {
  std::vector<uint64_t> channel_counts;   // one per unit, 1 to 100
  std::vector<uint64_t> electrode_units;  // unit (from 0) of each electrode
  std::vector<std::array<int64_t, 4>> rows;  // A, B, M, N electrode indices
  std::vector<int64_t> steps;                // one per row, from 1
};

struct ElectrodePair {
  int64_t first = 0;
  int64_t second = 0;
  bool operator==(const ElectrodePair&) const = default;
};

struct SequenceMeasurement {
  std::vector<ElectrodePair> current;  // in the order the rows were met
  ElectrodePair potential;
};

// The unit of a pair of electrodes: an electrode at infinity (-1) takes the
// unit of the other one. false when the two lie in different units, when
// both are at infinity or an index names no electrode of the sequence.
bool pair_unit(const MultiUnitSequence& sequence, int64_t x, int64_t y, uint64_t& unit) noexcept;

// The measurements of the quadrupole rows (skipped rows left out), in the
// order of their first row. A row whose current or potential pair spans two
// units is passed over. false when two rows of one measurement have
// different potential pairs (nothing should be written then).
bool collect_measurements(const QuadrupoleTable& quadrupoles, const MultiUnitSequence& sequence,
                          std::vector<SequenceMeasurement>& measurements);

// Measurements with the same current pairs (matched one to one, (A, B) not
// matching (B, A)), in the order their first member was met.
std::vector<std::vector<uint64_t>> find_injection_batches(const std::vector<SequenceMeasurement>& measurements);

// The chains of every unit arranged in rows: each unit's chains are padded
// with copies of its longest to the most chains of any unit, and row i is
// chain i of unit 1, then of unit 2 and so on. Entries index potential.
std::vector<std::vector<uint64_t>> build_channel_chains(const std::vector<ElectrodePair>& potential,
                                                        const MultiUnitSequence& sequence);

// One batch turned into rows and step numbers appended to the sequence.
void add_injection_batch(const std::vector<SequenceMeasurement>& measurements, const std::vector<uint64_t>& batch,
                         MultiUnitSequence& sequence);

// Measurements, batches and rows of the whole table; the sequence brings its
// channel counts and electrode units. false as collect_measurements (or
// with "Error: Memory" reported); the rows are then incomplete.
bool build_multi_unit_sequence(const QuadrupoleTable& quadrupoles, MultiUnitSequence& sequence) noexcept;

// The file's text, lines ended by CR LF. Empty text when memory runs out.
WString multi_unit_sequence_text(const ElectrodeTable& electrodes, const MultiUnitSequence& sequence) noexcept;

// Writes the file (replacing it only when whole); false after reporting
// "Error: Can not save the file " and the path, in English.
bool write_syscal_multi_sequence(const WString& path, const ElectrodeTable& electrodes,
                                 const MultiUnitSequence& sequence) noexcept;
