/*
 * Implements the nodes of the scene tree: panels that are linked to a parent and children, hold
 * the VTK props they show and carry widgets for visibility, name and transform. Tree, renderer,
 * tree item and program services are found by walking up the parent links, so a node without its
 * own uses those of the nearest node above. A change goes through request_update, whose one-shot
 * timer leads to update_tree, which refreshes the node and then its children. attach_node must set
 * the links before the node builds anything, and delete_node removes it through the tree control.
 */
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkProp.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/ui/view_queries.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"

namespace {

template <class T>
bool list_contains(const DynArray<T*>& list, const T* item) {
  for (uint64_t i = 0; i < list.count; ++i) {
    if (list.data[i] == item) return true;
  }
  return false;
}

template <class T>
void list_remove_first(DynArray<T*>& list, const T* item) {
  for (uint64_t i = 0; i < list.count; ++i) {
    if (list.data[i] == item) {
      list.erase_at(i);
      return;
    }
  }
}

void render_window_of(vtkRenderer* renderer) {
  if (renderer != nullptr && renderer->GetRenderWindow() != nullptr) renderer->GetRenderWindow()->Render();
}

// Widens into by the box b. While any is false, into holds no box yet and b is copied whatever the
// old numbers are; after that only the outer limits move: x from 0 to 2 joined with x from 1 to 5
// gives 0 to 5.
void add_bounds(double into[6], const double* b, bool& any) {
  if (b == nullptr || b[0] > b[1]) return;  // VTK's uninitialised bounds
  for (int k = 0; k < 3; ++k) {
    if (!any || b[2 * k] < into[2 * k]) into[2 * k] = b[2 * k];
    if (!any || b[2 * k + 1] > into[2 * k + 1]) into[2 * k + 1] = b[2 * k + 1];
  }
  any = true;
}

WString key(const char16_t* text) { return wstring_from_utf16(text); }

}  // namespace

