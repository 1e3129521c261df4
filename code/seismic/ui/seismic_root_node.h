#pragma once
// The seismic project root (node type 40): owns one seismic survey as
// separate parts, each with its change stamp, that every node below it
// reads and changes in place (found on each use with find_seismic_root;
// none keeps a copy). Its panel offers "Set Path", "Save" and "Compute
// Difference"; it creates the receivers, sources, seismograms, topography
// and mesh-and-model nodes in build_panel, before the data arrive, and they
// pick the data up by the stamps. It writes no record into scene
// documents: the survey is stored only as its project file.
//
// The settings carry a stamp too: taken whenever the root replaces or
// changes them itself (a new project's data, mesh generation), so that the
// settings forms built before take them over (settings_forms.h).
#include <cstdint>

#include "code/ert/ui/topography_nodes.h"
#include "code/seismic/seismic_node_creators.h"
#include "code/seismic/ui/seismic_launchers.h"
#include "code/seismic/engine/seismic_project.h"
#include "code/view3d/ui/project_root.h"
#include "core/change_stamp.h"

class NodeTypeRegistry;

class dv_GUIPanel_SeismicRoot : public dv_GUIPanel_RootTemplate, public TopographyLayerOwner {
 public:
  explicit dv_GUIPanel_SeismicRoot(wxWindow* parent_window);
  ~dv_GUIPanel_SeismicRoot() override;

  // data: null or a SeismicProject the caller keeps; the root copies it.
  void set_source_data(void* data) override;
  void build_panel() override;

  // Writes the project file; on success path goes first in "RecentSEISM".
  // A failed write shows the error and leaves the recent list alone.
  bool save_project_file(WString path) override;
  void get_grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) override;
  uint64_t get_grid_point_index(uint64_t i, uint64_t j, uint64_t k) override;
  void get_grid_point(uint64_t index, double& x, double& y, double& z) override;
  uint32_t grid_data_stamp() const override { return model_stamp; }
  // The project file keeps every part.
  uint32_t saved_parts_stamp() const override;

  SurfaceSet& topography_layers() override { return topography; }
  uint32_t topography_stamp() override { return topography_change_stamp; }

  // "Save As...", "Arrival Times", and with the beta features the two
  // folder tools.
  void fill_context_menu(wxMenu& menu) override;
  // "Arrival Times": selects the arrival-time settings node (under "Mesh and
  // Model"), whose panel holds the forward-model and inversion buttons.
  void on_show_arrival_times();
  // "Beta Convert to SEG2": every seismogram file of a chosen folder as
  // SEG-2 in its subfolder "ToSeg2".
  void on_convert_to_seg2();
  // "Beta Filter And Stack": the repeated shots of a chosen folder summed
  // and band-pass filtered between the "Min" and "Max" entered.
  void on_filter_and_stack();

  // "Compute Difference": the model of a chosen project file becomes the
  // reference of percentage differences (seismic_model_view.h).
  void on_compute_difference();

  // The three long computations (seismic_launchers.cpp): each returns when
  // its run has ended.
  void RunArrivalTime_ForwModel();
  void RunArrivalTime_Inversion();
  void RunFullWaveformInversion();

  // How the runs start their worker and how often they look at it; tests
  // shorten the poll or refuse the start.
  SeismicRunOptions run_options;
  // Called while the surface-wave inversion's dispersion window is open;
  // tests look at the window and close it themselves.
  ImageWindowWatcher dispersion_window_watcher;
  // The thread count of the last surface-wave run (for tests and the log).
  uint64_t last_surface_wave_threads = 0;

  // The survey's parts; public for the nodes below.
  SeismicSettings settings;
  SeismicPointSet sources;
  SeismicPointSet receivers;
  SeismogramList seismograms;
  ArrivalTimeTable arrival_times;
  SurfaceSet topography;
  SeismicGrid model;

  uint32_t settings_stamp = new_change_stamp();
  uint32_t sources_stamp = new_change_stamp();
  uint32_t receivers_stamp = new_change_stamp();
  uint32_t seismograms_stamp = new_change_stamp();
  uint32_t arrival_time_stamp = new_change_stamp();
  uint32_t topography_change_stamp = new_change_stamp();
  uint32_t model_stamp = new_change_stamp();
};

// The seismic root at or above node; null when there is none.
dv_GUIPanel_SeismicRoot* find_seismic_root(BoxGUI* node);

// The Home node's "Load" for seismic data: reads the project file into a
// project of its own and, only when that succeeded, creates the root with it
// under parent_item and puts the path first in "RecentSEISM". A file that
// does not load creates nothing (the reader reports why). Null then.
dv_GUIPanel_SeismicRoot* load_seismic_project_node(wxWindow* parent_window, wxMyTreeCtrl* tree,
                                                   vtkRenderer* renderer, wxTreeItemId parent_item,
                                                   const WString& path);
// The Home node's "New": an empty project in the default folder.
dv_GUIPanel_SeismicRoot* create_seismic_project_node(wxWindow* parent_window, wxMyTreeCtrl* tree,
                                                     vtkRenderer* renderer, wxTreeItemId parent_item);

void register_seismic_root_node(NodeTypeRegistry& node_types);
