/*
 * Computes the voltage of each quadrupole row, and on request the IP voltage, from a set-up that
 * both passes share. run_forward_model prepares the work record, then the resistivity pass
 * assembles and solves the system, and the IP pass reuses the node potentials this leaves behind.
 * The system matrix in the work record is rebuilt by each pass, so it belongs to whichever ran
 * last. Both passes first sum per measurement group and then copy each group's value to its rows.
 * The skip flag decides whether the potentials are kept, so the IP pass depends on it being 0.
 */
#include "solver/forward_model.h"

#include <cmath>

#include "core/alloc.h"
#include "core/message_log.h"
#include "core/message_table.h"
#include "core/report.h"
#include "solver/electrode_solve.h"
#include "solver/fe_discretisation.h"
#include "solver/pcg_solve.h"
#include "solver/stiffness_assembly.h"
#include "solver/task_results.h"
#include "solver/task_runner.h"

namespace {

// A size of zero succeeds even if resize reports false, since there is nothing to hold.
bool sized_zero(DoubleArray& a, uint64_t n) {
  if (!a.resize(n)) return n == 0;
  for (uint64_t i = 0; i < n; ++i) a.data[i] = 0.0;
  return true;
}

uint64_t setting_count(int64_t v) { return v < 0 ? 0 : static_cast<uint64_t>(v); }

// After a failed zero_matrix_in_slices: quietly when the run was aborted,
// otherwise the memory error.
bool fail_unless_aborted(ProgressNode& node) {
  // Looks at the flag, not at the cause, so a memory failure in a run that is already aborted
  // stays silent as well.
  if (progress_run_aborted(node)) return false;
  return fail_with_memory_error(node);
}

// assemble_system_matrix into a zeroed system, looking at the abort flag
// between slices of cells; false when the run is aborted.
bool add_cells_in_slices(const ProgressNode& node, const GridView& g, const double* coefficients,
                         const double* conductivity, double* system) {
  // The step itself cannot fail, so a false result here means an abort and the callers report no
  // error.
  return run_in_slices(node, g.cell_count(), kCellsPerAbortCheck, [&](uint64_t first, uint64_t last) {
    add_cell_conductances(g, coefficients, conductivity, system, first, last);
    return true;
  });
}

}  // namespace

// Shares the positions out evenly, rounded up and capped at kMaxPcgLanes. Ten positions on 4
// threads give (10 + 3) / 4 = 3 lanes if the cap allows it. The result is at least 1, even without
// positions, because the caller divides by it.
int forward_lanes_per_task(uint64_t positions, uint64_t threads) {
  if (threads == 0) threads = 1;
  const uint64_t share = (positions + threads - 1) / threads;
  if (share >= kMaxPcgLanes) return kMaxPcgLanes;
  return share == 0 ? 1 : static_cast<int>(share);
}

