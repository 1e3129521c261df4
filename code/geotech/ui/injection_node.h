#pragma once
// The injection node (type 81): one set of resin injection points of a job,
// drawn as bulbs (spheres whose radius grows with the injected kilograms)
// with a thin pipe from the top of each bulb up to the ground surface, and
// labelled with the kilograms. Its record arrives through the injection
// table or a saved scene ("pradel_injections"). A right click in the scene
// tree opens its tool at once.
//
// The VTK objects are recreated only when the number of points changes;
// otherwise an update moves and resizes only the points whose position,
// pipe height or bulb radius changed.
#include <cstdint>
#include <vector>

#include <vtkSmartPointer.h>

#include "code/geotech/injection_points.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class NodeTypeRegistry;
class vtkActor;
class vtkActor2D;
class vtkCellArray;
class vtkCylinderSource;
class vtkDoubleArray;
class vtkLabeledDataMapper;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyVertex;
class vtkSphereSource;
class vtkTransform;
class vtkTransformFilter;

class dv_GUIPanel_Inj : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Inj(wxWindow* parent_window);
  ~dv_GUIPanel_Inj() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void build_panel() override;
  void build_pipeline() override;
  void fill_context_menu(wxMenu& menu) override;
  void destroy_view() override;

  // The injection tool in a frame titled "Tools".
  void open_tools();

  InjectionPoints points;

  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Value meters_per_kg;
  dvt_Visible label_visible;
  dvt_Slider label_size;

  // Per point, index i for point i.
  std::vector<vtkSmartPointer<vtkSphereSource>> sphere_sources;
  std::vector<vtkSmartPointer<vtkPolyDataMapper>> sphere_mappers;
  std::vector<vtkSmartPointer<vtkActor>> sphere_actors;
  std::vector<vtkSmartPointer<vtkCylinderSource>> cylinder_sources;
  std::vector<vtkSmartPointer<vtkTransform>> cylinder_transforms;
  std::vector<vtkSmartPointer<vtkTransformFilter>> cylinder_filters;
  std::vector<vtkSmartPointer<vtkPolyDataMapper>> cylinder_mappers;
  std::vector<vtkSmartPointer<vtkActor>> cylinder_actors;
  // The labels: one poly-vertex cell over all points, the kilograms as
  // scalars.
  vtkSmartPointer<vtkPoints> label_points;
  vtkSmartPointer<vtkPolyVertex> label_vertex;
  vtkSmartPointer<vtkCellArray> label_cells;
  vtkSmartPointer<vtkDoubleArray> label_values;
  vtkSmartPointer<vtkPolyData> label_data;
  vtkSmartPointer<vtkLabeledDataMapper> label_mapper;
  vtkSmartPointer<vtkActor2D> label_actor;

  // What the last update did: whether it recreated the VTK objects and how
  // many points it moved or resized.
  bool last_update_rebuilt = false;
  uint64_t last_update_touched = 0;
  // The bulbs and pipes are listed in the renderer.
  bool bulbs_in_renderer = false;

 private:
  void rebuild_objects(uint64_t n);
};

// Registers the class for node type 81.
void register_injection_node(NodeTypeRegistry& node_types);
