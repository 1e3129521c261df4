/*
 * Computes how strongly the chosen quadrupoles respond to each model cell. The requested ids
 * become a list of table rows, and from these a smaller survey with renumbered electrodes is
 * built, so the forward run covers only what is needed. Measurement groups are counted next, then
 * the forward run fills the potentials that the Jacobian step reads; each stage depends on the
 * records left by the one before. The result is scaled by conductivity and stored in the mesh.
 * Failures end the run early and are passed to the progress nodes.
 */
#include "solver/sensitivity.h"

#include <algorithm>
#include <cmath>

#include "core/alloc.h"
#include "core/matrix.h"
#include "core/message_log.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/progress_report.h"
#include "core/report.h"
#include "core/text_file.h"
#include "ert/model/forward_work.h"
#include "ert/model/geometric_factor.h"
#include "solver/forward_model.h"
#include "solver/jacobian_ops.h"
#include "solver/source_table.h"

namespace {

constexpr double kFourPi = 12.566370614359172;
constexpr double kUnitCurrentMilliamps = 1000.0;  // every sensitivity source carries 1 A
constexpr double kWeightPerGeometricFactor = 100.0;


// The requested ids, and which of them the table holds.
struct IdSelection {
  bool all = false;         // an id of 0 came before any other stop
  Int64Array requested;     // ids scanned before the 0, sorted
  Int64Array table_sorted;  // the table's ids, sorted
};

// Binary search, so the array must already be sorted; scan_requested_ids sorts both arrays before
// anyone else uses them.
bool contains(const Int64Array& sorted, int64_t id) {
  return std::binary_search(sorted.data, sorted.data + sorted.count, id);
}

uint64_t distinct_count(const Int64Array& sorted) {
  uint64_t n = 0;
  // Counts the places where a new value begins, which works only because equal ids are adjacent:
  // 2, 2, 5 gives 2.
  for (uint64_t i = 0; i < sorted.count; ++i) n += (i == 0 || sorted.data[i] != sorted.data[i - 1]) ? 1 : 0;
  return n;
}

// Scans the requested ids in order: 0 selects every row and ends the scan;
// an id no row carries gets a warning (none for an empty table). Ids above
// the signed range can name no row and are not kept.
bool scan_requested_ids(const SensitivityOptions& o, const QuadrupoleTable& q, IdSelection& sel) {
  if (!sel.table_sorted.assign(q.quadrupole_id)) return false;
  // The id column may be longer than the table's row count; ids past the last row must not count
  // as present.
  if (sel.table_sorted.count > q.count) sel.table_sorted.keep_first(q.count);
  std::sort(sel.table_sorted.data, sel.table_sorted.data + sel.table_sorted.count);
  uint64_t scanned = 0;
  while (scanned < o.Sensitivity_Quad_ID.count && o.Sensitivity_Quad_ID.data[scanned] != 0) ++scanned;
  // The scan stops short of the end only at a 0. A list of 3, 0, 9 therefore keeps 3, ignores 9
  // and selects everything, while an empty list selects nothing.
  sel.all = scanned < o.Sensitivity_Quad_ID.count;
  if (!sel.requested.resize(scanned)) return scanned == 0;
  uint64_t kept = 0;
  for (uint64_t i = 0; i < scanned; ++i) {
    const uint64_t id = o.Sensitivity_Quad_ID.data[i];
    const bool representable = id <= static_cast<uint64_t>(INT64_MAX);
    if (representable) sel.requested.data[kept++] = static_cast<int64_t>(id);
    // The range test comes first so that an id too large for the signed type is never looked up
    // after its cast. An unknown id that does fit stays in the requested list; it simply matches
    // no row later. A repeated unknown id is warned about each time.
    if (q.count != 0 && (!representable || !contains(sel.table_sorted, static_cast<int64_t>(id))))
      print_message(message_text(msg_warning_invalid_quadrupole_id));
  }
  sel.requested.keep_first(kept);
  std::sort(sel.requested.data, sel.requested.data + sel.requested.count);
  return true;
}

// Distinct ids that are both requested and in the table.
uint64_t found_id_count(const IdSelection& sel) {
  if (sel.all) return distinct_count(sel.table_sorted);
  uint64_t n = 0;
  for (uint64_t i = 0; i < sel.requested.count; ++i) {
    const int64_t id = sel.requested.data[i];
    // Sorting puts duplicates side by side, so comparing with the previous id counts each once:
    // requested 3, 3, 7 against table ids 3, 5 gives 1.
    if ((i == 0 || id != sel.requested.data[i - 1]) && contains(sel.table_sorted, id)) ++n;
  }
  return n;
}

// Rows chosen, in table order.
bool choose_rows(const SensitivityOptions& o, const IdSelection& sel, const QuadrupoleTable& q, Int64Array& rows) {
  auto chosen = [&](uint64_t r) {
    // Rows beyond the end of the skip column count as not skipped.
    if (o.Sensitivity_IgnoreSkip && r < q.skip.count && q.skip.data[r] != 0) return false;
    // Ids need not be unique in the table, so one requested id can choose several rows.
    return sel.all || contains(sel.requested, q.quadrupole_id.data[r]);
  };
  uint64_t n = 0;
  // The first pass counts and the second fills with the same test, so the fill cannot run past the
  // size reserved here.
  for (uint64_t r = 0; r < q.count; ++r) n += chosen(r) ? 1 : 0;
  if (!rows.resize(n)) return n == 0;
  n = 0;
  for (uint64_t r = 0; r < q.count; ++r)
    if (chosen(r)) rows.data[n++] = static_cast<int64_t>(r);
  return true;
}

// The work electrode table: the electrodes the chosen rows name, in index
// order; map receives old index -> new index (-1 when unused).
enum class Reduction { Ok, Memory, BadIndex };

Reduction reduce_electrodes(const ElectrodeTable& e, const QuadrupoleTable& q, const Int64Array& rows,
                            ElectrodeTable& work, Int64Array& map) {
  if (e.count != 0 && !map.resize(e.count)) return Reduction::Memory;
  map.fill(-1);
  for (uint64_t i = 0; i < rows.count; ++i)
    for (uint64_t role = 0; role < 4; ++role) {
      const int64_t x = q.electrodes.at(static_cast<uint64_t>(rows.data[i]), role);
      // -1 marks a role without an electrode. Other negative values, and indexes past the table,
      // are refused below before they can be used as a subscript.
      if (x == -1) continue;
      if (x < -1 || static_cast<uint64_t>(x) >= e.count) return Reduction::BadIndex;
      // Here 0 is only a mark for "used"; the real numbers are given once all rows have been seen.
      map.data[x] = 0;
    }
  Int64Array used;
  uint64_t n = 0;
  for (uint64_t i = 0; i < e.count; ++i)
    if (map.data[i] == 0) map.data[i] = static_cast<int64_t>(n++);
  // Rows that name no electrode at all leave an empty work table, which is not an error.
  if (!used.resize(n)) return n == 0 ? Reduction::Ok : Reduction::Memory;
  for (uint64_t i = 0; i < e.count; ++i)
    if (map.data[i] >= 0) used.data[map.data[i]] = static_cast<int64_t>(i);
  ElectrodeColumns c;
  c.x = e.x.gather_by_index(used);
  c.y = e.y.gather_by_index(used);
  c.z = e.z.gather_by_index(used);
  c.terrain_elevation = e.terrain_elevation.gather_by_index(used);
  c.tx = e.tx.gather_by_index(used);
  c.rx = e.rx.gather_by_index(used);
  c.remote = e.remote.gather_by_index(used);
  c.borehole = e.borehole.gather_by_index(used);
  c.cable_index = e.cable_index.gather_by_index(used);
  c.electrode_id = e.electrode_id.gather_by_index(used);
  c.skip = e.skip.gather_by_index(used);
  c.roll = e.roll.gather_by_index(used);
  // Cable indexes are copied unchanged, so the whole list of cable names goes along to keep them
  // valid.
  if (!append_electrode_columns(work, c) || !work.cable_names.assign(e.cable_names)) return Reduction::Memory;
  return Reduction::Ok;
}

// The work quadrupole table: the chosen rows with their electrodes renumbered
// through map; the calculated columns are left unset.
bool reduce_quadrupoles(const QuadrupoleTable& q, const Int64Array& rows, const Int64Array& map,
                        QuadrupoleTable& work) {
  const uint64_t n = rows.count;
  if (!init_quadrupole_ids(work, n)) return false;
  // Optional columns may be shorter than the table; a missing value reads as -1.0.
  auto value = [](const DoubleArray& a, uint64_t r) { return r < a.count ? a.data[r] : -1.0; };
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t r = static_cast<uint64_t>(rows.data[i]);
    work.quadrupole_id.data[i] = q.quadrupole_id.data[r];
    for (uint64_t role = 0; role < 4; ++role) {
      const int64_t x = q.electrodes.at(r, role);
      // A negative entry passes through as it is. Any other has a valid new number, because
      // reduce_electrodes marked every electrode of these same rows; the map must come from that
      // call with the same row list.
      work.electrodes.at(i, role) = x < 0 ? x : map.data[x];
    }
    work.geometric_factors.data[i] = value(q.geometric_factors, r);
    work.skip.data[i] = r < q.skip.count ? q.skip.data[r] : 0;
    work.current.data[i] = value(q.current, r);
    work.voltage.data[i] = value(q.voltage, r);
    work.ip_voltage.data[i] = value(q.ip_voltage, r);
    work.std_voltage.data[i] = value(q.std_voltage, r);
    work.std_ip_voltage.data[i] = value(q.std_ip_voltage, r);
    work.calc_voltage.data[i] = -1.0;
    work.calc_ip_voltage.data[i] = -1.0;
    work.calc_voltage_weight.data[i] = -1.0;
    work.calc_ip_weight.data[i] = -1.0;
  }
  return truncate_quadrupoles(work, n);
}

