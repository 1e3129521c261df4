/*
 * Builds the editor's widgets and turns button presses and picks in the 3D view into edits of the
 * project's electrode tables. The combo of working groups decides what an edit applies to, with
 * entry 0 standing for all groups. Table edits run through edit_project_tables, and their outcome
 * goes to finish, which reports an excess of electrodes or asks the root for an update. That
 * update returns through update_view, which brings the list, append mode, line box and shown boxes
 * in step, in that order. Append mode writes into view settings shared with the scene, so they are
 * saved at construction and put back on close or destruction.
 */
#include "code/ert/ui/electrode_group_editor.h"

#include <cmath>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "code/ert/ui/electrode_table_tool.h"
#include "code/ert/ui/electrode_tool_fields.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/edit_tools.h"
#include "generated/i18n/catalog/electrode_groups.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"

namespace {

wxStaticText* grid_text(wxWindow* box, const MessageEntry& label) {
  return new wxStaticText(box, wxID_ANY, to_wx_string(catalogue_text(label)), wxDefaultPosition, wxDefaultSize,
                          wxALIGN_CENTRE_HORIZONTAL);
}

// Turns a number typed by the user into a count: fractions are cut, so 3.7 gives 3, and zero,
// negatives and NaN give 0. The test is written as a negation because NaN fails every comparison.
uint64_t as_count(double value) {
  if (!(value > 0)) return 0;
  // Converting a double beyond the range of uint64_t is undefined, so large values stop at twice
  // the limit. The result still lies above kMaxElectrodesPerEdit, so an excessive number is not
  // mistaken for an allowed one.
  if (value >= static_cast<double>(kMaxElectrodesPerEdit) * 2) return kMaxElectrodesPerEdit * 2;
  return static_cast<uint64_t>(value);
}

// Colours a field that has a control already and does nothing before that. A null foreground
// leaves the text colour as it is; the background is set on each call.
void paint(dvt_Value& field, const char* background, const char* foreground) {
  if (field.control == nullptr) return;
  field.control->SetBackgroundColour(wxColour(background));
  if (foreground != nullptr) field.control->SetForegroundColour(wxColour(foreground));
  field.control->Refresh();
}

}  // namespace

// The order matters: the picker settings are saved before anything can change them, the widgets
// get their values before build_panel attaches them, and update_view runs once they exist. A null
// root is accepted, in which case the view settings come through the owner.
wxErtET_ElecEdit::wxErtET_ElecEdit(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root)
    : wxErtEditTool_(parent_window, owner, root, nullptr) {
  add_type_tag(wstring_from_utf16(tag_wxErtET_ElecEdit));
  view_settings_ = &view_settings(program_services(root != nullptr ? *root : *owner));
  const ViewSettings& settings = *view_settings_;
  // Copied by value, since refresh_append later writes through view_settings_ into the very object
  // read here. restore_picker_settings needs the values from before.
  saved_picker = {settings.show_mouse_position, settings.pick_mode, settings.plane_offset, settings.pick_step};

  WStringArray all;
  all.push_back_copy(catalogue_text(msg_all));
  working.setup(catalogue_text(msg_current_working_group), std::move(all), 0, false);
  move_box.setup(catalogue_text(msg_move_current_group));
  line_box.setup(catalogue_text(msg_linear_group_generation));
  append_box.setup(catalogue_text(msg_continuous_mouse_append));
  modify_box.setup(catalogue_text(msg_modify_current_group));
  move_amount.setup(catalogue_text(msg_move_amount_m), 1);
  // The line fields start from the defaults of the line state, so that widgets and state agree
  // before the first refresh reads the fields back.
  line_count.setup(WString(), static_cast<double>(line.count));
  line_spacing.setup(WString(), line.spacing);
  for (int d = 0; d < 3; ++d) {
    line_start[d].setup(WString(), line.start[d]);
    line_end[d].setup(WString(), line.end[d]);
  }
  append_enabled.setup(catalogue_text(msg_enabled), false);
  append_settings.setup(catalogue_text(msg_continuous_mouse_append));
  append_step.setup(catalogue_text(msg_step_m), 0);
  append_number.setup(catalogue_text(msg_num), 0);
  picker_box.setup(catalogue_text(msg_picker_tool));
  mouse_readout.setup(catalogue_text(msg_view_mouse_position), true);
  WStringArray planes;
  for (int mode = 0; mode < kPickModeCount; ++mode) planes.push_back_copy(catalogue_text(picker_label(mode)));
  // A stored pick mode outside 0 to kPickModeCount - 1 would select an entry the combo does not
  // have, so it falls back to the first plane.
  const uint64_t plane = settings.pick_mode >= 0 && settings.pick_mode < kPickModeCount
                             ? static_cast<uint64_t>(settings.pick_mode)
                             : 0;
  picking_plane.setup(catalogue_text(msg_selected_plane), std::move(planes), plane, false);
  plane_offset.setup(catalogue_text(msg_plane_offset), settings.plane_offset);
  picker_step.setup(catalogue_text(msg_step_m), settings.pick_step);

  // The handler is bound here, but the timer stands still until refresh_append starts it.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { on_append_timer(); }, kAuxTimerId);
  build_panel();
  update_view();
  frame_ = wxGetTopLevelParent(parent_window);
  // The editor listens to its frame's close event, because the picker settings have to be back
  // before the frame is really destroyed. The destructor takes this binding away again.
  if (frame_ != nullptr) frame_->Bind(wxEVT_CLOSE_WINDOW, &wxErtET_ElecEdit::on_close, this);
}

