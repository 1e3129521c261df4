/*
 * Turns decoded instrument records into electrode and quadrupole rows. After
 * begin_imported_measurements has bound the tables, each record enters through
 * add_or_buffer_measurement, which either parks it as a GPS record or passes it to
 * add_measurement. There the row values are derived and checked, the four electrodes are looked up
 * through a hash index or newly staged, and the quadrupole is staged with their future table rows.
 * finish_imported_measurements then moves the staging into the tables, electrodes first. All steps
 * share one ImportReadState, whose electrode rows and electrode numbers must keep equal length and
 * order.
 */
#include "ert/exchange/imported_measurements.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/number_format.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "ert/model/geometric_factor.h"

namespace {

// Minutes to hundredths of a degree: 1 / 0.6.
constexpr double kMinutesToDegreeFraction = 1.6666666666666667;
// The index is kept at most half full.
constexpr uint64_t kFirstIndexSlots = 64;

constexpr std::u16string_view kSkippedRecord = u"Warning: Skipped record ";
constexpr std::u16string_view kSkippedRecordReason = u" during import because a value is not a finite number: ";
constexpr std::u16string_view kCutRecordReason = u" during import because the file ends inside it: ";

// Electrodes that compare equal must also hash equal; == treats both zeros alike although their
// bit patterns differ.
uint64_t double_bits(double v) {
  if (v == 0) v = 0;  // -0 and +0 are the same position
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h;
}

// Slots are picked by the low bits alone, so the closing shifts and multiplication carry the high
// bits of the coordinates down into them.
uint64_t electrode_hash(double x, double y, double z, int64_t number) {
  uint64_t h = mix(0, double_bits(x));
  h = mix(h, double_bits(y));
  h = mix(h, double_bits(z));
  h = mix(h, static_cast<uint64_t>(number));
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  return h;
}

// The number takes part in the identity: two electrodes at one position with different instrument
// numbers remain two rows.
bool same_electrode(const ElectrodeRow& row, int64_t row_number, const ImportedElectrode& e) {
  return row.x == e.x && row.y == e.y && row.z == e.z && row_number == e.number;
}

// Needs a power-of-two slot count, for the mask, and at least one free slot, or the probe would
// not end. It does not look for duplicates; callers insert only rows that are not indexed yet.
void index_insert(ElectrodeIndex& index, uint64_t hash, uint64_t row) {
  const uint64_t mask = index.slots.count - 1;
  uint64_t s = hash & mask;
  while (index.slots.data[s] != 0) s = (s + 1) & mask;
  index.slots.data[s] = static_cast<int64_t>(row + 1);
  ++index.filled;
}

// Room for one more entry; rebuilt from the staged rows when it grows (rows
// dropped by a rolled-back measurement are left out then).
bool index_reserve(ImportReadState& state) {
  ElectrodeIndex& index = state.index;
  // With 64 slots, 32 entries fit; the 33rd gives 33 * 2 = 66 > 64 and forces a rebuild, which for
  // 32 staged rows doubles 64 until it reaches 4 * 33 = 132, so 256 slots.
  if (index.slots.count != 0 && (index.filled + 1) * 2 <= index.slots.count) return true;
  uint64_t want = kFirstIndexSlots;
  while (want < (state.electrode_rows.used + 1) * 4) want *= 2;
  // Built aside, so that a failed allocation leaves the present index usable.
  ElectrodeIndex grown;
  if (!grown.slots.resize(want)) return false;
  for (uint64_t r = 0; r < state.electrode_rows.used; ++r) {
    const ElectrodeRow& row = state.electrode_rows.storage.data[r];
    const ImportedElectrode e{row.x, row.y, row.z, state.electrode_numbers.storage.data[r]};
    index_insert(grown, electrode_hash(e.x, e.y, e.z, e.number), r);
  }
  index = std::move(grown);
  return true;
}

// The staged row of the electrode, or -1. Staged positions are finite.
int64_t find_staged_electrode(const ImportReadState& state, const ImportedElectrode& e) {
  const ElectrodeIndex& index = state.index;
  // Before the first electrode there are no slots, and count - 1 would wrap around to a mask of
  // all ones.
  if (index.slots.count == 0) return -1;
  const uint64_t mask = index.slots.count - 1;
  uint64_t s = electrode_hash(e.x, e.y, e.z, e.number) & mask;
  while (index.slots.data[s] != 0) {
    // A row number freed by a rollback can be taken by a later electrode, so a slot may name a row
    // with another hash; the comparison goes by what the row holds now.
    const uint64_t r = static_cast<uint64_t>(index.slots.data[s] - 1);
    // Slots of rolled-back rows may point past the staged rows.
    if (r < state.electrode_rows.used &&
        same_electrode(state.electrode_rows.storage.data[r], state.electrode_numbers.storage.data[r], e)) {
      return static_cast<int64_t>(r);
    }
    s = (s + 1) & mask;
  }
  return -1;
}

// Index room is secured before anything is pushed, so once both buffers have taken the electrode
// the insertion cannot fail.
bool stage_electrode(ImportReadState& state, const ImportedElectrode& e, bool remote) {
  if (!index_reserve(state)) return false;
  ElectrodeRow row;
  row.x = e.x;
  row.y = e.y;
  row.z = e.z;
  row.terrain_elevation = e.z;
  row.remote = remote ? 1 : 0;
  // The id is the row's coming place in the table: with 10 rows there before and 3 staged, the new
  // electrode gets 13.
  row.electrode_id = static_cast<int64_t>(state.electrode_base + state.electrode_rows.used);
  if (!state.electrode_rows.push(row)) return false;
  if (!state.electrode_numbers.push(e.number)) {
    // Takes back the row just pushed, otherwise rows and numbers would be out of step.
    --state.electrode_rows.used;
    return false;
  }
  index_insert(state.index, electrode_hash(e.x, e.y, e.z, e.number), state.electrode_rows.used - 1);
  return true;
}

// The index is left alone: its stale slots are tolerated by find_staged_electrode and count as
// filled until the next rebuild.
void roll_back_electrodes(ImportReadState& state, uint64_t mark) {
  state.electrode_rows.used = mark;
  state.electrode_numbers.used = mark;
}

// -(v * x) / scale unless v or x is an unset marker (0 or -1).
double ip_from(double vv, double x, double scale) {
  if (vv == 0 || vv == -1 || x == 0 || x == -1) return 0;
  return -(vv * x) / scale;
}

// The quadrupole of a measurement, electrodes not yet set; K from the
// positions, the terrain of an imported electrode being its own z.
QuadrupoleRow measured_row(const MeasurementValues& values, double dev_v, double dev_m, double scale) {
  const double vv = values.voltage_mv / 1000;
  const double m = values.chargeability;
  QuadrupoleRow q;
  q.id = kImportedQuadrupoleId;
  ElectrodePoint p[4];
  for (int k = 0; k < 4; ++k) p[k] = {values.electrodes[k].x, values.electrodes[k].y, values.electrodes[k].z};
  q.k = geometric_factor_at(p[0], p[1], p[2], p[3], p[0].z, p[1].z);
  q.current = values.current_ma;
  q.voltage = vv;
  // For example 250 mV with a deviation of 2 percent gives 0.25 * 2 / 100 = 0.005 V.
  q.std_voltage = values.voltage_mv != 0 ? std::fabs(vv) * dev_v / 100 : 0;
  if (m != 0) {
    q.ip_voltage = ip_from(vv, m, scale);
    q.std_ip_voltage = ip_from(vv, std::fabs(m) * dev_m / 100, scale);
  }
  clear_calculated_values(q);
  return q;
}

// The inputs are tested besides the finished row because some leave no trace in it: dev_m is not
// used when the chargeability is 0, nor dev_v when the voltage is 0. Finite positions are also
// what the index relies on, since a NaN never equals itself.
bool all_finite(const MeasurementValues& values, double dev_v, double dev_m, const QuadrupoleRow& q, double scale) {
  for (double v : {values.voltage_mv, values.current_ma, values.chargeability, dev_v, dev_m}) {
    if (!std::isfinite(v)) return false;
  }
  for (const ImportedElectrode& e : values.electrodes) {
    if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z)) return false;
  }
  double value = 0;
  return first_non_finite_value(q, scale, value) == QuadrupoleValue::none;
}

