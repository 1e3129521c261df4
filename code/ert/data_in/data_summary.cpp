/*
 * Writes a plain text summary of a project's data, mesh and, on request, inversion settings.
 * data_summary_text passes one TextBuilder through the section writers in a fixed order, and each
 * writer ends its own lines, so the sections do not depend on each other. The input is only read.
 * For the model columns, column_state decides whether a line reads as empty, as a single value or
 * as a median.
 */
#include "code/ert/data_in/data_summary.h"

#include <algorithm>
#include <cmath>

#include "code/i18n/message_catalog.h"
#include "core/number_format.h"
#include "core/text_builder.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/topography_mesh_and_model.h"
#include "generated/i18n/catalog/automation_pages.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

// Applied to medians and average cell sizes: 12.3456 is shown as 12.3. Homogeneous values and
// noise levels are printed without this rounding.
constexpr int kSummaryDigits = 3;
constexpr double kConductivityFloor = 1e-8;
constexpr double kConductivityCeiling = 1e8;

void add_count(TextBuilder& b, uint64_t n) { b.add(format_value(static_cast<int64_t>(n), u"", u"I64u").view()); }
void add_real(TextBuilder& b, double v) { b.add(format_double(v).view()); }
void end_line(TextBuilder& b) { b.add(u"\r\n"); }

// A line's label: the catalogue's word where it has one, then ": ".
void add_label(TextBuilder& b, std::u16string_view word) {
  b.add(word);
  b.add(u": ");
}

// "Found", the catalogue's word without the blank it ends with.
std::u16string_view found_word() {
  std::u16string_view word = tr(msg_found);
  while (!word.empty() && word.back() == u' ') word.remove_suffix(1);
  return word;
}

// Leaves the bracket open; the caller adds the value, its unit and the closing " ]".
void add_found_median(TextBuilder& b) {
  b.add(found_word());
  b.add(u" [ median ");
}

// Applied before every reciprocal, so a conductivity of 0 prints as 1e8 Ohm*m instead of dividing
// by zero.
double clamped_conductivity(double v) { return std::clamp(v, kConductivityFloor, kConductivityCeiling); }

void add_electrodes(TextBuilder& b, const ElectrodeTable& e) {
  add_label(b, tr(msg_electrodes));
  if (e.count == 0) {
    b.add(u"Empty");
  } else {
    uint64_t remote = 0;
    // The remote column may be shorter than the table, hence the second bound; electrodes beyond
    // it count as not remote. Only a flag of exactly 1 counts, giving for example "48 items ( 2
    // remote )".
    for (uint64_t i = 0; i < e.count && i < e.remote.count; ++i) remote += e.remote.data[i] == 1 ? 1 : 0;
    add_count(b, e.count);
    b.add(u" items");
    if (remote != 0) {
      b.add(u" ( ");
      add_count(b, remote);
      b.add(u" remote )");
    }
  }
  end_line(b);
}

// Distinct ids among the first count rows (active ones only when asked).
uint64_t distinct_ids(const QuadrupoleTable& q, bool active_only) {
  Int64Array ids;
  if (!ids.resize(q.count)) return 0;
  uint64_t n = 0;
  for (uint64_t i = 0; i < q.count; ++i) {
    if (!active_only || q.skip.data[i] == 0) ids.data[n++] = q.quadrupole_id.data[i];
  }
  // unique removes only adjacent repeats, so the ids have to be sorted first.
  std::sort(ids.data, ids.data + n);
  return static_cast<uint64_t>(std::unique(ids.data, ids.data + n) - ids.data);
}

void add_quadrupoles(TextBuilder& b, const QuadrupoleTable& q) {
  b.add(u"Quadrupoles: ");
  if (q.count == 0) {
    b.add(u"Empty");
    end_line(b);
    return;
  }
  // With repeated ids, several rows make up one measurement, so ids are counted instead of rows. A
  // measurement counts as shown while at least one of its rows is active: ids 1, 1, 2, 2, 3, 3
  // with both rows of 3 skipped give "2/3 measurements [Multisource]".
  const bool multisource = has_repeated_ids(q);
  uint64_t total = q.count, shown = 0;
  if (multisource) {
    total = distinct_ids(q, false);
    shown = distinct_ids(q, true);
  } else {
    for (uint64_t i = 0; i < q.count; ++i) shown += q.skip.data[i] == 0 ? 1 : 0;
  }
  if (shown != total) {
    add_count(b, shown);
    b.add(u"/");
  }
  add_count(b, total);
  b.add(u" measurements");
  if (multisource) b.add(u" [Multisource]");
  end_line(b);
}