// Covers the ways the editor can go without a close event, such as removal of the project. After a
// normal close the settings were restored already and restored_ turns the second call into a
// no-op. Without the Unbind the frame would keep a handler pointing at a destroyed object.
wxErtET_ElecEdit::~wxErtET_ElecEdit() {
  aux_timer.Stop();
  restore_picker_settings();
  if (frame_ != nullptr) frame_->Unbind(wxEVT_CLOSE_WINDOW, &wxErtET_ElecEdit::on_close, this);
}

// Gives the project root, or null once the editor is cut off from its parent. Code that reads or
// edits the electrode tables goes through here and tests the result instead of using root_node
// directly.
dv_GUIPanel_ErtRoot* wxErtET_ElecEdit::project() const {
  // The owner's destruction cuts the parent link before its frame closes.
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

// Attaches the widgets in the order they appear. Each group is attached before its get_box is used
// as the parent window of the widgets inside it.
void wxErtET_ElecEdit::build_panel() {
  wxSizer* row = row_sizer;
  attach_tool(&working, this, row);
  next_sizer_row(row);
  attach_tool(&line_box, this, row);
  build_line_box(row);

  row = get_current_sizer(this);
  attach_tool(&append_box, this, row);
  wxWindow* append_window = append_box.get_box();
  attach_tool_to_window(&append_enabled, append_window, append_box.add_row());
  attach_tool_to_window(&append_settings, append_window, append_box.add_row());
  attach_tool_to_window(&append_number, append_settings.get_box(), append_settings.add_row());
  attach_tool_to_window(&append_step, append_settings.get_box(), append_settings.add_row());
  append_box.add_row()->AddSpacer(15);
  attach_tool_to_window(&picker_box, append_window, append_box.add_row());
  // The order of this list is the order of the rows in the picker box, as each widget gets a row
  // of its own.
  for (dv_Tool* w : std::initializer_list<dv_Tool*>{&mouse_readout, &picking_plane, &plane_offset, &picker_step}) {
    attach_tool_to_window(w, picker_box.get_box(), picker_box.add_row());
  }

  row = get_current_sizer(this);
  attach_tool(&modify_box, this, row);
  wxSizer* buttons = modify_box.add_row();
  // Labels, handlers and modify_buttons are matched by index, so a new entry or a changed order
  // has to be made in both arrays and in the loop count.
  const MessageEntry* modify_labels[5] = {&msg_delete, &msg_clone, &msg_flip, &msg_rotate, &msg_scale};
  void (wxErtET_ElecEdit::*modify_handlers[5])() = {&wxErtET_ElecEdit::on_delete, &wxErtET_ElecEdit::on_clone,
                                                     &wxErtET_ElecEdit::on_flip, &wxErtET_ElecEdit::on_rotate,
                                                     &wxErtET_ElecEdit::on_scale};
  for (int i = 0; i < 5; ++i) {
    modify_buttons[i] = new wxButton(modify_box.get_box(), wxID_ANY, to_wx_string(catalogue_text(*modify_labels[i])));
    buttons->Add(modify_buttons[i], label_layout());
    // The member pointer is copied into the lambda, as the array of handlers is gone when this
    // method returns while the button can be pressed much later.
    auto handler = modify_handlers[i];
    modify_buttons[i]->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
  }

  row = get_current_sizer(this);
  attach_tool(&move_box, this, row);
  const char16_t* move_labels[6] = {u"+X", u"-X", u"+Y", u"-Y", u"+Z", u"-Z"};
  wxSizer* plus = move_box.add_row();
  wxSizer* minus = move_box.add_row();
  for (int i = 0; i < 6; ++i) {
    move_buttons[i] = new wxButton(move_box.get_box(), wxID_ANY, to_wx_string(wstring_from_utf16(move_labels[i])));
    (i % 2 == 0 ? plus : minus)->Add(move_buttons[i], label_layout());
    // Consecutive labels share an axis and even indices are the positive direction. For i = 3, the
    // label -Y, this gives axis 1 and sign -1, and the button lands in the lower row.
    const int axis = i / 2;
    const double sign = i % 2 == 0 ? 1.0 : -1.0;
    move_buttons[i]->Bind(wxEVT_BUTTON, [this, axis, sign](wxCommandEvent&) { on_move(axis, sign); });
  }
  attach_tool_to_window(&move_amount, move_box.get_box(), move_box.add_row());
}

// Fills a grid of 7 rows by 4 columns strictly from left to right, so the spacers are what keeps
// the columns aligned. The calls add up to 28 cells; adding or dropping one shifts everything
// after it.
void wxErtET_ElecEdit::build_line_box(wxSizer*&) {
  wxWindow* box = line_box.get_box();
  auto* grid = new wxFlexGridSizer(7, 4, 0, 0);
  line_box.add_row()->Add(grid, wxSizerFlags(1).Expand());
  auto spacer = [&] { grid->AddStretchSpacer(); };
  auto label = [&](const MessageEntry& entry) { grid->Add(grid_text(box, entry), label_layout()); };
  // Each field gets a small sizer as its cell, because the widget is attached to a sizer and may
  // put more than one control into it.
  auto value = [&](dvt_Value& widget) {
    auto* cell = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(cell, wxSizerFlags(0).Expand());
    attach_tool_to_window(&widget, box, cell);
  };
  spacer();
  label(msg_count);
  label(msg_spacing_m);
  spacer();
  label(msg_electrodes);
  value(line_count);
  value(line_spacing);
  spacer();
  spacer();
  label(msg_x_m);
  label(msg_y_m);
  label(msg_z_m);
  label(msg_group_start);
  for (dvt_Value& v : line_start) value(v);
  label(msg_group_end);
  for (dvt_Value& v : line_end) value(v);
  spacer();
  const MessageEntry* dir_labels[3] = {&msg_dir_x, &msg_dir_y, &msg_dir_z_borehole};
  const LineAxis axes[3] = {LineAxis::kX, LineAxis::kY, LineAxis::kZ};
  for (int d = 0; d < 3; ++d) {
    // wxRB_GROUP on the first button opens the group and the buttons created after it join. The
    // hidden button has to be created right after these three to belong to the same group.
    dir_buttons[d] = new wxRadioButton(box, wxID_ANY, to_wx_string(catalogue_text(*dir_labels[d])), wxDefaultPosition,
                                       wxDefaultSize, d == 0 ? wxRB_GROUP : 0);
    grid->Add(dir_buttons[d], label_layout());
    const LineAxis axis = axes[d];
    dir_buttons[d]->Bind(wxEVT_RADIOBUTTON, [this, axis](wxCommandEvent&) { on_dir(axis); });
  }
  // A hidden member of the group: checked, it shows that no axis applies
  // (the toolkit cannot uncheck the last checked button of a group).
  no_axis_button = new wxRadioButton(box, wxID_ANY, wxString());
  // It is not added to the grid either, so it takes up none of the 28 cells.
  no_axis_button->Hide();
  spacer();
  insert_button = new wxButton(box, wxID_ANY, to_wx_string(catalogue_text(msg_insert)));
  update_button = new wxButton(box, wxID_ANY, to_wx_string(catalogue_text(msg_update)));
  grid->Add(insert_button, label_layout());
  grid->Add(update_button, label_layout());
  spacer();
  insert_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_insert(); });
  update_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_update(); });
}

