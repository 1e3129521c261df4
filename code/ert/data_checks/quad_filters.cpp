/*
 * Takes measurements out of use by setting skip flags on quadrupole rows, and words the
 * project-log entries that record it. A filter first turns its criterion, a limit test on one
 * value per row or a list of electrodes, into one hit byte per row. The hit bytes then pass
 * through one shared step that spreads each hit to the rows with the same quadrupole id and counts
 * the newly removed ones. That count goes into the log text, and the quadrupole stamp is renewed
 * so that the change can be noticed. The text builders touch no project data; the functions that
 * take the project write its flags, log or stamp.
 */
#include "code/ert/data_checks/quad_filters.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>

#include "code/ert/electrode_view.h"
#include "code/ert/project_log.h"
#include "code/i18n/column_labels.h"
#include "code/i18n/message_catalog.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "ert/editing/quadrupole_columns.h"
#include "generated/i18n/catalog/cube_axes_and_value_limits.h"
#include "generated/i18n/catalog/histogram_and_scatter_filters.h"

namespace {

void append_number(std::u16string& text, double x) { text += format_double(x).view(); }

// The project log takes an array of entries, so the single text is wrapped in one and the array is
// handed over by move.
void append_log_entry(ErtProjectData& project, const std::u16string& text) noexcept {
  WStringArray entries;
  entries.push_back_copy(wstring_from_utf16(text));
  append_project_log_entries(project.log, std::move(entries));
}

}  // namespace

// All comparisons are strict, so a value equal to a limit is kept in every mode: with limits 1 and
// 5, the value 5 is hit neither outside nor inside. A NaN limit makes its comparison false, which
// switches that side off; outside with max NaN still hits values below min.
bool quad_filter_hit(int mode, double x, double min, double max) noexcept {
  switch (mode) {
    case kFilterOutside: return x < min || x > max;
    case kFilterInside: return min < x && x < max;
    case kFilterMin: return x < min;
    case kFilterMax: return x > max;
    default: return false;
  }
}

// Stops at the first hit. It tells whether any row was hit at all, which the count from
// skip_hit_rows can't, since that count leaves out rows skipped earlier.
bool any_filter_hit(const DoubleArray& values, int mode, double min, double max) noexcept {
  for (uint64_t i = 0; i < values.count; ++i) {
    if (quad_filter_hit(mode, values.data[i], min, max)) return true;
  }
  return false;
}

WString quad_filter_mode_text(int mode) noexcept {
  switch (mode) {
    case kFilterOutside: return wstring_from_utf16(tr(msg_outside_limits));
    case kFilterInside: return wstring_from_utf16(tr(msg_inside_limits));
    case kFilterMin: return wstring_from_utf16(tr(msg_min));
    case kFilterMax: return wstring_from_utf16(tr(msg_max));
    default: return WString();
  }
}

int64_t skip_hit_rows(QuadrupoleTable& q, const ByteArray& hits) noexcept {
  // The columns may differ in length, so only rows present in all of them are read or flagged.
  const uint64_t n = std::min({q.count, q.skip.count, q.quadrupole_id.count});
  // A row hit after another row of its id was hit finds its flag already
  // set: it is not counted. The ids are gathered in one pass and set in a
  // second, so many rows sharing ids cost no search each.
  std::unordered_set<int64_t> hit_ids;
  int64_t counted = 0;
  for (uint64_t i = 0; i < n && i < hits.count; ++i) {
    if (hits.data[i] == 0) continue;
    const int64_t id = q.quadrupole_id.data[i];
    // Ids 7, 7, 8 with hits 1, 0, 1 and clear flags give a count of 2, although the second pass
    // flags all three rows. With hits 1, 1, 1 the count is still 2, because the second row finds
    // id 7 already in the set.
    if (q.skip.data[i] == 0 && hit_ids.count(id) == 0) ++counted;
    hit_ids.insert(id);
  }
  if (hit_ids.empty()) return counted;
  // Runs over the whole table, not just the rows covered by hits, so a row that lies before the
  // hit row or past the end of hits is skipped too when it shares the id.
  for (uint64_t i = 0; i < n; ++i) {
    if (hit_ids.count(q.quadrupole_id.data[i]) != 0) q.skip.data[i] = 1;
  }
  return counted;
}

