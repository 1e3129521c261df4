#include <cmath>
#include <string_view>
#include <utility>

#include "core/ascii_text.h"
#include "core/message_table.h"
#include "core/number_parse.h"
#include "core/position_index.h"
#include "core/report.h"
#include "core/text_file.h"
#include "ert/model/column_length.h"
#include "ert/project/project_blocks.h"
#include "ert/project/survey_readers.h"

namespace {

constexpr uint64_t kElectrodeValues = 4;     // id, x, y, z
constexpr uint64_t kMeasurementValues = 5;   // id, A, B, M, N
constexpr uint64_t kClosingValues = 2;

// Rows are read word by word, each word whole as one number: a keyword file's
// electrode row "L1 1 0 0 0" must not pass for the measurement 1 1 0 0 0.
enum class Section { kElectrodes, kMeasurements, kClosing };

bool is_skipped(std::u16string_view line) { return line.empty() || line[0] == u'#'; }

// A quick look at the first line that counts: a table starts with an
// electrode row (4 numbers) or a measurement row (5). This turns a keyword
// project file down without reading it whole. false also when the file
// cannot be opened.
bool may_be_table(const WString& path, bool& opened) {
  bool candidate = true;  // an empty file, or no room to look: the whole read decides
  opened = for_each_text_line(copy_wstring(path), LineEnds::kLf, [&](std::u16string_view raw) noexcept {
    const std::u16string_view line = trimmed(raw);
    if (is_skipped(line)) return true;
    DoubleArray values;
    WString text = wstring_from_utf16(line);
    if (!text.has_data()) return false;
    candidate = parse_double_words(std::move(text), values) &&
                (values.count == kElectrodeValues || values.count == kMeasurementValues);
    return false;
  });
  return opened && candidate;
}

// Appends one row of values to a matrix that grows by doubling its rows;
// used counts the rows in use.
template <class T>
bool append_row(BasicMatrix<T>& m, uint64_t& used, const DynArray<T>& values) {
  if (used == m.rows) {
    BasicMatrix<T> grown;
    if (!grown.resize(used == 0 ? 16 : 2 * used, values.count)) return false;
    for (uint64_t c = 0; c < m.cols; ++c) {
      for (uint64_t r = 0; r < used; ++r) grown.at(r, c) = m.at(r, c);
    }
    m = std::move(grown);
  }
  for (uint64_t c = 0; c < m.cols; ++c) m.at(used, c) = values.data[c];
  ++used;
  return true;
}

// The first `used` rows of m, in a matrix of exactly that size; false when
// that matrix cannot be allocated.
template <class T>
bool keep_rows(BasicMatrix<T>& m, uint64_t used) {
  if (used == m.rows) return true;
  if (used == 0) {
    m.release();
    return true;
  }
  m = m.sub_matrix(0, used - 1, 0, m.cols - 1);
  return m.has_data();
}

// The file ids of the electrodes in table order (the id column of the
// electrode rows, then the ids given to electrodes at infinity), with an
// index of the first position of every id.
struct FileIds {
  GrowBuffer<double> values;
  PositionIndex index;

  // Position of the first id equal to id (compared as reals; a NaN equals
  // nothing); -1 when there is none.
  int64_t first_position(double id) const {
    if (std::isnan(id)) return -1;
    return index.find(real_hash(id), [&](uint64_t p) { return values.storage.data[p] == id; });
  }

  // false when memory runs short (nothing added then).
  bool add(double id) {
    const bool first = !std::isnan(id) && first_position(id) < 0;
    if (first && !index.reserve_one([&](uint64_t p) { return real_hash(values.storage.data[p]); })) return false;
    if (!values.push(id)) return false;
    if (first) index.add(real_hash(id), values.used - 1);
    return true;
  }
};

}  // namespace