// Resolves the combo's position and text against the current tables on each call, so the result
// must not be kept across an edit that may renumber the groups. Without a project it is kNoGroup.
int64_t wxErtET_ElecEdit::working_group() const {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return kNoGroup;
  return resolve_working_group(root->data.electrodes, working.selection, working.get_selected_text());
}

// The list comes first because the working group is resolved from it. Append mode precedes the
// line box since switching it on moves the selection to entry 0, which refresh_line then reads. An
// early return leaves the later parts as the previous refresh showed them.
void wxErtET_ElecEdit::update_view() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || closing_) return;
  refresh_list(root);
  if (working_group() == kNoGroup) return;
  if (!refresh_append()) return;
  refresh_line(root);
  show_boxes();
}

// Leaves the combo alone when the group names have not changed. Otherwise the selection is carried
// over by name, since the position of a group may differ in the new list.
void wxErtET_ElecEdit::refresh_list(dv_GUIPanel_ErtRoot* root) {
  WStringArray items = working_group_items(root->data.electrodes, catalogue_text(msg_all));
  if (same_items(items, working.items)) return;
  const uint64_t selection = item_index(items, working.get_selected_text());
  working.set_items(std::move(items), selection);
}

// Rebuilds the list from the tables and selects the given name, so it has to run after the edit is
// stored. The handlers call it before finish: the following root update then finds an identical
// list and keeps this selection.
void wxErtET_ElecEdit::select_group_by_name(const WString& name) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  WStringArray items = working_group_items(root->data.electrodes, catalogue_text(msg_all));
  const uint64_t selection = item_index(items, name);
  working.set_items(std::move(items), selection);
}

