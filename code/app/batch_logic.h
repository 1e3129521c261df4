#pragma once
// Batch processing of a watched folder: every ERT project data file that
// arrives directly in it is moved into a results folder of its own,
// inverted by the run driver with the settings the file carries, and the
// data set that comes back is written as the output file; each step is a
// time-stamped status line, also appended to the folder's "Log.txt".
// Toolkit-free: the run itself is a callback (the dialog passes the run
// driver, tests a stand-in).
//
// Layout for a watched folder W (ending with '/') and a file N.E in it:
//   results folder  W + "Results/" + N + "/"  (N_1, N_2, ... when taken)
//   moved input     results folder + "In/" + N.E
//   output          results folder + "Out/" + N.E
//   run folder      made by the run driver inside the results folder
//   log             W + "Log.txt"
#include <cstdint>
#include <ctime>
#include <functional>

#include "code/ert/ert_dataset.h"
#include "code/wxvtkpanel/settings/setting.h"
#include "core/json.h"
#include "core/wstring.h"

// The watched folder, kept as batch_folder_from_choice gives it.
inline constexpr ProgramSetting<WString> setting_batch_folder{u"ERTBatchProcessingDataFolder", u"batch processing"};
inline constexpr int kBatchFirstScanMs = 1000;
inline constexpr int kBatchScanIntervalMs = 10000;
// A file is taken once it has not changed for this long.
inline constexpr int64_t kBatchSettleMs = 2000;

// The watched folder of the settings, normalised; empty when there is none.
WString batch_folder_from_settings(JsonValue& settings) noexcept;
// A folder chosen in the folder chooser: normalised, with one '/' added.
WString batch_folder_from_choice(const WString& chosen) noexcept;

// "[YYYY/MM/DD hh:mm:ss] " + message + CR LF.
WString batch_status_line(const std::tm& local_time, const WString& message) noexcept;
// Appends the line to W + "Log.txt" as narrow text; false when the file
// cannot be opened or written.
bool append_batch_log(const WString& folder, const WString& line) noexcept;

// results_root + name + "/" when nothing of that name exists there, else
// the first free of name + "_1/", name + "_2/", ...
WString free_results_folder(const WString& results_root, const WString& name) noexcept;

struct BatchPaths {
  WString results_folder, moved_input, output;
};
// The paths of one found file (with a free results folder).
BatchPaths batch_paths(const WString& folder, const WString& file) noexcept;

// The regular files directly in the folder whose names end with ".data", in
// listing order.
WStringArray list_batch_files(const WString& folder) noexcept;

// A file has settled when its last change (modification time, which every
// write and every size change moves) lies at least kBatchSettleMs before
// now; a file still being copied is left for a later scan. Times in ms
// since the epoch.
bool batch_file_settled(int64_t modified_ms, int64_t now_ms) noexcept;
// The file's modification time in ms since the epoch; false when it cannot
// be read.
bool file_modified_ms(const WString& path, int64_t& modified_ms) noexcept;

enum class BatchRunOutcome : uint8_t { not_started, no_results, results };
// Runs an inversion of data with its run folder inside results_folder and
// puts the results back into data.
using BatchRunner = std::function<BatchRunOutcome(ErtDataset& data, const WString& results_folder)>;
// Takes one status message (without time stamp).
using BatchStatus = std::function<void(WString message)>;

// One scan of the folder (ending with '/').
void process_batch_folder(const WString& folder, int64_t now_ms, const BatchRunner& run,
                          const BatchStatus& status) noexcept;
