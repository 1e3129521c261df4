#pragma once
// The penetrometer test node (type 82): one dynamic penetrometer test of an
// injection job. It shows a cone whose tip marks the test spot and, when
// asked, a histogram of the shots per layer hanging below it in a plane that
// faces the viewer; it carries the job's classification fields of the test.
// Its layers (penetrometer_layers.h) are edited by its tools and drawn by
// its charts, which read them from the node at every refresh. Record "dpm".
#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/matrix.h"

class NodeTypeRegistry;
class vtkCellArray;
class vtkConeSource;
class vtkFollower;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;

class dv_GUIPanel_DPM : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_DPM(wxWindow* parent_window);
  ~dv_GUIPanel_DPM() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void build_panel() override;
  void build_pipeline() override;
  void fill_context_menu(wxMenu& menu) override;

  // The tool in a further frame titled "Tools".
  void open_tool();

  Matrix layers;  // thickness (m), shots per layer, top first

  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Group marker_group;
  dvt_Value marker_size;
  dvt_Visible marker_visible;
  dvt_Group histogram_group;
  dvt_Value histogram_size;
  dvt_Visible histogram_visible;
  dvt_Group pradel_group;
  dvt_Edit pradel_id;
  dvt_Check pradel_remota;
  dvt_Combo pradel_tipo;
  dvt_Combo pradel_numprova;
  dvt_Value pradel_quotafond;
  dvt_Value pradel_quotavolsign;
  dvt_Combo pradel_seq_int;
  dvt_Check pradel_accettato;
  dvt_Check pradel_dausare;
  dvt_Combo pradel_motivoarresto;

  vtkSmartPointer<vtkConeSource> cone;
  vtkSmartPointer<vtkPolyDataMapper> cone_mapper;
  vtkSmartPointer<vtkFollower> marker;
  vtkSmartPointer<vtkCellArray> bar_cells;
  vtkSmartPointer<vtkPoints> bar_points;
  vtkSmartPointer<vtkPolyData> bar_data;
  vtkSmartPointer<vtkPolyDataMapper> bar_mapper;
  vtkSmartPointer<vtkFollower> histogram;
};

// Registers the class for node type 82.
void register_penetrometer_node(NodeTypeRegistry& node_types);
