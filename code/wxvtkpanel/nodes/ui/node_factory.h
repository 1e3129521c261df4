#pragma once
// The one way scene nodes come into being: create_scene_node builds the
// node of a type number, gives it its caption and tree item, attaches it and
// hands it its source data. The classes come from the node-type registry of
// the tree's services; a number outside the type table, or one without a
// class there, creates nothing.
#include <wx/treebase.h>

#include "code/wxvtkpanel/nodes/node_type_registry.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/wstring.h"

class wxWindow;
class wxTreeCtrl;
class wxMyTreeCtrl;
class vtkRenderer;

// The data of every scene tree item.
class MyTreeClientData : public wxTreeItemData {
 public:
  MyTreeClientData(dv_GUIPanel* node_in, WString title_in) : node(node_in), title(std::move(title_in)) {}

  dv_GUIPanel* node;  // not owned
  WString title;      // window-title text; empty for most types
};

// parent_item empty: the tree's selection, else its root item. Null when
// the type makes no node.
dv_GUIPanel* create_scene_node(wxWindow* parent_window, wxMyTreeCtrl* tree, vtkRenderer* renderer, int type,
                               wxTreeItemId parent_item, void* source_data);
// The same, the node placed before its siblings (in the tree and in the
// parent's children, so a save writes it first too).
dv_GUIPanel* create_first_scene_node(wxWindow* parent_window, wxMyTreeCtrl* tree, vtkRenderer* renderer, int type,
                                     wxTreeItemId parent_item, void* source_data);

// base, or base + " " + n for the smallest free n from 1 (always numbered
// with always_number), compared with every item of the tree outside the
// subtree of skip (empty: none; the item being renamed).
WString make_unique_node_name(wxMyTreeCtrl* tree, const WString& base, bool always_number,
                              wxTreeItemId skip = wxTreeItemId());

// true when start (empty: the root) or an item below it has the text name,
// 'A'..'Z' folded; the subtree of skip (empty: none) is not searched.
bool is_node_name_used(const WString& name, wxMyTreeCtrl* tree, wxTreeItemId skip, wxTreeItemId start);

// The node of an item; null for an item without node data.
dv_GUIPanel* tree_item_node(wxTreeCtrl* tree, const wxTreeItemId& item);
