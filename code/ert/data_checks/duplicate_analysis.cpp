#include "code/ert/data_checks/duplicate_analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/equivalent_quadrupoles.h"
#include "core/number_format.h"
#include "core/number_print.h"
#include "ert/editing/quadrupole_columns.h"

namespace {

bool valid_value(double x) noexcept { return x != 0.0 && x != -1.0; }

double value_at(const DoubleArray& a, uint64_t i) noexcept { return i < a.count ? a.data[i] : -1.0; }

// The IP in mV/V of row i, from its voltage and IP column.
double row_ip(const QuadrupoleTable& q, uint64_t i, double ip_scale) noexcept {
  return ip_scale_signed_write(value_at(q.voltage, i), value_at(q.ip_voltage, i), ip_scale);
}

int64_t id_of(const QuadrupoleTable& q, uint64_t row) noexcept {
  return row < q.quadrupole_id.count ? q.quadrupole_id.data[row] : 0;
}

double mean_or_nan(const DoubleArray& values) noexcept { return values.count == 0 ? NAN : values.mean(); }

// |sd / mean| * 100; NaN with fewer than two values.
double spread_percent(const DoubleArray& values) noexcept {
  return std::fabs(values.std_deviation() / values.mean()) * 100.0;
}

// The report's characters, grown in place and handed to the WString
// without a copy (reports run to hundreds of megabytes). A failed
// allocation is kept and empties the result.
class ReportText {
 public:
  // A hint only: without the room the text grows as it goes.
  void reserve(uint64_t n) noexcept { (void)chars_.make_room(n); }
  ReportText& operator+=(std::u16string_view s) noexcept {
    if (!ok_ || s.empty()) return *this;
    if (!chars_.make_room(s.size())) {
      ok_ = false;
      return *this;
    }
    std::memcpy(chars_.data + chars_.count, s.data(), s.size() * sizeof(char16_t));
    chars_.count += s.size();
    return *this;
  }
  ReportText& operator+=(char16_t c) noexcept { return *this += std::u16string_view(&c, 1); }
  bool ok() const noexcept { return ok_; }
  WString finish() noexcept {
    *this += u'\0';
    return ok_ ? WString(std::move(chars_)) : WString();
  }

 private:
  DynArray<char16_t> chars_;
  bool ok_ = true;
};

// format_double's text, written straight into t.
template <class Text>
void append_number(Text& t, double x) {
  char buf[400];
  // Ids and electrode numbers are whole: printed as integers they give the
  // same digits without the general formatter's cost.
  const bool whole = x != 0.0 && std::fabs(x) < 1e15 && std::trunc(x) == x;
  const int n = whole ? static_cast<int>(std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(x)).ptr - buf)
                      : print_standard_double(buf, x);
  char16_t wide[400];
  for (int i = 0; i < n; ++i) wide[i] = static_cast<char16_t>(static_cast<unsigned char>(buf[i]));
  t += std::u16string_view(wide, static_cast<size_t>(n > 0 ? n : 0));
}
void append_optional(ReportText& t, bool present, double x) {
  if (present) append_number(t, x);
}

std::u16string cable_of(const ElectrodeTable& e, int64_t electrode) {
  if (electrode < 0 || static_cast<uint64_t>(electrode) >= e.cable_index.count) return std::u16string();
  const int64_t c = e.cable_index.data[electrode];
  if (c < 0 || static_cast<uint64_t>(c) >= e.cable_names.count) return std::u16string();
  return std::u16string(e.cable_names.data[c].view());
}

double electrode_number(const ElectrodeTable& e, int64_t electrode) {
  if (electrode < 0 || static_cast<uint64_t>(electrode) >= e.electrode_id.count) return 0.0;
  return static_cast<double>(e.electrode_id.data[electrode] + 1);
}

// One quantity over the rows of a set seen from reference r.
struct Side {
  DoubleArray collected;    // valid values of r and of the others
  DoubleArray differences;  // |value(r) - value(other)|
  DoubleArray reciprocal;   // valid values of the reciprocals
  DoubleArray duplicate;
  // Empty again, the storage kept for the next row.
  void clear() noexcept { collected.count = differences.count = reciprocal.count = duplicate.count = 0; }
};

