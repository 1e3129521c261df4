/*
 * Runs a complete inversion, from the survey table and the mesh models to the calculated columns
 * and the new models. run_inversion handles progress, invert_workspace decides which standard
 * deviations count, and invert_dataset packs the rows that are not skipped into a table of their
 * own. invert_resistivity_and_ip then derives the weights and runs the iteration loop for
 * resistivity and, if asked for, for IP, which builds on the conductivity found first. The
 * iterations work on copies of the models, and the results move back to the mesh and the full
 * table only after they succeed. The stages share the work record, whose groups the forward set-up
 * must prepare before weights are assigned.
 */
#include "solver/inversion_run.h"

#include <cmath>

#include "core/message_log.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/report.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/quadrupole_accumulation.h"
#include "solver/fe_discretisation.h"
#include "solver/inversion_vectors.h"
#include "solver/survey_jacobian.h"

namespace {

// Both inversions report on the one inversions node, one after the other. The destructor destroys
// the nodes on every return.
struct RunNodes {
  ProgressNode unused, setup, inversions;
  explicit RunNodes(ProgressNode& node) {
    create_child_progress(unused, &node, 0.1);
    create_child_progress(setup, &node, 0.1);
    create_child_progress(inversions, &node, 0.7);
  }
  ~RunNodes() {
    for (ProgressNode* n : {&unused, &setup, &inversions}) destroy_progress_node(*n);
  }
};

// A column of exactly rows values; a column of another length starts again
// from zeros.
bool exact_column(DoubleArray& column, uint64_t rows) {
  if (column.count == rows) return true;
  if (!column.resize(rows) && rows != 0) return false;
  column.fill(0.0);
  return true;
}

// Noise model of one kind: a missing standard deviation (0 or -1) is made
// from the percentage and the constant; a measured one is combined with
// them. weight[i] = 1 / the combined standard deviation.
struct NoiseModel {
  double percent;
  double constant;
  bool current_scaled;       // the constant scales with the row's current
  bool absolute_for_zero;    // |constant| for a zero datum
};

// Fills missing standard deviations and sets one weight per row; stddev and weights must already
// have q.count rows. With 3 percent, a constant of 0.04 and a datum of 1 a missing deviation
// becomes sqrt(0.0009 + 0.0016) = 0.05, and the weight is 20.
void apply_noise_model(const NoiseModel& nm, const QuadrupoleTable& q, const DoubleArray& values,
                       DoubleArray& stddev, DoubleArray& weights) {
  const double p = nm.percent / 100.0;
  for (uint64_t i = 0; i < q.count; ++i) {
    double f = 1.0;
    // A current of 500 scales the constant by 0.5. A row whose current is missing, 0 or negative
    // keeps the constant unscaled.
    if (nm.current_scaled && i < q.current.count && q.current.data[i] > 0.0) f = q.current.data[i] / 1000.0;
    const double c = nm.constant * f;
    const double v = i < values.count ? values.data[i] : 0.0;
    const double s = stddev.data[i];
    if (s == 0.0 || s == -1.0) {
      stddev.data[i] = v == 0.0 ? (nm.absolute_for_zero ? std::fabs(c) : c) : std::sqrt(p * p * v * v + c * c);
      weights.data[i] = 1.0 / stddev.data[i];
    } else {
      // A measured deviation is left as it is in the table; only the weight includes the other two
      // terms.
      weights.data[i] = 1.0 / std::sqrt(p * p * v * v + s * s + c * c);
    }
  }
}

// Group weights from the rows: each group takes the weight of its first row.
bool group_weights(ForwardWorkRecord& work, const DoubleArray& row_weights, GroupArray target) {
  // Needs the group count and first rows from the forward set-up. A first row outside the weights
  // gives the group a weight of 0.
  const uint64_t g = work.group_count;
  DoubleArray& out = work.*target;
  if (!out.resize(g) && g != 0) return false;
  const DoubleArray& first = work.group_first_row;
  for (uint64_t h = 0; h < g; ++h) {
    const uint64_t row = static_cast<uint64_t>(as_index(first.data[h]));
    out.data[h] = row < row_weights.count ? row_weights.data[row] : 0.0;
  }
  return true;
}

// Rows of source at the kept positions; a column shorter than the table
// gives fill for the rows it lacks.
bool gather_rows(const DoubleArray& source, const Int64Array& kept, uint64_t rows, double fill, DoubleArray& out) {
  if (!out.resize(kept.count) && kept.count != 0) return false;
  for (uint64_t i = 0; i < kept.count; ++i) {
    const uint64_t r = static_cast<uint64_t>(kept.data[i]);
    out.data[i] = r < source.count && r < rows ? source.data[r] : fill;
  }
  return true;
}

// Row i of the result is row kept[i] of the source. scatter_rows later relies on this order to put
// results back.
bool build_data_set(const QuadrupoleTable& q, const Int64Array& kept, QuadrupoleTable& out) {
  out.clear();
  const uint64_t n = kept.count;
  // A failed resize counts as an error only when there are rows to hold.
  if (!out.quadrupole_id.resize(n) || !out.electrodes.resize(n, 4) || !out.skip.resize(n)) return n == 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t r = static_cast<uint64_t>(kept.data[i]);
    out.quadrupole_id.data[i] = r < q.quadrupole_id.count ? q.quadrupole_id.data[r] : 0;
    // The electrodes are stored column by column, so column c of row i lies at i + c * n.
    for (uint64_t c = 0; c < 4; ++c) out.electrodes.data[i + c * n] = q.electrodes.at(r, c);
    out.skip.data[i] = 0;
  }
  const DoubleArray* from[6] = {&q.geometric_factors, &q.current, &q.voltage, &q.ip_voltage, &q.std_voltage,
                                &q.std_ip_voltage};
  DoubleArray* to[6] = {&out.geometric_factors, &out.current, &out.voltage, &out.ip_voltage, &out.std_voltage,
                        &out.std_ip_voltage};
  // A missing measurement becomes -1, the mark for unset, while a missing standard deviation
  // becomes 0, which apply_noise_model replaces. The order follows the two pointer lists above.
  const double fill[6] = {0.0, -1.0, -1.0, -1.0, 0.0, 0.0};
  for (int c = 0; c < 6; ++c)
    if (!gather_rows(*from[c], kept, q.count, fill[c], *to[c])) return false;
  out.count = n;
  return true;
}