// Staying on top and having a minimize box exclude each other here: setting one flag clears the
// other, and the remaining style bits are kept.
void wxErtET_ElecEdit::keep_frame_on_top(bool on_top) {
  if (frame_ == nullptr) return;
  long style = frame_->GetWindowStyleFlag();
  style = on_top ? (style | wxSTAY_ON_TOP) & ~static_cast<long>(wxMINIMIZE_BOX)
                 : (style & ~static_cast<long>(wxSTAY_ON_TOP)) | wxMINIMIZE_BOX;
  frame_->SetWindowStyleFlag(style);
}

// Compares the check box with append_active, so the frame style, the selection and the timer are
// touched only when the mode changes. While the mode is on, each refresh also passes the picker
// widgets on to the view.
bool wxErtET_ElecEdit::refresh_append() {
  const bool on = append_enabled.get_value();
  if (on && !append_active) {
    keep_frame_on_top(true);
    // Appending starts with all groups selected, which makes the first pick ask for a new group
    // name. A user who wants to extend an existing group selects it after switching the mode on.
    working.set_selection(0);
    // The tracker gets a fresh stamp at the moment of switching on, which gives take_new_pick a
    // starting point to tell later picks from one the view already holds.
    take_change_stamp(append.stamp);
    aux_timer.Start(kAppendPollMs);
    append_active = true;
  } else if (!on && append_active) {
    keep_frame_on_top(false);
    aux_timer.Stop();
    append_active = false;
  }
  if (!append_active) return true;
  // Without a trackball style there is nothing to pick in, and false makes update_view stop before
  // the line box and the boxes shown.
  vtkMyInteractorStyleTrackballCamera* style = find_trackball_style(find_renderer());
  if (style == nullptr) return false;
  ViewSettings& settings = *view_settings_;
  settings.show_mouse_position = mouse_readout.get_value();
  settings.pick_mode = static_cast<int32_t>(picking_plane.selection);
  settings.plane_offset = plane_offset.get_value();
  settings.pick_step = picker_step.get_value();
  // The shared settings take the widget values as they are, but the interactor style gets them
  // only if they can be applied. Until then the view goes on picking with its former values.
  if (picker_values_apply(settings.pick_mode, settings.pick_step)) {
    style->pick_mode = settings.pick_mode;
    style->plane_offset = settings.plane_offset;
    style->pick_step = settings.pick_step;
  }
  return true;
}

