#include <string_view>
#include <utility>

#include <algorithm>

#include "core/ascii_text.h"
#include "core/grow_buffer.h"
#include "core/message_table.h"
#include "core/number_scan.h"
#include "core/position_index.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "core/text_file.h"
#include "ert/exchange/profile_order.h"
#include "ert/model/column_length.h"
#include "ert/project/project_blocks.h"
#include "ert/project/survey_readers.h"

namespace {

constexpr std::u16string_view kHeader = u"xA,yA,zA,xB,yB,zB,xM,yM,zM,xN,yN,zN,xReportPoint,yReportPoint,zReportPoint";
constexpr uint64_t kFields = 15;
constexpr char16_t kSeparator = u',';
// Cable names of the four groups: both roles, current only, potential only, at infinity.
constexpr std::u16string_view kGroupNames[4] = {u"Elec", u"Tx", u"Rx", u"Rem"};
constexpr int kGroups = 4;
constexpr int kGroupRemote = 3;
// How far electrodes at infinity stand from a survey along a line, metres,
// and, for a spread survey, in multiples of its extent.
constexpr double kLineRemoteDistance = 1000000.0;
constexpr double kSpreadRemoteFactor = 10.0;

using Fields = std::u16string_view[kFields];

// One measurement line split into its fields at ','; runs of separators give
// no empty field (so an empty field shifts the rest). false unless exactly
// 15 fields.
bool split_fields(const WString& line, Fields& fields) {
  const std::u16string_view text = line.view();
  uint64_t n = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == kSeparator) ++i;
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && text[i] != kSeparator) ++i;
    if (n == kFields) return false;
    fields[n++] = text.substr(start, i - start);
  }
  return n == kFields;
}

struct CsvElectrode {
  WString key;  // the three coordinate fields as written, joined with ','
  double xyz[3] = {0, 0, 0};
  bool at_infinity = false;
  bool current = false;    // used as A or B
  bool potential = false;  // used as M or N

  int group() const {
    if (at_infinity) return kGroupRemote;
    if (current) return potential ? 0 : 1;
    return 2;
  }
};

// Electrodes are the same exactly when the texts of their fields are.
bool same_key(const WString& key, const Fields& fields, int pole) {
  std::u16string_view rest = key.view();
  for (int a = 0; a < 3; ++a) {
    const std::u16string_view f = fields[3 * pole + a];
    if (rest.substr(0, f.size()) != f) return false;
    rest.remove_prefix(f.size());
    if (a < 2) {
      if (rest.empty() || rest[0] != kSeparator) return false;
      rest.remove_prefix(1);
    }
  }
  return rest.empty();
}

WString electrode_key(const Fields& fields, int pole) {
  TextBuilder key;
  for (int a = 0; a < 3; ++a) {
    if (a > 0) key.add(kSeparator);
    key.add(fields[3 * pole + a]);
  }
  return key.finish();
}

// Coordinates of a new electrode; the first "inf" (in any case) marks it at
// infinity and leaves the rest at 0. false for a field that is neither.
bool read_coordinates(const Fields& fields, int pole, CsvElectrode& e) {
  for (int a = 0; a < 3; ++a) {
    const std::u16string_view field = fields[3 * pole + a];
    if (same_text_ignoring_case(field, u"inf")) {
      e.at_infinity = true;
      return true;
    }
    if (!scan_double(field.data(), field.size(), e.xyz[a])) return false;
  }
  return true;
}

constexpr int64_t kNotACoordinate = -1;
constexpr int64_t kNoMemory = -2;

class CsvSurvey {
 public:
  // The distinct electrodes in order of first use; kNotACoordinate or
  // kNoMemory when the electrode cannot be added.
  int64_t electrode_for(const Fields& fields, int pole) {
    const bool current = pole < 2;
    TextHash fields_hash;
    for (int a = 0; a < 3; ++a) {
      if (a > 0) fields_hash.add(std::u16string_view(&kSeparator, 1));
      fields_hash.add(fields[3 * pole + a]);
    }
    const uint64_t hash = fields_hash.value();
    const int64_t known =
        index_.find(hash, [&](uint64_t i) { return same_key(electrodes_.data[i].key, fields, pole); });
    if (known >= 0) {
      CsvElectrode& e = electrodes_.data[known];
      (current ? e.current : e.potential) = true;
      return known;
    }
    CsvElectrode e;
    if (!read_coordinates(fields, pole, e)) return kNotACoordinate;
    e.key = electrode_key(fields, pole);
    (current ? e.current : e.potential) = true;
    if (!e.key.has_data() || !index_.reserve_one([&](uint64_t i) { return key_hash(electrodes_.data[i].key); }) ||
        !electrodes_.append(std::move(e))) {
      return kNoMemory;
    }
    index_.add(hash, electrodes_.count - 1);
    return static_cast<int64_t>(electrodes_.count - 1);
  }

