#pragma once
// The bodies that the commands call once their parameters are read and
// checked: one function per command, all defined in command_bodies.cpp.
// They are the only callers of the program's records (program_records.h):
// each hands the records its command works on to the library.
// A body reports its own failures and returns false; the interpreter then
// prints nothing further. A command whose body is not part of this build yet
// says so with one ERR line and fails.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/exchange/import_export_request.h"
#include "ert/sequence/sequence_parameters.h"
#include "solver/sensitivity_options.h"

// Mesh extent of SAVEMESH.
inline constexpr uint64_t kMeshExtentFull = 0;
inline constexpr uint64_t kMeshExtentForeground = 1;

bool set_message_paths_body(const WString& log_path, const WString& progress_path, const WString& abort_path) noexcept;
bool load_electrodes_body(ProgressNode& node, const WString& path) noexcept;
bool generate_sequence_body(ProgressNode& node, const SequenceParameters& parameters) noexcept;
bool spatial_filter_sequence_body(ProgressNode& node, double tolerance_percent, double search_radius) noexcept;
bool save_sequence_body(ProgressNode& node, const WString& path, uint64_t format_index) noexcept;
bool load_configuration_body(ProgressNode& node, const WString& path) noexcept;
// version_flag 1 writes the file version of V1, 0 the program's version.
bool save_configuration_body(ProgressNode& node, const WString& path, uint64_t version_flag) noexcept;
bool load_mesh_body(ProgressNode& node, const WString& path) noexcept;
// format_code 0 VWER, 1 EVS, 2 PLY; content words from BIN TXT TXT2 RES IP BOUNDS.
bool save_mesh_body(ProgressNode& node, const WString& path, uint64_t extent_flag, uint64_t format_code,
                    const WStringArray& content_words) noexcept;
bool generate_mesh_body(ProgressNode& node) noexcept;
bool oversample_mesh_body(ProgressNode& node, uint64_t factor1, uint64_t factor2, uint64_t factor3) noexcept;
bool run_forward_model_body(ProgressNode& node) noexcept;
bool run_inversion_body(ProgressNode& node) noexcept;
bool generate_sensitivity_body(ProgressNode& node, const SensitivityOptions& options) noexcept;
// type_code 1 MESH, 2 MODEL, 3 FORWARDMODEL, 4 INVERSION, 5 SENSITIVITY.
bool update_settings_body(ProgressNode& node, uint64_t type_code) noexcept;
bool save_dialog_mask_body(ProgressNode& node, uint64_t type_code, const WString& path) noexcept;
bool import_body(ProgressNode& node, const ImportRequest& request) noexcept;
bool export_body(ProgressNode& node, const ExportRequest& request) noexcept;
