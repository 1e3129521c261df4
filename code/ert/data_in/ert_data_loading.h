#pragma once
// Reading ERT data files into datasets: instrument files through the import
// (with the electrode conversion table found beside them), and the routes by
// which "Append Electrodes and Data" and "Append Configuration" read a file
// into a temporary dataset (viewer mesh files, instrument files, project
// files).
//
// Readers report their own failures (through the report sink: message boxes
// in the desktop program); nothing here allocates from a count in a file.
#include <cstdint>

#include "code/ert/ert_dataset.h"
#include "code/wxvtkpanel/settings/setting.h"
#include "core/json.h"
#include "core/wstring.h"
#include "ert/exchange/instrument_binary.h"

// The IP window the instrument import takes as chargeability.
inline constexpr ProgramSetting<double> setting_iris_ip_win{u"IrisIPWin", u"ERT data loading", 0};
// The setting as the import's IP window: its number with the fraction
// dropped; 0 when the member is missing, not a number, negative, not finite
// or beyond the 64-bit range.
uint64_t iris_ip_window(JsonValue& settings) noexcept;

// Imports the file at path (level 3) into settings, electrodes and
// quadrupoles, with the conversion table of the same folder and name and
// extension "txt" when such an entry exists and reads; a table that does
// not read is reported ("Error: Can not load the file " and its path, then
// the reader's text) and the import goes on without it. pairs, when given,
// receives the number pairs of an "rpp" file.
bool load_ert_data_file(WString path, RunSettings& settings, ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles,
                        InstrumentNumberPairs* pairs, uint64_t ip_window) noexcept;

// How a file's extension (A to Z compared without case) decides its reader.
enum class DataFileRoute { kViewerMesh, kInstrument, kProject };
// instruments: whether "bin", "binx" and "rpp" go to the import (the append
// of data) or to the project readers like any other name (the append of a
// configuration).
DataFileRoute data_file_route(const WString& path, bool instruments) noexcept;

// Reads the file at path into data (expected fresh) by its route: a viewer
// mesh file by the mesh readers, an instrument file by load_ert_data_file,
// anything else by the three project readers (tab-separated, keyword,
// comma-separated; the first success wins). false when no reader accepted
// the file.
bool read_data_file_into(ErtDataset& data, const WString& path, bool instruments, uint64_t ip_window) noexcept;
