#pragma once
// What the processing-step windows decide without the toolkit: the
// inversion type a project's trial pattern reads as and the patterns of the
// presets, the trial count of every planned iteration as text, the quadrupole
// IDs of a sensitivity run, the checks asked before a solver run (electrodes
// at one place, a starting model that is not homogeneous) and the working
// folder rules.
#include <cstdint>
#include <string_view>

#include "code/wxvtkpanel/settings/setting.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// The inversion types in the order of their combo items.
enum class InversionType : uint64_t { simple = 0, full = 1, balanced = 2, stabilized = 3, custom = 4 };
inline constexpr uint64_t kInversionTypeCount = 5;

// The type a project's inversion settings read as (first rule that holds).
InversionType recognise_inversion_type(bool simple_inversion, const Int64Array& pattern) noexcept;

// The pattern a fixed preset (every type but custom) stores for t planned
// iterations, and whether it marks the inversion simple. false for custom.
bool fixed_preset_pattern(InversionType type, uint64_t t, Int64Array& pattern, bool& simple) noexcept;

// A custom pattern from the numbers of its list (already inside 0..100):
// each taken as a whole number, fraction dropped.
Int64Array custom_trial_pattern(const DoubleArray& values) noexcept;

// The trial counts of the first t iterations, each followed by a blank.
WString trials_per_iteration_text(uint64_t t, const Int64Array& pattern, bool simple, bool simple_set) noexcept;

// The smallest and the largest quadrupole ID (both 0 without quadrupoles).
void quadrupole_id_bounds(const QuadrupoleTable& quadrupoles, uint64_t& smallest, uint64_t& largest) noexcept;

// The sensitivity run's quadrupoles as the page reads them: with
// all_quadrupoles, or when the list gives no positive whole number, the
// single 0 (every quadrupole) and "Abs" forced on; otherwise the list's
// numbers rounded, those above 0, first occurrences in list order, "Abs"
// forced on for two or more.
struct SensitivitySelection {
  Int64Array ids;
  bool abs_forced = true;
};
SensitivitySelection sensitivity_selection(const DoubleArray& values, bool all_quadrupoles) noexcept;

// Two electrodes of the table 0.001 m apart or closer.
bool electrodes_may_be_duplicated(const ElectrodeTable& electrodes) noexcept;

// A per-element model array that is neither empty nor one value throughout
// (all unset -1, all 0 or any other constant).
bool model_values_vary(const DoubleArray& values) noexcept;

// The starting models an inversion would start from are not homogeneous:
// resistivity when it is inverted, IP when it is modelled and inverted.
bool starting_model_not_homogeneous(const RunSettings& settings, const MeshModel& mesh) noexcept;

// The cores slider's maximum: the processor count, or 100 when the system
// reports none.
uint64_t cores_slider_maximum(int processor_count) noexcept;
// "Max Value ( N )" with the count as reported.
WString all_cores_label(std::u16string_view max_value_text, int processor_count) noexcept;

// Why a chosen output folder cannot be taken: the solver's script reader
// takes ' and " as quotes, a control character breaks its lines, and its
// one-byte form carries no character above 255.
enum class OutputFolderProblem { none, quote, control, wide };
OutputFolderProblem output_folder_problem(const WString& path) noexcept;
// The refusal of such a folder, naming the first character of path the run
// cannot carry ("Please avoid the character ' in the path used"; one that
// does not print as "U+0009"); empty when path has none.
WString output_folder_refusal(const WString& path) noexcept;
// The folder as it is kept: normalised, ending with '/'.
WString working_folder_text(const WString& chosen) noexcept;
// The working folder the forward-solver pages remember, as
// working_folder_text gives it.
inline constexpr ProgramSetting<WString> setting_temp_data_folder_ert{u"TempDataFolderERT", u"ERT processing"};
// The working folder a forward-solver page starts with: the remembered one
// when it holds text, else "ERT/" in the program's data folder.
WString initial_working_folder(const WString& remembered, const WString& data_folder) noexcept;
// The folder "Choose Output Folder" opens in: the root's working folder, else
// the remembered one, else the project file's folder, the first that exists
// (a chooser given a missing folder opens in no folder at all); empty when
// none does.
WString output_folder_start(const WString& working_folder, const WString& remembered,
                            const WString& project_path) noexcept;

// The six boundary codes from the five combos: the sixth kept from current,
// 2 when current holds fewer than six values.
Int64Array boundary_conditions_from(const uint64_t selections[5], const Int64Array& current) noexcept;
