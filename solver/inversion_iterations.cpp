// The Gauss-Newton loop shared by the resistivity and the IP inversion.
#include <cmath>
#include <string_view>

#include "core/message_log.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/process_clock.h"
#include "core/progress_report.h"
#include "core/report.h"
#include "ert/mesh/mesh_file_writer.h"
#include "ert/model/geometric_factor.h"
#include "ert/model/solver_work_record.h"
#include "ert/project/project_writer.h"
#include "solver/inversion_run.h"
#include "solver/inversion_statistics.h"
#include "solver/inversion_vectors.h"
#include "solver/parameter_transforms.h"

namespace {

// A negative setting counts as 0. Cast directly, -1 would become the largest uint64_t and the loop
// would have practically no limit.
uint64_t count_setting(int64_t v) { return v < 0 ? 0 : static_cast<uint64_t>(v); }

constexpr std::u16string_view kTextNotFinite = u"Error: The misfit or the model is not finite, the inversion stops";

// The resistivities, in ohm m, that the inversion's statistics take a model
// to: from below every metal to above every rock.
constexpr double kLowestResistivity = 1e-8;
// These limits serve twice: any_usable_voltage tests the data against them, and statistics clamps
// the model to them before printing.
constexpr double kHighestResistivity = 1e8;

// What differs between the two kinds of inversion.
struct Kind {
  bool resistivity = true;
  DoubleArray* model = nullptr;
  // These are pointers to members of the work record, not to the arrays themselves, so Loop::group
  // finds the current array at each use. The same loop code thereby runs on voltages or on IP.
  GroupArray observed, calculated, weights, final_weights;
  uint64_t iterations, inner_iterations, reweight_passes;
  double inner_tolerance, accept_factor, multiplier, first_lambda;
  ForwardCallback forward;

  // Every choice between the two kinds that can be settled beforehand is made here. model points
  // at the caller's own array, so each trial model the loop writes is at once what the forward
  // callback reads.
  Kind(bool res, const RunSettings& s, DoubleArray& conductivity, DoubleArray& ip)
      : resistivity(res),
        model(res ? &conductivity : &ip),
        observed(res ? &ForwardWorkRecord::group_v : &ForwardWorkRecord::group_ip),
        calculated(res ? &ForwardWorkRecord::group_calc_v : &ForwardWorkRecord::group_calc_ip),
        weights(res ? &ForwardWorkRecord::group_v_weight : &ForwardWorkRecord::group_ip_weight),
        final_weights(res ? &ForwardWorkRecord::group_calc_std_dev_v : &ForwardWorkRecord::group_calc_std_dev_ip),
        iterations(count_setting(res ? s.max_num_iterations_rho : s.max_num_iterations_ip)),
        inner_iterations(count_setting(res ? s.max_internal_pcg_rho : s.max_internal_pcg_ip)),
        reweight_passes(count_setting(res ? s.reweight_iterations_rho : s.reweight_iterations_ip)),
        inner_tolerance(res ? s.inv_pcg_tolerance_rho : s.inv_pcg_tolerance_ip),
        accept_factor(res ? s.optimal_rough_factor_rho : s.optimal_rough_factor_ip),
        multiplier(res ? s.rough_multiplier_rho : s.rough_multiplier_ip),
        first_lambda(res ? s.initial_rough_rho : s.initial_rough_ip),
        forward(res ? forward_callback_resistivity : forward_callback_ip) {}

