#pragma once
// dv_GUIPanel_SR_Obj: the base of every node that shows a set of points
// (ERT electrodes, seismic receivers and sources). The points belong to the
// project root; the derived class reads them for the node (the shown points
// only). The node draws a sphere marker per point (sized by the derived
// class where it differs), a vector-text label per point and one tube line per group, coloured with
// one colour or a palette by group, highlights the points the edit tools
// name, sizes the markers from the point spacing on request, and adds
// points picked on the project's grid.
//
// Every update rebuilds every per-point VTK object; the stamps decide only
// whether the point table is refilled and whether the markers are moved.
#include <array>
#include <cstdint>
#include <vector>

#include <vtkSmartPointer.h>

#include "code/ert/point_object_geometry.h"
#include "code/ert/point_palette.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/change_stamp.h"
#include "core/matrix.h"

class dv_GridPick;
class vtkActor;
class vtkAlgorithmOutput;
class vtkCellArray;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyVertex;
class vtkSphereSource;
class vtkTransform;
class vtkTransformFilter;
class vtkTubeFilter;
class vtkUnsignedCharArray;
class vtkVectorText;
class wxGrid;
class wxGridEvent;

class dv_GUIPanel_SR_Obj : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_SR_Obj(wxWindow* parent_window);
  ~dv_GUIPanel_SR_Obj() override;

  // Saves nothing: the empty key makes the saving walk pass the node by.
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  void build_panel() override;
  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;

  virtual void set_last_point(double x, double y, double z) = 0;
  virtual void on_table_cell_changed(wxGridEvent& event) = 0;
  virtual void mark_points_modified() = 0;
  virtual void delete_selected_points() = 0;
  virtual void move_selected_points_up() = 0;
  virtual void move_selected_points_down() = 0;
  virtual void fill_point_table() = 0;
  virtual void get_x_values(DoubleArray& out) = 0;
  virtual void get_y_values(DoubleArray& out) = 0;
  virtual void get_z_values(DoubleArray& out) = 0;
  virtual uint32_t get_data_tick() = 0;
  virtual void get_point_groups(Int64Array& out) = 0;
  virtual void get_point_labels(WStringArray& out) = 0;
  virtual void get_point_names(WStringArray& out) = 0;

  // The markers of every kind: one sphere per shown point at its position
  // (read once per sweep, from the first marker updated), as large as
  // marker_radius says.
  void resize_markers(uint64_t n);
  vtkAlgorithmOutput* create_marker_source(uint64_t i);
  void update_marker(uint64_t i);
  void update_marker_size(uint64_t i);
  // The "Size" slider's value unless a kind sizes its markers otherwise.
  virtual double marker_radius(uint64_t i);
  // The colour widget with the kind's colour, and the palette off.
  void setup_marker_colours(const wxColour& colour_default);

  void rebuild_point_geometry();
  // A derived panel lends the node a grid for its point table: typed cells
  // reach on_table_cell_changed, and the grid is filled at once.
  void set_point_grid(wxGrid* grid);
  // The rows selected in the point grid (none without a grid).
  Int64Array selected_point_rows() const;
  // Called by the grid pick with the picked position.
  void add_picked_point(const double point[3]);
  void on_view_palette();
  // The "View palette" button, in row.
  void add_palette_button(wxWindow* parent, wxSizer* row);

  Int64Matrix palette = default_point_palette();
  uint32_t marker_stamp = new_change_stamp();
  uint32_t table_stamp = new_change_stamp();
  bool point_table_editable = true;

  vtkSmartPointer<vtkPoints> line_points;
  std::vector<vtkSmartPointer<vtkPolyVertex>> polylines;
  vtkSmartPointer<vtkUnsignedCharArray> line_colours;
  vtkSmartPointer<vtkCellArray> line_cells;
  vtkSmartPointer<vtkPolyData> line_data;
  vtkSmartPointer<vtkTubeFilter> tube;
  vtkSmartPointer<vtkPolyDataMapper> line_mapper;
  vtkSmartPointer<vtkActor> line_actor;

  std::vector<vtkSmartPointer<vtkVectorText>> label_texts;
  std::vector<vtkSmartPointer<vtkTransform>> label_transforms;
  std::vector<vtkSmartPointer<vtkTransformFilter>> label_filters;
  std::vector<vtkSmartPointer<vtkPolyDataMapper>> label_mappers;
  std::vector<vtkSmartPointer<vtkActor>> label_actors;
  std::vector<vtkSmartPointer<vtkSphereSource>> markers;
  std::vector<vtkSmartPointer<vtkPolyDataMapper>> marker_mappers;
  std::vector<vtkSmartPointer<vtkActor>> marker_actors;

  Int64Array highlight;  // shown point indices; A, B, M, N for a quadrupole
  bool quadrupole_highlight = false;
  // Picks points on the project's grid node while "Pick" is on.
  vtkSmartPointer<dv_GridPick> grid_pick;

  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Check use_palette;
  dvt_Check show_marker;
  dvt_Check show_line;
  dvt_Combo label_mode;
  dvt_Combo plane;
  dvt_Slider angle;
  dvt_Check auto_size;
  dvt_Slider size;
  dvt_Check pick;
  dvt_Check snap;
  dvt_Value step;
  dvt_Value count;

  wxGrid* point_grid = nullptr;  // lent through set_point_grid; not owned

 protected:
  // Whether the node and every linked parent visibility are on.
  bool node_visible() const;
  PointColouring colouring(const Int64Array& groups) const;

 private:
  void read_marker_centres();
  bool marker_centre(uint64_t i, double centre[3]) const;
  DoubleArray centre_x, centre_y, centre_z;  // the shown points, read once per sweep
  void apply_colours(const Int64Array& groups);
  void apply_auto_size(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z);
  void place_labels(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z);
  void place_actors();
  // Attaches the grid pick to the project's grid node while "Pick" is on,
  // detaches it otherwise, and hands it the "Snap" value.
  void update_grid_pick();
};

// The rows every point object shows, for the kind Node whose panel goes
// on below them.
template <class Node>
void point_palette_button(Node& node, wxWindow* parent, wxSizer* row) {
  node.add_palette_button(parent, row);
}
template <class Node>
constexpr auto point_object_rows() {
  using P = PanelPart<Node>;
  using N = dv_GUIPanel_SR_Obj;
  return P::panel(P::row(P::template widget<&N::visible_widget>(),
                         P::template widget<&N::centre_button>(),
                         P::template widget<&N::transparency>()),
                  P::row(P::template widget<&N::colour>(),
                         P::template widget<&N::use_palette>(),
                         P::step(point_palette_button<Node>)),
                  P::row(P::template widget<&N::show_marker>(), P::template widget<&N::show_line>()),
                  P::row(P::template widget<&N::label_mode>(),
                         P::template widget<&N::plane>(),
                         P::template widget<&N::angle>()),
                  P::row(P::template widget<&N::size>(), P::template widget<&N::auto_size>()));
}
