#pragma once
// The run driver: one forward model, sensitivity or inversion of an ERT
// data set through the solver program, from the run folder to the results
// back in the data set; and run_processing_step, which adds the steps after
// a run (noise, make real, difference models, save, clean-up).
#include <cstdint>

#include "code/ert/run/run_folder.h"
#include "code/ert/run/run_results.h"
#include "core/wstring.h"

class DialogService;
class dv_GUIPanel_ErtRoot;
struct ErtDataset;
class wxWindow;

struct RunRequest {
  bool close_when_finished = false;
  // In: the folder the run folder is made in; out: the run folder (with '/').
  WString output_folder;
  uint64_t mode = forward_model;
  // The data set's parts (borrowed).
  RunSettings* configuration = nullptr;
  ElectrodeTable* electrodes = nullptr;
  QuadrupoleTable* quadrupoles = nullptr;
  SurfaceSet* topography = nullptr;
  MeshModel* mesh_model = nullptr;
  SolverWorkRecord* model_block = nullptr;
  ExtraColumns* model_extras = nullptr;
  // The root that owns them; null in batch processing (no "info.json").
  dv_GUIPanel_ErtRoot* project_root = nullptr;
  // The solver program; empty: "Brelith64" beside the running executable.
  WString solver_program;
  // The processor count the run's threads are sized from.
  int processors = 1;

  // Out: what became of the results.
  RunResultOutcome outcome = RunResultOutcome::unreadable;
  bool results_applied() const { return outcome == RunResultOutcome::applied; }

  // false when the solver program is missing or the run folder cannot be
  // made or used (nothing written, nothing changed); true otherwise, whether
  // or not results arrived (see outcome). dialogs: the progress window's
  // box and the notices of a run that brought nothing.
  bool run_solver(DialogService& dialogs);
};

// A request on every part of the root's data set, its output folder the
// root's working folder.
RunRequest run_request_for(dv_GUIPanel_ErtRoot& root, uint64_t mode);
// A request on every part of a dataset, without a project root (the run
// folder is made in output_folder), its threads sized from processors.
RunRequest run_request_for(ErtDataset& data, uint64_t mode, const WString& output_folder, int processors);

// The difference models of an inversion: the model list from the root's
// model views (their names, trimmed) and apply_difference_models on the
// project's mesh. Returns how many "_VAR" entities were written.
uint64_t apply_difference_step(dv_GUIPanel_ErtRoot& root);

// The run of a processing window: prepares the request, runs the solver,
// then for a run that brought results the noise and make-real steps
// (forward model) or the difference models (inversion); requests the
// root's update, closes window's frame (when given), offers to save the
// project and to clean up the run folder.
void run_processing_step(dv_GUIPanel_ErtRoot* root, uint64_t mode, wxWindow* window);

