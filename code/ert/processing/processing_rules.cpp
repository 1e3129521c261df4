/*
 * Holds the decisions behind the processing settings as functions of their arguments: which
 * inversion preset a trial pattern stands for and which pattern a preset writes, which quadrupole
 * ids a selection means, whether electrodes nearly coincide or a starting model varies, and which
 * folder is accepted or offered. No state is kept between calls. recognise_inversion_type and
 * fixed_preset_pattern hold the same preset patterns and must be changed together.
 * output_folder_refusal finds the character to name by putting single characters to
 * output_folder_problem.
 */
#include "code/ert/processing/processing_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <numeric>
#include <vector>

#include "code/ert/run/convergence_chart_data.h"
#include "code/ert/run/run_folder.h"
#include "core/number_format.h"
#include "core/path.h"

namespace {

bool pattern_is(const Int64Array& pattern, std::initializer_list<int64_t> values) noexcept {
  // Comparing lengths first keeps the loop inside the pattern and stops {4} from matching the
  // start of {4, 1}.
  if (pattern.count != values.size()) return false;
  uint64_t i = 0;
  for (int64_t v : values) {
    if (pattern.data[i++] != v) return false;
  }
  return true;
}

// Accepts 4, 1, 1, 1 repeated from the start, with at least 8 entries. The length need not be a
// multiple of 4: 4 1 1 1 4 1 1 1 4 matches as well.
bool is_balanced(const Int64Array& pattern) noexcept {
  if (pattern.count < 8) return false;
  for (uint64_t i = 0; i < pattern.count; ++i) {
    if (pattern.data[i] != (i % 4 == 0 ? 4 : 1)) return false;
  }
  return true;
}

bool fill_pattern(Int64Array& pattern, std::initializer_list<int64_t> values) noexcept {
  pattern.clear();
  for (int64_t v : values) {
    if (!pattern.push_back(v)) return false;
  }
  return true;
}

}  // namespace

// The flag decides before the pattern is looked at, and an empty pattern counts as full. No
// pattern fits two of the tests below, so anything they all miss is custom.
InversionType recognise_inversion_type(bool simple_inversion, const Int64Array& pattern) noexcept {
  if (simple_inversion) return InversionType::simple;
  if (pattern.count == 0) return InversionType::full;
  if (pattern_is(pattern, {4, 1, 1, 1, 1, 4})) return InversionType::stabilized;
  if (is_balanced(pattern)) return InversionType::balanced;
  if (pattern_is(pattern, {4})) return InversionType::full;
  if (pattern_is(pattern, {4, 1})) return InversionType::simple;
  return InversionType::custom;
}

bool fixed_preset_pattern(InversionType type, uint64_t t, Int64Array& pattern, bool& simple) noexcept {
  simple = false;
  switch (type) {
    case InversionType::simple:
      simple = true;
      return fill_pattern(pattern, {4, 1});
    case InversionType::full:
      return fill_pattern(pattern, {4});
    case InversionType::stabilized:
      return fill_pattern(pattern, {4, 1, 1, 1, 1, 4});
    case InversionType::balanced:
      // The one preset whose length depends on t: t = 6 writes 4 1 1 1 4 1, and t = 0 leaves the
      // pattern empty.
      pattern.clear();
      if (t > 0 && !pattern.resize(t)) return false;
      for (uint64_t i = 0; i < t; ++i) pattern.data[i] = i % 4 == 0 ? 4 : 1;
      return true;
    case InversionType::custom:
      break;
  }
  // Custom has no fixed pattern, so the caller's pattern stays as it was.
  return false;
}

Int64Array custom_trial_pattern(const DoubleArray& values) noexcept {
  Int64Array pattern;
  if (values.count > 0 && !pattern.resize(values.count)) return pattern;
  for (uint64_t i = 0; i < values.count; ++i) {
    const double v = values.data[i];
    // Fractions are cut, so 2.9 gives 2. NaN, infinities and negative values become 0 instead of
    // being dropped, which keeps every later entry at its position; casting NaN or an infinity to
    // an integer would be undefined.
    pattern.data[i] = std::isfinite(v) && v > 0 ? static_cast<int64_t>(v) : 0;
  }
  return pattern;
}