namespace {

// Builds the system, groups the positions into tasks of several lanes each, solves them and
// gathers the voltages. A failure can leave columns of node_potentials unwritten;
// run_resistivity_pass deals with that.
bool solve_resistivity_pass(ProgressNode& node, const RunSettings& settings, const ElectrodeTable& electrodes,
                            QuadrupoleTable& quadrupoles, const MeshModel& mesh, ForwardWorkRecord& work,
                            const DoubleArray& conductivity) {
  const GridView g = grid_view(mesh);
  const uint64_t rows = quadrupoles.count, ne = electrodes.count, n = g.node_count();
  if (progress_run_aborted(node)) return false;
  if (!sized_zero(quadrupoles.calc_voltage, rows)) return fail_with_memory_error(node);
  const bool skip = work.skip_flag != 0;
  // Without skip every position is solved and its task writes its column in full.
  Matrix& potentials = work.node_potentials;
  if (!skip && !size_matrix_for_overwrite(potentials, n, ne)) return fail_with_memory_error(node);
  Matrix& system = work.system_matrix;
  // Cells and borehole anomalies are added into the matrix, so whatever an earlier pass left has
  // to be cleared first.
  if (!zero_matrix_in_slices(node, system, kStencilSlots, n)) return fail_unless_aborted(node);
  if (!add_cells_in_slices(node, g, work.cell_coefficients.data, conductivity.data, system.data)) return false;
  const Matrix& anomalies = settings.borehole_res_anomaly;
  if (anomalies.rows != 0 && anomalies.cols >= 8 && anomalies.has_data()) {
    const uint64_t undirected = add_borehole_anomalies(g, anomalies.data, anomalies.rows, conductivity.data, system.data);
    for (uint64_t i = 0; i < undirected; ++i) {
      print_error(message_text(msg_error_software_bug));
      print_error(wstring_from_narrow("stiffness, wrong anomaly direction"));
    }
  }
  // Scaling comes after the last conductance has been added, as later additions would be unscaled.
  // The IP pass does not scale: it multiplies by its matrix and solves nothing.
  scale_system_matrix(g, system.data);
  if (progress_run_aborted(node)) return false;

  // The positions to solve: all, or with the skip flag those heading an entry.
  const DoubleArray& counts = work.source_table.position_count;
  const DoubleArray& nodes = work.source_table.position_node;
  uint64_t solve_count = 0;
  for (uint64_t p = 0; p < ne; ++p) {
    // This test must match the one in the loop that fills the tasks, because the number of tasks
    // follows from solve_count. Under skip, a negative node is an error only at a position that
    // heads an entry.
    if (skip && counts.data[p] == 0.0) continue;
    if (nodes.data[p] < 0.0) return fail_with_error(node, msg_error_bad_parameter);
    ++solve_count;
  }
  const uint64_t groups = work.group_count;
  TaskResultArrays results;
  if (!results.allocate(ne, groups)) {
    print_error(message_text(msg_error_memory));
    return false;
  }
  // The tasks point to this object, which in turn points to the vectors and matrices. It lives in
  // this frame, so the tasks have to be finished before the function returns.
  ElectrodeSolveShared shared;
  shared.grid = g;
  shared.system = system.data;
  shared.pcg.omega = settings.forw_ssor_omega;
  shared.pcg.tolerance = settings.forw_tolerance;
  shared.pcg.max_iterations = setting_count(settings.forw_max_iterations);
  shared.work = &work;
  shared.potentials = skip ? nullptr : &potentials;

  const uint64_t threads = thread_count(settings);
  const int lanes = forward_lanes_per_task(solve_count, task_slot_count() != 0 ? task_slot_count() : threads);
  const uint64_t task_count = (solve_count + static_cast<uint64_t>(lanes) - 1) / static_cast<uint64_t>(lanes);
  PcgVectorPool vectors;
  if (!vectors.reserve(task_count, n * static_cast<uint64_t>(lanes))) return fail_with_memory_error(node);
  shared.vectors = &vectors;
  ElectrodeSolveTask* tasks = task_count ? alloc_array<ElectrodeSolveTask>(task_count) : nullptr;
  if (task_count != 0 && tasks == nullptr) return false;
  // Positions in increasing order, so the most used electrodes start first.
  uint64_t t = 0;
  for (uint64_t p = 0; p < ne; ++p) {
    if (skip && counts.data[p] == 0.0) continue;
    ElectrodeSolveTask& task = tasks[t];
    task.shared = &shared;
    // task.lanes is both the number of positions so far and the next free place. With 10 positions
    // and 3 lanes the tasks get 3, 3, 3 and 1. The index t moves on when a task is full, so it
    // passes the last task only once no positions are left.
    task.positions[task.lanes] = p;
    task.results[task.lanes] = results.arrays[p];
    if (++task.lanes == lanes) ++t;
  }
  const bool ok = run_task_array(node, threads, tasks, task_count, solve_electrode_potentials);
  // Freed before ok is looked at, so both outcomes release the tasks.
  free_array(tasks);
  if (!ok) return false;

  // Position order, whatever the thread count: the same sums every run.
  double* calc = quadrupoles.calc_voltage.data;
  if (rows != 0) results.sum_into(calc, groups);
  DoubleArray& group_v = work.group_calc_v;
  // calc first holds one sum per group, which needs no more groups than rows. The sums move to
  // group_v before the rows are written, or a row could overwrite a sum still needed: sums {5, 7}
  // with row groups {1, 0} must give {7, 5}, while reading calc itself would give {7, 7}.
  for (uint64_t i = 0; i < groups && i < group_v.count; ++i) group_v.data[i] = calc[i];
  const DoubleArray& row_group = work.row_group;
  for (uint64_t u = 0; u < rows; ++u) calc[u] = group_v.data[as_index(row_group.data[u])];
  return true;
}

}  // namespace

