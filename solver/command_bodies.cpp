// Wiring of every command to its body. Commands whose body is not built yet
// end in not_available(); wiring one means replacing that call with the
// body's call.
#include "solver/command_bodies.h"

#include "core/progress_report.h"
#include "ert/exchange/electrode_file.h"
#include "ert/exchange/export_dispatch.h"
#include "ert/exchange/import_pipeline.h"
#include "ert/mesh/mesh_file_reader.h"
#include "ert/mesh/mesh_file_writer.h"
#include "ert/mesh/mesh_generation.h"
#include "ert/mesh/mesh_oversampling.h"
#include "ert/project/project_loading.h"
#include "ert/project/project_writer.h"
#include "ert/sequence/sequence_file.h"
#include "ert/sequence/sequence_generation.h"
#include "ert/project/settings_mask.h"
#include "ert/sequence/spatial_filter.h"
#include "ert/editing/settings_updaters.h"
#include "solver/command_support.h"
#include "solver/forward_model.h"
#include "solver/inversion_run.h"
#include "solver/program_records.h"
#include "solver/sensitivity.h"

// Works without a progress node and without any program record: the three paths go straight on,
// and the result of that call is the result of the body.
bool set_message_paths_body(const WString& log_path, const WString& progress_path, const WString& abort_path) noexcept {
  return set_message_paths(log_path, progress_path, abort_path);
}

bool load_electrodes_body(ProgressNode& node, const WString& path) noexcept {
  return load_electrodes(node, program_electrodes(), path);
}

bool generate_sequence_body(ProgressNode& node, const SequenceParameters& parameters) noexcept {
  return generate_sequence(node, parameters, program_electrodes(), program_quadrupoles(), program_solver_work());
}

// The solver work record goes along because the filter drops quadrupoles and then clears the
// calculated groups kept there, which would otherwise belong to the old table. The settings supply
// the axis weights of the distances. A tolerance of 25 gives a factor of 1.25, so with a local
// mean of 100 a quadrupole stays when its apparent resistivity lies between 80 and 125.
bool spatial_filter_sequence_body(ProgressNode& node, double tolerance_percent, double search_radius) noexcept {
  return filter_sequence_by_distance(node, tolerance_percent, search_radius, program_settings(), program_electrodes(),
                                     program_quadrupoles(), program_solver_work());
}

bool save_sequence_body(ProgressNode& node, const WString& path, uint64_t format_index) noexcept {
  return save_sequence_file(node, path, program_settings(), program_electrodes(), program_quadrupoles(), format_index);
}

// Loading is given both work records besides the project's tables, surfaces and mesh, so results
// can be read back together with the data they belong to.
bool load_configuration_body(ProgressNode& node, const WString& path) noexcept {
  return load_configuration(node, path, program_settings(), program_electrodes(), program_quadrupoles(),
                            program_surfaces(), program_mesh(), program_solver_work(), program_inversion_work());
}

// Just the value 1 turns into true; 0, 2 and larger numbers all give false. The two work records
// that loading receives are not handed over here.
bool save_configuration_body(ProgressNode& node, const WString& path, uint64_t version_flag) noexcept {
  return save_configuration(node, path, version_flag == 1, program_settings(), program_electrodes(),
                            program_quadrupoles(), program_surfaces(), program_mesh());
}

bool load_mesh_body(ProgressNode& node, const WString& path) noexcept {
  return load_mesh_file(node, path, program_settings(), program_electrodes(), program_quadrupoles(), program_mesh());
}

// The format code is range-checked before it is narrowed: a plain cast of 4294967296 to int32_t
// would give 0 and pass for a valid format, whereas here it becomes -1, as does 3.
bool save_mesh_body(ProgressNode& node, const WString& path, uint64_t extent_flag, uint64_t format_code,
                    const WStringArray& content_words) noexcept {
  // Any format code but 0 is refused by the writer.
  const int32_t format = format_code <= 2 ? static_cast<int32_t>(format_code) : -1;
  // The extent is reduced to one question, foreground or not, so a flag other than 1 counts as the
  // full extent.
  return write_mesh_file(node, path, program_settings(), program_mesh(), program_electrodes(), program_quadrupoles(),
                         extent_flag == kMeshExtentForeground, format, content_words);
}

bool generate_mesh_body(ProgressNode& node) noexcept {
  return build_mesh(node, program_settings(), program_surfaces(), program_electrodes(), program_mesh());
}

// The mesh is the sole record handed over. The factors go on in the order given, with no range
// check at this level.
bool oversample_mesh_body(ProgressNode& node, uint64_t factor1, uint64_t factor2, uint64_t factor3) noexcept {
  return oversample_mesh(node, factor1, factor2, factor3, program_mesh());
}

bool run_forward_model_body(ProgressNode& node) noexcept {
  RunSettings& settings = program_settings();
  MeshModel& mesh = program_mesh();
  // The skip switch is passed on its own although the settings go along too, and the model values
  // are the mesh's own conductivity and chargeability, so the run uses whatever the program's mesh
  // holds at this moment.
  return run_forward_model(node, settings.skip_tx_electrodes_with_no_rx, false, settings, program_surfaces(),
                           program_electrodes(), program_quadrupoles(), mesh, program_solver_work(),
                           mesh.conductivity, mesh.chargeability);
}

bool run_inversion_body(ProgressNode& node) noexcept {
  // The initializer is positional: the records must stand in the order of the members of
  // InversionRecords. The last member is left null.
  InversionRecords records{program_settings(), program_surfaces(), program_electrodes(), program_quadrupoles(),
                           program_mesh(),     program_solver_work(), program_inversion_work(), nullptr};
  // The bundle lives in this stack frame, so a pointer or reference to it must not be kept after
  // the run returns.
  return run_inversion(node, records);
}

bool generate_sensitivity_body(ProgressNode& node, const SensitivityOptions& options) noexcept {
  return generate_sensitivity_command(node, options, program_settings(), program_surfaces(), program_electrodes(),
                                      program_quadrupoles(), program_mesh());
}

bool update_settings_body(ProgressNode& node, uint64_t type_code) noexcept {
  return update_settings_command(node, type_code, program_settings(), program_electrodes(), program_quadrupoles(),
                                 program_derived_data());
}

bool save_dialog_mask_body(ProgressNode& node, uint64_t type_code, const WString& path) noexcept {
  // These are the same four records that update_settings_body hands over, here bundled in the
  // order of the struct's members.
  const SettingsMaskRecords records{program_settings(), program_electrodes(), program_quadrupoles(),
                                    program_derived_data()};
  return write_settings_mask(node, type_code, path, records);
}

bool import_body(ProgressNode& node, const ImportRequest& request) noexcept {
  return import_dataset(node, request, program_settings(), program_electrodes(), program_quadrupoles());
}

// Export is given the same five records as saving a project; the work records stay out of it.
bool export_body(ProgressNode& node, const ExportRequest& request) noexcept {
  return export_entity(node, request, program_settings(), program_electrodes(), program_quadrupoles(),
                       program_surfaces(), program_mesh());
}
