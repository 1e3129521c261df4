#pragma once
// wxErtET_ElecEdit: the electrode group editor of an ERT project. It builds
// groups along straight lines, appends electrodes at points picked in the
// 3D view, and moves, deletes, clones, flips, rotates and scales groups.
// Opened from the electrode tool in a "Create / Edit" frame with the
// project root as owner and root; refreshed by the root's update cycle. The
// rules live in electrode_group_edits.h; edits go through work copies and
// end with new stamps and a root update.
//
// While "Continuous mouse append" is on, the editor polls the view's last
// pick every 200 ms and keeps its frame on top. Whenever the editor goes
// (its frame closed or the project removed) the view's picker settings get
// back the values they had when it opened.
#include <cstdint>

#include "code/ert/electrode_group_edits.h"
#include "code/view3d/pick_append.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/nodes/program_services.h"

class dv_GUIPanel_ErtRoot;
struct ViewSettings;
class wxButton;
class wxRadioButton;

// The saved picker settings of the view.
struct SavedPickerSettings {
  bool show_mouse_position = false;
  int32_t pick_mode = 0;
  double plane_offset = 0;
  double pick_step = 0;
};

class wxErtET_ElecEdit : public wxErtEditTool_ {
 public:
  wxErtET_ElecEdit(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root);
  ~wxErtET_ElecEdit() override;

  void update_view() override;

  // The handlers of the buttons (also called by tests).
  void on_delete();
  void on_clone();
  void on_flip();
  void on_rotate();
  void on_scale();
  void on_move(int axis, double sign);
  void on_dir(LineAxis axis);
  void on_insert();
  void on_update();
  void on_append_timer();

  bool confirm_all_groups();
  void delete_group();
  WString ask_new_group_name();
  void select_group_by_name(const WString& name);
  // The working group: kAllGroups, a cable index, or kNoGroup.
  int64_t working_group() const;

  dvt_Combo working;
  dvt_Group move_box;
  dvt_Group line_box;
  dvt_Group append_box;
  dvt_Group modify_box;
  dvt_Value move_amount;
  dvt_Value line_count;
  dvt_Value line_spacing;
  dvt_Value line_start[3];
  dvt_Value line_end[3];
  dvt_Check append_enabled;
  dvt_Group append_settings;
  dvt_Value append_step;
  dvt_Value append_number;
  dvt_Group picker_box;
  dvt_Check mouse_readout;
  dvt_Combo picking_plane;
  dvt_Value plane_offset;
  dvt_Value picker_step;
  SavedPickerSettings saved_picker;
  // The view settings of the editor's scene (those saved_picker came from).
  ViewSettings* view_settings_ = nullptr;
  wxRadioButton* dir_buttons[3] = {nullptr, nullptr, nullptr};
  wxRadioButton* no_axis_button = nullptr;
  wxButton* insert_button = nullptr;
  wxButton* update_button = nullptr;
  wxButton* modify_buttons[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};  // Delete .. Scale
  wxButton* move_buttons[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // +X -X +Y -Y +Z -Z
  WString last_group_name;
  LineState line;
  bool append_active = false;
  AppendTracker append;
  LineBox last_box;  // what the last refresh showed

 private:
  dv_GUIPanel_ErtRoot* project() const;
  void build_panel();
  void build_line_box(wxSizer*& row);
  void refresh_list(dv_GUIPanel_ErtRoot* root);
  // false when the refresh has to stop (no view to pick in).
  bool refresh_append();
  void refresh_line(dv_GUIPanel_ErtRoot* root);
  void show_boxes();
  void show_axis(LineAxis axis);
  void restore_picker_settings();
  void keep_frame_on_top(bool on_top);
  void finish(EditOutcome outcome);
  // The rotate and scale dialogs: the amount, then the centre.
  bool ask_amount_and_centre(bool rotate, double& amount, double& cx, double& cy);
  void on_close(wxCloseEvent& event);

  wxWindow* frame_ = nullptr;
  bool restored_ = false;
  bool closing_ = false;
};

// Opens the editor on the root (a new frame titled "Create / Edit").
wxErtET_ElecEdit* open_electrode_group_editor(BoxGUI* owner, dv_GUIPanel_ErtRoot* root);

// The "Do not ask again" of the all-groups question, kept for the run of
// the program.
inline constexpr SessionKey<bool> kAllGroupsQuestionSilenced{"ERT all groups question silenced"};

inline constexpr int kAppendPollMs = 200;
