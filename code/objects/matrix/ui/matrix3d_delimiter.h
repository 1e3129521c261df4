#pragma once
// The Delimiter node (node type 17): the clipping region of the model node
// above it, a closed polyline edited in the polyline editor and extruded
// along a chosen direction. While "Apply Edges" (its visibility) is checked
// every view of the model shows only what lies inside the region (outside
// with "Apply Edges Reverse"). It draws nothing itself. Saved under
// "delimiter".
#include <vtkSmartPointer.h>

#include "code/extras/ui/polyline_editor.h"
#include "code/i18n/catalogue_text.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/matrix.h"

class NodeTypeRegistry;
class vtkImplicitSelectionLoop;

inline constexpr uint64_t kExtrudeAutomatic = 3;  // after "X", "Y", "Z"

class dv_GUIPanel_Matrix3D_Delimiter : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Matrix3D_Delimiter(wxWindow* parent_window);
  ~dv_GUIPanel_Matrix3D_Delimiter() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void define_properties() override;
  void build_panel() override;

  // The "PolylineEditor" button: closes this node's editor, or opens one
  // unless an editor is open anywhere.
  void open_polyline_editor();

  Matrix polyline;  // rows x, y, z
  uint32_t polyline_stamp = 0;
  uint32_t view_stamp = 0;
  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Slider size;
  dvt_Check reverse;
  dvt_Group box_group;
  dvt_Value box_values[6];  // x min, y min, z min, x max, y max, z max
  dvt_Combo direction;
  PolylineEditorSlot editor;

 private:
  // What the model was last given, so that a changed loop redraws its views
  // once.
  vtkImplicitSelectionLoop* applied_loop = nullptr;
  uint32_t applied_stamp = 0;
  uint64_t applied_direction = UINT64_MAX;
};

void register_delimiter_node(NodeTypeRegistry& node_types);
