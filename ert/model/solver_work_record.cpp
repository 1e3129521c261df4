#include "ert/model/solver_work_record.h"

#include "ert/model/column_length.h"

namespace {

// Default trial counts when the settings hold no list.
constexpr double kFirstIterationTrials = 4;
constexpr double kSimpleInversionTrials = 1;

template <class Pred>
ByteArray mask_of(uint64_t n, Pred pred) {
  ByteArray mask;
  if (n == 0 || !mask.resize(n)) return mask;
  for (uint64_t i = 0; i < n; ++i) mask.data[i] = pred(i) ? 1 : 0;
  return mask;
}

char16_t fold_ascii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

}  // namespace

void SolverWorkArrays::clear() noexcept {
  count = 0;
  for (DoubleArray& a : arrays) a.release();
}

void SolverWorkRecord::clear() noexcept {
  first_flag = 0;
  first_matrix.release();
  second_matrix.release();
  second_flag = 0;
  point[0] = point[1] = point[2] = 0;
  count = 0;
  for (DoubleArray& a : arrays) a.release();
  nested.clear();
  last_matrix.release();
}

bool SolverWorkRecord::copy_from_shared(const SolverWorkRecord& shared) noexcept {
  if (this == &shared) return true;
  first_flag = shared.first_flag;
  second_flag = shared.second_flag;
  bool ok = first_matrix.assign(shared.first_matrix);
  ok = second_matrix.assign(shared.second_matrix) && ok;
  for (int k = 0; k < 3; ++k) point[k] = shared.point[k];
  count = shared.count;
  for (int k = 0; k < 15; ++k) ok = arrays[k].assign(shared.arrays[k]) && ok;
  return ok;
}

DoubleArray rough_trials_per_iteration(uint64_t n, Int64Array list, bool simple_value, bool simple_set) noexcept {
  DoubleArray out;
  if (n == 0 || !out.resize(n)) return out;
  const uint64_t m = length_of(list);
  if (m != 0) {
    for (uint64_t i = 0; i < n; ++i) out.data[i] = static_cast<double>(list.data[i < m ? i : m - 1]);
    return out;
  }
  const bool simple = simple_set && simple_value;
  out.fill(simple ? kSimpleInversionTrials : kFirstIterationTrials);
  out.data[0] = kFirstIterationTrials;
  return out;
}

ByteArray at_most_mask(const Int64Array& a, double x) noexcept {
  return mask_of(length_of(a), [&](uint64_t i) { return static_cast<double>(a.data[i]) <= x; });
}

ByteArray greater_equal_mask(const Int64Array& a, int64_t v) noexcept {
  return mask_of(length_of(a),
                 [&](uint64_t i) { return static_cast<uint64_t>(a.data[i]) >= static_cast<uint64_t>(v); });
}

ByteArray less_equal_mask(const Int64Array& a, int64_t v) noexcept {
  return mask_of(length_of(a),
                 [&](uint64_t i) { return static_cast<uint64_t>(a.data[i]) <= static_cast<uint64_t>(v); });
}

ByteArray and_mask(const ByteArray& a, const ByteArray& b) noexcept {
  if (length_of(b) < length_of(a)) return ByteArray();
  return mask_of(length_of(a), [&](uint64_t i) { return a.data[i] != 0 && b.data[i] != 0; });
}

ByteArray differs_mask(const ByteArray& a, const ByteArray& b) noexcept {
  if (length_of(a) != length_of(b)) return ByteArray();
  return mask_of(length_of(a), [&](uint64_t i) { return a.data[i] != b.data[i]; });
}

bool MatrixGrid2x2::init() noexcept {
  release();
  if (!matrices.resize(4)) return false;
  rows = 2;
  cols = 2;
  return true;
}

void MatrixGrid2x2::release() noexcept {
  matrices.release();
  rows = 0;
  cols = 0;
}

bool equals_ignore_case(WString a, WString b) noexcept {
  const std::u16string_view s = a.view();
  const std::u16string_view t = b.view();
  if (s.size() != t.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (fold_ascii(s[i]) != fold_ascii(t[i])) return false;
  }
  return true;
}

WString underscore_blanks(WString text) noexcept {
  for (uint64_t i = 0; i < text.length(); ++i) {
    const char16_t c = text.data[i];
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') text.data[i] = u'_';
  }
  if (text.is_empty_text()) text.release();
  return text;
}

void release_settings_lists(RunSettings& s) noexcept {
  s.layer_ref.release();
  s.dim_grid_x.release();
  s.dim_grid_y.release();
  s.dim_grid_z.release();
  s.foreground_x_max.release();
  s.foreground_y_max.release();
  s.foreground_z_max.release();
  s.pads_x_min.release();
  s.pads_x_max.release();
  s.pads_y_min.release();
  s.pads_y_max.release();
  s.pads_z_min.release();
  s.pads_z_max.release();
  s.depth_of_investigation.release();
  s.background_res.release();
  s.background_ip.release();
  s.res_anomaly.release();
  s.ip_anomaly.release();
  s.borehole_res_anomaly.release();
  s.model_entity_col.release();
  s.model_entity_name.release();
  s.boundary_conds.release();
  s.rough_trials_iter.release();
  s.rough_anomaly.release();
  s.plot_bounds.release();
}
