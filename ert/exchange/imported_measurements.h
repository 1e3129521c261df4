#pragma once
// Imported measurements: how one decoded instrument record becomes rows of
// the electrode and quadrupole tables.
//
// Rows are staged in append buffers while a file is read and handed to the
// tables at once by finish_imported_measurements, so a file of n records
// costs O(n) column work instead of one column copy per record. A new
// electrode row is staged complete or not at all; a measurement whose
// electrodes cannot all be staged drops the rows it created, so no
// quadrupole ever names an electrode that is not in the table.
//
// A measurement any of whose values, or of the values derived from them,
// is not a finite number is left out with a warning: a NaN would be saved
// as 0 and read back as a reading, an infinity saved as a cell that no load
// takes.
//
// Units: V in millivolts and I in milliamperes as the instruments store
// them; the quadrupole table receives V in volts and I in milliamperes.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/grow_buffer.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// Id of every imported quadrupole until the import renumbers them.
inline constexpr int64_t kImportedQuadrupoleId = kUnwrittenQuadrupoleId;
// Record kinds that carry a GPS position for the whole measurement.
inline constexpr int16_t kGpsRecordKind12 = 12;
inline constexpr int16_t kGpsRecordKind14 = 14;

// Electrode x values that mark an electrode at infinity; the last is
// 99999.99 as a single-precision value.
inline constexpr double kRemoteX1 = 9999999.0;
inline constexpr double kRemoteX2 = 999999.0;
inline constexpr double kRemoteX3 = 99999.9921875;
bool is_remote_electrode_x(double x) noexcept;

struct ImportedElectrode {
  double x = 0;
  double y = 0;
  double z = 0;
  int64_t number = -1;  // instrument electrode number; -1 when the record has none
};

// The values a record hands on; electrodes in the order A, B, M, N.
struct MeasurementValues {
  double voltage_mv = 0;
  double current_ma = 0;
  double chargeability = 0;
  ImportedElectrode electrodes[4];
  uint64_t record = 0;  // the record's number in its file, from 1
};

// One decoded record.
struct InstrumentRecord {
  int16_t kind = 0;
  double latitude = 0;   // degrees, or ddmm.mmmm in "bin" files
  double longitude = 0;
  MeasurementValues values;
  double q[3] = {0, 0, 0};  // further values; only tested for zero
  double deviation1 = 0;    // percent
  double deviation2 = 0;    // percent
};

// Open-addressing index of the staged electrode rows by position and number.
struct ElectrodeIndex {
  Int64Array slots;  // staged row + 1; 0 = free
  uint64_t filled = 0;
};

// The reader's scratch record for one file.
struct ImportReadState {
  // false for "bin" files (positions packed as ddmm.mmmm, one deviation),
  // true for "binx" and "rpp" (decimal degrees, two deviations).
  bool decimal_degrees = false;
  const RunSettings* settings = nullptr;
  const WString* path = nullptr;  // the file read, named in warnings; null for bytes in memory
  ElectrodeTable* electrodes = nullptr;
  QuadrupoleTable* quadrupoles = nullptr;

  // Rows of the table before the first staged electrode.
  uint64_t electrode_base = 0;
  GrowBuffer<ElectrodeRow> electrode_rows;
  // Instrument number of every staged electrode, same order.
  GrowBuffer<int64_t> electrode_numbers;
  ElectrodeIndex index;
  // Staged quadrupoles; electrode indices are table rows, K not yet set.
  GrowBuffer<QuadrupoleRow> quadrupole_rows;
  // Measurements that wait for the GPS track placement.
  GrowBuffer<InstrumentRecord> gps_records;
  // Bytes of at least one record were in the file, whether or not a
  // measurement came of them.
  bool saw_record = false;

  ImportReadState() noexcept = default;
  ImportReadState(const ImportReadState&) = delete;
  ImportReadState& operator=(const ImportReadState&) = delete;
};

// Binds the state to the tables; rows already in the electrode table are
// kept and never matched by imported electrodes.
void begin_imported_measurements(ImportReadState& state, const RunSettings& settings, ElectrodeTable& electrodes,
                                 QuadrupoleTable& quadrupoles) noexcept;

// Finds or stages the four electrodes and stages one quadrupole (none when
// two electrodes coincide). A remote electrode's y becomes the number of
// remote electrodes before it in this measurement. Derived values, with
// Vv = V / 1000: K from the four positions; StdDev_V = |Vv| dev_v / 100 (0
// when V is 0); IP and its deviation -(Vv m) / scale and -(Vv s) / scale
// with s = |m| dev_m / 100, 0 when m is 0 or a factor is an unset marker.
// When a value given or derived (first_non_finite_value) is not a finite
// number nothing is staged and the message "Warning: Skipped record " +
// record + " during import because a value is not a finite number: " +
// path is reported (true). false with "Error: Memory" reported, nothing
// staged, when memory runs short.
bool add_measurement(ImportReadState& state, MeasurementValues values, double dev_v, double dev_m) noexcept;

// Reports "Warning: Skipped record " + record + " during import because the
// file ends inside it: " + path, for a last record that comes short.
void warn_cut_record(const ImportReadState& state, uint64_t record) noexcept;

// The single-deviation form: the deviation belongs to V when q1, q2, q3 and
// the chargeability are all zero, otherwise to the chargeability.
bool add_measurement_with_deviation(ImportReadState& state, const MeasurementValues& values, const double q[3],
                                    double deviation) noexcept;

// The per-record entry: GPS records (kinds 12, 14) are buffered for the
// track placement, their position unpacked from ddmm.mmmm unless the state
// reads decimal degrees; others are added at once with the deviations the
// format carries. A failure is reported and the reading goes on.
void add_or_buffer_measurement(ImportReadState& state, const InstrumentRecord& record) noexcept;

// ddmm.mmmm (degrees x 100 + minutes, negative south/west) as degrees.
double unpack_ddmm(double packed) noexcept;

// Hands every staged row to the tables: electrodes appended, then
// quadrupoles. numbers receives the instrument number of every electrode
// stored, in row order from the first new row. The staging is emptied. false with "Error: Memory" reported when the
// tables cannot grow (quadrupoles whose electrodes could not be stored are
// dropped with them; numbers then empty).
bool finish_imported_measurements(ImportReadState& state, Int64Array& numbers) noexcept;