  void place_electrodes_at_infinity() {
    double min[2] = {0, 0}, max[2] = {0, 0}, sum[2] = {0, 0};
    uint64_t n = 0;
    for (uint64_t i = 0; i < electrodes_.count; ++i) {
      const CsvElectrode& e = electrodes_.data[i];
      if (e.at_infinity) continue;
      for (int a = 0; a < 2; ++a) {
        min[a] = n == 0 ? e.xyz[a] : std::min(min[a], e.xyz[a]);
        max[a] = n == 0 ? e.xyz[a] : std::max(max[a], e.xyz[a]);
        sum[a] += e.xyz[a];
      }
      ++n;
    }
    if (n == 0) return;
    const double mean[2] = {sum[0] / static_cast<double>(n), sum[1] / static_cast<double>(n)};
    const double d = (max[0] - min[0]) + (max[1] - min[1]);
    const bool line = min[0] == max[0] || min[1] == max[1];
    uint64_t k = 0;
    for (uint64_t i = 0; i < electrodes_.count; ++i) {
      CsvElectrode& e = electrodes_.data[i];
      if (!e.at_infinity) continue;
      // Around the survey in turn: -x, +x, -y, +y.
      const double far = line ? kLineRemoteDistance : kSpreadRemoteFactor * d;
      const double base[2] = {line ? mean[0] : min[0], line ? mean[1] : min[1]};
      const int axis = (k % 4) < 2 ? 0 : 1;
      const double sign = (k % 2) == 0 ? -1.0 : 1.0;
      e.xyz[0] = base[0];
      e.xyz[1] = base[1];
      e.xyz[axis] += sign * far;
      e.xyz[2] = 0;
      ++k;
    }
  }

  // The electrodes group after group, each group ordered along its profile.
  // false when memory runs out or the node is aborted.
  bool order(ProgressNode& node, Int64Array& final_order, int64_t (&group_of)[kGroups],
             uint64_t (&group_size)[kGroups]) {
    for (int g = 0; g < kGroups; ++g) {
      DoubleArray x, y, z;
      Int64Array members;
      for (uint64_t i = 0; i < electrodes_.count; ++i) {
        const CsvElectrode& e = electrodes_.data[i];
        if (e.group() != g) continue;
        if (!x.push_back(e.xyz[0]) || !y.push_back(e.xyz[1]) || !z.push_back(e.xyz[2]) ||
            !members.push_back(static_cast<int64_t>(i))) {
          return false;
        }
      }
      group_size[g] = length_of(members);
      group_of[g] = -1;
      if (group_size[g] == 0) continue;
      Int64Array along;
      if (!order_points_along_profile(node, x, y, z, along)) return false;
      for (uint64_t k = 0; k < along.count; ++k) {
        if (!final_order.push_back(members.data[along.data[k]])) return false;
      }
    }
    return true;
  }

  const DynArray<CsvElectrode>& electrodes() const { return electrodes_; }

 private:
  static uint64_t key_hash(const WString& key) {
    TextHash h;
    h.add(key.view());
    return h.value();
  }

  DynArray<CsvElectrode> electrodes_;
  // First positions of the keys in electrodes_.
  PositionIndex index_;
};

}  // namespace

void clear_survey_records(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces,
                          MeshModel& mesh, SolverWorkRecord& solver_work,
                          InversionWorkArrays& inversion_work) noexcept {
  electrodes.clear();
  quadrupoles.clear();
  surfaces.clear();
  mesh.clear();
  solver_work.clear();
  inversion_work.clear();
}