// The kept rows of column receive the data set's values in order.
bool scatter_rows(DoubleArray& column, uint64_t rows, const Int64Array& kept, const DoubleArray& values,
                  bool zero_others) {
  // The column is rebuilt when its length is wrong or the other rows must be 0. With 5 rows, kept
  // {0, 2, 3} and values {7, 8, 9} and zero_others set, the result is 7, 0, 8, 9, 0.
  if (column.count != rows || zero_others) {
    DoubleArray fresh;
    if (!fresh.resize(rows) && rows != 0) return false;
    for (uint64_t i = 0; i < rows; ++i) fresh.data[i] = (!zero_others && i < column.count) ? column.data[i] : 0.0;
    column = std::move(fresh);
  }
  for (uint64_t i = 0; i < kept.count; ++i)
    column.data[kept.data[i]] = i < values.count ? values.data[i] : 0.0;
  return true;
}

}  // namespace

// Works on the packed table and changes the two model arrays in place, so after a failure the
// caller must not use them.
bool invert_resistivity_and_ip(ProgressNode& node, InversionRecords& rec, DoubleArray& conductivity,
                               DoubleArray& ip) noexcept {
  RunNodes nodes(node);
  RunSettings& s = rec.settings;
  QuadrupoleTable& q = rec.quadrupoles;
  ForwardWorkRecord& work = rec.work;
  // Comes first because group_weights reads the groups it sets up.
  if (!set_up_forward_model(nodes.setup, s, rec.surfaces, rec.electrodes, q, rec.mesh, work)) return fail_quietly(node);
  if (!exact_column(q.std_voltage, q.count) || !exact_column(q.calc_voltage_weight, q.count)) {
    return fail_with_memory_error(node);
  }
  apply_noise_model({s.res_noise_percent, s.res_noise_constant, true, true}, q, q.voltage, q.std_voltage,
                    q.calc_voltage_weight);
  if (!group_weights(work, q.calc_voltage_weight, &ForwardWorkRecord::group_v_weight))
    return fail_with_memory_error(node);
  if (s.model_ip) {
    if (!exact_column(q.std_ip_voltage, q.count) || !exact_column(q.calc_ip_weight, q.count))
      return fail_with_memory_error(node);
    // The constant is entered in the scaled unit that the statistics print, so it is divided by
    // the scale: 5 with a scale of 1000 becomes 0.005.
    apply_noise_model({s.ip_noise_percent, s.ip_noise_constant / s.data_ip_scale, false, false}, q, q.ip_voltage,
                      q.std_ip_voltage, q.calc_ip_weight);
    if (!group_weights(work, q.calc_ip_weight, &ForwardWorkRecord::group_ip_weight))
      return fail_with_memory_error(node);
  }
  // A result of 0.0 reports failure.
  if (init_roughness_weights(rec.mesh, s.x_rough_weight, s.y_rough_weight, s.z_rough_weight, rec.roughness) == 0.0) {
    return fail_quietly(node);
  }
  print_message(u"Resistivity Inversion Started");
  if (!inversion_iterations(nodes.inversions, true, rec, conductivity, ip)) return false;
  print_message(u"Resistivity Inversion Completed");
  if (s.model_ip) {
    print_message(u"IP Inversion Started");
    // Has to follow the resistivity inversion: it reads the conductivity found there and changes
    // only ip.
    if (!inversion_iterations(nodes.inversions, false, rec, conductivity, ip)) return false;
    print_message(u"IP Inversion Completed");
  }
  const DoubleArray& row_group = work.row_group;
  DoubleArray* cols[4] = {&q.calc_voltage, &q.calc_ip_voltage, &q.calc_voltage_weight, &q.calc_ip_weight};
  for (int c = 0; c < 4; ++c) {
    if (!cols[c]->resize(q.count) && q.count != 0) return fail_with_memory_error(node);
    const DoubleArray& g = work.*kCalculatedGroupArrays[c];
    for (uint64_t i = 0; i < q.count; ++i) {
      // Every row takes the value of its group. An index outside the group array gives -1.
      const uint64_t h = static_cast<uint64_t>(as_index(row_group.data[i]));
      cols[c]->data[i] = h < g.count ? g.data[h] : -1.0;
    }
  }
  return true;
}

