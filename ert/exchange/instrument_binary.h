#pragma once
// Instrument binary files: "bin", "binx" and "rpp" files of resistivity
// instruments, read into an electrode table and a quadrupole table (one
// quadrupole per measurement record, one electrode per distinct position
// and instrument electrode number). The format is chosen by the file name's
// extension, compared without regard to case.
//
// The files are untrusted: no length or count read from a file sizes an
// allocation, and a length that runs past the end of the file is a bad
// file. The reader never prints its failures; it hands back a text for the
// caller to report ("Error: Memory" goes out at once, and so does the
// warning of a record left out because a value of it is not a finite
// number or because the file ends inside it, which names the record and
// the file).
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

enum class InstrumentFormat { unknown, bin, binx, rpp };

// Failure and warning texts of the reader.
inline constexpr const char* kInstrumentCannotOpen = "Can not open the file";
inline constexpr const char* kInstrumentBadFile = "Bad File";
inline constexpr const char* kInstrumentSubFormatNotSupported = "File Sub-Format not Supported";
inline constexpr const char* kInstrumentUnsupportedBinx = "Unsupported binx file format";
// Records were there but none became a measurement: nothing to import.
inline constexpr const char* kInstrumentNoValidMeasurement = "No valid measurement in the file";
inline constexpr const char* kInstrumentUnexpectedBinType =
    "Unexpected type of BIN File, Import can be not correct, please send it to Halvenor for a free upgrade!!!!";

// The format named by the path's extension (lower-cased A to Z).
InstrumentFormat instrument_format_of(const WString& path) noexcept;

// The number pairs of "rpp" records of version 10004 on, one element per
// such record in each list.
struct InstrumentNumberPairs {
  Int64Array first;
  Int64Array second;
};

// Reads the instrument file at path into the tables, which are expected
// empty (rows already there are kept, never matched, and the ordering step
// is then left out). A cable name "Cable_<n>" (the first free n) is added;
// every imported electrode has cable index 0. Imported quadrupoles have the
// id kUnwrittenQuadrupoleId for the import to renumber.
//
// value_index 1 to 20 takes that IP window as the chargeability, any other
// value the record's main chargeability. settings: only data_ip_scale is
// read. electrodes_sorted_by_id is set when the electrodes were put in the
// order of their instrument numbers (as unsigned values), which happens
// when every new electrode has a number of its own.
//
// true with error_text empty: a clean read; true with a text: a warning;
// false: a failure, error_text one of the texts above or empty (GPS track
// placement failed, or memory ran short). A file that holds bytes of a
// record but keeps no measurement, whatever dropped them (values not
// finite, ignore flags, coinciding electrodes, a cut), fails with
// kInstrumentNoValidMeasurement; a last record cut short is left out with
// a warning naming the record and the file. An extension
// other than the three reads nothing and gives true. Measurements added before a failure stay in
// the tables. pairs, when given, receives the rpp number pairs.
bool read_instrument_binary(ProgressNode& progress, const WString& path, const RunSettings& settings,
                            ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, WString& error_text,
                            bool& electrodes_sorted_by_id, uint64_t value_index,
                            InstrumentNumberPairs* pairs = nullptr) noexcept;

// The same over bytes already in memory, in the given format; a warning
// then names no file.
bool read_instrument_bytes(InstrumentFormat format, const uint8_t* data, uint64_t size, const RunSettings& settings,
                           ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, WString& error_text,
                           bool& electrodes_sorted_by_id, uint64_t value_index,
                           InstrumentNumberPairs* pairs = nullptr) noexcept;