struct Quantity {
  double value = 0;        // r's value as shown
  double difference = NAN;  // percent, NaN when undefined
  double spread = NAN;
  bool has_collected = false;
  double reciprocal_mean = 0, duplicate_mean = 0;
  bool has_reciprocal = false, has_duplicate = false;
};

// valid(row) tells whether a row's value counts; value(row) gives it.
template <class Valid, class Value>
bool measure(const Int64Array& set, uint64_t r, const ByteArray& reversed, Valid valid, Value value, Side& s,
             Quantity& out) {
  s.clear();
  const bool r_valid = valid(r);
  out.value = value(r);
  if (r_valid && !s.collected.push_back(out.value)) return false;
  const uint8_t r_rev = r < reversed.count ? reversed.data[r] : 0;
  for (uint64_t k = 0; k < set.count; ++k) {
    const uint64_t o = static_cast<uint64_t>(set.data[k]);
    if (o == r || !valid(o)) continue;
    const double v = value(o);
    const bool dup = (o < reversed.count ? reversed.data[o] : 0) == r_rev;
    if (!s.collected.push_back(v) || !(dup ? s.duplicate : s.reciprocal).push_back(v)) return false;
    if (r_valid && !s.differences.push_back(std::fabs(out.value - v))) return false;
  }
  out.has_collected = s.collected.count > 0;
  if (out.has_collected) out.spread = spread_percent(s.collected);
  out.has_reciprocal = s.reciprocal.count > 0;
  out.has_duplicate = s.duplicate.count > 0;
  out.reciprocal_mean = mean_or_nan(s.reciprocal);
  out.duplicate_mean = mean_or_nan(s.duplicate);
  if (s.differences.count > 0 && out.value != 0.0) out.difference = s.differences.mean() / std::fabs(out.value) * 100.0;
  return true;
}

// The ids of one set as the report lists them: per kind (the row's normal
// form exchanged or not), the distinct ids in first-seen order, each text
// followed by one blank. A row lists those of its own kind as duplicates and
// the others as reciprocals, its own id left out: leaving it out of the
// set-wide order keeps the first-seen order of the rest.
struct SetIds {
  std::vector<int64_t> ids[2];
  std::vector<size_t> ends[2];  // where each id's text ends in text
  std::u16string text[2];

  void build(const QuadrupoleTable& q, const Int64Array& set, const ByteArray& reversed) {
    std::unordered_set<int64_t> seen[2];
    for (int kind = 0; kind < 2; ++kind) ids[kind].clear(), ends[kind].clear(), text[kind].clear();
    for (uint64_t k = 0; k < set.count; ++k) {
      const uint64_t o = static_cast<uint64_t>(set.data[k]);
      const int kind = (o < reversed.count ? reversed.data[o] : 0) != 0 ? 1 : 0;
      const int64_t id = id_of(q, o);
      if (!seen[kind].insert(id).second) continue;
      ids[kind].push_back(id);
      append_number(text[kind], static_cast<double>(id));
      text[kind] += u' ';
      ends[kind].push_back(text[kind].size());
    }
  }

  // The list of one kind without `own`; never quoted (digits and blanks).
  void append_list(ReportText& t, int kind, int64_t own) const {
    const std::u16string_view all = text[kind];
    const std::vector<int64_t>& list = ids[kind];
    const size_t k = static_cast<size_t>(std::find(list.begin(), list.end(), own) - list.begin());
    if (k == list.size()) {
      t += all;
      return;
    }
    const size_t begin = k == 0 ? 0 : ends[kind][k - 1];
    t += all.substr(0, begin);
    t += all.substr(ends[kind][k]);
  }
};

void append_quantity(ReportText& t, const Quantity& q) {
  append_number(t, q.value);
  t += u',';
  append_optional(t, q.has_reciprocal, q.reciprocal_mean);
  t += u',';
  append_optional(t, q.has_duplicate, q.duplicate_mean);
  t += u',';
  append_optional(t, !std::isnan(q.difference), q.difference);
  t += u',';
  append_optional(t, q.has_collected, q.spread);
  t += u',';
}

constexpr char16_t kReportHeader[] =
    u"ID,gA,A,gB,B,gM,M,gN,N,AppRes(Ohm),Mean AppRes Rec(Ohm),Mean AppRes Dupl(Ohm),Mean AppRes Diff %,Std Dev % "
    u"AppRes,IP(mV/V),Mean IP Rec(Ohm),Mean IP Dupl(Ohm),Mean IP Diff %,Std Dev % IP,ID Rec,ID Dupl\r\n";