void add_topography(TextBuilder& b, const SurfaceSet& t) {
  uint64_t points = 0;
  for (uint64_t s = 0; s < t.surface_count(); ++s) points += t.surface_x.data[s].count;
  add_label(b, tr(msg_topography));
  // Surfaces that exist but hold no points also read as empty.
  if (points == 0) {
    b.add(u"Empty");
  } else {
    add_count(b, points);
    b.add(u" points");
  }
  end_line(b);
}

// Average cell sizes over the inner nodes flagged together with their +x,
// +y and +z neighbours; zeros when there is none (or no flag grid).
void average_cell_sizes(const MeshModel& mesh, double size[3]) {
  // Set first, so that each early return leaves zeros for the caller to print.
  size[0] = size[1] = size[2] = 0;
  const uint64_t nx = mesh.node_count_x, ny = mesh.node_count_y, nz = mesh.node_count_z;
  const uint64_t nodes = nx * ny * nz;
  if (mesh.node_type.count != nodes || mesh.node_coordinates.rows != nodes || mesh.node_coordinates.cols < 3) return;
  const uint8_t* flag = mesh.node_type.data;
  const Matrix& c = mesh.node_coordinates;
  auto plan = [&c](uint64_t a, uint64_t b) { return std::hypot(c.at(b, 0) - c.at(a, 0), c.at(b, 1) - c.at(a, 1)); };
  double sum[3] = {0, 0, 0};
  uint64_t counted = 0;
  // Visits nodes 1 to n - 3 along each axis, so that neither a node nor its +1 neighbour lies on
  // the border: with 10 nodes, 1 to 7, neighbours up to 8, border node 9 untouched. Written as k +
  // 3 <= nz because nz - 3 would wrap around for small unsigned counts.
  for (uint64_t k = 1; k + 3 <= nz; ++k) {
    for (uint64_t j = 1; j + 3 <= ny; ++j) {
      for (uint64_t i = 1; i + 3 <= nx; ++i) {
        // Nodes are numbered with x running fastest, then y, then z, so the neighbours lie 1, nx
        // and nx * ny further on.
        const uint64_t p = i + nx * (j + ny * k);
        const uint64_t px = p + 1, py = p + nx, pz = p + nx * ny;
        if (flag[p] == 0 || flag[px] == 0 || flag[py] == 0 || flag[pz] == 0) continue;
        // Horizontal sizes are distances in plan, which stay right when the mesh is rotated and
        // ignore height differences between neighbours. The vertical size uses z alone.
        sum[0] += plan(p, px);
        sum[1] += plan(p, py);
        sum[2] += std::fabs(c.at(pz, 2) - c.at(p, 2));
        ++counted;
      }
    }
  }
  if (counted == 0) return;
  for (int a = 0; a < 3; ++a) size[a] = round_to_significant_digits(sum[a] / static_cast<double>(counted), kSummaryDigits);
}

// Whether a model column holds nothing, one value throughout, or differing values.
enum class ColumnState { kEmpty, kHomogeneous, kFound };

ColumnState column_state(const DoubleArray& v) {
  if (v.count == 0) return ColumnState::kEmpty;
  bool all_unset = true, all_zero = true, all_first = true;
  for (uint64_t i = 0; i < v.count; ++i) {
    all_unset = all_unset && v.data[i] == -1;
    all_zero = all_zero && v.data[i] == 0;
    all_first = all_first && v.data[i] == v.data[0];
  }
  // Must be tested before all_first, because a column of only -1 or only 0 is uniform too and
  // would read as homogeneous. {0, 0} is empty, {5, 5} homogeneous, and a mix such as {-1, 0}
  // counts as found.
  if (all_unset || all_zero) return ColumnState::kEmpty;
  return all_first ? ColumnState::kHomogeneous : ColumnState::kFound;
}

double column_median(const DoubleArray& v) {
  // median takes its array by move, so it gets a copy and the mesh keeps its column.
  DoubleArray copy;
  if (!copy.assign(v)) return 0;
  return DoubleArray::median(std::move(copy));
}