// K per measurement group: the rows of a group combine harmonically.
bool group_geometric_factors(ElectrodeTable& electrodes, const QuadrupoleTable& q, ForwardWorkRecord& work,
                             DoubleArray& k) {
  // The group count and the row-to-group column must have been filled by count_measurements
  // beforehand.
  const uint64_t groups = work.group_count;
  if (!k.resize(groups)) return groups == 0;
  k.fill(0.0);
  const DoubleArray& row_group = work.row_group;
  for (uint64_t r = 0; r < q.count; ++r) {
    const double g = geometric_factor(electrodes, q.electrodes.at(r, 0), q.electrodes.at(r, 1),
                                      q.electrodes.at(r, 2), q.electrodes.at(r, 3));
    // Sums reciprocals per group; the factor 4 pi cancels in the inversion below. Two rows with K
    // = 20 in one group give K = 10, and a group of a single row keeps its own K.
    k.data[as_index(row_group.data[r])] += kFourPi / g;
  }
  for (uint64_t h = 0; h < groups; ++h) k.data[h] = kFourPi / k.data[h];
  return true;
}

WString beside_output(const char16_t* name) {
  return normalize_path(concat_wstring(file_folder(get_output_base_path()), wstring_from_utf16(name)));
}

// The matrix as the named file beside the output; a file that did not reach
// the disk is reported, so the command does not claim it.
bool write_beside_output(const Matrix& m, const char16_t* name) {
  const WString path = beside_output(name);
  // The writer gets a copy, so the path is still at hand for the failure message.
  if (write_text_file(format_matrix(m), copy_wstring(path))) return true;
  report_save_failure(path);
  return false;
}