// Skipped rows are included, so the result is the same before and after a filter has run.
int64_t count_distinct_quadrupole_ids(const QuadrupoleTable& q) noexcept {
  std::unordered_set<int64_t> ids;
  for (uint64_t i = 0; i < std::min(q.count, q.quadrupole_id.count); ++i) ids.insert(q.quadrupole_id.data[i]);
  return static_cast<int64_t>(ids.size());
}

int64_t skip_rows_by_value(QuadrupoleTable& q, const DoubleArray& values, int mode, double min, double max) noexcept {
  ByteArray hits;
  // Without room for the hit bytes nothing is flagged, and the caller sees the same 0 as for no
  // hit.
  if (!hits.resize(values.count)) return 0;
  bool any = false;
  for (uint64_t i = 0; i < values.count; ++i) {
    hits.data[i] = quad_filter_hit(mode, values.data[i], min, max) ? 1 : 0;
    any = any || hits.data[i] != 0;
  }
  // The pass over the table is spared when no value was hit.
  return any ? skip_hit_rows(q, hits) : 0;
}

WString quad_filter_log_text(const WString& label, bool invert, bool absolute, int mode, const WString& mode_text,
                             double min, double max, int64_t count) noexcept {
  std::u16string t = u"Quadrupole Filter: Entity= ";
  if (invert) t += u"1/ ";
  if (absolute) t += u"ABS ";
  t += u'"';
  t += label.view();
  t += u"\";\r\n\t\t";
  // Relies on the modes being numbered without gaps from kFilterOutside to kFilterMax. Any other
  // mode leaves out the whole Mode line with its limits.
  if (mode >= kFilterOutside && mode <= kFilterMax) {
    t += u"Mode= \"";
    t += mode_text.view();
    t += u"\"";
    // Only the limits that the mode tests are written: kFilterMax has no Min, kFilterMin has no
    // Max, outside and inside have both.
    if (mode != kFilterMax) {
      t += u"; Min= ";
      append_number(t, min);
    }
    if (mode != kFilterMin) {
      t += u"; Max= ";
      append_number(t, max);
    }
    t += u";\r\n\t\t";
  }
  t += u"NumSkip= ";
  append_number(t, static_cast<double>(count));
  t += u"; ";
  return wstring_from_utf16(t);
}

namespace {

// "Entity X= " with its prefixes, the label in quotes and the limits.
void append_rectangle_axis(std::u16string& t, char16_t axis, const WString& label, bool invert, bool absolute,
                           bool log, double min, double max) {
  // The axis letter is made a string first; adding a bare char16_t to a literal would move the
  // pointer instead of joining text.
  const std::u16string name(1, axis);
  t += u"Entity " + name + u"= ";
  // The log flag shows only together with absolute: both give LOG10, absolute alone gives ABS, and
  // log alone adds no prefix.
  if (absolute) t += log ? u"LOG10 " : u"ABS ";
  if (invert) t += u"INV ";
  t += u'"';
  t += label.view();
  t += u"\"; Min" + name + u"= ";
  append_number(t, min);
  t += u"; Max" + name + u"= ";
  append_number(t, max);
  t += u";\r\n\t\t";
}

}  // namespace

WString quad_rectangle_filter_log_text(const WString& x_label, bool x_invert, bool x_absolute, bool x_log,
                                       const WString& y_label, bool y_invert, bool y_absolute, bool y_log,
                                       double min_x, double max_x, double min_y, double max_y,
                                       int64_t count) noexcept {
  std::u16string t = u"Quadrupole Filter:\r\n\t\t";
  append_rectangle_axis(t, u'X', x_label, x_invert, x_absolute, x_log, min_x, max_x);
  append_rectangle_axis(t, u'Y', y_label, y_invert, y_absolute, y_log, min_y, max_y);
  t += u"NumSkip= ";
  append_number(t, static_cast<double>(count));
  t += u"; ";
  return wstring_from_utf16(t);
}