// Reads the fields into plain values, lets load_group_line and refresh_line_box work on them, then
// writes back what the box description asks for. The decisions stay in those functions; this
// method only moves values between them and the widgets.
void wxErtET_ElecEdit::refresh_line(dv_GUIPanel_ErtRoot* root) {
  LineFields fields;
  fields.count = line_count.get_value();
  fields.spacing = line_spacing.get_value();
  for (int d = 0; d < 3; ++d) {
    fields.start[d] = line_start[d].get_value();
    fields.end[d] = line_end[d].get_value();
  }
  LineBox box;
  const WString selected = working.get_selected_text();
  // A group's line is loaded once, when the selected name changes. Loading it on each refresh
  // would overwrite what the user is typing. Selecting all groups loads nothing but is remembered,
  // so returning to the earlier group loads it again.
  if (!selected.equals(last_group_name)) {
    last_group_name = copy_wstring(selected);
    if (working.selection != 0) load_group_line(root->data.electrodes, working_group(), line, fields, box);
  }
  refresh_line_box(line, fields, append_enabled.get_value(), working.selection == 0, box);
  // Only values flagged in the box are written back, which leaves the other fields exactly as the
  // user typed them.
  if (box.show_count) line_count.set_value(fields.count);
  if (box.show_spacing) line_spacing.set_value(fields.spacing);
  for (int d = 0; d < 3; ++d) {
    if (box.show_start) line_start[d].set_value(fields.start[d]);
    if (box.show_end) line_end[d].set_value(fields.end[d]);
  }
  paint(line_count, box.count_background, nullptr);
  paint(line_spacing, box.spacing_background, box.spacing_text);
  for (int d = 0; d < 3; ++d) {
    paint(line_start[d], box.coords_background, nullptr);
    paint(line_end[d], box.coords_background, box.end_text);
  }
  show_axis(box.axis);
  for (wxRadioButton* b : dir_buttons) {
    if (b != nullptr) b->Enable(box.radios_enabled);
  }
  if (insert_button != nullptr) insert_button->Enable(box.insert_enabled);
  if (update_button != nullptr) update_button->Enable(box.update_enabled);
  last_box = box;
}

// Checks the button of the given axis, or the hidden one when no axis matches. SetValue sends no
// radio button event, so calling this from a refresh does not run on_dir.
void wxErtET_ElecEdit::show_axis(LineAxis axis) {
  const LineAxis axes[3] = {LineAxis::kX, LineAxis::kY, LineAxis::kZ};
  for (int d = 0; d < 3; ++d) {
    if (axes[d] == axis && dir_buttons[d] != nullptr) {
      dir_buttons[d]->SetValue(true);
      return;
    }
  }
  if (no_axis_button != nullptr) no_axis_button->SetValue(true);
}

// Shows either the line, move and modify boxes or the append and picker boxes, never both sets.
// The append box itself is not touched, as it holds the check box that switches back.
void wxErtET_ElecEdit::show_boxes() {
  const bool on = append_enabled.get_value();
  line_box.set_shown(!on);
  move_box.set_shown(!on);
  modify_box.set_shown(!on);
  append_settings.set_shown(on);
  picker_box.set_shown(on);
  // Hidden boxes are disabled as well, and the buttons inside are set one by one below. A box may
  // have no window yet, hence the null tests.
  for (dvt_Group* group : {&line_box, &move_box, &modify_box}) {
    if (group->get_box() != nullptr) group->get_box()->Enable(!on);
  }
  for (dvt_Group* group : {&append_settings, &picker_box}) {
    if (group->get_box() != nullptr) group->get_box()->Enable(on);
  }
  for (wxButton* b : modify_buttons) {
    if (b != nullptr) b->Enable(!on);
  }
  for (wxButton* b : move_buttons) {
    if (b != nullptr) b->Enable(!on);
  }
}

// Runs once, even though both the close handler and the destructor call it. A second run could
// overwrite picker settings that were changed after the frame was closed.
void wxErtET_ElecEdit::restore_picker_settings() {
  if (restored_) return;
  restored_ = true;
  ViewSettings& settings = *view_settings_;
  settings.show_mouse_position = saved_picker.show_mouse_position;
  settings.pick_mode = saved_picker.pick_mode;
  settings.plane_offset = saved_picker.plane_offset;
  settings.pick_step = saved_picker.pick_step;
  // The view picks as its settings say again.
  vtkMyInteractorStyleTrackballCamera* style = project() != nullptr ? find_trackball_style(find_renderer()) : nullptr;
  // The style is looked up only while the project is still linked. The settings above are restored
  // in either case, so only the live view goes without its values when there is no style or they
  // do not apply.
  if (style != nullptr && picker_values_apply(settings.pick_mode, settings.pick_step)) {
    style->pick_mode = settings.pick_mode;
    style->plane_offset = settings.plane_offset;
    style->pick_step = settings.pick_step;
  }
}

void wxErtET_ElecEdit::on_close(wxCloseEvent& event) {
  // The frame goes at the next idle time: a root update before that must
  // not hand the editor's values to the view again.
  closing_ = true;
  // Restoring comes after closing_ is set, so that an update in between cannot write the widgets'
  // values over the restored ones.
  restore_picker_settings();
  aux_timer.Stop();
  // Skip passes the event on to the frame's own close handling; without it the window would stay
  // open.
  event.Skip();
}