// Electrode positions: one row of x, y, z per work electrode.
bool write_electrode_file(const ElectrodeTable& e) {
  Matrix m;
  if (e.count != 0 && m.resize(e.count, 3)) {
    for (uint64_t i = 0; i < e.count; ++i) {
      m.at(i, 0) = e.x.data[i];
      m.at(i, 1) = e.y.data[i];
      m.at(i, 2) = e.z.data[i];
    }
  }
  return write_beside_output(m, kNodePotentialElectrodeFile);
}

// Potentials on the inner nodes (x fastest): x, y, z, then the potential of
// each source position in the column of its electrode.
bool write_potential_file(const MeshModel& mesh, const ElectrodeTable& e, ForwardWorkRecord& work) {
  const uint64_t ix = mesh.inner_nodes_x(), iy = mesh.inner_nodes_y(), iz = mesh.inner_nodes_z();
  const uint64_t n = mesh.node_count();
  const Matrix& u = work.node_potentials;
  const DoubleArray& electrode_of = work.source_table.position_electrode;
  uint64_t rows = 0;
  Matrix m;
  // Each array must cover the indexes used in the loops, and the row product must not overflow,
  // before anything is read. If one condition fails, the loops are skipped and the matrix is
  // written as it stands.
  const bool sized = e.count != 0 && checked_element_count(ix * iy, iz, rows) && rows != 0 &&
                     mesh.node_coordinates.count >= 3 * n && u.rows == n && u.cols >= e.count &&
                     electrode_of.count >= e.count && m.resize(rows, 3 + e.count);
  if (sized) {
    uint64_t r = 0;
    // Indexes start at 1, which leaves out node layer 0 on each axis; r advances with the
    // innermost loop to keep x fastest.
    for (uint64_t k = 1; k <= iz; ++k)
      for (uint64_t j = 1; j <= iy; ++j)
        for (uint64_t i = 1; i <= ix; ++i, ++r) {
          const uint64_t node = mesh.node_index(i, j, k);
          for (uint64_t a = 0; a < 3; ++a) m.at(r, a) = mesh.node_coordinates.data[node + a * n];
          for (uint64_t p = 0; p < e.count; ++p) {
            const double col = electrode_of.data[p];
            // Column p of the potentials belongs to a source position, not to electrode p. If
            // position 0 stands for electrode 2, its values go to output column 5, after x, y and
            // z. The range test precedes the cast, so a negative or too large number is passed
            // over instead of becoming a wild column.
            if (col >= 0.0 && col < static_cast<double>(e.count))
              m.at(r, 3 + static_cast<uint64_t>(col)) = u.data[node + p * u.rows];
          }
        }
  }
  return write_beside_output(m, kNodePotentialFile);
}

