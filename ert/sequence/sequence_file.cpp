/*
 * Turns the survey's electrode and quadrupole tables into text in one of two layouts. The solver
 * layout goes out line by line through a ProjectLineWriter, with progress steps and abort checks
 * between rows, and counts as saved only after the final commit. The plain layout is built whole
 * in memory and written by one call. Both resolve a quadrupole's slots through slot_row, so a pole
 * at infinity and an index past the electrode table come out alike.
 */
#include "ert/sequence/sequence_file.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "core/message_table.h"
#include "core/number_print.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "core/text_file.h"
#include "ert/project/project_line_writer.h"
#include "ert/project/project_writer_settings.h"

namespace {

// The column numbers announce the field order of write_electrode_row: cable 1, id 2, the three
// coordinates and the terrain elevation 3 to 6, type 7. Change both together, or the keys point at
// the wrong fields.
constexpr std::u16string_view kSolverHeader[] = {
    u"#Sorvane_Solver",
    u"#version_number= 1.2.0",
    u"#date= 01/01/2000",
    u"!Electrodes input/output format",
    u"#elec_no_cable= 1",
    u"#elec_cable_col= 1",
    u"#elec_id_col= 2",
    u"#elec_x_col= 3",
    u"#elec_y_col= 4",
    u"#elec_z_col= 5",
    u"#elec_elev_col= 6",
    u"#elec_type_col= 7",
    u"#elec_start",
    u"! \tCable\tID\tX(m)\tY(m)\tZ(m)\tTerr_Elev(m)\tElec_Type",
};

// The first line closes the electrode block. Columns 2 to 9 are the cable and electrode pairs from
// the slot loop of write_quadrupole_row, then come the position in 10 to 12 and K in 13.
constexpr std::u16string_view kQuadrupoleKeys[] = {
    u"#elec_end",
    u"!Quadrupoles",
    u"#data_id_col= 1",
    u"#data_a_cable_col= 2",
    u"#data_a_elec_col= 3",
    u"#data_b_cable_col= 4",
    u"#data_b_elec_col= 5",
    u"#data_m_cable_col= 6",
    u"#data_m_elec_col= 7",
    u"#data_n_cable_col= 8",
    u"#data_n_elec_col= 9",
    u"#data_quad_x_col= 10",
    u"#data_quad_y_col= 11",
    u"#data_quad_z_col= 12",
    u"#data_geom_fact_col= 13",
    u"#data_start",
};

// Cable name and id of a remote slot.
constexpr std::u16string_view kRemoteCable = u"REM";
constexpr uint64_t kRemoteElectrodeNumber = 1;
// Separator after every field of a quadrupole row.
constexpr std::u16string_view kFieldEnd = u" \t ";

// The table row of a slot, or -1 for a pole at infinity (also for an index
// the table does not hold, so nothing is read past its end).
int64_t slot_row(const ElectrodeTable& e, const QuadrupoleTable& q, uint64_t i, uint64_t slot) {
  const int64_t r = q.electrodes.at(i, slot);
  return r >= 0 && static_cast<uint64_t>(r) < e.count ? r : -1;
}

// A cable index outside the name list gives an empty name. The callers still write the separator
// after it, so the later columns keep their places.
std::u16string_view cable_name(const ElectrodeTable& e, uint64_t i) {
  const int64_t c = e.cable_index.data[i];
  if (c < 0 || static_cast<uint64_t>(c) >= e.cable_names.count) return {};
  return e.cable_names.data[c].view();
}

// Stored ids count from 0, written ones from 1: a stored 0 becomes 1. The cast comes before the
// addition, so it cannot overflow as a signed number.
uint64_t id_from_one(const ElectrodeTable& e, uint64_t i) { return static_cast<uint64_t>(e.electrode_id.data[i]) + 1; }

// Fixed notation, `decimals` digits after the point, right-aligned in
// `width` characters.
void add_fixed(ProjectLineWriter& out, double v, std::u16string_view spec) {
  char buf[kPrintBufferSize];
  char16_t wide[kPrintBufferSize];
  const int n = print_double(buf, v, spec.data(), spec.size(), u"f", 1);
  // The text is widened character by character; going through unsigned char keeps a negative char
  // from being sign-extended.
  for (int k = 0; k < n; ++k) wide[k] = static_cast<unsigned char>(buf[k]);
  if (n > 0) out.text(std::u16string_view(wide, static_cast<size_t>(n)));
}

void add_fixed(TextBuilder& out, double v, std::u16string_view spec) {
  char buf[kPrintBufferSize];
  const int n = print_double(buf, v, spec.data(), spec.size(), u"f", 1);
  if (n > 0) out.add_narrow(buf, n);
}

void add_unsigned(TextBuilder& out, uint64_t v) {
  // The largest 64-bit value has 20 digits, so the conversion always fits and its error code needs
  // no check.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.add_narrow(buf, static_cast<int>(r.ptr - buf));
}

constexpr std::u16string_view kWide = u"15.6";

// Where a quadrupole is written: the mean of its electrodes, lifted by a
// third of the plan spread of its four slots (a pole at infinity counts as
// the point 0, 0 in the spread but not in the means).
struct QuadrupolePlace {
  double x = 0, y = 0, z = 0;
};

// Electrodes at x = 0, 1, 2, 3 with y = z = 0 have a spread of 3 and give (1.5, 0, 1). With one
// slot at infinity and the others at x = 10, 11, 12, the spread runs from 0 to 12 and the place is
// (11, 0, 4).
QuadrupolePlace place_of(const ElectrodeTable& e, const QuadrupoleTable& q, uint64_t i) {
  double sx = 0, sy = 0, sz = 0;
  uint64_t used = 0;
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  for (uint64_t slot = 0; slot < 4; ++slot) {
    const int64_t r = slot_row(e, q, i, slot);
    const double x = r < 0 ? 0.0 : e.x.data[r];
    const double y = r < 0 ? 0.0 : e.y.data[r];
    // The first slot seeds the limits, so the zeros they start with do not count as a point of
    // their own.
    if (slot == 0) {
      x_min = x_max = x;
      y_min = y_max = y;
    }
    x_min = std::fmin(x_min, x), x_max = std::fmax(x_max, x);
    y_min = std::fmin(y_min, y), y_max = std::fmax(y_max, y);
    // The skip must come after the limits are updated: a pole at infinity belongs in the spread
    // but not in the sums or the divisor.
    if (r < 0) continue;
    sx += x, sy += y, sz += e.z.data[r];
    ++used;
  }
  QuadrupolePlace p;
  // With all four poles at infinity there is nothing to average; the place stays at 0, 0, 0 and no
  // division by zero happens.
  if (used == 0) return p;
  const double n = static_cast<double>(used);
  const double spread = std::sqrt((x_max - x_min) * (x_max - x_min) + (y_max - y_min) * (y_max - y_min));
  p.x = sx / n;
  p.y = sy / n;
  p.z = sz / n + spread / 3.0;
  return p;
}

bool write_electrode_row(ProjectLineWriter& out, const ElectrodeTable& e, uint64_t i) {
  out.text(cable_name(e, i));
  out.tab();
  out.unsigned_value(id_from_one(e, i));
  for (const DoubleArray* column : {&e.x, &e.y, &e.z, &e.terrain_elevation}) {
    out.tab();
    add_fixed(out, column->data[i], kWide);
  }
  out.tab();
  // The type is 1 for an electrode that electrode_off_surface accepts and 2 otherwise; a remote
  // one keeps the number with its sign turned, so 2 becomes -2.
  const int64_t type = electrode_off_surface(e, i) ? 1 : 2;
  const bool remote = i < e.remote.count && e.remote.data[i] != 0;
  out.integer(remote ? -type : type);
  return out.end_line();
}

bool write_quadrupole_row(ProjectLineWriter& out, const ElectrodeTable& e, const QuadrupoleTable& q, uint64_t i) {
  // The id column is the row's position in the table, from 1, and not the stored quadrupole id.
  out.unsigned_value(i + 1);
  out.text(kFieldEnd);
  for (uint64_t slot = 0; slot < 4; ++slot) {
    const int64_t r = slot_row(e, q, i, slot);
    out.text(r < 0 ? kRemoteCable : cable_name(e, static_cast<uint64_t>(r)));
    out.text(kFieldEnd);
    out.unsigned_value(r < 0 ? kRemoteElectrodeNumber : id_from_one(e, static_cast<uint64_t>(r)));
    out.text(kFieldEnd);
  }
  const QuadrupolePlace p = place_of(e, q, i);
  // A row beyond the end of the K column is written with K = 0 instead of reading past the data.
  const double k = i < q.geometric_factors.count ? q.geometric_factors.data[i] : 0.0;
  for (double v : {p.x, p.y, p.z, k}) {
    add_fixed(out, v, kWide);
    out.text(kFieldEnd);
  }
  return out.end_line();
}

// The rows of both tables, one progress step each; false when the node was
// aborted (silently) or a write failed (failed set).
bool write_solver_rows(ProgressNode& node, ProjectLineWriter& out, const ElectrodeTable& e,
                       const QuadrupoleTable& q, bool& failed) {
  for (std::u16string_view line : kSolverHeader) {
    // The assignment yields true, so this sets failed and returns false in one expression; a plain
    // false means an abort.
    if (!out.line(line)) return !(failed = true);
  }
  for (uint64_t i = 0; i < e.count; ++i) {
    if (progress_is_aborted(node)) return false;
    set_progress_step(node, i);
    if (!write_electrode_row(out, e, i)) return !(failed = true);
  }
  for (std::u16string_view line : kQuadrupoleKeys) {
    if (!out.line(line)) return !(failed = true);
  }
  for (uint64_t i = 0; i < q.count; ++i) {
    if (progress_is_aborted(node)) return false;
    // Quadrupole steps continue where the electrode steps ended: after 48 electrodes the first
    // quadrupole is step 48, which matches the total set in save_solver_file.
    set_progress_step(node, e.count + i);
    if (!write_quadrupole_row(out, e, q, i)) return !(failed = true);
  }
  return true;
}

bool save_solver_file(ProgressNode& node, const WString& path, const RunSettings& settings, const ElectrodeTable& e,
                      const QuadrupoleTable& q) {
  TextFile file;
  if (!file.open_replacing(path)) return fail_with_save_error(node, path);
  if (progress_is_aborted(node)) {
    file.close();
    return false;
  }
  start_progress_steps(node, e.count + q.count);
  ProjectLineWriter out(file);
  bool failed = false;
  if (!write_solver_rows(node, out, e, q, failed)) {
    file.close();
    // An abort ends without a message; only a failed write is reported as a save error.
    if (!failed) return false;
    return fail_with_save_error(node, path);
  }
  const bool written = out.line(u"#data_end") && out.line(u"!Mesh settings") &&
                       write_mesh_setting_keys(out, settings);
  // A full disk may show only when the buffered bytes are flushed.
  if (!written || !file.commit()) return fail_with_save_error(node, path);
  return complete_progress(node);
}

// Builds both tables without checking single additions; a shortage of memory is noticed by the
// caller from an empty result.
WString tables_text(const ElectrodeTable& e, const QuadrupoleTable& q) {
  TextBuilder out;
  out.add(u" #\t X\t Y\t Z\r\n");
  for (uint64_t i = 0; i < e.count; ++i) {
    out.add(u' ');
    add_unsigned(out, i + 1);
    out.add(u" \t");
    add_fixed(out, e.x.data[i], u".1");
    out.add(u'\t');
    add_fixed(out, e.y.data[i], u".1");
    out.add(u'\t');
    add_fixed(out, e.z.data[i], u".1");
    out.add(u"\r\n");
  }
  out.add(u" #\t A \t B \t M \t N \r\n");
  for (uint64_t i = 0; i < q.count; ++i) {
    out.add(u' ');
    add_unsigned(out, i + 1);
    for (uint64_t slot = 0; slot < 4; ++slot) {
      out.add(u" \t ");
      // Table rows from 1; a pole at infinity is 0.
      add_unsigned(out, static_cast<uint64_t>(slot_row(e, q, i, slot) + 1));
    }
    out.add(u" \r\n");
  }
  return out.finish();
}

bool save_tables_file(ProgressNode& node, const WString& path, const ElectrodeTable& e, const QuadrupoleTable& q) {
  WString text = tables_text(e, q);
  // The heading lines are added even for empty tables, so an empty text cannot mean that there was
  // nothing to write.
  if (text.count == 0) {
    report_memory_error();
    return false;
  }
  // The write takes over both strings, so it gets a copy of the path; the original is still needed
  // for the failure message.
  WString target;
  if (!target.assign(path)) {
    report_memory_error();
    return false;
  }
  if (!write_text_file(std::move(text), std::move(target))) {
    report_save_failure(path);
    return false;
  }
  return complete_progress(node);
}

}  // namespace

bool save_sequence_file(ProgressNode& node, const WString& path, const RunSettings& settings,
                        const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                        uint64_t format) noexcept {
  if (progress_is_aborted(node)) return false;
  reset_progress(node);
  switch (format) {
    case kSequenceFileSolver:
      return save_solver_file(node, path, settings, electrodes, quadrupoles);
    case kSequenceFileTables:
      return save_tables_file(node, path, electrodes, quadrupoles);
    default:
      report_error(u"Error Saving: unknown format");
      return false;
  }
}
