/*
 * Builds scene nodes from type numbers and searches the tree for names in use. Both public
 * creators go through make_scene_node, which looks up the type and its constructor, settles the
 * parent item, constructs the node, makes the tree item that points to it, and attaches the node.
 * Captions that must be unique are tried against the same name search that is_node_name_used
 * offers. MyTreeClientData ties an item to its node, and tree_item_node reads that link back.
 */
#include "code/wxvtkpanel/nodes/ui/node_factory.h"

#include <wx/imaglist.h>
#include <wx/wupdlock.h>

#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/global_node.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/node_names.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/wx_string.h"

namespace {

dv_GUIPanel* make_global_node(wxWindow* parent_window) { return new dv_GUIPanel_Globals(parent_window); }

// The registry's class, or the framework's own for the types it builds
// itself.
NodeConstructor node_constructor(const NodeTypeRegistry& node_types, int type) {
  // The registry is asked first, so a class registered there for the Global type takes the place
  // of the built-in one.
  NodeConstructor construct = node_types.find(type);
  if (construct == nullptr && type == kGlobalNodeType) construct = &make_global_node;
  return construct;
}

// Runs before the new item is in the tree, so a caption is compared with the existing items and
// not with itself.
WString caption_for(wxMyTreeCtrl* tree, const NodeTypeInfo& info) {
  WString base = node_type_base_text(info);
  switch (info.caption) {
    case NodeCaption::kUnique: return make_unique_node_name(tree, base, false);
    case NodeCaption::kUniqueNumbered: return make_unique_node_name(tree, base, true);
    default: return base;
  }
}

bool subtree_has_name(wxTreeCtrl* tree, const wxTreeItemId& item, const WString& name, const wxTreeItemId& skip) {
  // The test comes before the descent, so the children of a skipped item are passed over as well.
  if (skip.IsOk() && item == skip) return false;
  if (same_text_ignoring_case(from_wx_string(tree->GetItemText(item)).view(), name.view())) return true;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie)) {
    if (subtree_has_name(tree, c, name, skip)) return true;
  }
  return false;
}

}  // namespace

dv_GUIPanel* tree_item_node(wxTreeCtrl* tree, const wxTreeItemId& item) {
  if (tree == nullptr || !item.IsOk()) return nullptr;
  // The cast gives null for an item without data and for data of another class, so callers have to
  // test the result.
  auto* data = dynamic_cast<MyTreeClientData*>(tree->GetItemData(item));
  return data != nullptr ? data->node : nullptr;
}

WString make_unique_node_name(wxMyTreeCtrl* tree, const WString& base, bool always_number, wxTreeItemId skip) {
  return make_unique_name(base, always_number, [tree, skip](const WString& candidate) {
    // The empty start makes the search for every candidate begin at the root.
    return is_node_name_used(candidate, tree, skip, wxTreeItemId());
  });
}

bool is_node_name_used(const WString& name, wxMyTreeCtrl* tree, wxTreeItemId skip, wxTreeItemId start) {
  if (tree == nullptr) return false;
  if (!start.IsOk()) start = tree->GetRootItem();
  // A tree without a root holds no names, so every name counts as free.
  if (!start.IsOk()) return false;
  return subtree_has_name(tree, start, name, skip);
}

namespace {

dv_GUIPanel* make_scene_node(wxWindow* parent_window, wxMyTreeCtrl* tree, vtkRenderer* renderer, int type,
                             wxTreeItemId parent_item, void* source_data, bool first) {
  const NodeTypeInfo* info = node_type_info(type);
  // The refusals, including a constructor that returns null, all come before the tree is changed,
  // so a failed call leaves no item behind.
  if (info == nullptr || tree == nullptr) return nullptr;
  NodeConstructor construct = node_constructor(tree->services().node_types, type);
  if (construct == nullptr) return nullptr;
  if (!parent_item.IsOk()) parent_item = tree->GetSelection();
  if (!parent_item.IsOk()) parent_item = tree->GetRootItem();

  wxImageList* images = tree->GetImageList();
  // Only a type whose three images are all in the list gets them.
  const int image = (images != nullptr && images->GetImageCount() > 3 && type < images->GetImageCount() / 3)
                        ? type * 3
                        : -1;
  dv_GUIPanel* node = construct(parent_window);
  if (node == nullptr) return nullptr;
  node->deletable = info->deletable;
  if (type == kGlobalNodeType) node->add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_Globals));
  const wxString caption = to_wx_string(caption_for(tree, *info));

  // A root node leaves early: source_data is not handed to it and set_item_check_box is not called
  // for its item.
  if (type == kRootNodeType) {
    const wxTreeItemId root =
        tree->AddRoot(caption, image, image, new MyTreeClientData(node, node_type_title(*info)));
    attach_node(node, nullptr, tree, root, renderer);
    return node;
  }

  wxWindowUpdateLocker frozen(tree);
  BoxGUI* parent_node = parent_item.IsOk() ? tree_item_node(tree, parent_item) : nullptr;
  // The node joins its parent's children at the same end as its item joins the tree, which keeps
  // the two orders alike.
  if (parent_node != nullptr) parent_node->add_child(node, first);
  auto* data = new MyTreeClientData(node, node_type_title(*info));
  // The parent item is still empty here only when the tree has no root, so the new item becomes
  // the root.
  const wxTreeItemId item = !parent_item.IsOk() ? tree->AddRoot(caption, image, image, data)
                            : first             ? tree->PrependItem(parent_item, caption, image, image, data)
                                                : tree->AppendItem(parent_item, caption, image, image, data);
  attach_node(node, parent_node, tree, item, renderer);
  // Source data comes after attach_node, which has by then been given the parent, tree, item and
  // renderer.
  node->set_source_data(source_data);
  // Expanding waits until the new child is in the tree, since an item without children has nothing
  // to open.
  if (info->expand_parent && parent_item.IsOk()) tree->Expand(parent_item);
  // A box starts out checked. A type without one gets the first image of its group.
  tree->set_item_check_box(item, node_type_has_check_box(type), true);
  return node;
}

}  // namespace

dv_GUIPanel* create_scene_node(wxWindow* parent_window, wxMyTreeCtrl* tree, vtkRenderer* renderer, int type,
                               wxTreeItemId parent_item, void* source_data) {
  return make_scene_node(parent_window, tree, renderer, type, parent_item, source_data, false);
}

dv_GUIPanel* create_first_scene_node(wxWindow* parent_window, wxMyTreeCtrl* tree, vtkRenderer* renderer, int type,
                                     wxTreeItemId parent_item, void* source_data) {
  return make_scene_node(parent_window, tree, renderer, type, parent_item, source_data, true);
}