// Common end of the table edits. Too many electrodes gives a message, a finished edit asks the
// root for an update, and other outcomes pass silently with the display unchanged.
void wxErtET_ElecEdit::finish(EditOutcome outcome) {
  if (outcome == EditOutcome::kTooMany) tell_too_many_electrodes(dialog_service(*this));
  dv_GUIPanel_ErtRoot* root = project();
  if (outcome == EditOutcome::kDone && root != nullptr) root->request_update(true, false);
}

// Returns true when the edit may go on. A single selected group needs no question; with entry 0
// selected the user has to agree, unless the question was silenced earlier in this run.
bool wxErtET_ElecEdit::confirm_all_groups() {
  if (working.selection != 0) return true;
  // The answer is kept in the program's session memory, reached through the
  // project; a project that is gone has nothing left to edit.
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return false;
  // A reference into the session memory, so the assignment at the end stores the answer for later
  // calls and other editors.
  bool& silenced = program_services(*root).session.at(kAllGroupsQuestionSilenced);
  if (silenced) return true;
  InputFieldArray fields;
  InputFieldValue silence;
  silence.set_text(catalogue_text(msg_do_not_ask_again));
  silence.set_kind_bool();
  silence.set_bool(silenced);
  fields.push_back_copy(std::move(silence));
  if (!ask_input_fields(dialog_service(*this), msg_are_you_sure, fields,
                        catalogue_text(msg_do_you_really_want_to_modify_all))) {
    return false;
  }
  // Reached only when the dialog is accepted. Cancelling returns before this, so a tick made in a
  // cancelled dialog is not kept.
  silenced = fields.data[0].get_bool();
  return true;
}

// Asks until the name is accepted or the dialog is cancelled. An empty result means cancelled or
// no project, and callers test for it; an empty entry by the user just brings the dialog again
// without a message.
WString wxErtET_ElecEdit::ask_new_group_name() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return WString();
  WString proposal = next_free_cable_number(root->data.electrodes);
  for (;;) {
    InputFieldArray fields;
    fields.push_back_copy(name_input_field(msg_new_group_name, copy_wstring(proposal)));
    if (!ask_input_fields(dialog_service(*this), msg_group, fields)) return WString();
    WString name = fields.data[0].get_text();
    switch (check_new_group_name(root->data.electrodes, name)) {
      case GroupNameCheck::kOk:
        return name;
      case GroupNameCheck::kInvalidCharacter:
        show_message(dialog_service(*this), tr(msg_error_invalid_character));
        break;
      case GroupNameCheck::kNotAvailable:
        show_message(dialog_service(*this), tr(msg_group_name_not_available));
        break;
      case GroupNameCheck::kEmpty:
        break;
    }
    // The refused name becomes the next proposal, so the user can correct it instead of typing it
    // anew.
    proposal = std::move(name);
  }
}

// Shifts the working group along one axis. The amount must be above zero, which also rejects NaN,
// since the direction comes from the button: 2.5 with -Y gives the offset 0, -2.5, 0.
void wxErtET_ElecEdit::on_move(int axis, double sign) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || !confirm_all_groups()) return;
  const double amount = move_amount.get_value();
  const int64_t group = working_group();
  if (!(amount > 0) || group == kNoGroup) return;
  double d[3] = {0, 0, 0};
  d[axis] = sign * amount;
  finish(edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return move_group(copy.electrodes, group, d[0], d[1], d[2], parts);
  }));
}

// Asks twice when all groups are selected: first whether to continue at all, then the question
// that can be silenced. delete_group does the work without asking.
void wxErtET_ElecEdit::on_delete() {
  if (project() == nullptr) return;
  if (show_message_box(dialog_service(*this), tr(msg_do_you_really_want_to_continue), u"Message",
                       wxYES_NO | wxICON_QUESTION) != wxYES) {
    return;
  }
  if (!confirm_all_groups()) return;
  delete_group();
}

