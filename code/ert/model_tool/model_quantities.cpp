/*
 * Reads and writes the per-cell quantities of a mesh model by a target index, converting between
 * the units a user sees and the units the arrays hold. Single-cell writes go through
 * apply_model_value, which finds the array with target_values and converts there; whole-array
 * clones are read with clone_source_values and written with write_clone_values. The two paths
 * number entities differently: an import target counts them from 3, a clone choice from 4, because
 * sensitivity takes 3 there. The choice lists are built in the same order as these numbers, so a
 * list position can be used directly as the index.
 */
#include "code/ert/model_tool/model_quantities.h"

#include <cmath>

#include "code/i18n/message_catalog.h"
#include "core/scalar_math.h"
#include "ert/model/model_values.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"

namespace {

// Conductivity is held in S/m and shown in mS/m: a stored 0.05 is shown as 50, and an entered 50
// is stored as 0.05.
constexpr double kMilli = 1000.0;

// The per-cell array (or entity column) a target writes; null when none.
double* target_values(MeshModel& mesh, int64_t target, uint64_t& count) noexcept {
  // Zeroed first so that an unknown target leaves a count of 0 beside the null pointer.
  count = 0;
  switch (target) {
    case 0:
    // Resistivity has no array of its own; it shares the conductivity array, so writing either one
    // changes both.
    case 1: count = mesh.conductivity.count; return mesh.conductivity.data;
    case 2: count = mesh.chargeability.count; return mesh.chargeability.data;
    default: break;
  }
  const int64_t e = target - kImportEntityBase;
  // The sign test comes first because a negative e cast to unsigned would become a huge column
  // number.
  if (e < 0 || static_cast<uint64_t>(e) >= mesh.entity_values.cols || mesh.entity_values.is_empty()) return nullptr;
  count = mesh.entity_values.rows;
  return mesh.entity_values.element_pointer(0, static_cast<uint64_t>(e));
}

WString text_of(std::u16string_view s) noexcept { return wstring_from_utf16(s); }

WString joined(std::u16string_view a, const WString& b) noexcept {
  return concat_wstring(wstring_from_utf16(a), b);
}

bool push_text(WStringArray& list, WString text) noexcept { return list.push_back_copy(std::move(text)); }

}  // namespace

double resistivity_from_conductivity(double sigma) noexcept {
  // The clamp keeps the divisor above zero, so a conductivity of 0 gives 1e8 rather than infinity.
  return 1.0 / clamp_value(sigma, kMinConductivity, kMaxConductivity);
}

double conductivity_from_resistivity(double v) noexcept {
  return 1.0 / clamp_value(v, kMinConductivity, kMaxConductivity);
}

// Bounds are checked against the array actually written, so callers may pass a cell index without
// knowing how long the target's array is.
void apply_model_value(MeshModel& mesh, double ip_scale, int64_t target, uint64_t cell, double v) noexcept {
  uint64_t count = 0;
  double* values = target_values(mesh, target, count);
  if (values == nullptr || cell >= count) return;
  switch (target) {
    // A resistivity of 100 is stored as 0.01 S/m; 0 is clamped to 1e-8 first and stored as 1e8.
    case 0: values[cell] = conductivity_from_resistivity(v); break;
    case 1: values[cell] = v / kMilli; break;
    case 2: values[cell] = v / ip_scale; break;
    default: values[cell] = v; break;
  }
}

