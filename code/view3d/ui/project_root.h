#pragma once
// dv_GUIPanel_RootTemplate: the base of every project root (ERT, seismic).
// It keeps the project file path with its folder chooser, the "Save As..."
// entry that writes the project through the class's own writer, the type
// tag by which the project's nodes find their root, a standard panel
// (visibility, centre button, name, placement) and a point grid of the
// project's model cells, shown by a Grid child node (created hidden) and
// rebuilt whenever the project's change stamp is newer than the grid's.
// It knows whether the project changed since it was loaded or saved: the
// project classes give the newest stamp of what their file keeps.
//
// Project classes give the grid size and points; a size whose point count
// overflows, or whose points cannot be allocated, gives an empty grid.
#include <cstdint>

#include <vtkSmartPointer.h>

#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/change_stamp.h"

class vtkPoints;
class vtkStructuredGrid;
class wxTextCtrl;

class dv_GUIPanel_RootTemplate : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_RootTemplate(wxWindow* parent_window);
  ~dv_GUIPanel_RootTemplate() override;

  // The project class's writer; the base writes nothing.
  virtual bool save_project_file(WString /*path*/) { return true; }
  virtual void get_grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) = 0;
  virtual uint64_t get_grid_point_index(uint64_t i, uint64_t j, uint64_t k) = 0;
  virtual void get_grid_point(uint64_t index, double& x, double& y, double& z) = 0;
  // The stamp of the data the grid is built from; projects that keep a
  // model stamp of their own return it.
  virtual uint32_t grid_data_stamp() const { return change_stamp; }
  // The newest stamp of the parts the project file keeps; the base keeps
  // none.
  virtual uint32_t saved_parts_stamp() const { return saved_stamp; }
  // true when those parts changed after the project was loaded or saved.
  bool changed_since_saved() const { return stamp_is_newer(saved_parts_stamp(), saved_stamp); }
  // The project as it is now is the one its file holds (after a load or a
  // save).
  void mark_saved() { take_change_stamp(saved_stamp); }

  void update_view() override;
  void build_panel() override;
  void build_pipeline() override;
  // The Grid child removes its own props.
  void destroy_view() override {}
  void fill_context_menu(wxMenu& menu) override;

  // Rebuilds the grid when the project changed after it was built.
  void rebuild_grid_points();
  // The folder button of project panels: the project file moves into the
  // chosen folder under its old name.
  void choose_output_folder();
  // Save as: the file dialog (starting at path when given), then the
  // project's writer under a busy notice; true when the project was saved.
  bool save_data_file(WString path);

  WString project_path;
  wxTextCtrl* folder_text = nullptr;  // shown by project classes that have one
  dv_GUIPanel* grid_node = nullptr;
  vtkSmartPointer<vtkPoints> grid_points;
  vtkSmartPointer<vtkStructuredGrid> grid;
  uint32_t grid_stamp = 0;
  dvt_Btn_CentreThis centre_button;
  uint32_t saved_stamp = new_change_stamp();

 private:
  void build_grid();
};

// The folder a new project starts in: the user's home folder.
WString default_project_folder();
// The project path after a folder was chosen: the folder (a '/' added when
// missing) followed by the old path's file name.
WString project_path_in_folder(const WString& folder, const WString& old_path);
