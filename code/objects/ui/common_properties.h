#pragma once
// The members every graphic object's record ("basicshapes") starts with:
// "type" (the shape word), then the name, visibility, transparency, colour
// and placement widgets' own values under "name", "visible",
// "transparency", "color" and "rototranslation".
#include "core/json.h"
#include "core/wstring.h"

class dv_GUIPanel;
class wxMenu;
struct TopoLayerSettings;
class dvt_EditName;
class dvt_Visible;
class dvt_Transparency;
class dvt_Color;
class dvt_PosRotScal;

struct CommonPropertyWidgets {
  dvt_EditName* name = nullptr;
  dvt_Visible* visible = nullptr;
  dvt_Transparency* transparency = nullptr;
  dvt_Color* colour = nullptr;
  dvt_PosRotScal* transform = nullptr;
};

// Sets key to "basicshapes" and writes "type" and the widgets' members in
// that order; false at the first write that fails. A missing widget writes
// nothing.
bool save_common_properties(WString& key, JsonValue& record, std::u16string_view type,
                            const CommonPropertyWidgets& widgets, const WString& folder);

// true only for key "basicshapes" whose record's first text member "type"
// is type; the widgets then load their members.
bool load_common_properties(const WString& key, JsonValue& record, std::u16string_view type,
                            const CommonPropertyWidgets& widgets, const WString& folder);

// A creator's record into the widgets: name (which renames the tree item),
// visibility, transparency, the colour when it holds exactly three numbers
// (fractions cut off) and the placement when it holds nine.
void apply_common_source(const TopoLayerSettings& settings, const CommonPropertyWidgets& widgets);

// Copies the node's file (a picture, a drawing) beside the scene being
// saved in folder and writes its name under "filename"; false, with a log
// line naming the file, when it cannot be copied.
bool save_file_beside_scene(JsonValue& record, const WString& path, const WString& folder);

// The context menu of graphic objects: "Delete", which removes the node and
// its subtree once the menu has closed.
void append_delete_entry(wxMenu& menu, dv_GUIPanel* node);