WString trials_per_iteration_text(uint64_t t, const Int64Array& pattern, bool simple, bool simple_set) noexcept {
  const std::vector<uint64_t> counts = expand_trials_per_iteration(t, pattern, simple, simple_set);
  DoubleArray numbers;
  if (!counts.empty() && !numbers.resize(counts.size())) return WString();
  for (uint64_t i = 0; i < counts.size(); ++i) numbers.data[i] = static_cast<double>(counts[i]);
  WString text = format_vector(numbers);
  // The page writes every count followed by its separator, the last included.
  if (!counts.empty()) text = concat_wstring(std::move(text), wstring_from_utf16(u"\t"));
  // Runs after the last tab is appended, so the trailing separator becomes a space too.
  replace_all(text, u"\t", u" ");
  return text;
}

void quadrupole_id_bounds(const QuadrupoleTable& quadrupoles, uint64_t& smallest, uint64_t& largest) noexcept {
  smallest = 0;
  largest = 0;
  const uint64_t n = std::min<uint64_t>(quadrupoles.count, quadrupoles.quadrupole_id.count);
  for (uint64_t i = 0; i < n; ++i) {
    const auto id = static_cast<uint64_t>(quadrupoles.quadrupole_id.data[i]);
    // The first id seeds both bounds; otherwise smallest would stay at its initial 0. With no
    // quadrupoles both remain 0.
    if (i == 0 || id < smallest) smallest = id;
    if (i == 0 || id > largest) largest = id;
  }
}

// Rounds the entered values to ids, keeping the first of each and their order: {3, 3.2, 0, 5}
// gives {3, 5} with abs_forced set.
SensitivitySelection sensitivity_selection(const DoubleArray& values, bool all_quadrupoles) noexcept {
  SensitivitySelection selection;
  if (!all_quadrupoles) {
    for (uint64_t i = 0; i < values.count; ++i) {
      const double rounded = std::round(values.data[i]);
      // The negated test drops NaN along with zero and negative values. The upper limit lies just
      // below the largest int64_t, so the cast that follows stays defined.
      if (!(rounded > 0) || rounded > 9.2e18) continue;
      const auto id = static_cast<int64_t>(rounded);
      if (std::find(selection.ids.data, selection.ids.data + selection.ids.count, id) !=
          selection.ids.data + selection.ids.count)
        continue;
      if (!selection.ids.push_back(id)) break;
    }
  }
  // Reached with no ids both when all quadrupoles are wanted and when no value was usable; either
  // way the selection is the single id 0 with abs_forced set. One real id leaves abs_forced off.
  if (selection.ids.count == 0) {
    selection.ids.push_back(0);
    selection.abs_forced = true;
  } else {
    selection.abs_forced = selection.ids.count > 1;
  }
  return selection;
}

bool electrodes_may_be_duplicated(const ElectrodeTable& electrodes) noexcept {
  constexpr double kLimitSquared = 1e-6;
  const uint64_t n = std::min({electrodes.count, electrodes.x.count, electrodes.y.count, electrodes.z.count});
  // Sorted by x, a pair can only be close while their x lie within 1 mm.
  std::vector<uint64_t> order(n);
  std::iota(order.begin(), order.end(), uint64_t{0});
  const double* x = electrodes.x.data;
  std::sort(order.begin(), order.end(), [x](uint64_t a, uint64_t b) { return x[a] < x[b]; });
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t a = order[i];
    for (uint64_t j = i + 1; j < n; ++j) {
      const uint64_t b = order[j];
      const double dx = x[b] - x[a];
      // In sorted order dx only grows with j, so the first gap above the limit ends the search for
      // this electrode.
      if (dx * dx > kLimitSquared) break;
      const double dy = electrodes.y.data[b] - electrodes.y.data[a];
      const double dz = electrodes.z.data[b] - electrodes.z.data[a];
      // A pair exactly at the limit counts as close.
      if (dx * dx + dy * dy + dz * dz <= kLimitSquared) return true;
    }
  }
  return false;
}

// Compares exactly against the first value, so the smallest difference counts; an array of one
// value or none does not vary.
bool model_values_vary(const DoubleArray& values) noexcept {
  for (uint64_t i = 1; i < values.count; ++i) {
    if (values.data[i] != values.data[0]) return true;
  }
  return false;
}

