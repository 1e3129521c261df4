#pragma once
// The starting-model page of the mesh generation step: the background
// resistivity and IP and a table of box anomalies, each a resistivity or an
// IP box, kept in step with the anomaly matrices of the run settings; and
// the statistics of the measured apparent resistivity and IP on request.
#include <wx/button.h>
#include <wx/grid.h>

#include "code/ert/mesh_settings/anomaly_list.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class dv_GUIPanel_ErtRoot;

// Background values above this are dropped when the list is read back.
inline constexpr double kBackgroundMax = 10000000000.0;

class ErtAt_CnfgPan_Model : public wxErtEditTool_ {
 public:
  ErtAt_CnfgPan_Model(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);
  ~ErtAt_CnfgPan_Model() override;

  void update_view() override;
  void fill_anomaly_table();

  void on_anomaly_cell_changed(wxGridEvent& event);
  void on_anomaly_right_click(wxGridEvent& event);
  void on_append_anomaly(wxCommandEvent& event);
  void on_delete_anomaly(wxCommandEvent& event);
  void delete_anomaly(size_t table_row);
  void on_show_statistics(wxCommandEvent& event);

  dv_GUIPanel_ErtRoot* project() const;

  dvt_ValueList background_res;
  dvt_ValueList background_ip;
  AnomalyList anomalies;
  wxButton* statistics_button = nullptr;
  wxGrid* table = nullptr;

 private:
  void fill_rows();
};

BoxGUI* create_model_settings_page(wxWindow* notebook, BoxGUI* window, dv_GUIPanel_ErtRoot* root);
