#pragma once
// The windows of bringing ERT data into a project: the file summary box,
// the rototranslation dialogs and what they move in the scene, the offer of
// local coordinates, the z-surface warning, the two append commands of the
// ERT root's menu and the "Multi TX converter" merge. Every modal window goes through the dialog service; the
// arithmetic lives in the toolkit-free files beside this one.
#include <cstdint>

#include "code/ert/data_in/rototranslation.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

class BoxGUI;
class DialogService;
class dv_GUIPanel_ErtRoot;
class wxWindow;

// The history of accepted rototranslations and the last translation to
// local coordinates, kept for the run of the program.
inline constexpr SessionKey<RototranslationMemory> kRototranslationMemory{"ERT rototranslation memory"};

// The summary in a box captioned "Message" (OK, centred); changes nothing.
void show_data_summary(DialogService& dialogs, const RunSettings& settings, const ElectrodeTable& electrodes,
                       const QuadrupoleTable& quadrupoles, const SurfaceSet& topography, const MeshModel& mesh,
                       bool with_inversion_settings);
// The same for a root's project, without the inversion settings.
void show_data_summary(dv_GUIPanel_ErtRoot* root);

// "Append Electrodes and Data" and "Append Configuration" of the root's menu.
void append_electrodes_and_data(dv_GUIPanel_ErtRoot* root);
void append_configuration(dv_GUIPanel_ErtRoot* root);

// Registers what the root's menu, the run checks and the model tool call in
// the data-import code (ert_tool_openers.h): the two append entries, the
// rototranslation dialog, the project information and the data summary.
void register_ert_root_tools(ToolRegistry& tools);

// Asks for (or, silent, takes) a rototranslation and applies it to the data
// and to the scene nodes on them below parent. angle, x, y, z: in, the
// proposal; out, what was applied. false when a dialog was cancelled
// (nothing changed). Stamps are the caller's.
bool show_rototranslation_dialog(BoxGUI* parent, RunSettings& settings, ElectrodeTable& electrodes,
                                 SurfaceSet& topography, MeshModel& mesh, double& angle, double& x, double& y,
                                 double& z, bool topography_only, bool silent);

// The scene nodes on the data below parent follow the rototranslation: the
// graphic-objects node, section points, delimiter points, fence polylines
// and the images draped on the first topography layer.
void move_scene_nodes(BoxGUI* parent, const Rototranslation& r);

// "ERT Data Rototranslation" on the root's own data: the dialog (opened
// with angle), a project-log entry, new electrode, quadrupole, topography
// and mesh stamps and a refresh of the root.
void log_rototranslation(dv_GUIPanel_ErtRoot* root, double angle);

// While a dataset is loaded or appended: big coordinates are offered a move
// to local ones. apply_to_all (0 ask, 1 translate silently, 2 leave) is the
// caller's and is shared over the files of one operation; log_lines get the
// rototranslation entry when one was applied.
void offer_local_coordinates(BoxGUI* parent, RunSettings& settings, ElectrodeTable& electrodes,
                             SurfaceSet& topography, MeshModel& mesh, WStringArray& log_lines,
                             uint64_t& apply_to_all);

// Warns ("Message" box) about electrodes that share a position but not a
// terrain elevation.
void check_electrode_z_surface(DialogService& dialogs, const ElectrodeTable& electrodes);

// The "Multi TX converter": chosen ".rpp" files merged into one project
// file the user names; nothing is written with fewer than two files taken.
// ip_window: the program settings' "IrisIPWin" (iris_ip_window).
void run_multi_transmitter_merge(DialogService& dialogs, wxWindow* parent, uint64_t ip_window);