void add_model_lines(TextBuilder& b, const RunSettings& settings, const MeshModel& mesh) {
  b.add(u"\tResistivity: ");
  switch (column_state(mesh.conductivity)) {
    case ColumnState::kEmpty: b.add(u"Empty"); break;
    case ColumnState::kHomogeneous:
      b.add(u"Homogeneous [ ");
      add_real(b, 1.0 / clamped_conductivity(mesh.conductivity.data[0]));
      b.add(u" Ohm*m ]");
      break;
    case ColumnState::kFound:
      // The median is taken over the conductivities and inverted afterwards: 0.0123 gives 1 /
      // 0.0123 = 81.30, shown as 81.3 Ohm*m.
      add_found_median(b);
      add_real(b, round_to_significant_digits(1.0 / clamped_conductivity(column_median(mesh.conductivity)),
                                              kSummaryDigits));
      b.add(u" Ohm*m ]");
      break;
  }
  end_line(b);
  b.add(u"\tIP: ");
  // Chargeability is multiplied by this setting before it is shown: with a scale of 1000, 0.0052
  // reads as 5.2 mV/V.
  const double scale = settings.data_ip_scale;
  switch (column_state(mesh.chargeability)) {
    case ColumnState::kEmpty: b.add(u"Empty"); break;
    case ColumnState::kHomogeneous:
      b.add(u"Homogeneous [ ");
      add_real(b, mesh.chargeability.data[0] * scale);
      b.add(u" mV/V ]");
      break;
    case ColumnState::kFound:
      add_found_median(b);
      add_real(b, round_to_significant_digits(column_median(mesh.chargeability) * scale, kSummaryDigits));
      b.add(u" mV/V ]");
      break;
  }
  end_line(b);
  b.add(u"\t");
  add_label(b, tr(msg_sensitivity));
  // Only presence matters here, so a homogeneous sensitivity also reads as found.
  if (column_state(mesh.sensitivity) == ColumnState::kEmpty)
    b.add(u"Empty");
  else
    b.add(found_word());
  end_line(b);
}

void add_mesh(TextBuilder& b, const RunSettings& settings, const MeshModel& mesh) {
  add_label(b, tr(msg_mesh));
  // Fewer than three nodes leave no cell between the border nodes.
  if (mesh.node_count_x < 3 || mesh.node_count_y < 3 || mesh.node_count_z < 3) {
    b.add(u"Empty");
    end_line(b);
    return;
  }
  b.add(u"\t");
  // Dropping the border node at each end leaves n - 2 inner nodes with n - 3 cells between them:
  // 43 nodes make 40 cells. The check above also keeps this unsigned subtraction from wrapping.
  add_count(b, mesh.node_count_x - 3);
  b.add(u" x ");
  add_count(b, mesh.node_count_y - 3);
  b.add(u" x ");
  add_count(b, mesh.node_count_z - 3);
  b.add(u" cells");
  end_line(b);
  double size[3];
  average_cell_sizes(mesh, size);
  b.add(u"\t");
  add_real(b, size[0]);
  b.add(u" x ");
  add_real(b, size[1]);
  b.add(u" x ");
  add_real(b, size[2]);
  b.add(u" m");
  end_line(b);
  add_model_lines(b, settings, mesh);
}

void add_inversion_settings(TextBuilder& b, const RunSettings& s) {
  b.add(u"Inversion settings:");
  end_line(b);
  // IP counts as inverted only when it is modelled and has iterations. The noise and PCG lines
  // below look at model_ip alone, so with zero IP iterations the title says "Resistivity
  // inversion" while both lines still show an IP value.
  const bool ip = s.model_ip && s.max_num_iterations_ip != 0;
  const bool rho = s.max_num_iterations_rho != 0;
  if (rho && ip) {
    b.add(u"\tResistivity and IP inversion");
  } else if (rho) {
    b.add(u"\tResistivity inversion");
  } else if (ip) {
    b.add(u"\tIP inversion");
  } else {
    b.add(u"\tUndefined Inversion");
  }
  end_line(b);
  b.add(u"\t");
  b.add(tr(msg_data_percent_error_perc));
  b.add(u": ");
  add_real(b, s.res_noise_percent);
  if (s.model_ip) {
    b.add(u" - ");
    add_real(b, s.ip_noise_percent);
  }
  end_line(b);
  b.add(u"\tMax PCG Iterations: ");
  add_real(b, static_cast<double>(s.max_internal_pcg_rho.value));
  if (s.model_ip) {
    b.add(u" - ");
    add_real(b, static_cast<double>(s.max_internal_pcg_ip.value));
  }
  end_line(b);
}

}  // namespace

WString data_summary_text(const RunSettings& settings, const ElectrodeTable& electrodes,
                          const QuadrupoleTable& quadrupoles, const SurfaceSet& topography, const MeshModel& mesh,
                          bool with_inversion_settings) noexcept {
  TextBuilder b;
  b.add(tr(msg_file_summary));
  end_line(b);
  end_line(b);
  // Each writer handles its own empty case, so a project without electrodes, data or mesh still
  // gets every section, marked "Empty".
  add_electrodes(b, electrodes);
  add_quadrupoles(b, quadrupoles);
  add_topography(b, topography);
  add_mesh(b, settings, mesh);
  if (with_inversion_settings) add_inversion_settings(b, settings);
  return b.finish();
}