struct Context {
  const RunSettings& settings;
  const ElectrodeTable& electrodes;
  const QuadrupoleTable& q;
  const DerivedDataCache& derived;
};

bool report_set(const Context& c, uint64_t set_index, DuplicateAnalysis& out, ReportText& t, Side& scratch,
                SetIds& set_ids) {
  const Int64Array& set = out.sets.data[set_index];
  set_ids.build(c.q, set, out.reversed);
  const QuadrupoleTable& q = c.q;
  const double scale = c.settings.data_ip_scale.value;
  auto res_valid = [&](uint64_t i) { return valid_value(value_at(c.derived.app_res, i)); };
  auto res_value = [&](uint64_t i) { return value_at(c.derived.app_res, i); };
  auto ip_valid = [&](uint64_t i) { return valid_value(value_at(q.ip_voltage, i)); };
  auto ip_value = [&](uint64_t i) { return row_ip(q, i, scale); };
  for (uint64_t k = 0; k < set.count; ++k) {
    const uint64_t r = static_cast<uint64_t>(set.data[k]);
    Quantity res, ip;
    if (!measure(set, r, out.reversed, res_valid, res_value, scratch, res) ||
        !measure(set, r, out.reversed, ip_valid, ip_value, scratch, ip)) {
      return false;
    }
    if (!std::isnan(res.difference) && !out.res_differences.push_back(res.difference)) return false;
    if (!std::isnan(ip.difference) && !out.ip_differences.push_back(ip.difference)) return false;
    out.res_spread.data[set_index] = res.spread;
    out.ip_spread.data[set_index] = ip.spread;
    append_number(t, static_cast<double>(id_of(q, r)));
    for (uint64_t role = 0; role < 4; ++role) {
      const int64_t e = r < q.electrodes.rows ? q.electrodes.at(r, role) : -1;
      t += u',';
      t += csv_field(cable_of(c.electrodes, e));
      t += u',';
      append_number(t, electrode_number(c.electrodes, e));
    }
    t += u',';
    append_quantity(t, res);
    append_quantity(t, ip);
    const int own_kind = (r < out.reversed.count ? out.reversed.data[r] : 0) != 0 ? 1 : 0;
    set_ids.append_list(t, 1 - own_kind, id_of(q, r));
    t += u',';
    set_ids.append_list(t, own_kind, id_of(q, r));
    t += u"\r\n";
  }
  return true;
}

int64_t distinct_ids_in(const QuadrupoleTable& q, const Int64Array& set) {
  std::unordered_set<int64_t> ids;
  for (uint64_t k = 0; k < set.count; ++k) ids.insert(id_of(q, static_cast<uint64_t>(set.data[k])));
  return static_cast<int64_t>(ids.size());
}

void mean_and_median(const DoubleArray& values, double& mean, double& median) {
  if (values.count == 0) {
    mean = median = 0.0;
    return;
  }
  mean = values.mean();
  DoubleArray copy;
  median = copy.assign(values) ? DoubleArray::median(std::move(copy)) : 0.0;
}

// Room for the report in one block: about 256 characters of values per row
// and 8 per id of its set, at most 2^27 characters up front.
uint64_t report_size_estimate(const Int64ArrayArray& sets) noexcept {
  constexpr uint64_t kMost = uint64_t{1} << 27;
  uint64_t n = 1024;
  for (uint64_t s = 0; s < sets.count && n < kMost; ++s) {
    const uint64_t rows = std::min<uint64_t>(sets.data[s].count, kMost);
    n += rows * (256 + 8 * rows);
  }
  return std::min(n, kMost);
}

// Matches one kind of measurement; its sets are appended. A matching that
// ran out of memory has reported it and gives none.
void match_kind(const Context& c, Int64ArrayArray& groups, int mode, DuplicateAnalysis& out) {
  Int64Array exchange_counts;
  ByteArray exchanged;
  Int64ArrayArray merged;
  if (!find_equivalent_quadrupoles(c.electrodes, c.q, mode, groups, merged, exchange_counts, exchanged)) return;
  for (uint64_t i = 0; i < exchanged.count && i < out.reversed.count; ++i) {
    if (exchanged.data[i] != 0) out.reversed.data[i] = 1;
  }
  for (uint64_t i = 0; i < merged.count; ++i) {
    if (!out.sets.push_back_copy(std::move(merged.data[i]))) return;
  }
}

}  // namespace