bool read_project_csv(ProgressNode& node, const WString& path, RunSettings&, ElectrodeTable& electrodes,
                      QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh,
                      SolverWorkRecord& solver_work, InversionWorkArrays& inversion_work) noexcept {
  if (progress_root().aborted.load() || node.aborted.load()) return false;
  reset_progress(node);

  WStringArray lines;
  if (!read_text_file_lines(lines, copy_wstring(path))) return fail_with_load_error(node, path);
  if (!lines.has_data() || lines.data[0].view() != kHeader) return false;
  // Only a file of this format replaces the survey: a file turned down
  // leaves the records to the next reader.
  clear_survey_records(electrodes, quadrupoles, surfaces, mesh, solver_work, inversion_work);

  // First pass: the distinct electrodes and the roles they play.
  CsvSurvey survey;
  Fields fields;
  for (uint64_t i = 1; i < lines.count; ++i) {
    if (!split_fields(lines.data[i], fields)) continue;
    for (int pole = 0; pole < 4; ++pole) {
      const int64_t found = survey.electrode_for(fields, pole);
      if (found == kNoMemory) return fail_with_memory_error(node);
      if (found < 0) return false;
    }
  }
  survey.place_electrodes_at_infinity();

  Int64Array final_order;
  int64_t group_cable[kGroups];
  uint64_t group_size[kGroups];
  if (!survey.order(node, final_order, group_cable, group_size)) {
    if (progress_root().aborted.load() || node.aborted.load()) return false;
    return fail_with_memory_error(node);
  }

  for (int g = 0; g < kGroups; ++g) {
    if (group_size[g] == 0) continue;
    group_cable[g] = static_cast<int64_t>(length_of(electrodes.cable_names));
    if (!electrodes.cable_names.push_back(wstring_from_utf16(kGroupNames[g]))) return fail_with_memory_error(node);
  }
  // Position of every first-use electrode in the final list.
  const DynArray<CsvElectrode>& found = survey.electrodes();
  Int64Array position;
  if (found.count != 0 && !position.resize(found.count)) return fail_with_memory_error(node);
  int64_t running[kGroups] = {0, 0, 0, 0};
  for (uint64_t k = 0; k < final_order.count; ++k) {
    const CsvElectrode& e = found.data[final_order.data[k]];
    position.data[final_order.data[k]] = static_cast<int64_t>(k);
    ElectrodeRow row;
    row.x = e.xyz[0];
    row.y = e.xyz[1];
    row.z = e.xyz[2];
    row.terrain_elevation = e.xyz[2];
    row.remote = e.at_infinity ? 1 : 0;
    row.cable_index = group_cable[e.group()];
    row.electrode_id = running[e.group()]++;
    if (!add_electrode(electrodes, row)) {
      abort_progress(node);  // the shortage is reported
      return false;
    }
  }

  // Second pass: one quadrupole per accepted line, numbered from 0.
  GrowBuffer<QuadrupoleRow> rows;
  int64_t id = 0;
  for (uint64_t i = 1; i < lines.count; ++i) {
    if (!split_fields(lines.data[i], fields)) continue;
    QuadrupoleRow row = unmeasured_quadrupole();
    int64_t* poles[4] = {&row.a, &row.b, &row.m, &row.n};
    for (int pole = 0; pole < 4; ++pole) *poles[pole] = position.data[survey.electrode_for(fields, pole)];
    row.id = id++;
    if (!rows.push(row)) return fail_with_memory_error(node);
  }
  if (!add_quadrupole_rows(quadrupoles, rows)) {
    abort_progress(node);  // the shortage is reported
    return false;
  }
  return complete_progress(node);
}

bool add_quadrupole_rows(QuadrupoleTable& table, const GrowBuffer<QuadrupoleRow>& rows) noexcept {
  uint64_t kept = 0;
  for (uint64_t i = 0; i < rows.used; ++i) kept += quadrupole_repeats_electrode(rows.storage.data[i]) ? 0 : 1;
  if (kept == 0) return true;
  const uint64_t first = table.count;
  if (first == 0) {
    if (!init_quadrupole_ids(table, kept)) return false;
    uint64_t pos = 0;
    for (uint64_t i = 0; i < rows.used; ++i) {
      const QuadrupoleRow& row = rows.storage.data[i];
      if (!quadrupole_repeats_electrode(row)) set_quadrupole(table, pos++, row);
    }
    return truncate_quadrupoles(table, kept);
  }
  for (uint64_t i = 0; i < rows.used; ++i) {
    if (!add_quadrupole(table, rows.storage.data[i])) return false;
  }
  return true;
}
