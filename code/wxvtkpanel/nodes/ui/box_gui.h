#pragma once
// The base classes of every scene node, tool panel and property widget, and
// the update cycle that keeps the 3D view in step with the widgets.
//
// BoxGUI is a panel with a node hierarchy of its own (parent, children),
// type tags, its place in the scene tree, the scene's renderer (borrowed),
// three standing widgets (visibility, placement, name; owned), the props it
// put into the renderer, and a one-shot update timer. Event handlers never
// touch VTK objects: they call request_update, which raises the flags and
// restarts the 100 ms timer; the timer's walk (update_tree) runs update_view
// on the node and every node below it and renders once at its end.
//
// dv_GUIPanel is the base of every scene node: its life-cycle steps run in
// attach_node (properties, pipeline, panel) and create_scene_node (source
// data); delete_node removes a deletable node with its descendants.
#include <cstdint>

#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include "code/wxvtkpanel/scene/scene_record_node.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

class vtkRenderer;
class vtkProp;
class vtkImageActor;
class wxMenu;
class wxMyTreeCtrl;
class dvt_Visible;
class dvt_PosRotScal;
class dvt_EditName;
class dv_GUIPanel;

inline constexpr int kUpdateDelayMs = 100;
// Timers send their events to their owner panel under these ids (distinct
// per owner only): bind the aux timer with Bind(wxEVT_TIMER, ..., kAuxTimerId).
inline constexpr int kUpdateTimerId = 1;
inline constexpr int kAuxTimerId = 2;
inline constexpr int kHoverShowTimerId = 3;
inline constexpr int kHoverHideTimerId = 4;

class BoxGUI : public wxPanel, public SceneRecordNode {
 public:
  // Nodes and tool panels: a panel child of parent_window with the three
  // standing widgets.
  explicit BoxGUI(wxWindow* parent_window);
  // Property widgets: no window, no standing widgets, timers not bound.
  BoxGUI();
  ~BoxGUI() override;

  // Refresh of the node's VTK objects from its widgets; the default does
  // nothing.
  virtual void update_view() {}

  // Hierarchy.
  // Appended, or placed before the other children when first is set.
  void add_child(BoxGUI* child, bool first = false);
  void remove_child(BoxGUI* child);

  // Type tags (exact comparison).
  void add_type_tag(WString tag);
  bool has_type_tag(const WString& tag) const;
  DynArray<BoxGUI*> find_children_with_tag(const WString& tag) const;
  // Depth first; a tagged node is listed and not searched further.
  DynArray<BoxGUI*> find_descendants_with_tag(const WString& tag) const;

  // Walks up the parent links.
  BoxGUI* find_tree_ancestor() const;  // strictly above, shown in the tree
  wxMyTreeCtrl* find_tree() const;
  // The window the node's tool windows belong to: the main window, which
  // holds the scene tree the node (or the nearest node above it) is shown
  // in; outside a tree, the window that holds the panel of the topmost node
  // above it (its own without one). Null when that panel is in none.
  wxWindow* find_main_window();
  wxTreeItemId find_tree_item() const;
  vtkRenderer* find_renderer() const;

  // Props: added to and removed from the node's renderer (its own, else the
  // nearest one above); a prop is listed at most once.
  void add_actor(vtkProp* prop);
  void add_actor_2d(vtkProp* prop);
  void add_image_actor(vtkImageActor* prop);
  void remove_actor(vtkProp* prop);
  void remove_actor_2d(vtkProp* prop);
  void remove_image_actor(vtkImageActor* prop);
  // Union of the 3D and image props of the node and its subtree; false and
  // six zeros when none contributes.
  bool get_bounds(double bounds[6]);
  void zoom_to_node();

  // Update cycle.
  void request_update(bool raise_busy, bool raise_reset_camera);
  void update_tree();

  // The standing widgets' members in a node record ("visible", "name",
  // "rototranslation"), for node classes that save them.
  bool save_standing_widgets(JsonValue& record);
  void load_standing_widgets(JsonValue& record);

  // SceneRecordNode walk.
  uint64_t record_child_count() const override { return children.count; }
  SceneRecordNode* record_child(uint64_t index) const override { return children.data[index]; }
  bool shown_in_tree() const override { return tree != nullptr; }

  BoxGUI* parent = nullptr;  // not owned
  DynArray<BoxGUI*> children;  // not owned; null entries skipped
  WStringArray type_tags;
  wxMyTreeCtrl* tree = nullptr;
  wxTreeItemId tree_item;
  vtkRenderer* renderer = nullptr;  // borrowed
  dvt_Visible* visible_widget = nullptr;
  dvt_PosRotScal* transform_widget = nullptr;
  dvt_EditName* name_widget = nullptr;
  DynArray<vtkProp*> actors_3d;
  DynArray<vtkProp*> actors_2d;
  DynArray<vtkImageActor*> image_actors;
  uint8_t busy = 0;
  uint8_t reset_camera = 0;
  wxTimer update_timer;
  wxTimer aux_timer;
  uint32_t change_stamp = 0;

 private:
  void on_update_timer(wxTimerEvent&);
  void colour_tree_item();
};

class dv_GUIPanel_Base : public BoxGUI {
 public:
  using BoxGUI::BoxGUI;
};

class dv_GUIPanel : public dv_GUIPanel_Base {
 public:
  explicit dv_GUIPanel(wxWindow* parent_window);

  virtual void set_source_data(void* /*data*/) {}
  virtual void define_properties() {}
  virtual void build_panel() {}
  virtual void build_pipeline() {}
  // Takes every listed prop out of the renderer.
  virtual void destroy_view();
  virtual void fill_context_menu(wxMenu& /*menu*/) {}

  uint8_t deletable = 0;  // set only by create_scene_node
};

// The node itself when it carries the tag, else the first node up the
// parent links that does; null when none. How tools find their project root.
BoxGUI* find_ancestor_with_tag(BoxGUI* node, const WString& tag);

// The second half of node creation: links, widgets chained to the nearest
// shown ancestor's, properties, pipeline (with a renderer), hidden panel and
// the first update (with a renderer).
void attach_node(dv_GUIPanel* node, BoxGUI* parent, wxMyTreeCtrl* tree, wxTreeItemId item, vtkRenderer* renderer);

// The delete command of a deletable node: its descendants first, then the
// node; the parent's item is selected so the main window shows its panel.
void delete_node(dv_GUIPanel* node);

