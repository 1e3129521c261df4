/*
 * Builds the next stage's data by copying the source project part by part, leaving the
 * measurements out, and then reworking the copied mesh. The source is only read. The old model
 * must be saved as the reference column before the model values are reset, since both use the same
 * conductivity array.
 */
#include "code/geotech/next_stage.h"

#include <cmath>
#include <utility>

#include "core/number_format.h"
#include "core/path.h"

bool prepare_intermediate_dataset(ErtDataset& out, const ErtProjectData* source, const WString& model_name) noexcept {
  out.source_path = normalize_path(wstring_from_utf16(intermediate_source_path));
  if (source == nullptr) return true;
  bool ok = assign_dataset_part(out.settings, source->settings);
  // The copy stands to the left of && so that each part is attempted even after an earlier one has
  // failed.
  ok = assign_dataset_part(out.electrodes, source->electrodes) && ok;
  ok = assign_dataset_part(out.topography, source->topography) && ok;
  ok = assign_dataset_part(out.mesh, source->mesh) && ok;
  // out.quadrupoles stays empty: the new stage has no measurements.
  MeshModel& mesh = out.mesh;
  if (ok && mesh.node_count_x != 0 && mesh.node_count_y != 0 && mesh.node_count_z != 0) {
    // Names and columns stay in step: both start again from the two columns.
    mesh.entity_values.release();
    mesh.entity_names.release();
    const uint64_t cells = mesh.conductivity.has_data() ? mesh.conductivity.count : 0;
    // Entity names are file tokens: spelt from the start as the model views
    // and the project file keep them, blanks as '_'.
    const WString base = underscore_blanks(copy_wstring(model_name));
    DoubleArray reference;
    DoubleArray variation;
    ok = reference.resize(cells) && variation.resize(cells);
    if (ok && cells > 0) {
      for (uint64_t c = 0; c < cells; ++c) {
        const double v = mesh.conductivity.data[c];
        // A zero model value gives 0 instead of a division by zero; 0.02 gives 50.
        reference.data[c] = v != 0 ? 1.0 / v : 0.0;
      }
      variation.fill(0.0);
      ok = mesh.entity_values.append_column(std::move(reference)) &&
           mesh.entity_values.append_column(std::move(variation)) &&
           mesh.entity_names.append(concat_wstring(copy_wstring(base), wstring_from_utf16(reference_suffix))) &&
           mesh.entity_names.append(concat_wstring(copy_wstring(base), wstring_from_utf16(variation_suffix)));
      // A failure part way could leave columns without names, so both are emptied together.
      if (!ok) {
        mesh.entity_values.release();
        mesh.entity_names.release();
      }
    }
    const DoubleArray& background = out.settings.background_res;
    if (background.has_data() && background.count > 0) {
      const double first = background.data[0];
      // Model values are reciprocals of resistivity, so a background of 50 fills the mesh with
      // 0.02.
      if (std::isfinite(first) && first != 0) mesh.conductivity.fill(1.0 / first);
    }
  }
  ok = assign_dataset_part(out.sequence, source->sequence) && ok;
  ok = assign_dataset_part(out.extra_columns, source->extra_columns) && ok;
  return ok;
}

WString intermediate_ert_root_name(uint64_t earlier_roots) noexcept {
  return concat_wstring(wstring_from_utf16(intermediate_ert_name), format_double(static_cast<double>(earlier_roots)));
}