bool read_tab_block(ProgressNode& node, const WString& path, Matrix& electrode_rows,
                    Int64Matrix& measurement_rows) noexcept {
  electrode_rows.release();
  measurement_rows.release();
  bool opened = false;
  const bool candidate = may_be_table(path, opened);
  WStringArray lines;
  if (!opened || (candidate && !read_text_file_lines(lines, copy_wstring(path)))) {
    return fail_with_load_error(node, path);
  }
  if (!candidate) return false;
  Section section = Section::kElectrodes;
  uint64_t electrodes = 0, measurements = 0;
  bool ok = true;
  bool short_of_memory = false;
  for (uint64_t i = 0; ok && i < lines.count; ++i) {
    const std::u16string_view line = trimmed(lines.data[i].view());
    if (is_skipped(line)) continue;
    if (section == Section::kElectrodes) {
      DoubleArray values;
      ok = parse_double_words(wstring_from_utf16(line), values);
      if (ok && values.count == kElectrodeValues) {
        ok = append_row(electrode_rows, electrodes, values);
        short_of_memory = !ok;
        continue;
      }
      if (!ok || values.count != kMeasurementValues) {
        ok = false;
        break;
      }
      section = Section::kMeasurements;
    }
    if (section == Section::kMeasurements) {
      Int64Array values;
      if (parse_uint64_words(wstring_from_utf16(line), values) && values.count == kMeasurementValues) {
        ok = append_row(measurement_rows, measurements, values);
        short_of_memory = !ok;
        continue;
      }
      // Anything else can only be the first closing row, whose two values
      // are reals.
      section = Section::kClosing;
    }
    DoubleArray values;
    ok = parse_double_words(wstring_from_utf16(line), values) && values.count == kClosingValues;
  }
  if (short_of_memory ||
      (ok && !(keep_rows(electrode_rows, electrodes) && keep_rows(measurement_rows, measurements)))) {
    report_memory_error();
    abort_progress(node);
    ok = false;
  }
  if (!ok) {
    electrode_rows.release();
    measurement_rows.release();
  }
  return ok;
}

bool read_project_table(ProgressNode& node, const WString& path, RunSettings&, ElectrodeTable& electrodes,
                        QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh,
                        SolverWorkRecord& solver_work, InversionWorkArrays& inversion_work) noexcept {
  if (progress_root().aborted.load() || node.aborted.load()) return false;
  reset_progress(node);

  Matrix electrode_rows;
  Int64Matrix measurement_rows;
  if (!read_tab_block(node, path, electrode_rows, measurement_rows)) return false;
  if (electrode_rows.rows == 0 && measurement_rows.rows == 0) return false;
  // Only a file of this format replaces the survey: a file turned down
  // leaves the records to the next reader.
  clear_survey_records(electrodes, quadrupoles, surfaces, mesh, solver_work, inversion_work);

  WString first_cable = next_free_cable_number(electrodes);
  if (!first_cable.has_data() || !electrodes.cable_names.push_back(first_cable)) return fail_with_memory_error(node);
  FileIds file_ids;
  for (uint64_t j = 0; j < electrode_rows.rows; ++j) {
    ElectrodeRow row;
    row.x = electrode_rows.at(j, 1);
    row.y = electrode_rows.at(j, 2);
    row.z = electrode_rows.at(j, 3);
    row.terrain_elevation = row.z;
    row.electrode_id = static_cast<int64_t>(j);
    if (!file_ids.add(electrode_rows.at(j, 0))) return fail_with_memory_error(node);
    if (!add_electrode(electrodes, row)) {
      abort_progress(node);  // the shortage is reported
      return false;
    }
  }

  GrowBuffer<QuadrupoleRow> rows;
  int64_t remote_count = 0;
  for (uint64_t r = 0; r < measurement_rows.rows; ++r) {
    QuadrupoleRow row = unmeasured_quadrupole();
    row.id = measurement_rows.at(r, 0);
    int64_t* poles[4] = {&row.a, &row.b, &row.m, &row.n};
    for (int k = 0; k < 4; ++k) {
      const uint64_t id = static_cast<uint64_t>(measurement_rows.at(r, 1 + static_cast<uint64_t>(k)));
      // The id taken as an unsigned integer, compared as a real.
      int64_t index = file_ids.first_position(static_cast<double>(id));
      if (index == -1) {
        // An id without an electrode row is an electrode at infinity.
        if (length_of(electrodes.cable_names) == 1) {
          WString remote_cable = next_free_remote_cable_name(electrodes);
          if (!remote_cable.has_data() || !electrodes.cable_names.push_back(remote_cable))
            return fail_with_memory_error(node);
        }
        ElectrodeRow far;
        far.remote = 1;
        far.cable_index = 1;
        far.electrode_id = remote_count++;
        index = static_cast<int64_t>(electrodes.count);
        if (!file_ids.add(static_cast<double>(id))) return fail_with_memory_error(node);
        if (!add_electrode(electrodes, far)) return fail_quietly(node);
      }
      *poles[k] = index;
    }
    if (!rows.push(row)) return fail_with_memory_error(node);
  }
  if (!add_quadrupole_rows(quadrupoles, rows)) return fail_quietly(node);

  uint64_t direction = 0;
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (electrodes.remote.data[i]) electrodes.place_remote_electrode(i, direction++);
  }
  return complete_progress(node);
}
