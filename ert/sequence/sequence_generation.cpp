/*
 * Runs a sequence generation from parameter checks to the hand-over for assembly. The electrodes
 * are first sorted and renumbered by cable, since the later stages work on that order. The
 * direction stage and the cable stage then each fill a table of their own, and assemble_sequence
 * merges both into the survey's quadrupoles. A failure or abort before the assembly therefore adds
 * no new rows, though the re-sort remains.
 */
#include "ert/sequence/sequence_generation.h"

#include <string_view>

#include "core/number_format.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "ert/model/column_length.h"
#include "ert/sequence/cable_generators.h"
#include "ert/sequence/cable_path.h"
#include "ert/sequence/direction_generators.h"

namespace {

// Progress steps of a run: the seven array types of the direction stage,
// then the cable stage, then the assembly.
constexpr uint64_t kSequenceSteps = 9;
// The direction stage uses steps 0 to 6, one for each entry of kArrayTypes. A new array type
// shifts both of these constants and raises kSequenceSteps, the table size and the loop bound in
// run_direction_stage.
constexpr uint64_t kStepCableStage = 7;
constexpr uint64_t kStepAssembly = 8;

using DirectionGenerator = bool (*)(const ElectrodeGrid&, const SequenceParameters&, ElectrodeTable&,
                                    QuadrupoleTable&) noexcept;

// Ties a parameter switch to its generator. The flag is a pointer to member, read as params.*flag,
// so the stage can loop over the table without naming single parameters.
struct ArrayType {
  bool SequenceParameters::*flag;
  std::u16string_view short_name;
  DirectionGenerator direction;
};

// In the order in which their rows enter the sequence.
constexpr ArrayType kArrayTypes[7] = {
    {&SequenceParameters::ArrayType_PP, u"PP", generate_dir_pp},
    {&SequenceParameters::ArrayType_PD, u"PD", generate_dir_pd},
    {&SequenceParameters::ArrayType_DD, u"DD", generate_dir_dd},
    {&SequenceParameters::ArrayType_EqDD, u"EqDD", generate_dir_eqdd},
    {&SequenceParameters::ArrayType_Wn, u"Wn", generate_dir_wn},
    {&SequenceParameters::ArrayType_Ws, u"Ws", generate_dir_ws},
    {&SequenceParameters::ArrayType_Gr, u"Gr", generate_dir_gr},
};

void add_number(TextBuilder& text, uint64_t v) {
  text.add(format_value(static_cast<int64_t>(v), u"", u"I64u").view());
}

void report_cable_count(std::u16string_view role, uint64_t expected, uint64_t found) {
  TextBuilder text;
  text.add(u"Error: Bad input struct. Wrong ");
  text.add(role);
  text.add(u" cable number:");
  text.add(u" Expected ");
  add_number(text, expected);
  text.add(u" Found ");
  add_number(text, found);
  report_error(text.finish());
}

// An empty list holds no zero, so a missing list needs its own check.
bool holds_zero(const DynArray<uint64_t>& values) {
  for (uint64_t i = 0; i < length_of(values); ++i) {
    if (values.data[i] == 0) return true;
  }
  return false;
}

bool any_direction(const SequenceParameters& p) {
  return p.ModeDir_Hor || p.ModeDir_Vert || p.ModeDir_Diag1 || p.ModeDir_Diag2;
}

// The direction stage: the grid, then every chosen array type in order. A
// generator that fails costs only its own rows.
bool run_direction_stage(ProgressNode& node, const SequenceParameters& params, ElectrodeTable& electrodes,
                         QuadrupoleTable& generated) {
  ElectrodeGrid grid;
  // Every direction generator needs the grid, so a failure here ends the run, unlike the failure
  // of a single generator.
  if (!build_electrode_grid(electrodes, grid)) return fail_with_memory_error(node);
  for (uint64_t i = 0; i < 7; ++i) {
    const ArrayType& type = kArrayTypes[i];
    if (!node.set_current_step(i)) return false;
    // Skips a type that is switched off and, through the short circuit, one whose generator
    // succeeded; only a chosen type that failed reaches the warning, and the loop then goes on.
    if (!(params.*type.flag) || type.direction(grid, params, electrodes, generated)) continue;
    TextBuilder text;
    text.add(u"Warning: Error Generating Dir-");
    text.add(type.short_name);
    text.add(u" sequence");
    report_message(text.finish());
  }
  return node.set_current_step(kStepCableStage);
}

}  // namespace