bool run_resistivity_pass(ProgressNode& node, const RunSettings& settings, const ElectrodeTable& electrodes,
                          QuadrupoleTable& quadrupoles, const MeshModel& mesh, ForwardWorkRecord& work,
                          const DoubleArray& conductivity) {
  if (solve_resistivity_pass(node, settings, electrodes, quadrupoles, mesh, work, conductivity)) return true;
  // Columns of a failed pass may be unwritten: no later reader may take them for potentials.
  if (work.skip_flag == 0) work.node_potentials.release();
  return false;
}

// Gets the voltage change from a change of the matrix without solving again: the perturbation
// matrix times the potentials of position p, then the inner product with the potentials of
// receiver r. It needs a successful resistivity pass run with skip_flag 0 on the same mesh, as it
// reads node_potentials by position.
bool run_ip_pass(ProgressNode& node, const RunSettings& settings, const ElectrodeTable& electrodes,
                 QuadrupoleTable& quadrupoles, const MeshModel& mesh, const DoubleArray& conductivity,
                 const DoubleArray& chargeability, ForwardWorkRecord& work) {
  (void)settings;
  const GridView g = grid_view(mesh);
  const uint64_t n = g.node_count(), rows = quadrupoles.count, ne = electrodes.count;
  DoubleArray perturbation;
  if (progress_run_aborted(node)) return false;
  // A cell of conductivity 0.02 and chargeability 0.1 gets a change of -0.002. Cells beyond the
  // end of the chargeability array count as not chargeable.
  if (!perturbation.resize(conductivity.count) && conductivity.count != 0) return fail_with_memory_error(node);
  // Chargeability lowers a cell's conductivity by the factor (1 - m).
  for (uint64_t c = 0; c < conductivity.count; ++c)
    perturbation.data[c] = -(conductivity.data[c] * (c < chargeability.count ? chargeability.data[c] : 0.0));
  Matrix& system = work.system_matrix;
  if (!zero_matrix_in_slices(node, system, kStencilSlots, n)) return fail_unless_aborted(node);
  if (!add_cells_in_slices(node, g, work.cell_coefficients.data, perturbation.data, system.data)) return false;
  // system_product writes every inner node of y and only those are read.
  DoubleArray y;
  if (!sized_zero(quadrupoles.calc_ip_voltage, rows) || !sized_zero(y, n)) return fail_with_memory_error(node);
  const Matrix& u = work.node_potentials;
  const DoubleArray& start = work.source_table.position_start;
  const DoubleArray& count = work.source_table.position_count;
  const DoubleArray& receiver = work.source_table.entry_receiver;
  const DoubleArray& group = work.source_table.entry_group;
  const DoubleArray& factor = work.entry_factor;
  double* calc = quadrupoles.calc_ip_voltage.data;
  for (uint64_t p = 0; p < ne; ++p) {
    if (count.data[p] == 0.0) continue;
    if (progress_run_aborted(node)) return false;
    system_product(g, system.data, u.data + p * u.rows, y.data, false);
    const uint64_t first = static_cast<uint64_t>(start.data[p]);
    const uint64_t last = first + static_cast<uint64_t>(count.data[p]);
    double d = 0.0;
    // No receiver has index -1, so the first entry computes its product. After that d is reused
    // while the receiver stays the same: receivers 4, 4, 7 cost two products, not three. Unsorted
    // entries would give the same sums at a higher cost.
    int64_t previous = -1;
    for (uint64_t e = first; e < last; ++e) {
      const int64_t r = as_index(receiver.data[e]);
      if (r != previous) {
        const double* ur = u.data + static_cast<uint64_t>(r) * u.rows;
        d = 0.0;
        // The loops leave out the first and last node on each axis, the border layer that
        // system_product does not write in y.
        for (uint64_t kz = 1; kz + 1 < g.nz; ++kz)
          for (uint64_t j = 1; j + 1 < g.ny; ++j)
            for (uint64_t i = 1; i + 1 < g.nx; ++i) {
              const uint64_t m = i + (j + kz * g.ny) * g.nx;
              d += ur[m] * y.data[m];
            }
        previous = r;
      }
      // Entries of one group add up, from different positions too, which is why the column was
      // zeroed at the start.
      calc[as_index(group.data[e])] += d * factor.data[e];
    }
  }
  const uint64_t groups = work.group_count;
  DoubleArray& group_ip = work.group_calc_ip;
  DoubleArray& group_sd = work.group_calc_std_dev_ip;
  DoubleArray& sd = quadrupoles.calc_ip_weight;
  for (uint64_t i = 0; i < groups && i < group_ip.count; ++i) group_ip.data[i] = calc[i];
  // The group deviations are taken from the leading entries of the column before the loop below
  // overwrites it row by row, as with the voltages.
  for (uint64_t i = 0; i < groups && i < group_sd.count && i < sd.count; ++i) group_sd.data[i] = sd.data[i];
  const DoubleArray& row_group = work.row_group;
  for (uint64_t r = 0; r < rows; ++r) {
    const int64_t h = as_index(row_group.data[r]);
    calc[r] = group_ip.data[h];
    if (r < sd.count && static_cast<uint64_t>(h) < group_sd.count) sd.data[r] = group_sd.data[h];
  }
  return true;
}