namespace {

// Inverts the rows that are not skipped and writes the results back to the full table. A row
// beyond the end of the skip column counts as not skipped.
bool invert_dataset(ProgressNode& node, InversionRecords& rec) {
  QuadrupoleTable& table = rec.quadrupoles;
  const uint64_t rows = table.count;
  Int64Array kept;
  for (uint64_t i = 0; i < rows; ++i)
    if ((i >= table.skip.count || table.skip.data[i] == 0) && !kept.push_back(static_cast<int64_t>(i)))
      return fail_with_memory_error(node);
  QuadrupoleTable data;
  if (!build_data_set(table, kept, data)) return fail_with_memory_error(node);
  print_message(join_texts({format_value(static_cast<int64_t>(rows - kept.count), u"1", u"I64u").view(), u"/",
                            format_value(static_cast<int64_t>(rows), u"", u"I64u").view(), u" quadrupoles removed"}));
  // An empty table is a success and leaves the mesh untouched.
  if (rows == 0) return true;
  // A failed or aborted run leaves the models as they were before it, also
  // where the mesh check replaced unset values.
  DoubleArray before_conductivity, before_ip;
  if ((!before_conductivity.assign(rec.mesh.conductivity) && rec.mesh.conductivity.count != 0) ||
      (!before_ip.assign(rec.mesh.chargeability) && rec.mesh.chargeability.count != 0))
    return fail_with_memory_error(node);
  // Only a mesh that had nodes before the run gets its saved models back.
  const bool had_grid = rec.mesh.node_count_x != 0;
  struct Restore {
    MeshModel& mesh;
    DoubleArray& c;
    DoubleArray& ip;
    bool active;
    ~Restore() {
      if (!active) return;
      mesh.conductivity = std::move(c);
      mesh.chargeability = std::move(ip);
    }
  } restore{rec.mesh, before_conductivity, before_ip, had_grid};
  if (!ensure_forward_mesh(node, rec.settings, rec.surfaces, rec.electrodes, rec.mesh)) return false;
  // The results of an earlier run are dropped before the new one starts, so a failure in the
  // iterations cannot leave them looking like its outcome.
  for (DoubleArray* c : {&table.calc_voltage, &table.calc_ip_voltage, &table.calc_voltage_weight, &table.calc_ip_weight})
    c->release();
  clear_calculated_groups(rec.work);
  // The working copies are taken after the mesh check, so they include the values it filled in.
  DoubleArray conductivity, ip;
  if ((!conductivity.assign(rec.mesh.conductivity) && rec.mesh.conductivity.count != 0) ||
      (!ip.assign(rec.mesh.chargeability) && rec.mesh.chargeability.count != 0))
    return fail_with_memory_error(node);
  // Built on the packed table, like the records of the run, so that both number the rows alike.
  // The run keeps only a pointer, so the object must live until the inversion returns.
  SurveyJacobian jacobian(rec.settings, rec.mesh, rec.electrodes, data, rec.work);
  InversionRecords run{rec.settings, rec.surfaces, rec.electrodes, data, rec.mesh, rec.work, rec.roughness, &jacobian};
  if (!invert_resistivity_and_ip(node, run, conductivity, ip)) return false;
  print_message(u"Inversion completed");
  // Must be switched off before the new models are moved in, or the destructor would put the old
  // ones back over them.
  restore.active = false;
  rec.mesh.conductivity = std::move(conductivity);
  rec.mesh.chargeability = std::move(ip);
  const DoubleArray* from[4] = {&data.calc_voltage, &data.calc_ip_voltage, &data.calc_voltage_weight,
                                &data.calc_ip_weight};
  DoubleArray* to[4] = {&table.calc_voltage, &table.calc_ip_voltage, &table.calc_voltage_weight,
                        &table.calc_ip_weight};
  // Skipped rows get 0 in the four calculated columns.
  for (int c = 0; c < 4; ++c)
    if (!scatter_rows(*to[c], rows, kept, *from[c], true)) return fail_with_memory_error(node);
  // Skipped rows keep their measured standard deviations.
  if (!scatter_rows(table.std_voltage, rows, kept, data.std_voltage, false) ||
      !scatter_rows(table.std_ip_voltage, rows, kept, data.std_ip_voltage, false))
    return fail_with_memory_error(node);
  return true;
}

}  // namespace