BoxGUI::BoxGUI(wxWindow* parent_window)
    : wxPanel(parent_window, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      update_timer(this, kUpdateTimerId),
      aux_timer(this, kAuxTimerId) {
  // A timer with an owner sends its events to the owner, under its own id.
  Bind(wxEVT_TIMER, &BoxGUI::on_update_timer, this, update_timer.GetId());
  take_change_stamp(change_stamp);
  visible_widget = new dvt_Visible();
  transform_widget = new dvt_PosRotScal();
  name_widget = new dvt_EditName();
}

// Unlike the constructor above, this one makes no widgets and binds no timer handler, which is why
// the code below tests the widgets for null before using them.
BoxGUI::BoxGUI() : update_timer(this, kUpdateTimerId), aux_timer(this, kAuxTimerId) { take_change_stamp(change_stamp); }

BoxGUI::~BoxGUI() {
  update_timer.Stop();
  aux_timer.Stop();
  // The links are cut on both sides: the parent forgets this node, and the children get a null
  // parent so that their upward walks end there instead of reaching a destroyed node. The loop
  // deletes no child.
  if (parent != nullptr) parent->remove_child(this);
  for (uint64_t i = 0; i < children.count; ++i) {
    if (children.data[i] != nullptr) children.data[i]->parent = nullptr;
  }
  delete visible_widget;
  delete transform_widget;
  delete name_widget;
}

// Changes only the list; the caller sets the child's parent field, as attach_node does. A child
// already listed keeps its place, even when first is true.
void BoxGUI::add_child(BoxGUI* child, bool first) {
  if (list_contains(children, child)) return;
  if (first) {
    children.insert_value(0, child);
  } else {
    children.push_back(child);
  }
}

void BoxGUI::remove_child(BoxGUI* child) { list_remove_first(children, child); }

void BoxGUI::add_type_tag(WString tag) { type_tags.append(std::move(tag)); }

bool BoxGUI::has_type_tag(const WString& tag) const {
  for (uint64_t i = 0; i < type_tags.count; ++i) {
    if (type_tags.data[i].equals(tag)) return true;
  }
  return false;
}

DynArray<BoxGUI*> BoxGUI::find_children_with_tag(const WString& tag) const {
  DynArray<BoxGUI*> found;
  for (uint64_t i = 0; i < children.count; ++i) {
    BoxGUI* c = children.data[i];
    if (c != nullptr && c->has_type_tag(tag)) found.push_back(c);
  }
  return found;
}

// A match ends the search along its branch: when a tagged node holds another tagged node, only the
// outer one is returned. Results come in child order, depth first.
DynArray<BoxGUI*> BoxGUI::find_descendants_with_tag(const WString& tag) const {
  DynArray<BoxGUI*> found;
  for (uint64_t i = 0; i < children.count; ++i) {
    BoxGUI* c = children.data[i];
    if (c == nullptr) continue;
    if (c->has_type_tag(tag)) {
      found.push_back(c);
    } else {
      found.append_array(c->find_descendants_with_tag(tag));
    }
  }
  return found;
}

BoxGUI* find_ancestor_with_tag(BoxGUI* node, const WString& tag) {
  for (BoxGUI* n = node; n != nullptr; n = n->parent) {
    if (n->has_type_tag(tag)) return n;
  }
  return nullptr;
}

// Starts at the parent, so a node that has a tree itself still gets the next one above it;
// find_tree starts at the node.
BoxGUI* BoxGUI::find_tree_ancestor() const {
  for (BoxGUI* n = parent; n != nullptr; n = n->parent) {
    if (n->tree != nullptr) return n;
  }
  return nullptr;
}

wxMyTreeCtrl* BoxGUI::find_tree() const {
  for (const BoxGUI* n = this; n != nullptr; n = n->parent) {
    if (n->tree != nullptr) return n->tree;
  }
  return nullptr;
}

wxWindow* BoxGUI::find_main_window() {
  BoxGUI* top = this;
  for (BoxGUI* n = this; n != nullptr; n = n->parent) {
    if (n->tree != nullptr) return wxGetTopLevelParent(n->tree);
    top = n;
  }
  // With no tree anywhere up the chain, the window that holds the topmost node is the answer.
  return wxGetTopLevelParent(top);
}

ProgramServices& program_services(const BoxGUI& node) {
  wxMyTreeCtrl* tree = node.find_tree();
  if (tree == nullptr) {
    std::fprintf(stderr, "Tormeda: a node outside the scene tree asked for the program's services\n");
    std::abort();
  }
  return tree->services();
}

// The pointer must be set by the composition; missing_services reports a null one.
DialogService& dialog_service(const BoxGUI& node) { return *program_services(node).dialogs; }

// For a node without a tree of its own this is the item of the nearest ancestor that has one, not
// an item of the node.
wxTreeItemId BoxGUI::find_tree_item() const {
  for (const BoxGUI* n = this; n != nullptr; n = n->parent) {
    if (n->tree != nullptr) return n->tree_item;
  }
  return wxTreeItemId();
}

vtkRenderer* BoxGUI::find_renderer() const {
  for (const BoxGUI* n = this; n != nullptr; n = n->parent) {
    if (n->renderer != nullptr) return n->renderer;
  }
  return nullptr;
}

// The list refuses duplicates, so adding a prop twice is harmless. It holds a plain pointer and
// takes no VTK reference; the renderer takes one when it gets the prop. Without a renderer up the
// chain the prop is only listed.
void BoxGUI::add_actor(vtkProp* prop) {
  if (prop == nullptr || list_contains(actors_3d, prop)) return;
  actors_3d.push_back(prop);
  if (vtkRenderer* r = find_renderer()) r->AddViewProp(prop);
}

void BoxGUI::add_actor_2d(vtkProp* prop) {
  if (prop == nullptr || list_contains(actors_2d, prop)) return;
  actors_2d.push_back(prop);
  if (vtkRenderer* r = find_renderer()) r->AddActor2D(prop);
}

void BoxGUI::add_image_actor(vtkImageActor* prop) {
  if (prop == nullptr || list_contains(image_actors, prop)) return;
  image_actors.push_back(prop);
  if (vtkRenderer* r = find_renderer()) r->AddViewProp(prop);
}

void BoxGUI::remove_actor(vtkProp* prop) {
  // Only a prop this node has listed is taken out, so a call with another node's prop leaves the
  // renderer as it is.
  if (!list_contains(actors_3d, prop)) return;
  list_remove_first(actors_3d, prop);
  if (vtkRenderer* r = find_renderer()) r->RemoveViewProp(prop);
}

void BoxGUI::remove_actor_2d(vtkProp* prop) {
  if (!list_contains(actors_2d, prop)) return;
  list_remove_first(actors_2d, prop);
  if (vtkRenderer* r = find_renderer()) r->RemoveActor2D(prop);
}

void BoxGUI::remove_image_actor(vtkImageActor* prop) {
  if (!list_contains(image_actors, prop)) return;
  list_remove_first(image_actors, prop);
  if (vtkRenderer* r = find_renderer()) r->RemoveViewProp(prop);
}

// Joins the boxes of the node's 3D props, its image props and its whole subtree; 2D props do not
// count. With no valid box the result is false and bounds holds six zeros. The zeros never widen a
// real box: a single prop with x from 5 to 8 gives 5 to 8, not 0 to 8.
bool BoxGUI::get_bounds(double bounds[6]) {
  for (int k = 0; k < 6; ++k) bounds[k] = 0;
  bool any = false;
  for (uint64_t i = 0; i < actors_3d.count; ++i) add_bounds(bounds, actors_3d.data[i]->GetBounds(), any);
  for (uint64_t i = 0; i < image_actors.count; ++i) add_bounds(bounds, image_actors.data[i]->GetBounds(), any);
  for (uint64_t i = 0; i < children.count; ++i) {
    double child[6];
    if (children.data[i] != nullptr && children.data[i]->get_bounds(child)) add_bounds(bounds, child, any);
  }
  return any;
}

void BoxGUI::zoom_to_node() {
  double b[6];
  // Uses the node's own renderer, not one found further up, so a node without one does not move
  // the camera.
  if (!get_bounds(b) || renderer == nullptr) return;
  renderer->ResetCamera(b);
  renderer->ResetCameraClippingRange();
  render_window_of(renderer);
}

// The flags are only raised here: passing false leaves an earlier request pending. update_tree
// lowers them once it has acted on them.
void BoxGUI::request_update(bool raise_busy, bool raise_reset_camera) {
  if (raise_busy) busy = 1;
  if (raise_reset_camera) reset_camera = 1;
  // Restarting a running timer restarts its countdown: a burst of requests
  // gives one update after the last.
  update_timer.StartOnce(kUpdateDelayMs);
}

void BoxGUI::on_update_timer(wxTimerEvent&) { update_tree(); }

void BoxGUI::colour_tree_item() {
  if (tree == nullptr || !tree_item.IsOk()) return;
  bool visible = true;
  if (visible_widget != nullptr) {
    // A node counts as visible only when its own value is on and the linked parent widget, if
    // there is one, reports visible too; a child of a hidden parent is greyed although its own
    // value stays on.
    visible = visible_widget->value != 0 &&
              (visible_widget->parent_visible == nullptr || visible_widget->parent_visible->is_visible());
  }
  tree->SetItemTextColour(tree_item, visible ? wxColour(0, 0, 0) : wxColour(180, 180, 180));
  // Items whose image index is a multiple of 3 (0, 3, 6) get no check state; index 4 leaves a
  // remainder of 1 and does.
  if (tree->GetItemImage(tree_item) % 3 != 0) tree->set_item_checked(tree_item, visible);
}

void BoxGUI::update_tree() {
  // Kept from the start because the flag may change during the update, while each begin of the
  // busy cursor needs its own end.
  const bool began_busy = busy != 0;
  if (began_busy) wxBeginBusyCursor();
  colour_tree_item();
  update_view();
  // Children may be added or removed by an update; walk by index.
  for (uint64_t i = 0; i < children.count; ++i) {
    if (children.data[i] != nullptr) children.data[i]->update_tree();
  }
  if (began_busy && wxIsBusy()) wxEndBusyCursor();
  // The render comes after the children's updates, so the picture includes their changes. Without
  // a renderer the flag stays raised.
  if (renderer != nullptr && busy) {
    render_window_of(renderer);
    busy = 0;
  }
  if (reset_camera && renderer != nullptr) {
    reset_camera_to_visible(renderer);
    reset_camera = 0;
  }
  if (renderer != nullptr) renderer->ResetCameraClippingRange();
}

bool BoxGUI::save_standing_widgets(JsonValue& record) {
  bool ok = true;
  // The save stands left of the && so that it runs even after an earlier failure; with ok first,
  // one failed widget would keep the later ones from being saved.
  if (visible_widget != nullptr) ok = visible_widget->save_value(key(scene_key_visible), record) && ok;
  if (name_widget != nullptr) ok = name_widget->save_value(key(scene_key_name), record) && ok;
  if (transform_widget != nullptr) {
    ok = transform_widget->save_value(key(scene_key_rototranslation), record) && ok;
  }
  return ok;
}

void BoxGUI::load_standing_widgets(JsonValue& record) {
  const WString none;
  if (visible_widget != nullptr) visible_widget->load_record(key(scene_key_visible), record, none);
  if (name_widget != nullptr) name_widget->load_record(key(scene_key_name), record, none);
  if (transform_widget != nullptr) transform_widget->load_record(key(scene_key_rototranslation), record, none);
}

dv_GUIPanel::dv_GUIPanel(wxWindow* parent_window) : dv_GUIPanel_Base(parent_window) {}

// Each removal also shortens the list, so the loops take entry 0 until none is left; a rising
// index would skip every second prop.
void dv_GUIPanel::destroy_view() {
  while (actors_3d.count != 0) remove_actor(actors_3d.data[0]);
  while (actors_2d.count != 0) remove_actor_2d(actors_2d.data[0]);
  while (image_actors.count != 0) remove_image_actor(image_actors.data[0]);
}

// Ties a new node into the scene and builds it. Parent, tree, item and renderer are set first
// because the build steps may look them up through the node's links.
void attach_node(dv_GUIPanel* node, BoxGUI* parent, wxMyTreeCtrl* tree, wxTreeItemId item, vtkRenderer* renderer) {
  node->parent = parent;
  if (parent != nullptr) parent->add_child(node);
  node->tree = tree;
  node->tree_item = item;
  node->renderer = renderer;
  BoxGUI* shown = parent;
  while (shown != nullptr && shown->tree == nullptr) shown = shown->parent;
  // The widgets link to the nearest ancestor that has a tree, passing over nodes in between
  // without one. Where either side lacks a widget, that link is left as it was.
  if (shown != nullptr) {
    if (node->visible_widget != nullptr && shown->visible_widget != nullptr) {
      node->visible_widget->parent_visible = shown->visible_widget;
    }
    if (node->transform_widget != nullptr && shown->transform_widget != nullptr) {
      node->transform_widget->parent_transform = shown->transform_widget;
    }
  }
  node->define_properties();
  // Without a renderer the pipeline is not built and no first update is requested, but the panel
  // still is.
  if (renderer != nullptr) node->build_pipeline();
  // Freezing holds back repainting until the finished panel is hidden, so its half-built state
  // does not flicker on screen.
  node->Freeze();
  get_current_sizer(node);
  node->build_panel();
  node->Hide();
  node->Thaw();
  if (renderer == nullptr) return;
  // Raising busy makes the delayed first update end in a render; the camera stays where it is.
  node->request_update(true, false);
}

void delete_node(dv_GUIPanel* node) {
  if (node == nullptr || !node->deletable) return;
  wxMyTreeCtrl* tree = node->tree != nullptr ? node->tree : (node->parent ? node->parent->find_tree() : nullptr);
  if (tree == nullptr) return;
  wxTreeItemId item = node->tree != nullptr ? node->tree_item
                                            : (node->parent ? node->parent->find_tree_item() : wxTreeItemId());
  // This and the checks below run before anything changes, so a refused deletion leaves tree and
  // selection as they were.
  if (!item.IsOk() || tree_item_node(tree, item) == nullptr) return;
  wxWindow* frame = tree;
  while (frame != nullptr && wxDynamicCast(frame, wxFrame) == nullptr) frame = frame->GetParent();
  if (frame == nullptr) return;
  const wxTreeItemId parent_item = tree->GetItemParent(item);
  // The root item has no parent, so it stops here and cannot be deleted.
  if (!parent_item.IsOk() || tree_item_node(tree, parent_item) == nullptr) return;
  // Selecting the parent's item makes the main window show its panel and title.
  tree->SelectItem(parent_item);
  // The message stays up until wait goes out of scope, which covers the deletion below; an unnamed
  // temporary would vanish at once.
  wxBusyInfo wait(to_wx_string(std::u16string_view(tr(msg_please_wait_working))));
  tree->delete_item_recursive(item);
}