// Quadrupoles refer to electrodes by table row, so their table goes into the reorder as well. For
// example, the (cable, id) pairs (1, 5), (0, 7), (1, 2) become the order (0, 7), (1, 2), (1, 5)
// and are renumbered to ids 0, 0, 1.
bool sort_electrodes_by_cable(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles) noexcept {
  const uint64_t n = electrodes.count;
  if (n == 0) return true;
  Int64Array ids, cables, by_id, sorted_ids, sorted_cables, order;
  // The ordering passes consume their key arrays, so they work on copies of the columns.
  bool ok = ids.assign(electrodes.electrode_id) && cables.assign(electrodes.cable_index);
  // Two stable passes: by id, then by cable with the id order kept among equals.
  ok = ok && order_by_uint64_key(sorted_ids, std::move(ids), Int64Array(), by_id) &&
       order_by_uint64_key(sorted_cables, std::move(cables), std::move(by_id), order);
  if (!ok) {
    report_memory_error();
    return false;
  }
  // order is a permutation, so only a shortage of memory (reported there) fails.
  if (!reorder_electrodes(std::move(order), electrodes, quadrupoles)) return false;
  int64_t next_id = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // Comparing with the previous row is enough to find a new cable only because the table is now
    // sorted by cable.
    if (i > 0 && electrodes.cable_index.data[i] != electrodes.cable_index.data[i - 1]) next_id = 0;
    electrodes.electrode_id.data[i] = next_id++;
  }
  return true;
}

// Stops at the first problem and reports only that one. Both cable lists need exactly one entry
// for each cable name, also when cable mode adds no rows.
bool check_sequence_parameters(const SequenceParameters& p, const ElectrodeTable& electrodes) noexcept {
  const uint64_t cables = length_of(electrodes.cable_names);
  if (length_of(p.ModeCable_TXs) != cables) {
    report_cable_count(u"TX", cables, length_of(p.ModeCable_TXs));
    return false;
  }
  if (length_of(p.ModeCable_RXs) != cables) {
    report_cable_count(u"RX", cables, length_of(p.ModeCable_RXs));
    return false;
  }
  std::u16string_view refusal;
  if (p.ArrayPar_TXIncr == 0) {
    refusal = u"Error: Bad input struct. TX increment must be positive";
  } else if (!p.ArrayPar_A.has_data()) {
    // A missing list is tested before its values, so it gets its own message. N is only required
    // to be present; a zero in it passes here.
    refusal = u"Error: Bad input struct. Missing A";
  } else if (holds_zero(p.ArrayPar_A)) {
    refusal = u"Error: Bad input struct. A must be positive";
  } else if (!p.ArrayPar_N.has_data()) {
    refusal = u"Error: Bad input struct. Missing N";
  }
  if (refusal.empty()) return true;
  report_error(refusal);
  return false;
}

bool generate_sequence(ProgressNode& node, const SequenceParameters& params, ElectrodeTable& electrodes,
                       QuadrupoleTable& quadrupoles, SolverWorkRecord& forward_work) noexcept {
  if (progress_is_aborted(node)) return false;
  reset_progress(node);
  // The re-sort comes first and stays, whatever the checks say.
  if (!sort_electrodes_by_cable(electrodes, quadrupoles) || !check_sequence_parameters(params, electrodes)) {
    return fail_quietly(node);
  }
  if (!start_progress_steps(node, kSequenceSteps)) return false;

  // Both tables are local, so rows of an unfinished run vanish with them on an early return.
  QuadrupoleTable direction_rows, cable_rows;
  if (any_direction(params) && !run_direction_stage(node, params, electrodes, direction_rows)) return false;
  if (!run_cable_mode(node, params, electrodes, cable_rows) || !node.set_current_step(kStepAssembly)) return false;
  return assemble_sequence(node, params, electrodes, direction_rows, cable_rows, quadrupoles, forward_work);
}

// Generates on a copy of the electrodes, because the path optimisation may change the cables it is
// given while the survey's own table has to stay as it is.
bool run_cable_mode(ProgressNode& node, const SequenceParameters& params, const ElectrodeTable& electrodes,
                    QuadrupoleTable& cable_rows) noexcept {
  ElectrodeTable cables;
  if (!assign_electrode_table(cables, electrodes)) return fail_quietly(node);
  cables.forget_remote_poles();  // they come from the copy's own electrodes
  UInt64Array path_map, flip_map;
  const bool renumber = params.ModeCable_OptimElName;
  if (renumber && !optimise_cable_paths(node, cables, electrodes, path_map, flip_map)) return false;
  if (!run_cable_stage(node, params, cables, cable_rows, cable_mode_generators())) return false;
  // The maps are filled only when the optimisation ran. They are applied after generation, to
  // bring the rows from the copy's numbering back to that of the survey.
  if (renumber) translate_cable_rows(cable_rows, path_map, flip_map);
  return true;
}