// Callers walk cells and index the arrays without further checks once this returns true, so every
// size they rely on is tested here. The range stays all zero on failure, because it is assigned
// only after the last test.
bool model_cell_range(const MeshModel& mesh, ModelCellRange& range) noexcept {
  range = {};
  constexpr uint64_t kBorder = 3;
  // Must precede the range computation: the counts are unsigned, and taking three from a smaller
  // count would wrap around.
  if (mesh.node_count_x <= kBorder || mesh.node_count_y <= kBorder || mesh.node_count_z <= kBorder) return false;
  const ModelCellRange r{mesh.model_cells_x(), mesh.model_cells_y(), mesh.model_cells_z()};
  if (r.nx > mesh.cell_count_x || r.ny > mesh.cell_count_y || r.nz > mesh.cell_count_z) return false;
  // The tables are measured against the full cell count, not the smaller walked range, since cell
  // indices address the whole table.
  const uint64_t cells = mesh.cell_count();
  if (cells == 0 || mesh.cells.rows < cells || mesh.conductivity.count < cells) return false;
  if (mesh.node_coordinates.rows < mesh.node_count() || mesh.node_coordinates.cols < 3 || mesh.cells.cols < 8) {
    return false;
  }
  range = r;
  return true;
}

WString model_kind_text(int kind) noexcept {
  switch (kind) {
    case 0: return text_of(tr(msg_resistivity_model));
    case 1: return text_of(tr(msg_conductivity_model));
    case 2: return text_of(tr(msg_ip_model));
    case 3: return text_of(tr(msg_sensitivity_model));
    case 4: return text_of(tr(msg_metal_factor_model));
    default: return WString();
  }
}

WString new_entity_text(bool gradient) noexcept {
  return text_of(gradient ? tr(msg_new_entity_gradient) : tr(msg_new_entity));
}

WString entity_choice_text(std::u16string_view separator, const WString& name) noexcept {
  return concat_wstring(joined(tr(msg_entity_type), text_of(separator)), name);
}

// The order is the contract: with two entities, import mode lists kinds 0 to 2, the entities at 3
// and 4, and the new entry at 5.
WStringArray model_target_choices(const MeshModel& mesh, bool import_mode) noexcept {
  WStringArray list;
  const int kinds = import_mode ? 3 : 5;
  for (int kind = 0; kind < kinds; ++kind) push_text(list, model_kind_text(kind));
  for (uint64_t e = 0; e < mesh.entity_names.count; ++e) {
    push_text(list, entity_choice_text(u": ", mesh.entity_names.data[e]));
  }
  if (import_mode) push_text(list, entity_choice_text(u": ", text_of(tr(msg_new))));
  return list;
}

bool is_new_entity_choice(const MeshModel& mesh, int64_t choice) noexcept {
  // The new entry sits just past the last entity, so this holds only until an entity is added;
  // afterwards the same number means that entity.
  return choice == kImportEntityBase + static_cast<int64_t>(mesh.entity_names.count);
}

bool entity_name_acceptable(const WString& name) noexcept {
  for (char16_t c : name.view()) {
    if (c == u' ' || c == u'\t') return false;
  }
  return true;
}

// Everything that can fail is done on copies, and the name is added just before the matrix is
// moved in, so names and columns stay in step.
bool add_entity_values(MeshModel& mesh, const WString& name, const DoubleArray& values) noexcept {
  const uint64_t rows = mesh.conductivity.count;
  if (rows == 0 || values.count != rows) return false;
  if (!mesh.entity_values.is_empty() && mesh.entity_values.rows != rows) return false;
  DoubleArray column;
  WString own_name = copy_wstring(name);
  // An empty copy of a name that was not empty means the copy ran out of memory.
  if (!column.assign(values) || (own_name.is_empty_text() && !name.is_empty_text())) return false;
  Matrix grown;
  if (!grown.assign(mesh.entity_values) || !grown.append_column(std::move(column))) return false;
  if (!mesh.entity_names.push_back_copy(std::move(own_name))) return false;
  mesh.entity_values = std::move(grown);
  return true;
}

bool add_entity_column(MeshModel& mesh, const WString& name) noexcept {
  DoubleArray zeros;
  if (mesh.conductivity.count == 0 || !zeros.resize(mesh.conductivity.count)) return false;
  zeros.fill(0.0);
  return add_entity_values(mesh, name, zeros);
}