  // The loop adds its updates to parameters, not to model values. to_parameter is used once for
  // the starting model, and to_model brings each trial and each accepted step back.
  bool to_parameter(const DoubleArray& values, DoubleArray& out) const {
    return resistivity ? to_log_parameter(values, out) : clamp_ip_parameter(values, out);
  }
  // params may be clamped in place.
  bool to_model(DoubleArray& params, DoubleArray& out) const {
    return resistivity ? from_log_parameter(params, out) : clamp_ip_parameter(params, out);
  }
};

// The progress nodes of one inversion, all children of the caller's node. The destructor destroys
// them, so the many early returns of Loop::run need no clean-up of their own.
struct LoopNodes {
  ProgressNode update, initial_forward, counter, diagonal, gradient, forward;
  explicit LoopNodes(ProgressNode& node) {
    create_child_progress(update, &node, 0.1);
    create_child_progress(initial_forward, &node, 0.1);
    create_child_progress(counter, &node, 0.7);
    create_child_progress(diagonal, &node, 0.2);
    create_child_progress(gradient, &node, 0.0001);
    create_child_progress(forward, &node, 0.0001);
  }
  ~LoopNodes() {
    for (ProgressNode* n : {&update, &initial_forward, &counter, &diagonal, &gradient, &forward})
      destroy_progress_node(*n);
  }
};

// One inversion of one kind. It holds references to the records and to both model arrays, which
// must outlive it. The methods pass results through the work record: forward fills the calculated
// groups, residual compares them with the observed ones, and statistics reports them.
class Loop {
 public:
  Loop(ProgressNode& node, bool resistivity, InversionRecords& rec, DoubleArray& conductivity, DoubleArray& ip)
      : node_(node), rec_(rec), kind_(resistivity, rec.settings, conductivity, ip), conductivity_(conductivity),
        ip_(ip), nodes_(node) {}

  bool run();

 private:
  DoubleArray& group(GroupArray a) { return rec_.work.*a; }
  bool forward(ProgressNode& under, bool skip) {
    // A trial run with the skip flag solves for the data only; the node
    // potentials of the iteration's model stay for the trials' inner solves.
    Matrix held;
    // The potentials are moved out before the call, because a run with the skip flag keeps none
    // and the next trial's solve still needs those of the iteration's model.
    if (skip) held = std::move(rec_.work.node_potentials);
    const bool ok = kind_.forward(under, skip, false, rec_.settings, rec_.surfaces, rec_.electrodes, rec_.quadrupoles,
                                  rec_.mesh, rec_.work, conductivity_, ip_);
    // The potentials go back and the flag is cleared before success is tested, so a failed trial
    // also leaves the record with the potentials it had before.
    if (skip) {
      rec_.work.node_potentials = std::move(held);
      rec_.work.skip_flag = 0;
    }
    if (!ok) return fail_quietly(node_);
    if (under.aborted.load()) return fail_quietly(node_);
    return true;
  }
  // Leaves the weighted residual in r_ and its sum of squares in phi. It reads whatever the
  // calculated groups and the weights hold now, so it has to be called again after a forward run
  // or a change of weights.
  bool residual(double& phi) {
    if (!weighted_residual(group(kind_.observed), group(kind_.calculated), group(kind_.weights), r_))
      return fail_quietly(node_);
    phi = dot(r_, r_);
    // Comparisons with a NaN are false, so without this test neither the acceptance test nor the
    // stopping test in run would catch it and the loop would go on with a useless model.
    if (!std::isfinite(phi)) return fail_with_error(node_, kTextNotFinite);
    return true;
  }
  void print_residual(double phi) {
    print_labelled_message(u"IDR",
                           join_texts({fixed15(phi).view(), u" ", count_text(rec_.work.group_count).view()}).view());
  }
  bool statistics(const DoubleArray& params);
  bool save_iteration(uint64_t k);