WString electrode_skip_log_text(const ElectrodeTable& electrodes, const Int64Array& list, int64_t count) noexcept {
  std::u16string t = u"Quadrupole Filter on skipped Electrodes:\r\n";
  // The electrodes follow each other on one line, each led by two tabs and closed by a semicolon.
  // An empty list leaves just the heading and the NumSkip part.
  for (uint64_t i = 0; i < list.count; ++i) {
    t += u"\t\t";
    t += electrode_group_label(electrodes, static_cast<uint64_t>(list.data[i])).view();
    t += u";";
  }
  t += u"\t\tNumSkip= ";
  append_number(t, static_cast<double>(count));
  t += u";\r\n";
  return wstring_from_utf16(t);
}

int64_t filter_quads_by_limits(ErtProjectData& project, WString label, bool invert, bool absolute, int mode,
                               double min, double max, bool write_log) noexcept {
  DoubleArray values;
  // A label of another language, or a column the data set lacks, would
  // read as one 0 per row and skip every measurement: nothing is done.
  if (!column_values_held(copy_wstring(label), project.settings, project.electrodes, project.quadrupoles,
                          project.derived, values, translated_column_label)) {
    return 0;
  }
  // The limits apply to the transformed value, not the stored one: -4 with both options on becomes
  // -0.25, then 0.25, and that is compared with min and max.
  if (invert) reciprocal_guarded(values);
  if (absolute) values.abs_in_place();
  const int64_t count = skip_rows_by_value(project.quadrupoles, values, mode, min, max);
  // Logged even when the count is 0. The label is moved away here and must not be used afterwards.
  if (write_log) log_quad_filter(project, std::move(label), invert, absolute, mode, quad_filter_mode_text(mode), min,
                                 max, count);
  // Rows hit again are not counted, but their flags were written.
  if (any_filter_hit(values, mode, min, max)) take_change_stamp(project.quadrupole_stamp);
  return count;
}

int64_t skip_quads_on_electrodes(ErtProjectData& project, const Int64Array& list) noexcept {
  QuadrupoleTable& q = project.quadrupoles;
  const uint64_t n = std::min(q.count, q.electrodes.rows);
  ByteArray hits;
  int64_t count = 0;
  // With no rows or no room for the hit bytes the count stays 0, but the stamp and the log entry
  // below are still written.
  if (n > 0 && hits.resize(n)) {
    hits.fill(0);
    // Rows skipped before the filter are never hit; a row that uses listed
    // electrodes twice is hit once.
    std::unordered_set<int64_t> listed(list.data, list.data + list.count);
    for (uint64_t i = 0; i < n; ++i) {
      // A row past the end of the skip column has no flag to read and is treated as unskipped at
      // this point.
      if (i < q.skip.count && q.skip.data[i] != 0) continue;
      for (uint64_t c = 0; c < 4 && hits.data[i] == 0; ++c) {
        if (listed.count(q.electrodes.at(i, c)) != 0) hits.data[i] = 1;
      }
    }
    // Rows that use no listed electrode are skipped as well when they share an id with a hit row.
    count = skip_hit_rows(q, hits);
  }
  take_change_stamp(project.quadrupole_stamp);
  append_log_entry(project, std::u16string(electrode_skip_log_text(project.electrodes, list, count).view()));
  return count;
}

// Only writes the entry. The caller must already have set the flags, and must renew the stamp
// itself.
void log_quad_filter(ErtProjectData& project, WString label, bool invert, bool absolute, int mode,
                     WString mode_text, double min, double max, int64_t count) noexcept {
  append_log_entry(project, std::u16string(
                                quad_filter_log_text(label, invert, absolute, mode, mode_text, min, max, count).view()));
}

void log_quad_rectangle_filter(ErtProjectData& project, WString x_label, bool x_invert, bool x_absolute, bool x_log,
                               WString y_label, bool y_invert, bool y_absolute, bool y_log, double min_x,
                               double max_x, double min_y, double max_y, int64_t count) noexcept {
  append_log_entry(project, std::u16string(quad_rectangle_filter_log_text(x_label, x_invert, x_absolute, x_log,
                                                                          y_label, y_invert, y_absolute, y_log, min_x,
                                                                          max_x, min_y, max_y, count)
                                               .view()));
}
