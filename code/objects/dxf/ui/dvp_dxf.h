#pragma once
// A DXF drawing in the scene (node type 30): the whole drawing one poly
// data (every piece its cells there, coloured per cell), the single block
// of a multi-block data set behind one actor, shown in the pieces' own
// colours ("Use Colours") or in the colour widget's colour. Saving copies
// the DXF file beside the scene file and stores only the copy's name.
#include <vtkSmartPointer.h>

#include "code/objects/ui/common_properties.h"
#include "code/objects/dxf/ui/dxf_drawing_poly_data.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/wstring.h"

class NodeTypeRegistry;
class vtkActor;
class vtkCompositePolyDataMapper2;
class vtkMultiBlockDataSet;
class vtkPolyData;

class dvp_DXF : public dv_GUIPanel {
 public:
  explicit dvp_DXF(wxWindow* parent_window);
  ~dvp_DXF() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  // A TopoLayerSettings record; null changes nothing. A read the user
  // cancelled sets the record's read_cancelled.
  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;
  void fill_context_menu(wxMenu& menu) override;

  // Reads file_path and builds its drawing off the window's thread behind
  // a progress bar with Cancel; the new drawing then replaces the data
  // set's block (no block when the file cannot be read). false when the
  // user cancelled: the drawing is then left as it was.
  bool load_dxf_file();

  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Check use_colours;
  dvt_Color colour;
  WString file_path;
  std::vector<DxfPieceCells> pieces;    // one per piece of the drawing, in the reader's order
  vtkSmartPointer<vtkPolyData> drawing;  // every piece; null while there is none
  vtkSmartPointer<vtkMultiBlockDataSet> data_set;
  vtkSmartPointer<vtkCompositePolyDataMapper2> mapper;
  vtkSmartPointer<vtkActor> actor;

 private:
  CommonPropertyWidgets common_widgets();
};

// Registers type 30 with the node-type registry.
void register_dxf_node(NodeTypeRegistry& node_types);