void warn_skipped_record(const ImportReadState& state, uint64_t record, std::u16string_view reason) {
  TextBuilder text;
  text.add(kSkippedRecord);
  text.add(format_double(static_cast<double>(record)).view());
  text.add(reason);
  if (state.path != nullptr) text.add(state.path->view());
  report_message(text.finish());
}

void discard_staging(ImportReadState& state) {
  state.electrode_rows.release();
  state.electrode_numbers.release();
  state.index = ElectrodeIndex();
  state.quadrupole_rows.release();
}

template <class T, class F>
bool fill_column(DynArray<T>& col, const GrowBuffer<ElectrodeRow>& rows, F value) {
  if (!col.resize(rows.used)) return false;
  for (uint64_t r = 0; r < rows.used; ++r) col.data[r] = value(rows.storage.data[r]);
  return true;
}

// Stops at the first column that cannot grow, so after false the columns differ in length and must
// not be appended.
bool staged_electrode_columns(const GrowBuffer<ElectrodeRow>& rows, ElectrodeColumns& c) {
  using R = const ElectrodeRow&;
  return fill_column(c.x, rows, [](R r) { return r.x; }) && fill_column(c.y, rows, [](R r) { return r.y; }) &&
         fill_column(c.z, rows, [](R r) { return r.z; }) &&
         fill_column(c.terrain_elevation, rows, [](R r) { return r.terrain_elevation; }) &&
         fill_column(c.tx, rows, [](R r) { return r.tx; }) && fill_column(c.rx, rows, [](R r) { return r.rx; }) &&
         fill_column(c.remote, rows, [](R r) { return r.remote; }) &&
         fill_column(c.borehole, rows, [](R r) { return r.borehole; }) &&
         fill_column(c.cable_index, rows, [](R r) { return r.cable_index; }) &&
         fill_column(c.electrode_id, rows, [](R r) { return r.electrode_id; }) &&
         fill_column(c.skip, rows, [](R r) { return r.skip; }) &&
         fill_column(c.roll, rows, [](R r) { return r.roll; });
}

