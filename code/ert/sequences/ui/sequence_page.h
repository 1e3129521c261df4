#pragma once
// The sequence generation page of the processing window: a small wizard
// that picks one array type and its parameters, then a grid (direction)
// mode or a cable mode with the cables to use, and generates the sequence
// into the project. In the multisource mode the new table is regrouped into
// measurements of several simultaneous sources.
#include <array>

#include <wx/button.h>

#include "code/ert/sequences/sequence_wizard.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class ToolRegistry;
class dv_GUIPanel_ErtRoot;

class ErtAt_CnfgPan_Seq : public wxErtEditTool_ {
 public:
  enum Button : int { kCancel, kBack, kNext, kCableMode, kGridMode, kRun, kButtonCount };

  ErtAt_CnfgPan_Seq(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot,
                    bool multisource);
  ~ErtAt_CnfgPan_Seq() override;

  void update_view() override;
  void on_step_button(wxCommandEvent& event);
  void on_run_sequence_generation(wxCommandEvent& event);

  dv_GUIPanel_ErtRoot* project() const;

  int64_t array_type = -1;
  dvt_Group type_group;
  std::array<dvt_Check, kSequenceTypeCount> types;
  dvt_Check create_reciprocals;
  dvt_Check reciprocals_only;
  dvt_Group parameter_group;
  dvt_ValueList a_list;
  dvt_ValueList n_list;
  dvt_Value tx_increment;
  dvt_Check k_filter;
  dvt_Value k_limit;
  dvt_Group direction_group;
  std::array<dvt_Check, 4> directions;
  dvt_Group tx_group;
  dvt_Check tx_common;
  dvt_Check tx_cross;
  dvt_CheckList tx_groups;
  dvt_Group rx_group;
  dvt_Check rx_common;
  dvt_Check rx_cross;
  dvt_CheckList rx_groups;
  // Sub-panels 1 to 4: plain windows, so their widgets report to the page.
  std::array<wxWindow*, 4> sub_panels{};
  uint64_t step = 0;
  std::array<wxButton*, kButtonCount> buttons{};
  dvt_Slider tx_slider;
  bool multisource = false;

 private:
  void build_panel();
  SequenceWizard read_wizard();
  void show_wizard(const SequenceWizard& wizard, const WizardRefresh& refresh);
  void show_screen();
};

// The page on a notebook page of a processing window.
BoxGUI* create_sequence_page(wxWindow* notebook, BoxGUI* window, dv_GUIPanel_ErtRoot* root, bool multisource);

// Registers the single-source and multisource sequence pages of the
// processing windows and the sequence export of the measurements launcher.
void register_sequence_tools(ToolRegistry& tools);