// One value per model cell: (nx - 3)(ny - 3)(nz - 3). An axis of fewer
// than three stored nodes (no grid) holds no cell: 0, which the model test
// then refuses by name. false when the product does not fit, so that nothing
// is sized from a wrapped value.
bool sensitivity_size(const MeshModel& mesh, uint64_t& size) {
  const uint64_t nx = mesh.node_count_x, ny = mesh.node_count_y, nz = mesh.node_count_z;
  size = 0;
  // Tested before the subtraction, since unsigned n - 3 would wrap for smaller counts. As an
  // example, 13 x 9 x 8 nodes give 10 x 6 x 5 = 300 cells, while exactly 3 nodes on an axis give
  // 0.
  if (nx < 3 || ny < 3 || nz < 3) return true;
  uint64_t xy = 0;
  return checked_element_count(nx - 3, ny - 3, xy) && checked_element_count(xy, nz - 3, size);
}

// The records one run builds and drops, whatever the outcome.
struct SensitivityWork {
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  ForwardWorkRecord forward;
  // k holds one geometric factor per measurement group, w the weights indexed by group, and s one
  // result per cell.
  DoubleArray k, w, s;
};

}  // namespace

// Runs the stages in a fixed order: select, reduce, count groups, run forward, weight, then form
// the Jacobian result. Work tables are local, but the mesh is changed in place.
bool generate_sensitivity(ProgressNode& node, const SensitivityOptions& options, RunSettings& settings,
                          const SurfaceSet& surfaces, const ElectrodeTable& electrodes,
                          const QuadrupoleTable& quadrupoles, MeshModel& mesh) {
  if (node.aborted.load()) return false;
  reset_progress(node);
  ProgressNode forward_node, spare_node, failure_node, jacobian_node;
  create_child_progress(forward_node, &node, 0.7);
  create_child_progress(spare_node, &node, 0.2);
  create_child_progress(failure_node, &node, 0.1);
  create_child_progress(jacobian_node, &node, 0.01);

  uint64_t cells = 0;
  // The mesh's array is resized and zeroed before the other checks, so earlier sensitivities are
  // gone even when the run fails later.
  if (!sensitivity_size(mesh, cells) || !mesh.sensitivity.resize(cells)) return fail_with_memory_error(failure_node);
  mesh.sensitivity.fill(0.0);
  IdSelection sel;
  if (!scan_requested_ids(options, quadrupoles, sel)) return fail_with_memory_error(failure_node);
  if (cells == 0 || mesh.node_count_x == 0 || !mesh.conductivity.has_data()) {
    return fail_with_error(failure_node, msg_error_model_needed);
  }
  Int64Array rows, map;
  if (!choose_rows(options, sel, quadrupoles, rows)) return fail_with_memory_error(failure_node);
  // Choosing no row is a success with a warning: the sensitivities stay at the zeros set above and
  // no forward run is made.
  if (rows.count == 0) {
    print_message(message_text(msg_warning_invalid_quadrupole_id));
    return complete_progress(node);
  }
  SensitivityWork work;
  switch (reduce_electrodes(electrodes, quadrupoles, rows, work.electrodes, map)) {
    case Reduction::Ok:
      break;
    case Reduction::Memory:
      return fail_with_memory_error(failure_node);
    case Reduction::BadIndex:
      return fail_with_error(failure_node, msg_error_bad_parameter);
  }
  // Comes after reduce_electrodes, which has checked the electrode indexes that are now used to
  // subscript the map.
  if (!reduce_quadrupoles(quadrupoles, rows, map, work.quadrupoles)) return fail_quietly(failure_node);
  {
    ProgressNode count_node;
    create_child_progress(count_node, &node, 0.001);
    // Must precede the geometric factors and the weights, which both read the group count and the
    // row groups of this record.
    if (!count_measurements(count_node, work.quadrupoles, work.forward)) return fail_quietly(node);
  }
  if (!group_geometric_factors(work.electrodes, work.quadrupoles, work.forward, work.k)) {
    return fail_with_memory_error(failure_node);
  }
  // Counts ids, not chosen rows. If two ids are found but the rows of one are left out as skipped,
  // this is still 2 and the form for several ids is used.
  const uint64_t found = found_id_count(sel);

  // Always with every potential kept: the Jacobian reads the receivers'
  // fields too, whatever skip_tx_electrodes_with_no_rx says.
  if (!run_forward_model(forward_node, false, false, settings, surfaces, work.electrodes, work.quadrupoles, mesh,
                         work.forward, mesh.conductivity, mesh.chargeability)) {
    return fail_quietly(forward_node);
  }
  // The abort flag is tested separately, so that a run which returned true but was aborted does
  // not go on to the files and the Jacobian.
  if (forward_node.aborted.load()) return fail_quietly(node);
  if (options.Sensitivity_SavePot &&
      (!write_electrode_file(work.electrodes) || !write_potential_file(mesh, work.electrodes, work.forward))) {
    return fail_quietly(failure_node);
  }

  const uint64_t groups = work.forward.group_count;
  // Sized for the larger of rows and groups; entries that no group number reaches keep the weight
  // 1.
  const uint64_t weights = std::max<uint64_t>(work.quadrupoles.count, groups);
  if (!work.w.resize(weights)) return fail_with_memory_error(failure_node);
  work.w.fill(1.0);
  const DoubleArray& row_group = work.forward.row_group;
  for (uint64_t r = 0; r < work.quadrupoles.count; ++r) {
    const int64_t h = as_index(row_group.data[r]);
    // Rows of one group write the same value, so their order does not matter. With K = 0.5 the
    // weight is 50.
    work.w.data[h] = options.Sensitivity_UseK ? kWeightPerGeometricFactor * work.k.data[h] : 1.0;
  }

  const uint64_t threads = thread_count(settings);
  bool ok;
  // One id may still cover several rows; their weighted contributions then add with their signs
  // and can cancel. With more ids the other form adds squares, so nothing cancels.
  if (found <= 1) {
    ok = jacobian_transpose_product(jacobian_node, threads, mesh, work.electrodes, work.forward, work.w,
                                    mesh.conductivity, work.s);
  } else {
    ok = data_term_diagonal(jacobian_node, threads, mesh, work.electrodes, work.quadrupoles, work.forward, work.w,
                            mesh.conductivity, work.s);
    // The diagonal holds sums of squares, and the root brings them back to the scale of a single
    // response: weighted entries 3 and 4 give 25, then 5.
    for (uint64_t c = 0; ok && c < work.s.count; ++c) work.s.data[c] = std::sqrt(work.s.data[c]);
  }
  // The loop below runs over the result's count and writes into the mesh's array, so the two sizes
  // must agree first.
  if (ok && work.s.count != mesh.sensitivity.count) {
    print_error(message_text(msg_error_bad_parameter));
    ok = false;
  }
  if (!ok) return fail_quietly(failure_node);
  for (uint64_t c = 0; c < work.s.count; ++c) {
    double v = mesh.conductivity.data[c] * work.s.data[c];
    // Matters mainly for the single-id form, whose values can have either sign.
    if (options.Sensitivity_Abs) v = std::fabs(v);
    mesh.sensitivity.data[c] = v;
  }
  return complete_progress(node);
}

bool generate_sensitivity_command(ProgressNode& node, const SensitivityOptions& options, RunSettings& settings,
                                  const SurfaceSet& surfaces, const ElectrodeTable& electrodes,
                                  const QuadrupoleTable& quadrupoles, MeshModel& mesh) {
  QuadrupoleTable copy;
  if (!copy.copy_from(quadrupoles)) return fail_quietly(node);
  // Stops at the shortest of the columns involved, so rows without a current or voltage entry stay
  // unscaled.
  for (uint64_t r = 0; r < copy.count && r < copy.current.count && r < copy.voltage.count; ++r) {
    const double current = copy.current.data[r];
    // Without a current there is nothing to scale by, and dividing would give an infinite or
    // undefined voltage; the row is kept unchanged.
    if (current == 0.0) continue;
    // A row of 500 mA and 10 V becomes 1000 mA and 20 V. A negative current flips the sign of the
    // voltage, because the stored current is then positive.
    copy.voltage.data[r] = copy.voltage.data[r] / (current / kUnitCurrentMilliamps);
    copy.current.data[r] = kUnitCurrentMilliamps;
  }
  return generate_sensitivity(node, options, settings, surfaces, electrodes, copy, mesh);
}