void wxErtET_ElecEdit::delete_group() {
  dv_GUIPanel_ErtRoot* root = project();
  const int64_t group = working_group();
  if (root == nullptr || group == kNoGroup) return;
  // List and position are kept from before the edit, because the entry to select next is worked
  // out from the neighbours the deleted group had.
  WStringArray old_items;
  old_items.assign(working.items);
  const uint64_t position = working.selection;
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    // The leading colons are needed: inside the class the plain name would find this member
    // function instead of the free one that edits the tables.
    return ::delete_group(copy.electrodes, copy.quadrupoles, group, parts);
  });
  // After deleting all groups there is no neighbour to look for, and the list is left to the
  // update that finish requests.
  if (outcome == EditOutcome::kDone && group != kAllGroups) {
    WStringArray items = working_group_items(root->data.electrodes, catalogue_text(msg_all));
    const uint64_t next = item_index(items, neighbour_after_deletion(old_items, position));
    working.set_items(std::move(items), next);
  }
  finish(outcome);
}

void wxErtET_ElecEdit::on_clone() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || !confirm_all_groups()) return;
  const int64_t group = working_group();
  if (group == kNoGroup) return;
  const bool all = group == kAllGroups;
  // A single group offers its own name as a start for the new one. For all groups the text entered
  // is a prefix, so a general proposal is used.
  WString typed = all ? catalogue_text(msg_new_group_name) : working.get_selected_text();
  for (;;) {
    InputFieldArray fields;
    fields.push_back_copy(name_input_field(all ? msg_new_group_prefix_name : msg_new_group_name, copy_wstring(typed)));
    if (!ask_input_fields(dialog_service(*this), msg_clone, fields)) return;
    typed = fields.data[0].get_text();
    const GroupNameCheck check = check_clone_name(root->data.electrodes, typed, all);
    // Any other result repeats the dialog with the text just entered. An empty name does so
    // without a message, and cancelling is the only other way out.
    if (check == GroupNameCheck::kOk) break;
    if (check == GroupNameCheck::kInvalidCharacter) {
      show_message(dialog_service(*this), tr(msg_error_invalid_character));
    }
    if (check == GroupNameCheck::kNotAvailable) show_message(dialog_service(*this), tr(msg_group_name_not_available));
  }
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return clone_groups(copy.electrodes, group, typed, parts);
  });
  if (outcome == EditOutcome::kDone) select_group_by_name(typed);
  finish(outcome);
}

// Hands over the quadrupoles as well as the electrodes, unlike moving, rotating and scaling, which
// work on the electrodes alone.
void wxErtET_ElecEdit::on_flip() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || !confirm_all_groups()) return;
  const int64_t group = working_group();
  if (group == kNoGroup) return;
  finish(edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return flip_groups(copy.electrodes, copy.quadrupoles, group, parts);
  }));
}

// Runs two dialogs in turn and returns true only if both were accepted. The amount may already be
// set when it returns false, so callers must drop the values in that case.
bool wxErtET_ElecEdit::ask_amount_and_centre(bool rotate, double& amount, double& cx, double& cy) {
  dv_GUIPanel_ErtRoot* root = project();
  const int64_t group = working_group();
  if (root == nullptr || group == kNoGroup) return false;
  // The centre of the working group is the proposal in the second dialog, where the user can
  // replace it by any other point.
  group_centre(root->data.electrodes, group_mask(root->data.electrodes, group), cx, cy);
  InputFieldArray fields;
  if (rotate) {
    fields.push_back_copy(real_input_field(catalogue_text(msg_angle), 0));
    fields.data[0].set_real_min(-360, true);
    fields.data[0].has_max = true;
    fields.data[0].real_max = 360;
    fields.data[0].max_inclusive = true;
  } else {
    fields.push_back_copy(real_input_field(catalogue_text(msg_scale), 1));
    fields.data[0].set_real_min(0, false);
  }
  if (!ask_input_fields(dialog_service(*this), rotate ? msg_rotate : msg_scale, fields)) return false;
  amount = fields.data[0].get_double();
  // An angle of 0 or a factor of 1 would change nothing, so the edit ends here without asking for
  // a centre and without a root update.
  if (amount == (rotate ? 0.0 : 1.0)) return false;
  InputFieldArray centre;
  centre.push_back_copy(real_input_field(wstring_from_utf16(u"X"), cx));
  centre.push_back_copy(real_input_field(wstring_from_utf16(u"Y"), cy));
  if (!ask_input_fields(dialog_service(*this), rotate ? msg_rotating_centre : msg_scaling_centre, centre)) return false;
  cx = centre.data[0].get_double();
  cy = centre.data[1].get_double();
  return true;
}

void wxErtET_ElecEdit::on_rotate() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || !confirm_all_groups()) return;
  double angle = 0, cx = 0, cy = 0;
  if (!ask_amount_and_centre(true, angle, cx, cy)) return;
  // The group needs no test here, because ask_amount_and_centre has already refused kNoGroup.
  const int64_t group = working_group();
  finish(edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return rotate_group(copy.electrodes, group, angle, cx, cy, parts);
  }));
}