WStringArray clone_source_choices(const MeshModel& mesh) noexcept {
  WStringArray list;
  for (int kind = 0; kind < 4; ++kind) push_text(list, model_kind_text(kind));
  for (uint64_t e = 0; e < mesh.entity_names.count; ++e) push_text(list, joined(u"Entity: ", mesh.entity_names.data[e]));
  return list;
}

// The result is a converted copy in display units, the form write_clone_values expects, so a value
// passes between quantities as the number shown. A conductivity shown as 20 cloned to IP is
// written as an IP of 20.
DoubleArray clone_source_values(const MeshModel& mesh, double ip_scale, int64_t choice) noexcept {
  DoubleArray out;
  switch (choice) {
    case 0: {
      DoubleArray sigma;
      if (!sigma.assign(mesh.conductivity)) return out;
      // Unlike the single-cell conversion, this one leaves 0 as 0 instead of turning it into 1e8.
      return reciprocal_clamped_values(std::move(sigma));
    }
    case 1: return scale_array(mesh.conductivity, kMilli);
    case 2: return scale_array(mesh.chargeability, ip_scale);
    case 3: out.assign(mesh.sensitivity); return out;
    default: break;
  }
  // Choices 0 to 3 were handled above, so choice 6 is entity 2.
  const int64_t e = choice - 4;
  if (e < 0 || static_cast<uint64_t>(e) >= mesh.entity_values.cols || mesh.entity_values.is_empty()) return out;
  return mesh.entity_values.column_to_array(static_cast<uint64_t>(e));
}

WStringArray clone_destination_choices(const MeshModel& mesh) noexcept {
  WStringArray list = clone_source_choices(mesh);
  // Appended last, so with two entities it is choice 6, which write_clone_values does not accept
  // while only two columns exist; the column has to be added first.
  push_text(list, text_of(u"Entity: *** New ***"));
  return list;
}

// The inverse of clone_source_values: values arrive in display units and are converted into a
// separate array, which replaces the model's array only when complete.
bool write_clone_values(MeshModel& mesh, double ip_scale, int64_t destination, const DoubleArray& values) noexcept {
  DoubleArray* array = nullptr;
  switch (destination) {
    case 0:
    case 1: array = &mesh.conductivity; break;
    case 2: array = &mesh.chargeability; break;
    case 3: array = &mesh.sensitivity; break;
    default: break;
  }
  if (array != nullptr) {
    // Replacing an array with one of another length would break its match with the cells, so the
    // counts must agree.
    if (!values.has_data() || values.count != array->count) return false;
    DoubleArray converted;
    if (destination == 0) {
      DoubleArray copy;
      if (!copy.assign(values)) return false;
      converted = reciprocal_clamped_values(std::move(copy));
    } else if (converted.resize(values.count)) {
      for (uint64_t i = 0; i < values.count; ++i) {
        const double v = values.data[i];
        converted.data[i] = destination == 1 ? v * 0.001 : destination == 2 ? v / ip_scale : v;
      }
    }
    // Catches a failed allocation in either branch above, before the model is touched.
    if (converted.count != values.count) return false;
    *array = std::move(converted);
    return true;
  }
  const int64_t e = destination - 4;
  if (e < 0 || static_cast<uint64_t>(e) >= mesh.entity_values.cols || mesh.entity_values.is_empty()) return false;
  return mesh.entity_values.set_column(static_cast<uint64_t>(e), values);
}

void remove_negative_ip(MeshModel& mesh, double min_value, double ip_scale) noexcept {
  // The limit is converted to storage units once: a minimum of 2 with a scale of 1000 becomes
  // 0.002, and stored values below that are raised to it.
  const double m = min_value / ip_scale;
  for (uint64_t c = 0; c < mesh.chargeability.count; ++c) {
    double& ip = mesh.chargeability.data[c];
    if (!std::isnan(ip) && m > ip) ip = m;
  }
}