std::u16string csv_field(std::u16string_view text) {
  if (text.find_first_of(u",\"\r\n") == std::u16string_view::npos) return std::u16string(text);
  std::u16string t = u"\"";
  for (char16_t ch : text) {
    if (ch == u'"') t += u'"';
    t += ch;
  }
  t += u'"';
  return t;
}

bool analyse_repeated_measurements(const RunSettings& settings, const ElectrodeTable& electrodes,
                                   const QuadrupoleTable& quadrupoles, const DerivedDataCache& derived,
                                   DuplicateAnalysis& out) noexcept {
  out = DuplicateAnalysis();
  const Context c{settings, electrodes, quadrupoles, derived};
  Int64ArrayArray all, single, multi;
  if (!group_quadrupoles_by_id(quadrupoles, all, single, multi)) return false;
  out.any_group = all.count > 0;
  if (!out.any_group) return true;
  if (!out.reversed.resize(quadrupoles.count)) return false;
  out.reversed.fill(0);
  match_kind(c, single, 0, out);
  out.single_sets = out.sets.count;
  match_kind(c, multi, 1, out);
  for (uint64_t s = 0; s < out.sets.count; ++s) {
    if (s < out.single_sets) {
      out.single_repeats += static_cast<int64_t>(out.sets.data[s].count) - 1;
    } else {
      out.multi_repeats += distinct_ids_in(quadrupoles, out.sets.data[s]) - 1;
    }
  }
  out.distinct_ids = count_distinct_quadrupole_ids(quadrupoles);
  if (!out.res_spread.resize(out.sets.count) || !out.ip_spread.resize(out.sets.count)) return false;
  out.res_spread.fill(NAN);
  out.ip_spread.fill(NAN);
  // Running out of memory (the id lists are the set's size squared) is a
  // failed analysis, not the end of the program.
  try {
    ReportText t;
    t.reserve(report_size_estimate(out.sets));
    t += kReportHeader;
    Side scratch;
    SetIds set_ids;
    for (uint64_t s = 0; s < out.sets.count; ++s) {
      if (!report_set(c, s, out, t, scratch, set_ids) || !t.ok()) return false;
    }
    out.report = t.finish();
    if (out.report.count == 0) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  mean_and_median(out.res_differences, out.res_mean, out.res_median);
  mean_and_median(out.ip_differences, out.ip_mean, out.ip_median);
  return true;
}

WString duplicate_summary_text(const DuplicateAnalysis& a) noexcept {
  const double total = static_cast<double>(a.distinct_ids);
  auto percent = [&](int64_t n) { return total == 0 ? 0.0 : round_decimals(static_cast<double>(n) * 100.0 / total, 2); };
  std::u16string t = u"Duplicate/Reciprocal= \r\n";
  auto counts = [&](int64_t n) {
    append_number(t, static_cast<double>(n));
    t += u'/';
    append_number(t, total);
    t += u" (";
    append_number(t, percent(n));
    t += u"%) Quadrupoles\r\n";
  };
  counts(a.single_repeats);
  if (a.multi_repeats > 0) {
    t += u"Multisource Duplicate/Reciprocal= \r\n";
    counts(a.multi_repeats);
  }
  t += u"\r\n";
  auto line = [&](const char16_t* label, double x) {
    t += label;
    append_number(t, round_decimals(x, 2));
    t += u"%\r\n";
  };
  line(u"Apparent Resistivity Average of % diff = ", a.res_mean);
  line(u"Apparent Resistivity Median Value of % diff = ", a.res_median);
  line(u"IP Average of % diff = ", a.ip_mean);
  line(u"IP Median Value of % diff = ", a.ip_median);
  return wstring_from_utf16(t);
}

int64_t duplicate_survivor_id(const QuadrupoleTable& q, const Int64Array& set, double ip_scale) noexcept {
  // Ids on more than one row of the set are multi-row measurements: never
  // candidates.
  struct Candidate {
    int64_t id;
    double resistance, ip;
  };
  std::vector<Candidate> candidates;
  int64_t smallest = set.count > 0 ? id_of(q, static_cast<uint64_t>(set.data[0])) : 0;
  for (uint64_t k = 0; k < set.count; ++k) {
    const uint64_t row = static_cast<uint64_t>(set.data[k]);
    const int64_t id = id_of(q, row);
    smallest = std::min(smallest, id);
    uint64_t rows_with_id = 0;
    for (uint64_t j = 0; j < set.count; ++j) rows_with_id += id_of(q, static_cast<uint64_t>(set.data[j])) == id;
    if (rows_with_id == 1) candidates.push_back({id, quadrupole_resistance(q, row), row_ip(q, row, ip_scale)});
  }
  // The candidate nearest the mean of those that have a value (relative to
  // the mean unless it is 0); the first on ties. -1 when fewer than 3 have one.
  auto nearest = [&](auto has, auto value) -> int64_t {
    double sum = 0;
    uint64_t n = 0;
    for (const Candidate& c : candidates) {
      if (has(c)) sum += value(c), ++n;
    }
    if (n < 3) return -1;
    const double mean = sum / static_cast<double>(n);
    int64_t best = -1;
    double best_distance = INFINITY;
    for (uint64_t i = 0; i < candidates.size(); ++i) {
      if (!has(candidates[i])) continue;
      double d = std::fabs(value(candidates[i]) - mean);
      if (mean != 0.0) d /= mean;
      if (best < 0 || d < best_distance) best = static_cast<int64_t>(i), best_distance = d;
    }
    return best;
  };
  int64_t pick = nearest([](const Candidate& c) { return c.resistance != -1.0; },
                         [](const Candidate& c) { return c.resistance; });
  if (pick < 0) pick = nearest([](const Candidate& c) { return valid_value(c.ip); }, [](const Candidate& c) { return c.ip; });
  return pick < 0 ? smallest : candidates[static_cast<uint64_t>(pick)].id;
}

int64_t remove_repeated_measurements(QuadrupoleTable& q, const DuplicateAnalysis& a, int action, double threshold_res,
                                     double threshold_ip, double ip_scale) noexcept {
  if (action == kRemoveAnything) return 0;
  ByteArray hits;
  if (!hits.resize(q.count)) return 0;
  hits.fill(0);
  auto hit_set = [&](const Int64Array& set) {
    for (uint64_t k = 0; k < set.count; ++k) hits.data[set.data[k]] = 1;
  };
  if (action == kRemoveBadMeasurements && (threshold_res > 0 || threshold_ip > 0)) {
    for (uint64_t s = 0; s < a.sets.count; ++s) {
      if ((threshold_res > 0 && a.res_spread.data[s] > threshold_res) ||
          (threshold_ip > 0 && a.ip_spread.data[s] > threshold_ip)) {
        hit_set(a.sets.data[s]);
      }
    }
  } else if (action == kKeepOnlyDuplicated) {
    // Only unskipped rows: a skipped row hit would take the unskipped rows
    // of its id with it.
    for (uint64_t i = 0; i < q.count; ++i) hits.data[i] = i < q.skip.count && q.skip.data[i] != 0 ? 0 : 1;
    for (uint64_t s = 0; s < a.sets.count; ++s) {
      for (uint64_t k = 0; k < a.sets.data[s].count; ++k) hits.data[a.sets.data[s].data[k]] = 0;
    }
  } else {
    for (uint64_t s = 0; s < a.sets.count; ++s) {
      const Int64Array& set = a.sets.data[s];
      const int64_t survivor = duplicate_survivor_id(q, set, ip_scale);
      for (uint64_t k = 0; k < set.count; ++k) {
        const uint64_t row = static_cast<uint64_t>(set.data[k]);
        if (id_of(q, row) != survivor) hits.data[row] = 1;
      }
    }
  }
  return skip_hit_rows(q, hits);
}

void set_noise_from_repeats(RunSettings& settings, const DuplicateAnalysis& a) noexcept {
  const double res = round_decimals(a.res_median, 2);
  const double ip = round_decimals(a.ip_median, 2);
  if (res > 0) {
    settings.res_noise_percent.value = res;
    settings.res_noise_percent.set = true;
  }
  if (ip > 0) {
    settings.ip_noise_percent.value = ip;
    settings.ip_noise_percent.set = true;
  }
}