// A quantity matters only if iterations will be run for it: varying conductivity is ignored when
// the resistivity iterations are 0, and chargeability also needs IP modelling switched on.
bool starting_model_not_homogeneous(const RunSettings& settings, const MeshModel& mesh) noexcept {
  if (settings.max_num_iterations_rho.value > 0 && model_values_vary(mesh.conductivity)) return true;
  return settings.model_ip.value && settings.max_num_iterations_ip.value > 0 && model_values_vary(mesh.chargeability);
}

uint64_t cores_slider_maximum(int processor_count) noexcept {
  return processor_count <= 0 ? 100 : static_cast<uint64_t>(processor_count);
}

WString all_cores_label(std::u16string_view max_value_text, int processor_count) noexcept {
  WString label = wstring_from_utf16(max_value_text);
  label = concat_wstring(std::move(label), wstring_from_utf16(u" ( "));
  label = concat_wstring(std::move(label), format_double(static_cast<double>(processor_count)));
  return concat_wstring(std::move(label), wstring_from_utf16(u" )"));
}

OutputFolderProblem output_folder_problem(const WString& path) noexcept {
  switch (run_folder_path_problem(path)) {
    case RunPathProblem::quote: return OutputFolderProblem::quote;
    case RunPathProblem::control: return OutputFolderProblem::control;
    case RunPathProblem::none: break;
  }
  for (char16_t c : path.view()) {
    // 0x80 to 0x9f are the second block of control codes in Latin-1. Above 0xff a character has no
    // Latin-1 code: U+00E9 passes, U+0141 is wide.
    if (c >= 0x80 && c < 0xa0) return OutputFolderProblem::control;
    if (c > 0xff) return OutputFolderProblem::wide;
  }
  return OutputFolderProblem::none;
}

WString output_folder_refusal(const WString& path) noexcept {
  for (char16_t c : path.view()) {
    const char16_t one[] = {c, 0};
    // Each character is tested alone, so the message names the first one that is refused.
    const OutputFolderProblem problem = output_folder_problem(wstring_from_utf16(std::u16string_view(one, 1)));
    if (problem == OutputFolderProblem::none) continue;
    std::u16string named(1, c);
    if (problem == OutputFolderProblem::control) {
      // A control character has no visible form, so its code is shown, such as U+0085. A char16_t
      // needs at most four hex digits, so the text and its terminator fit in 8 bytes.
      char code[8];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      named.assign(code, code + std::strlen(code));
    }
    return wstring_from_utf16(u"Please avoid the character " + named + u" in the path used");
  }
  return WString();
}

WString working_folder_text(const WString& chosen) noexcept {
  WString folder = normalize_path(chosen);
  // The empty test comes first because back() on an empty view is undefined. The closing separator
  // lets a name be appended directly, as initial_working_folder does.
  if (folder.is_empty_text() || folder.view().back() != kPathSeparator)
    folder = concat_wstring(std::move(folder), wstring_from_utf16(u"/"));
  return folder;
}

WString initial_working_folder(const WString& remembered, const WString& data_folder) noexcept {
  if (!remembered.is_empty_text()) return normalize_path(remembered);
  return concat_wstring(working_folder_text(data_folder), wstring_from_utf16(u"ERT/"));
}

WString output_folder_start(const WString& working_folder, const WString& remembered,
                            const WString& project_path) noexcept {
  // Takes the first folder that exists: the working folder, then the remembered one, then the
  // project's own; the result is empty when none does.
  for (const WString* folder : {&working_folder, &remembered}) {
    if (!folder->is_empty_text() && path_exists(*folder)) return normalize_path(*folder);
  }
  WString project_folder = file_folder(normalize_path(project_path));
  if (!project_folder.is_empty_text() && path_exists(project_folder)) return project_folder;
  return WString();
}

Int64Array boundary_conditions_from(const uint64_t selections[5], const Int64Array& current) noexcept {
  Int64Array codes;
  if (!codes.resize(6)) return codes;
  for (int i = 0; i < 5; ++i) codes.data[i] = static_cast<int64_t>(selections[i]);
  // The sixth code has no selection of its own: it is carried over from current, or set to 2 when
  // current holds fewer than six.
  codes.data[5] = current.count >= 6 ? current.data[5] : 2;
  return codes;
}