bool store_quadrupoles(QuadrupoleTable& table, const GrowBuffer<QuadrupoleRow>& rows) {
  const uint64_t n = rows.used;
  if (n == 0) return true;
  if (table.count != 0) {
    // Rows already there: the slow append keeps them.
    for (uint64_t i = 0; i < n; ++i) {
      // A failure here leaves the rows appended so far in the table, whereas the path for an empty
      // table clears it.
      if (!add_quadrupole(table, rows.storage.data[i])) return false;
    }
    return true;
  }
  if (!init_quadrupole_ids(table, n)) {
    table.clear();
    return false;
  }
  for (uint64_t i = 0; i < n; ++i) set_quadrupole(table, i, rows.storage.data[i]);
  return truncate_quadrupoles(table, n);
}

}  // namespace

// The comparison is exact, so 99999.99 held in double precision is not remote; only its
// single-precision value is.
bool is_remote_electrode_x(double x) noexcept { return x == kRemoteX1 || x == kRemoteX2 || x == kRemoteX3; }

double unpack_ddmm(double packed) noexcept {
  const double a = std::fabs(packed) / 100;
  const double d = std::trunc(a);
  // For example -3330.5 gives a = 33.305 and d = 33, then 33 + 0.305 / 0.6 = 33.50833, returned as
  // -33.50833.
  const double degrees = d + (a - d) * kMinutesToDegreeFraction;
  return packed < 0 ? -degrees : degrees;
}

void begin_imported_measurements(ImportReadState& state, const RunSettings& settings, ElectrodeTable& electrodes,
                                 QuadrupoleTable& quadrupoles) noexcept {
  state.settings = &settings;
  state.electrodes = &electrodes;
  state.quadrupoles = &quadrupoles;
  // Staged quadrupoles name table rows counted from this base, so the electrode table must not
  // gain or lose rows until the staging is handed over.
  state.electrode_base = electrodes.count;
}