  ProgressNode& node_;
  InversionRecords& rec_;
  Kind kind_;
  DoubleArray& conductivity_;
  DoubleArray& ip_;
  LoopNodes nodes_;
  // Holds the result of the latest residual call. The gradient in run is built from it, so no
  // other residual may come between the two.
  DoubleArray r_;
};

// An empty array also counts as unset. A single 0 makes the result false, which is why IP data use
// this test and voltages use none_set.
bool all_unset(const DoubleArray& a) {
  for (uint64_t i = 0; i < a.count; ++i)
    if (a.data[i] != -1.0) return false;
  return true;
}

// No value is a measurement: every one is 0 or -1.
bool none_set(const DoubleArray& a) {
  for (uint64_t i = 0; i < a.count; ++i)
    if (is_set_value(a.data[i])) return false;
  return true;
}

// "No data" for a survey of apparent resistivities that are all too high or
// too low sent the user looking for data that were there.
WString out_of_range_text() {
  // The limits are formatted from the constants, so the text follows them when they change.
  return join_texts({u"Error: Every apparent resistivity lies outside the range the inversion models (",
                     format_double(kLowestResistivity).view(), u" to ", format_double(kHighestResistivity).view(),
                     u" ohm m), can not run the inversion"});
}

// Some measured voltage has an apparent resistivity, in size, within the
// resistivities the inversion can show (a row without a current counts 1 A,
// as the forward model takes it). Data all beyond them, subnormal ones that
// have lost their digits among them, are no survey of the ground: the fit
// runs away from them and ends at a misfit of many orders of magnitude.
bool any_usable_voltage(const QuadrupoleTable& q, ElectrodeTable& electrodes, const DoubleArray& current_factor) {
  // The shortest of the three columns ends the search, so a row without a voltage or a current
  // factor is not looked at.
  for (uint64_t i = 0; i < q.count && i < q.voltage.count && i < current_factor.count; ++i) {
    const double v = q.voltage.data[i];
    if (!is_set_value(v)) continue;
    const Int64Matrix& e = q.electrodes;
    const double k = geometric_factor(electrodes, e.at(i, 0), e.at(i, 1), e.at(i, 2), e.at(i, 3));
    // The size is taken because a geometric factor or a voltage can be negative. With k = 100, v =
    // -0.05 and a current factor of 0.5 the result is 10 ohm m, which is in range and ends the
    // search. A NaN fails both comparisons below and does not count as usable.
    const double resistivity = std::fabs(k * v / current_factor.data[i]);
    if (resistivity >= kLowestResistivity && resistivity <= kHighestResistivity) return true;
  }
  return false;
}

// Prints how the current calculated data and the given parameters compare with the measurements.
// It converts units on copies, so neither the work record nor params changes.
bool Loop::statistics(const DoubleArray& params) {
  DoubleArray observed, calculated, values, scale, p;
  const uint64_t n = group(kind_.observed).count;
  // A false from these calls means a lack of memory only when there are groups; with n = 0 the
  // method carries on.
  if (!observed.assign(group(kind_.observed)) || !calculated.assign(group(kind_.calculated)) ||
      !scale.resize(group(kind_.weights).count) || !p.assign(params)) {
    if (n != 0) return fail_with_memory_error(node_);
  }
  if (!kind_.resistivity) {
    // IP in mV/V, as the user reads it.
    const double s = rec_.settings.data_ip_scale;
    // Each IP voltage is divided by the voltage of its own kind, observed by observed and
    // calculated by calculated. With a scale of 1000, a voltage of 0.5 and an IP voltage of -0.005
    // the printed value is -1000 * -0.01 = 10 mV/V.
    const DoubleArray& v = group(&ForwardWorkRecord::group_v);
    const DoubleArray& cv = group(&ForwardWorkRecord::group_calc_v);
    for (uint64_t i = 0; i < n; ++i) {
      observed.data[i] = -s * (observed.data[i] / v.data[i]);
      calculated.data[i] = -s * (calculated.data[i] / cv.data[i]);
    }
  }
  // to_model may clamp its input, hence the copy p.
  if (!kind_.to_model(p, values)) return fail_quietly(node_);
  // This must be tested before the clamp below: fmax and fmin return the other operand for a NaN,
  // so a broken cell would come out as an ordinary resistivity.
  const bool model_finite = all_finite(values);
  // Conductivities become resistivities for the report. A value of 0.01 S/m gives 100 ohm m; a
  // value of 0 is first raised to 1e-8 and gives 1e8 rather than infinity.
  if (kind_.resistivity)
    for (uint64_t c = 0; c < values.count; ++c)
      values.data[c] = 1.0 / std::fmin(std::fmax(values.data[c], 1.0 / kHighestResistivity), 1.0 / kLowestResistivity);
  const DoubleArray& w = group(kind_.weights);
  // The weights are reciprocals of standard deviations, so a weight of 20 becomes a scale of 0.05.
  for (uint64_t i = 0; i < scale.count; ++i) scale.data[i] = 1.0 / w.data[i];
  // The outcome is only kept here, so that the data values are still printed before a misfit that
  // is not finite stops the run.
  const bool misfit_finite = inversion_statistics(observed, calculated, scale, rec_.mesh, values);
  print_data_values(rec_.settings, rec_.work);
  if (!misfit_finite || !model_finite) return fail_with_error(node_, kTextNotFinite);
  return true;
}

// Writes the accepted model of iteration k, counted from 0, to files numbered from k + 1. It does
// nothing unless one of the two save settings is on.
bool Loop::save_iteration(uint64_t k) {
  const RunSettings& s = rec_.settings;
  if (!s.save_full_mesh && !s.save_iterations) return true;
  MeshModel& mesh = rec_.mesh;
  // The written files carry this iteration's models; the mesh gets its own
  // models back afterwards.
  DoubleArray held_conductivity, held_ip;
  // After the swaps the mesh holds empty arrays and its own models are in the held ones, so the
  // iteration's models can be assigned without touching them.
  held_conductivity.swap(mesh.conductivity);
  held_ip.swap(mesh.chargeability);
  // The destructor swaps the models back on every way out, including a failed write.
  struct Restore {
    MeshModel& mesh;
    DoubleArray& c;
    DoubleArray& ip;
    ~Restore() {
      mesh.conductivity.swap(c);
      mesh.chargeability.swap(ip);
    }
  } restore{mesh, held_conductivity, held_ip};
  if ((!mesh.conductivity.assign(conductivity_) && conductivity_.count != 0) ||
      (!mesh.chargeability.assign(ip_) && ip_.count != 0))
    return fail_with_memory_error(node_);
  const WString data_path = normalize_path(iteration_file_path(get_output_base_path(), !kind_.resistivity, k + 1));
  if (s.save_full_mesh) {
    // The calculated columns are filled in a copy, so the table of the running inversion stays as
    // it is.
    QuadrupoleTable copy;
    if (!copy.copy_from(rec_.quadrupoles)) return fail_quietly(node_);
    const DoubleArray& row_group = rec_.work.row_group;
    // The order must match kCalculatedGroupArrays, since the same index c picks the column and its
    // group array.
    DoubleArray* cols[4] = {&copy.calc_voltage, &copy.calc_ip_voltage, &copy.calc_voltage_weight,
                            &copy.calc_ip_weight};
    for (int c = 0; c < 4; ++c) {
      if (!cols[c]->resize(copy.count) && copy.count != 0) return fail_with_memory_error(node_);
      const DoubleArray& g = rec_.work.*kCalculatedGroupArrays[c];
      for (uint64_t i = 0; i < copy.count; ++i) {
        // Spreads group values over the rows: all rows of a group get the same value. A row
        // without a group entry takes h = g.count, and like any index past the end it is written
        // as -1.
        const uint64_t h = i < row_group.count ? static_cast<uint64_t>(as_index(row_group.data[i])) : g.count;
        cols[c]->data[i] = h < g.count ? g.data[h] : -1.0;
      }
    }
    if (!save_iteration_configuration(nodes_.forward, data_path, false, rec_.settings, rec_.electrodes, copy,
                                      rec_.surfaces, rec_.mesh))
      return fail_quietly(node_);
    print_labelled_message(u"ISP", join_texts({u"\"", data_path.view(), u"\""}).view());
  }
  if (s.save_iterations) {
    // Relies on the path ending in these five characters: "survey.data" gives "survey.vwer".
    const std::u16string_view stem = data_path.view().substr(0, data_path.length() - 5);  // without ".data"
    const WString mesh_path = normalize_path(join_texts({stem, u".vwer"}));
    WStringArray words;
    for (std::u16string_view w : {kind_.resistivity ? u"RES" : u"IP", u"BIN", u"BOUNDS"})
      if (!words.append(wstring_from_utf16(w))) return fail_with_memory_error(node_);
    // The mesh still carries the iteration's models here, because restore acts only when the
    // function returns.
    if (!write_mesh_file(nodes_.forward, mesh_path, s, mesh, rec_.electrodes, rec_.quadrupoles, true, 0, words))
      return fail_quietly(node_);
    print_labelled_message(u"ISP", join_texts({u"\"", mesh_path.view(), u"\""}).view());
  }
  return true;
}

// Checks the data, reports the starting model, then iterates. Each iteration solves for an update
// with one or more roughness factors, applies the chosen one and reports again. It returns true
// when the misfit target is met and also when the iteration limit is reached, so true does not
// mean that the data are fitted.
bool Loop::run() {
  RunSettings& s = rec_.settings;
  JacobianOperator& jacobian = *rec_.jacobian;
  const DoubleArray& observed = group(kind_.observed);
  // Voltages that are all 0 fit any model: no data. An IP of 0 is a
  // measurement (no chargeability).
  const bool no_data = kind_.resistivity ? none_set(observed) : all_unset(observed);
  if (!observed.has_data() || no_data) {
    print_error(message_text(msg_error_no_data));
    return fail_quietly(node_);
  }
  // Voltages whose apparent resistivities all lie beyond what the inversion
  // can show fit no model.
  if (kind_.resistivity &&
      !any_usable_voltage(rec_.quadrupoles, rec_.electrodes, rec_.work.row_current_factor)) {
    print_error(out_of_range_text());
    return fail_quietly(node_);
  }
  // The roughness factor accepted last. It is carried from one iteration to the next.
  double lambda_acc = kind_.first_lambda;
  DoubleArray m, m_ref;
  if (!kind_.to_parameter(*kind_.model, m)) return fail_quietly(node_);
  // The reference is the starting model or zero. It enters only the right-hand side built under
  // constrain_to_starting.
  if (s.constrain_to_ref) {
    if (!m_ref.assign(m) && m.count != 0) return fail_with_memory_error(node_);
  } else {
    if (!m_ref.resize(m.count) && m.count != 0) return fail_with_memory_error(node_);
    m_ref.fill(0.0);
  }
  print_message(u"Computing Initial Resid...");
  // The skip flag is clear because the first iteration needs the node potentials of the starting
  // model.
  if (!forward(nodes_.initial_forward, false)) return false;
  double phi = 0.0;
  if (!residual(phi)) return false;
  print_message(join_texts({u"Initial Resid= ", fixed15(phi).view()}));
  if (!statistics(m)) return false;
  // Every robust reweighting starts from these first weights, which are kept apart because the
  // working weights are overwritten.
  DoubleArray w0;
  if (!w0.assign(group(kind_.weights)) && group(kind_.weights).count != 0) return fail_with_memory_error(node_);
  const uint64_t limit = kind_.iterations;
  // With a limit of 0 the run only evaluates the starting model, which stays unchanged.
  if (limit == 0) return true;
  nodes_.counter.steps_total.store(limit);
  nodes_.counter.steps_done.store(0);
  nodes_.counter.start_tick.store(process_clock_ms());

  DoubleArray d, q, rw, precond, b, delta, delta_keep, trial_params;
  const double groups = static_cast<double>(rec_.work.group_count);
  for (uint64_t k = 0;; ++k) {
    if (nodes_.counter.aborted.load()) return fail_quietly(node_);
    nodes_.counter.steps_done.store(k);
    // The reweighting at the end of the previous iteration may have changed the weights, so phi
    // and r_ are made anew before the gradient uses them.
    if (!residual(phi)) return false;
    print_residual(phi);
    if (!jacobian.diagonal(nodes_.diagonal, group(kind_.weights), conductivity_, d)) return fail_quietly(node_);
    // r_ carries the weight once; the normal equations need it squared, hence the second factor.
    if (!multiply_elements(r_, group(kind_.weights), rw)) return fail_with_memory_error(node_);
    if (!jacobian.transpose_product(nodes_.gradient, rw, conductivity_, q)) return fail_quietly(node_);
    const double t_value =
        rough_trials_of_iteration(k, s.rough_trials_iter, s.simple_inversion, s.simple_inversion.set);
    // The fraction is dropped and at least one trial is run: 2.7 gives 2 trials, 0 gives 1.
    const uint64_t t_count = t_value <= 1.0 ? 1 : static_cast<uint64_t>(t_value);
    const bool single = t_count <= 1;
    double lambda = lambda_acc;
    // From the second iteration on the search starts one step below the last accepted factor: with
    // 100 accepted and a multiplier of 10 the trials use 10, 100, 1000. A t_value of 0 keeps the
    // factor as it is.
    if (k > 0 && t_value != 0.0) {
      lambda = lambda_acc / kind_.multiplier;
      // A single trial leaves the loop before lambda_acc is set there, so the reduced factor has
      // to be stored here to carry over.
      lambda_acc = lambda;
    }
    // 0 stands for no earlier trial in this iteration.
    double phi_old = 0.0;
    for (uint64_t t = 0;; ++t) {
      if (node_.aborted.load()) return false;
      print_message(join_texts({u"Iteration: ", count_text(k + 1).view()}));
      print_message(join_texts({u"Trial: ", count_text(t + 1).view()}));
      print_message(join_texts({u"Trial Roughness Factor: ", fixed15(lambda).view()}));
      print_message(u"Computing Trial Resid...");
      print_labelled_message(
          u"IIT", join_texts({count_text(k + 1).view(), u" ", count_text(t + 1).view(), u" ", fixed15(lambda).view()})
                      .view());
      // The preconditioner takes its diagonal by move and depends on lambda, so each trial hands
      // over a fresh copy and d survives for the next.
      DoubleArray d_copy;
      if (!d_copy.assign(d) && d.count != 0) return fail_with_memory_error(node_);
      if (!build_jacobi_preconditioner(rec_.mesh, std::move(d_copy), rec_.roughness, lambda, precond))
        return fail_quietly(node_);
      // With the constraint the right-hand side depends on lambda and is rebuilt for each trial;
      // otherwise it is the gradient alone. A result of 0.0 reports failure.
      if (s.constrain_to_starting) {
        if (apply_roughness(-lambda, m, q, m_ref, rec_.roughness, rec_.mesh, b) == 0.0) return fail_quietly(node_);
      } else if (!b.assign(q) && q.count != 0) {
        return fail_with_memory_error(node_);
      }
      if (!solve_model_update(nodes_.update, jacobian, rec_.roughness, rec_.mesh, conductivity_, kind_.inner_iterations,
                              kind_.inner_tolerance, lambda, b, precond, group(kind_.weights), delta))
        return false;
      if (node_.aborted.load()) return false;
      // The sum goes to trial_params, so m remains the iteration's starting point for all its
      // trials.
      if (!add_scaled(m, 1.0, delta, trial_params)) return fail_with_memory_error(node_);
      if (!kind_.to_model(trial_params, *kind_.model)) return fail_quietly(node_);
      // With several resistivity trials only the data are needed, so the skip flag saves solves. A
      // single trial runs in full, because its result is the accepted one and is not computed
      // again. IP runs in full each time, as its pass needs the potentials of every position.
      if (!forward(nodes_.forward, kind_.resistivity && !single)) return false;
      if (!residual(phi)) return false;
      print_residual(phi);
      print_message(join_texts({u"New Data Resid ", fixed15(phi).view()}));
      if (phi_old != 0.0) {
        print_message(phi_old > phi ? u"The New Resid looks smaller" : u"The New Resid looks bigger");
        print_message(join_texts({u"Old Data Resid ", fixed15(phi_old).view()}));
      }
      if (!statistics(trial_params)) return false;
      if (single) break;
      // Stops when the larger factor brought too little. With an accept factor of 1.05 and an old
      // misfit of 100, a new one of 98 stops the search (100 <= 102.9) and the previous update is
      // taken back; a new one of 80 goes on (100 > 84). lambda_acc still belongs to the previous
      // trial here.
      if (t > 0 && phi_old <= kind_.accept_factor * phi) {
        delta.swap(delta_keep);
        break;
      }
      // This trial is the best so far: its factor, misfit and update are kept before the next,
      // larger factor is tried.
      lambda_acc = lambda;
      lambda *= kind_.multiplier;
      phi_old = phi;
      if (!delta_keep.assign(delta) && delta.count != 0) return fail_with_memory_error(node_);
      // The next solve linearises about the iteration's model, so the trial model must leave the
      // shared array first.
      if (!kind_.to_model(m, *kind_.model)) return fail_quietly(node_);
      // When the trials run out, delta and lambda_acc are both those of the last trial.
      if (t + 1 >= t_count) break;
    }
    add_scaled(m, 1.0, delta, m);
    // Rewrites the model from the accepted parameters, since the array may hold a rejected trial
    // or the old model.
    if (!kind_.to_model(m, *kind_.model)) return fail_quietly(node_);
    print_message(join_texts({u"Completed Iteration ", count_text(k + 1).view()}));
    print_message(u"Computing Iteration Resid...");
    // After several trials the calculated data belong to the last trial and the potentials to the
    // old model. A full run makes both fit the accepted model.
    if (!single && !forward(nodes_.forward, false)) return false;
    if (!residual(phi)) return false;
    print_message(join_texts({u"Roughness Factor= ", fixed15(lambda_acc).view()}));
    print_message(join_texts({u"Data Resid= ", fixed15(phi).view()}));
    if (!statistics(m)) return false;
    if (!save_iteration(k)) return false;
    // The target is a mean squared weighted residual below 1: with 200 groups a phi of 180 ends
    // the inversion, a phi of 200 does not.
    if (groups > phi) return true;
    if (s.use_robust_inv) {
      print_message(u"Reweight for next iteration: ");
      DoubleArray ratios;
      DoubleArray& w = group(kind_.weights);
      // Each pass starts from w0 and updates w in place. With 0 passes the weights stay as they
      // are.
      for (uint64_t pass = 0; pass < kind_.reweight_passes; ++pass)
        reweight_data_robust(w0, group(kind_.calculated), group(kind_.observed), w, ratios);
      if (!group(kind_.final_weights).assign(w) && w.count != 0) return fail_with_memory_error(node_);
      print_labelled_message(u"IRW", format_value_list(ratios, u"DEF", u"DEF").view());
    }
    // k counts from 0, so a limit of 5 ends after k = 4. The reweighting above has then already
    // been done.
    if (k + 1 >= limit) return true;
  }
}

}  // namespace

// On failure the model array may hold a trial model, so a caller that needs the old one must pass
// a copy.
bool inversion_iterations(ProgressNode& node, bool resistivity, InversionRecords& records, DoubleArray& conductivity,
                          DoubleArray& ip) noexcept {
  Loop loop(node, resistivity, records, conductivity, ip);
  return loop.run();
}
