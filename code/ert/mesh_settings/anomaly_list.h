#pragma once
// The anomaly table of the starting-model page as a model: one entry per
// table row naming its matrix (resistivity or IP) and its row there, kept
// in step with res_anomaly and ip_anomaly through type changes, deletes and
// appends; the checks of an edited cell; the measurement statistics text.
// Matrix rows: kind, x min, x max, y min, y max, z min, z max, value
// (metres; kind > 0 is an anomaly to the flat grid). Toolkit-free.
#include <cstdint>
#include <vector>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct RunSettings;

inline constexpr uint64_t kAnomalyColumns = 8;
// The value of an appended anomaly, ohm·m.
inline constexpr double kAppendedAnomalyValue = 100.0;

struct AnomalyList {
  std::vector<uint8_t> types;  // 1 resistivity, 0 IP
  std::vector<uint64_t> rows;  // row in the matrix of that type
  size_t size() const noexcept { return types.size(); }
};

// The resistivity anomalies first, then the IP ones, in matrix order.
AnomalyList anomaly_list_from_settings(const RunSettings& settings);

// Moves the row's box to the other matrix at the place that keeps the table
// order. Nothing happens for the same type or a row past the end. false
// when memory runs out (the settings are then as they were).
bool set_anomaly_type(AnomalyList& list, RunSettings& settings, size_t table_row, bool resistivity);

// Removes the row's box and its entry, renumbering the entries after it.
bool delete_anomaly(AnomalyList& list, RunSettings& settings, size_t table_row);

// The box covering the padded mesh of the settings, or -1..1 on every axis
// when the axes cannot be built: x min, x max, y min, y max, z min, z max.
std::vector<double> padded_mesh_box(const RunSettings& settings);

// Appends a plain resistivity anomaly of 100 over the padded mesh.
bool append_anomaly(AnomalyList& list, RunSettings& settings);

// An edited cell (table columns: 0 type "Res"/"IP", 1 kind, 2..7 limits as
// min/max pairs, 8 value). texts holds the row's cells by column. Returns
// whether the edit was accepted; marked lists the columns whose colour
// follows (one cell, or both of a pair). A refused edit stores nothing.
struct AnomalyCellEdit {
  bool accepted = false;
  std::vector<int> marked;
};
AnomalyCellEdit apply_anomaly_cell_edit(AnomalyList& list, RunSettings& settings, size_t table_row, int column,
                                        const std::vector<WString>& texts);

// Average and median (the upper middle for an even count) of the values of
// rows not skipped; 0 and 0 without any.
struct KeptValueStatistics {
  double average = 0;
  double median = 0;
};
KeptValueStatistics kept_value_statistics(const DoubleArray& values, const ByteArray& skip);

// The statistics message, numbers rounded to 4 significant digits.
WString data_statistics_text(const KeptValueStatistics& resistivity, const KeptValueStatistics& ip);
