#pragma once
// The data of a job's next ERT stage, prepared without a window: the first
// ERT project's configuration, electrodes, topography and mesh without its
// measurements, the model turned into a reference column ("_REF", the
// reciprocal of each model value) and a zero variation column ("_VAR"), and
// the model values reset to the first background resistivity.
#include "code/ert/ert_dataset.h"
#include "code/ert/ert_project_data.h"
#include "core/wstring.h"

// The fixed names of the stage: the source path of its data and the root's
// name before the count of earlier ERT projects.
inline constexpr char16_t intermediate_source_path[] = u"C:\\";
inline constexpr char16_t intermediate_ert_name[] = u"ERT Intermedio ";
inline constexpr char16_t first_ert_name[] = u"ERT Bianco";
inline constexpr char16_t reference_suffix[] = u"_REF";
inline constexpr char16_t variation_suffix[] = u"_VAR";

// Fills out (a fresh data set) for the next stage. source is the job's
// first ERT project, null when it has none (out then holds only the source
// path). model_name is the current language's "Resistivity Model". With a
// mesh of three non-zero axis counts, the copied entity table and names are
// replaced by the two columns "<model_name>_REF" and "<model_name>_VAR",
// the blanks of model_name written '_' as in every entity name;
// the model values become 1 / the first background resistivity when that
// value is finite and not 0, else they stay as copied. false when memory
// ran out (reported; the part concerned is empty).
bool prepare_intermediate_dataset(ErtDataset& out, const ErtProjectData* source, const WString& model_name) noexcept;

// "ERT Intermedio " followed by the number of ERT projects before it.
WString intermediate_ert_root_name(uint64_t earlier_roots) noexcept;