// Without use_exp_std_dev the measured deviations are hidden as zeros, so that the noise model
// derives all of them. They return afterwards whether the run succeeded or not, and the derived
// ones are discarded. With the setting on, the deviations derived for missing entries stay in the
// table.
bool invert_workspace(ProgressNode& node, InversionRecords& rec) noexcept {
  QuadrupoleTable& q = rec.quadrupoles;
  DoubleArray saved_v, saved_ip;
  const bool measured = rec.settings.use_exp_std_dev;
  if (!measured) {
    if ((!saved_v.assign(q.std_voltage) && q.std_voltage.count != 0) ||
        (!saved_ip.assign(q.std_ip_voltage) && q.std_ip_voltage.count != 0))
      return fail_with_memory_error(node);
    q.std_voltage.fill(0.0);
    q.std_ip_voltage.fill(0.0);
  }
  const bool ok = invert_dataset(node, rec);
  if (!measured) {
    q.std_voltage = std::move(saved_v);
    q.std_ip_voltage = std::move(saved_ip);
  }
  return ok;
}

// An abort that is already set ends the call before progress is reset or any data change.
bool run_inversion(ProgressNode& node, InversionRecords& records) noexcept {
  if (node.aborted.load()) return false;
  reset_progress(node);
  if (!invert_workspace(node, records)) return fail_quietly(node);
  return complete_progress(node);
}
