#pragma once
// The run folder through which the desktop program hands one forward model,
// sensitivity or inversion to the solver: its name, the sensitivity options
// "info.json", the command script "Script.txt", the project file
// "Input.data", and the solver program with its argument vector.
#include <cstdint>
#include <ctime>
#include <string_view>

#include "code/ert/run_options.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

enum RunMode : uint64_t { forward_model = 0, sensitivity = 1, inversion = 2 };

// "_FWM", "_SENS", "_INV"; empty for any other mode.
std::u16string_view run_folder_suffix(uint64_t mode) noexcept;

// The local time as "%Y%m%d_%H%M%S", then the mode suffix.
WString run_folder_name(const std::tm& local, uint64_t mode) noexcept;

// Why a folder cannot carry a run: the solver's script reader takes ' and "
// as quotes, and a control character breaks its lines.
enum class RunPathProblem { none, quote, control };
RunPathProblem run_folder_path_problem(const WString& path) noexcept;

using PathExistsTest = bool (*)(const WString& path) noexcept;

// The run folder path under output_folder (normalised, '/' added when
// missing) for a run started at time (seconds): named from that second, or
// from the next second whose folder does not exist yet, so two runs of one
// mode never share a folder. Ends with '/'. Empty when 1000 seconds in a row
// are taken or memory runs out.
WString free_run_folder(const WString& output_folder, std::time_t time, uint64_t mode,
                        PathExistsTest exists) noexcept;

// "info.json": the five members in order, CR LF line ends, no line end after
// the closing brace.
WString sensitivity_info_json(const SensitivityOptions& options) noexcept;

// The four CR LF lines of "Script.txt" for a run folder (ending with '/').
WString run_script_text(const WString& folder, uint64_t mode) noexcept;

// The script's one-byte form carries characters up to 255; the solver reads
// it as UTF-8 when its bytes happen to be valid UTF-8. A text that the
// one-byte form would not carry faithfully is written as UTF-16LE with its
// byte-order mark, which the solver's script reader takes as well.
bool run_script_needs_utf16(const WString& text) noexcept;
// Writes the script in the form above. false when it cannot be written.
bool write_run_script(const WString& text, const WString& path) noexcept;

// The solver program: chosen when it is not empty (the program's paths name
// it; tests name a stand-in), else "Brelith64" in the folder of the running
// executable.
WString solver_program_path(const WString& executable_path, const WString& chosen) noexcept;

// The argument vector of a run: program, RUNSCRIPT, the script path; and
// the same as one line for display, the two paths in double quotes.
WStringArray solver_arguments(const WString& program, const WString& script_path) noexcept;
WString solver_command_line(const WString& program, const WString& script_path) noexcept;

// What the run folder is written from (the project's borrowed parts; the
// writer may fill the electrodes' remote poles and the mesh's names).
struct RunInputs {
  const RunSettings& settings;
  ElectrodeTable& electrodes;
  const QuadrupoleTable& quadrupoles;
  const SurfaceSet& topography;
  MeshModel& mesh;
  const SensitivityOptions* sensitivity;  // null: no "info.json" (a run without project root)
};

// The copy of the settings that "Input.data" is written from: pc_num_core 0
// becomes the processor count (at least 1) with its set flag on.
bool run_settings_copy(RunSettings& copy, const RunSettings& settings, int processors) noexcept;

enum class RunFolderWrite { ok, input_failed, info_failed, script_failed };
// Writes "Input.data" (from run_settings_copy), "info.json" (when options
// are given) and "Script.txt" into folder, stopping at the first failure.
RunFolderWrite write_run_folder(const WString& folder, uint64_t mode, const RunInputs& inputs,
                                int processors) noexcept;
