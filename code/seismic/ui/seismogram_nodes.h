#pragma once
// The seismogram list (node type 45) and the seismogram plot (46) of a
// seismic project. The list's table assigns each entry a trace file of the
// project folder, a source and a receiver group through drop-down editors
// and loads the traces; the plot draws the traces of the row selected there,
// as wiggles at their receivers (3D, facing the camera) or side by side over
// the view (2D overlay).
#include <cstdint>
#include <vector>

#include <vtkSmartPointer.h>

#include "code/seismic/seismic_node_creators.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/change_stamp.h"

class NodeTypeRegistry;
class wxGrid;
class wxGridEvent;
class vtkActor2D;
class vtkDataSetMapper;
class vtkFollower;
class vtkLookupTable;
class vtkPolyData;
class vtkTransform;
class vtkTransformFilter;
class vtkUnstructuredGrid;


class dv_GUIPanel_SR_Seism : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_SR_Seism(wxWindow* parent_window);

  void build_panel() override;
  // Refreshes the table when the list or the project folder changed since
  // it was filled (a reloaded project shows its own rows).
  void update_view() override;

  // "Plot" of the tree menu.
  void fill_context_menu(wxMenu& menu) override;
  // The plot of the selected row: made the first time, redrawn with the
  // row selected now afterwards (one plot per list), then selected in the
  // tree so that its panel shows.
  void on_plot();

  void on_load_files();
  void fill_table();
  void on_seismogram_cell_changed(int row, int column);

  wxGrid* table = nullptr;
  uint32_t list_stamp = new_change_stamp();
  uint32_t folder_stamp = new_change_stamp();
};

class dv_GUIPanel_SR_SeismPlot : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_SR_SeismPlot(wxWindow* parent_window);

  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;

  void build_plot();

  dvt_Transparency transparency;
  dvt_Check plot_3d;
  dvt_Color colour;
  dvt_Combo direction;
  dvt_Combo area_mode;
  dvt_Slider time_scale;
  dvt_Slider amplitude;

  int64_t built_area_mode = -1;
  uint32_t stamp = new_change_stamp();
  vtkSmartPointer<vtkLookupTable> lookup;

  struct Trace3D {
    vtkSmartPointer<vtkUnstructuredGrid> grid;
    vtkSmartPointer<vtkTransform> transform;
    vtkSmartPointer<vtkTransformFilter> filter;
    vtkSmartPointer<vtkDataSetMapper> mapper;
    vtkSmartPointer<vtkFollower> actor;
  };
  struct Trace2D {
    vtkSmartPointer<vtkPolyData> data;
    vtkSmartPointer<vtkActor2D> actor;
  };
  std::vector<Trace3D> traces_3d;
  std::vector<Trace2D> traces_2d;

 private:
  bool node_visible() const;
  void remove_3d();
  void remove_2d();
  void place_traces();
  void show_actors(bool shown);
};

// Types 45 and 46.
void register_seismogram_nodes(NodeTypeRegistry& node_types);