bool add_measurement(ImportReadState& state, MeasurementValues values, double dev_v, double dev_m) noexcept {
  double remote_seen = 0;
  // With A and N both at x = 9999999, A gets y = 0 and N gets y = 1, so they become two rows. This
  // must precede measured_row and the lookup, which both use y.
  for (ImportedElectrode& e : values.electrodes) {
    // Remote electrodes of one measurement are told apart by their order.
    if (is_remote_electrode_x(e.x)) e.y = remote_seen++;
  }
  const QuadrupoleRow measured = measured_row(values, dev_v, dev_m, state.settings->data_ip_scale);
  if (!all_finite(values, dev_v, dev_m, measured, state.settings->data_ip_scale)) {
    warn_skipped_record(state, values.record, kSkippedRecordReason);
    return true;
  }

  // Only rows staged from here on belong to this measurement; a rollback keeps those that earlier
  // quadrupoles refer to.
  const uint64_t mark = state.electrode_rows.used;
  int64_t rows[4];
  for (int k = 0; k < 4; ++k) {
    const ImportedElectrode& e = values.electrodes[k];
    int64_t r = find_staged_electrode(state, e);
    if (r < 0) {
      if (!stage_electrode(state, e, is_remote_electrode_x(e.x))) {
        roll_back_electrodes(state, mark);
        report_memory_error();
        return false;
      }
      r = static_cast<int64_t>(state.electrode_rows.used - 1);
    }
    rows[k] = static_cast<int64_t>(state.electrode_base) + r;
  }

  QuadrupoleRow q = measured;
  q.a = rows[0];
  q.b = rows[1];
  q.m = rows[2];
  q.n = rows[3];
  // Only the quadrupole is left out; electrodes staged for it remain and reach the table.
  if (quadrupole_repeats_electrode(q)) return true;
  if (!state.quadrupole_rows.push(q)) {
    roll_back_electrodes(state, mark);
    report_memory_error();
    return false;
  }
  return true;
}

void warn_cut_record(const ImportReadState& state, uint64_t record) noexcept {
  warn_skipped_record(state, record, kCutRecordReason);
}

// The deviation not chosen is passed as 0, which makes the matching standard deviation 0.
bool add_measurement_with_deviation(ImportReadState& state, const MeasurementValues& values, const double q[3],
                                    double deviation) noexcept {
  if (q[0] == 0 && q[1] == 0 && q[2] == 0 && values.chargeability == 0) {
    return add_measurement(state, values, deviation, 0);
  }
  return add_measurement(state, values, 0, deviation);
}

void add_or_buffer_measurement(ImportReadState& state, const InstrumentRecord& record) noexcept {
  if (record.kind == kGpsRecordKind12 || record.kind == kGpsRecordKind14) {
    InstrumentRecord buffered = record;
    if (!state.decimal_degrees) {
      buffered.latitude = unpack_ddmm(record.latitude);
      buffered.longitude = unpack_ddmm(record.longitude);
    }
    if (!state.gps_records.push(buffered)) report_memory_error();
    return;
  }
  if (state.decimal_degrees) {
    add_measurement(state, record.values, record.deviation1, record.deviation2);
  } else {
    add_measurement_with_deviation(state, record.values, record.q, record.deviation1);
  }
}

bool finish_imported_measurements(ImportReadState& state, Int64Array& numbers) noexcept {
  ElectrodeTable& electrodes = *state.electrodes;
  // Emptied first, so that the early returns below hand back no numbers.
  numbers.release();
  if (state.electrode_rows.used != 0) {
    ElectrodeColumns columns;
    if (!staged_electrode_columns(state.electrode_rows, columns)) {
      report_memory_error();
      discard_staging(state);
      return false;
    }
    if (!append_electrode_columns(electrodes, columns)) {
      discard_staging(state);
      return false;
    }
  }
  // The electrodes are in the table by now, so their numbers are handed over even if this fails.
  const bool ok = store_quadrupoles(*state.quadrupoles, state.quadrupole_rows);
  numbers = std::move(state.electrode_numbers.storage);
  // The buffer's storage can be longer than its used part, so the spare tail is cut off.
  numbers.keep_first(state.electrode_numbers.used);
  discard_staging(state);
  // Further staging on this state would start behind the rows just appended.
  state.electrode_base = electrodes.count;
  return ok;
}