void wxErtET_ElecEdit::on_scale() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || !confirm_all_groups()) return;
  double factor = 1, cx = 0, cy = 0;
  if (!ask_amount_and_centre(false, factor, cx, cy)) return;
  const int64_t group = working_group();
  finish(edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return scale_group(copy.electrodes, group, factor, cx, cy, parts);
  }));
}

// Applies the axis to the line state and copies the resulting end point to its fields. The local
// fields start from defaults, so only their end values are used. No table changes here, which is
// why the update is requested on the editor and not through finish.
void wxErtET_ElecEdit::on_dir(LineAxis axis) {
  LineFields fields;
  set_line_axis(line, fields, axis);
  for (int d = 0; d < 3; ++d) line_end[d].set_value(fields.end[d]);
  show_axis(axis);
  request_update(true, false);
}

// Generates a group from the line state, which refreshes and on_dir maintain; the fields are not
// read again here. The name is asked for first, and cancelling leaves the tables untouched.
void wxErtET_ElecEdit::on_insert() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  const WString name = ask_new_group_name();
  if (name.is_empty_text()) return;
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return generate_linear_group(copy.electrodes, line, name, parts);
  });
  if (outcome == EditOutcome::kDone) select_group_by_name(name);
  finish(outcome);
}

void wxErtET_ElecEdit::on_update() {
  dv_GUIPanel_ErtRoot* root = project();
  const int64_t group = working_group();
  // A line can replace only a single group, so negative values of the working group stop here.
  if (root == nullptr || group < 0) return;
  const WString name = working.get_selected_text();
  // Deletion and regeneration are one edit: a line refused leaves the group.
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    const EditOutcome removed = ::delete_group(copy.electrodes, copy.quadrupoles, group, parts);
    // A deletion that fails ends the edit with its own outcome, before a second group of the same
    // name could be generated.
    if (removed != EditOutcome::kDone) return removed;
    return generate_linear_group(copy.electrodes, line, name, parts);
  });
  if (outcome == EditOutcome::kDone) select_group_by_name(name);
  finish(outcome);
}

// Runs every kAppendPollMs while append mode is on and turns a new pick into electrodes. The end
// of the working group serves as anchor, or a new group is begun when all groups are selected.
void wxErtET_ElecEdit::on_append_timer() {
  dv_GUIPanel_ErtRoot* root = project();
  // A tick can still arrive after the box is unticked, as the timer stops only at the next
  // refresh, so the state is tested here again.
  if (root == nullptr || closing_ || !append_enabled.get_value()) return;
  double p[3];
  uint32_t stamp = 0;
  if (!get_picker_settings(find_renderer(), p[0], p[1], p[2], stamp)) return;
  // The pick is taken before the name is asked for. Cancelling the name dialog therefore drops
  // this pick, and the next tick does not ask about it again.
  if (!take_new_pick(append, p, stamp)) return;
  const int64_t group = working_group();
  if (group == kNoGroup) return;
  WString name;
  // The anchor is the electrode from which the points lead to the pick. It stays -1 for a new
  // group, which has none yet, while an existing group without an electrode ends the append.
  int64_t anchor = -1;
  if (group == kAllGroups) {
    name = ask_new_group_name();
    if (name.is_empty_text()) return;
  } else {
    anchor = last_electrode_of_group(root->data.electrodes, group);
    if (anchor < 0) return;
  }
  const uint64_t num = as_count(append_number.get_value());
  const double step = append_step.get_value();
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return insert_points_towards(copy.electrodes, copy.quadrupoles, p, num, step, anchor, name, parts);
  });
  // Selecting the new group makes the next pick extend it from its last electrode instead of
  // asking for another name.
  if (outcome == EditOutcome::kDone && group == kAllGroups) select_group_by_name(name);
  finish(outcome);
}

// The editor lives inside the frame, so the returned pointer is valid only as long as that frame
// exists.
wxErtET_ElecEdit* open_electrode_group_editor(BoxGUI* owner, dv_GUIPanel_ErtRoot* root) {
  auto* frame = new BoxIntoFrame<wxErtET_ElecEdit, dv_GUIPanel_ErtRoot>(owner, root, catalogue_text(msg_create_edit));
  show_tool_frame(frame, ScrollBarChoice::kLeave);
  return frame->tool;
}
