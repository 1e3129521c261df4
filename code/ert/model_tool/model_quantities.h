#pragma once
// The model quantities the model tool reads and writes, without the toolkit.
//
// A target index t says where a value goes or comes from. On import (and
// every edit): 0 resistivity, 1 conductivity, 2 IP, 3 + e entity e. On
// export: 0 resistivity, 1 conductivity, 2 IP, 3 sensitivity, 4 metal
// factor, 5 + e entity e. Values are stored per cell: conductivity in S/m,
// chargeability as IP / ip scale; resistivity is 1 / conductivity with the
// conductivity limited to [1e-8, 1e8], conductivity is shown in mS/m.
//
// The cells the tools walk are (i, j, k) below the node counts less three;
// model_cell_range refuses a model without such cells.
#include <cstdint>
#include <string_view>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/mesh_model.h"

inline constexpr double kMinConductivity = 1e-8;  // S/m
inline constexpr double kMaxConductivity = 1e8;
inline constexpr int64_t kImportEntityBase = 3;
inline constexpr int64_t kExportSensitivity = 3;
inline constexpr int64_t kExportMetalFactor = 4;
inline constexpr int64_t kExportEntityBase = 5;

// 1 / (sigma limited to [1e-8, 1e8]); a NaN sigma counts as 1e-8.
double resistivity_from_conductivity(double sigma) noexcept;
// 1 / (v limited to [1e-8, 1e8]); a NaN v counts as 1e-8 (so gives 1e8).
double conductivity_from_resistivity(double v) noexcept;

// Writes v into cell c for the import target t (see above). Nothing for
// another t or a cell beyond the array it would write.
void apply_model_value(MeshModel& mesh, double ip_scale, int64_t target, uint64_t cell, double v) noexcept;

// The cells the tools walk, per axis.
struct ModelCellRange {
  uint64_t nx = 0, ny = 0, nz = 0;
  uint64_t cell_count() const noexcept { return nx * ny * nz; }
};
// false when the model has no cell to walk: a node count below 4, or the
// range does not lie within the record's cell counts, cell table and value
// arrays. The caller then shows "Data error" and changes nothing.
bool model_cell_range(const MeshModel& mesh, ModelCellRange& range) noexcept;

// The choices of the target dialog: "Resistivity Model", "Conductivity
// Model", "IP Model", on export "Sensitivity Model" and "Metal Factor
// Model", then "Entity Type: " + name per entity, on import "Entity Type:
// New" last. Its position is the target index.
WStringArray model_target_choices(const MeshModel& mesh, bool import_mode) noexcept;
// The choice is the import-mode "New" entry.
bool is_new_entity_choice(const MeshModel& mesh, int64_t choice) noexcept;

// A name without blank or tab (empty names are refused by the dialog).
bool entity_name_acceptable(const WString& name) noexcept;
// A column of zeros as long as the conductivity array, and the name. false,
// nothing added, when the model has no conductivity array, the entity
// matrix does not have that many rows, or memory ran out.
bool add_entity_column(MeshModel& mesh, const WString& name) noexcept;
// The values become a new entity column with the name; false, nothing
// added, when their count differs from the conductivity array's or they
// are empty (a gradient of a model whose sizes do not fit).
bool add_entity_values(MeshModel& mesh, const WString& name, const DoubleArray& values) noexcept;

// Clone source choices: the four quantities, then "Entity: " + name.
WStringArray clone_source_choices(const MeshModel& mesh) noexcept;
// The source values of a clone choice: resistivity 1 / sigma (0 stays 0,
// others limited to [1e-8, 1e8]), conductivity sigma * 1000, IP * ip scale,
// sensitivity, entity column. Empty for an unknown choice.
DoubleArray clone_source_values(const MeshModel& mesh, double ip_scale, int64_t choice) noexcept;
// Destination choices: the four quantities, "Entity: " + name per entity,
// "Entity: *** New ***" last.
WStringArray clone_destination_choices(const MeshModel& mesh) noexcept;
// Writes values to destination d (0 resistivity as sigma = 1 / v with 0
// staying 0, 1 conductivity v / 1000, 2 IP v / ip scale, 3 sensitivity,
// 4 + e entity e). false, nothing changed, when the values do not fit the
// destination's length or d is unknown.
bool write_clone_values(MeshModel& mesh, double ip_scale, int64_t destination, const DoubleArray& values) noexcept;

// Every cell's chargeability becomes max(min_value / ip_scale, itself); a
// NaN stays.
void remove_negative_ip(MeshModel& mesh, double min_value, double ip_scale) noexcept;

// "New entity", or "New entity - Gradient".
WString new_entity_text(bool gradient) noexcept;
// The list texts of the kinds 0..4 ("Resistivity Model" ...).
WString model_kind_text(int kind) noexcept;
// prefix + name, as the choice lists write an entity.
WString entity_choice_text(std::u16string_view prefix, const WString& name) noexcept;

// A "Show entity" choice: a kind 0..4, kind 5 with an entity, or one of the
// two new-entity entries.
struct ModelViewChoice {
  int kind = 0;
  int64_t entity = 0;
};
inline constexpr int kNewEntity = -1;
inline constexpr int kNewGradientEntity = -2;

// "Show entity": the kinds 0..4 and the entities whose view does not exist
// (exists(kind, entity) tells), then "New entity" and "New entity -
// Gradient". false when memory ran out.
template <class Exists>
bool show_entity_choices(const MeshModel& mesh, Exists&& exists, WStringArray& texts,
                         PlainRecordArray<ModelViewChoice>& meaning) noexcept {
  texts.release();
  meaning.release();
  bool ok = true;
  for (int kind = 0; kind < 5; ++kind) {
    if (exists(kind, 0)) continue;
    ok = texts.push_back_copy(model_kind_text(kind)) && meaning.push_back({kind, 0}) && ok;
  }
  for (uint64_t e = 0; e < mesh.entity_names.count; ++e) {
    if (exists(5, static_cast<int64_t>(e))) continue;
    ok = texts.push_back_copy(entity_choice_text(u" - ", mesh.entity_names.data[e])) &&
         meaning.push_back({5, static_cast<int64_t>(e)}) && ok;
  }
  ok = texts.push_back_copy(new_entity_text(false)) && meaning.push_back({kNewEntity, 0}) && ok;
  ok = texts.push_back_copy(new_entity_text(true)) && meaning.push_back({kNewGradientEntity, 0}) && ok;
  return ok;
}
// Whether some kind 0..4 or entity has no view: the "Show entity" button.
template <class Exists>
bool some_model_view_missing(const MeshModel& mesh, Exists&& exists) noexcept {
  for (int kind = 0; kind < 5; ++kind) {
    if (!exists(kind, 0)) return true;
  }
  for (uint64_t e = 0; e < mesh.entity_names.count; ++e) {
    if (!exists(5, static_cast<int64_t>(e))) return true;
  }
  return false;
}