// Gives the set-up a fifth of the parent's progress and the passes the rest. The conductivity and
// chargeability arguments are what the passes solve with; they need not be the mesh's own arrays.
bool run_forward_model(ProgressNode& parent, bool skip, bool resistivity_only, RunSettings& settings,
                       const SurfaceSet& surfaces, ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles,
                       MeshModel& mesh, ForwardWorkRecord& work, const DoubleArray& conductivity,
                       const DoubleArray& chargeability) {
  ProgressNode setup_node, passes_node;
  create_child_progress(setup_node, &parent, 0.2);
  create_child_progress(passes_node, &parent, 0.8);
  work.skip_flag = skip ? 1 : 0;
  // The set-up checks the mesh against mesh.conductivity; the second check covers the array passed
  // in, which the assembly indexes by cell.
  if (!set_up_forward_model(setup_node, settings, surfaces, electrodes, quadrupoles, mesh, work) ||
      !check_forward_mesh(mesh, conductivity)) {
    return fail_quietly(passes_node);
  }
  bool ok;
  if (settings.model_ip && !resistivity_only) {
    // The IP pass needs the potentials of every position.
    work.skip_flag = 0;
    // The order is fixed: the IP pass runs only after the resistivity pass has succeeded and
    // filled the potentials.
    ok = run_resistivity_pass(passes_node, settings, electrodes, quadrupoles, mesh, work, conductivity) &&
         run_ip_pass(passes_node, settings, electrodes, quadrupoles, mesh, conductivity, chargeability, work);
  } else {
    ok = run_resistivity_pass(passes_node, settings, electrodes, quadrupoles, mesh, work, conductivity);
  }
  if (!ok) return fail_quietly(passes_node);
  return complete_progress(passes_node);
}
