#pragma once
// Labels and primitive solids placed in the scene (node types 31 to 37),
// usually inside a Graphic Objects folder, with their shared record
// ("basicshapes": type, name, visible, transparency, colour, placement;
// common_properties.h).
// The solids draw a VTK source through a follower with the full transform;
// the label is vector text that faces the camera, takes only the
// translation and keeps its size in the record's three scale numbers.
#include <vtkSmartPointer.h>

#include <string>

#include "code/objects/ui/common_properties.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/json.h"

class NodeTypeRegistry;
class dvt_EditName;
class wxMenu;
class wxSizer;
class dvt_PosRotScal;
class dvt_Visible;
class vtkAlgorithm;
class vtkFollower;
class vtkPolyDataMapper;
class vtkVectorText;

class dvp_Shape : public dv_GUIPanel {
 public:
  dvp_Shape(wxWindow* parent_window, const char16_t* type_text);
  ~dvp_Shape() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;
  void fill_context_menu(wxMenu& menu) override;

  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Color colour;
  vtkSmartPointer<vtkAlgorithm> source;  // the shape's VTK source
  vtkSmartPointer<vtkAlgorithm> output;  // what the mapper reads (the source or its filter)
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkFollower> actor;
  bool is_new = true;  // the first panel build centres the shape on the visible scene
  WString type_text;

 protected:
  // The source, and the filter after it when there is one.
  virtual void make_source() = 0;
  // Called after the placement: the label's text and size.
  virtual void show_extras() {}
  virtual bool is_label() const { return false; }
};

class dvp_Label : public dvp_Shape {
 public:
  explicit dvp_Label(wxWindow* parent_window);
  void define_properties() override;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void build_panel() override;

  dvt_Slider size;

  // The name as narrow text for the vector text.
  std::string label_text() const;

 protected:
  void make_source() override;
  void show_extras() override;
  bool is_label() const override { return true; }
};

class dvp_Plane : public dvp_Shape {
 public:
  explicit dvp_Plane(wxWindow* parent_window);

 protected:
  void make_source() override;
};

class dvp_Cube : public dvp_Shape {
 public:
  explicit dvp_Cube(wxWindow* parent_window);

 protected:
  void make_source() override;
};

class dvp_Sphere : public dvp_Shape {
 public:
  explicit dvp_Sphere(wxWindow* parent_window);

 protected:
  void make_source() override;
};

class dvp_Cylinder : public dvp_Shape {
 public:
  explicit dvp_Cylinder(wxWindow* parent_window);

 protected:
  void make_source() override;
};

class dvp_Cone : public dvp_Shape {
 public:
  explicit dvp_Cone(wxWindow* parent_window);

 protected:
  void make_source() override;
};

class dvp_Pyramid : public dvp_Shape {
 public:
  explicit dvp_Pyramid(wxWindow* parent_window);

 protected:
  void make_source() override;
};

// Registers types 31 to 37.
void register_shape_nodes(NodeTypeRegistry& node_types);
