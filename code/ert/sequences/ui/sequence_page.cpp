/*
 * Runs the sequence wizard as a page whose widgets hold the answers, while the rules sit in
 * functions working on a plain SequenceWizard. Each pass reads the widgets into such a value, lets
 * a rule function change it, and writes the result back. Only the step and the array type persist
 * as plain members between passes. update_view handles changed values, on_step_button moves
 * between screens, and on_run_sequence_generation turns the answers into a request that fills the
 * project. Every one of these stops early when project() returns null.
 */
#include "code/ert/sequences/ui/sequence_page.h"

#include <wx/artprov.h>
#include <wx/busyinfo.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/ert/processing/processing_pages.h"
#include "code/ert/processing/ui/processing_window.h"
#include "code/ert/sequences/ui/sequence_export_dialogs.h"
#include "code/ert/sequences/sequence_run.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/sequence_generation.h"

namespace {

// Indexed by the same numbers as the types array, which is also addressed by constants such as
// kSeqGradA. The order here must follow those constants, or a box would carry another type's
// label.
const MessageEntry* const kTypeLabels[kSequenceTypeCount] = {&msg_pole_pole, &msg_pole_dip, &msg_line_d_d,
                                                              &msg_eq_d_d,    &msg_wenner,   &msg_w_schlu,
                                                              &msg_grad_a};
// Entry d labels directions[d], and that same index carries the tick into the wizard, so the order
// matters beyond the display.
const MessageEntry* const kDirectionLabels[4] = {&msg_along_x, &msg_along_y, &msg_along_diagonal_1,
                                                 &msg_along_diagonal_2};

wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

WString text_of(std::u16string_view s) { return wstring_from_utf16(s); }

// Cable names in table order. The flag lists shown beside them are matched by position, so flag i
// belongs to cable i.
WStringArray cable_names(const ElectrodeTable& e) {
  WStringArray names;
  for (uint64_t c = 0; c < e.cable_names.count; ++c) names.push_back_copy(copy_wstring(e.cable_names.data[c]));
  return names;
}

// The wizard keeps flags in standard vectors and the check lists keep them in ByteArray; this and
// flags() below convert between the two by copying.
ByteArray bytes(const std::vector<uint8_t>& v) {
  ByteArray out;
  for (uint8_t b : v) out.push_back(b);
  return out;
}

std::vector<uint8_t> flags(const ByteArray& a) { return std::vector<uint8_t>(a.data, a.data + a.count); }

}  // namespace

// The order matters. Widgets get their labels and start values first, build_panel then attaches
// them and creates the buttons, and update_view needs those buttons because show_wizard enables or
// disables them. The first screen comes last, through the same path as a button press.
ErtAt_CnfgPan_Seq::ErtAt_CnfgPan_Seq(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                     ToolSlot* slot, bool multisource_mode)
    : wxErtEditTool_(parent_window, owner, root, slot), multisource(multisource_mode) {
  type_group.setup(catalogue_text(msg_sequence_type));
  for (int t = 0; t < kSequenceTypeCount; ++t) types[static_cast<size_t>(t)].setup(catalogue_text(*kTypeLabels[t]), false);
  create_reciprocals.setup(catalogue_text(msg_create_reciprocals), false);
  reciprocals_only.setup(catalogue_text(msg_reciprocals_only), false);
  parameter_group.setup(catalogue_text(msg_array_parameters));
  a_list.setup_text(catalogue_text(msg_a_rx_length), text_of(u"1:1:5"), 0, 9999);
  n_list.setup_text(catalogue_text(msg_n_tx_rx_dist), text_of(u"-48:1:48"), -9999, 9999);
  tx_increment.setup(catalogue_text(msg_increment_for_moving_tx), 1);
  k_filter.setup(catalogue_text(msg_keep_only_abs_k), false);
  k_limit.setup(catalogue_text(msg_empty_abs_k_value), 0);
  direction_group.setup(catalogue_text(msg_quadrupole_mode));
  for (int d = 0; d < 4; ++d) directions[static_cast<size_t>(d)].setup(catalogue_text(*kDirectionLabels[d]), false);
  tx_group.setup(catalogue_text(msg_tx_ab_mode));
  tx_common.setup(catalogue_text(msg_common_cable), true);
  tx_cross.setup(catalogue_text(msg_x_cable), false);
  // The cable lists start empty and receive their names in show_wizard, when the refresh reports
  // changed groups.
  tx_groups.setup(catalogue_text(msg_groups_to_be_used), WStringArray(), ByteArray(), ByteArray());
  rx_group.setup(catalogue_text(msg_rx_mn_mode));
  rx_common.setup(catalogue_text(msg_common_cable), true);
  rx_cross.setup(catalogue_text(msg_x_cable), false);
  rx_groups.setup(catalogue_text(msg_groups_to_be_used), WStringArray(), ByteArray(), ByteArray());
  tx_slider.setup(catalogue_text(msg_tx), 2, 2, 10, true, false, false, 9);
  build_panel();
  // In multisource mode these four types stay visible but disabled; the remaining ones can be
  // chosen.
  if (multisource) {
    for (int t : {kSeqPolePole, kSeqEqDD, kSeqWenner, kSeqWSchlu}) types[static_cast<size_t>(t)].set_disabled(true);
  }
  update_view();
  // A default event has id 0, while the buttons get automatically allocated ids, which are
  // negative in wxWidgets. No button matches, so the step logic runs with StepButton::kNone and
  // goes on to lay out the opening screen.
  wxCommandEvent none;
  on_step_button(none);
}

ErtAt_CnfgPan_Seq::~ErtAt_CnfgPan_Seq() = default;

// Gives null once the parent link is cut, so handlers that arrive during closing can return before
// touching the project. Each handler here asks this first.
dv_GUIPanel_ErtRoot* ErtAt_CnfgPan_Seq::project() const {
  // The owner's destruction cuts the parent link before its frame closes.
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

// Creates all four sub-panels and all six buttons at once. Nothing is built later when the step
// changes; show_screen only shows or hides what exists here.
void ErtAt_CnfgPan_Seq::build_panel() {
  wxSizer* page_sizer = row_sizer;
  // The loop variable is a reference to the array slot, so each new window is stored in sub_panels
  // as it is made.
  for (wxWindow*& panel : sub_panels) {
    panel = new wxWindow(this, wxID_ANY);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    page_sizer->Add(panel, wxSizerFlags(0).Expand());
    next_sizer_row(page_sizer);
  }
  // Attaches the group and returns its box, which then serves as the parent window for the widgets
  // inside the group.
  auto place_group = [](dvt_Group& group, wxWindow* panel, wxSizer* sizer) {
    attach_tool_to_window(&group, panel, sizer);
    return group.get_box();
  };
  // 1: the type.
  wxWindow* box = place_group(type_group, sub_panels[0], sub_panels[0]->GetSizer());
  wxSizer* line = type_group.add_row();
  for (dvt_Check& t : types) attach_tool_to_window(&t, box, line);
  line = type_group.add_row();
  attach_tool_to_window(&create_reciprocals, box, line);
  attach_tool_to_window(&reciprocals_only, box, line);
  // 2: the parameters.
  box = place_group(parameter_group, sub_panels[1], sub_panels[1]->GetSizer());
  line = parameter_group.add_row();
  attach_tool_to_window(&a_list, box, line);
  attach_tool_to_window(&tx_increment, box, line);
  attach_tool_to_window(&n_list, box, parameter_group.add_row());
  line = parameter_group.add_row();
  attach_tool_to_window(&k_filter, box, line);
  attach_tool_to_window(&k_limit, box, line);
  // 3: the directions.
  box = place_group(direction_group, sub_panels[2], sub_panels[2]->GetSizer());
  line = direction_group.add_row();
  for (dvt_Check& d : directions) attach_tool_to_window(&d, box, line);
  // 4: the cable modes side by side, the sources below in mode 2.
  auto* pair = new wxBoxSizer(wxHORIZONTAL);
  sub_panels[3]->GetSizer()->Add(pair, wxSizerFlags(0).Expand());
  box = place_group(tx_group, sub_panels[3], pair);
  line = tx_group.add_row();
  attach_tool_to_window(&tx_common, box, line);
  attach_tool_to_window(&tx_cross, box, line);
  attach_tool_to_window(&tx_groups, box, tx_group.add_row());
  box = place_group(rx_group, sub_panels[3], pair);
  line = rx_group.add_row();
  attach_tool_to_window(&rx_common, box, line);
  attach_tool_to_window(&rx_cross, box, line);
  attach_tool_to_window(&rx_groups, box, rx_group.add_row());
  // The slider gets a window only in multisource mode. Its value is still read in the other mode,
  // but the run then passes 0 sources instead.
  if (multisource) {
    auto* slider_row = new wxBoxSizer(wxHORIZONTAL);
    sub_panels[3]->GetSizer()->Add(slider_row, wxSizerFlags(0).Expand());
    attach_tool_to_window(&tx_slider, sub_panels[3], slider_row);
  }
  // The buttons.
  const MessageEntry* const labels[kButtonCount] = {&msg_cancel,     &msg_back,      &msg_next,
                                                    &msg_cable_mode, &msg_grid_mode, &msg_run_sequence_generation};
  const wxArtID icons[kButtonCount] = {wxART_CLOSE,        wxART_GO_BACK,      wxART_GO_FORWARD,
                                       wxART_GO_FORWARD,   wxART_GO_FORWARD,   wxART_EXECUTABLE_FILE};
  auto* button_row = new wxBoxSizer(wxHORIZONTAL);
  page_sizer->Add(button_row, wxSizerFlags(0).Expand());
  for (int b = 0; b < kButtonCount; ++b) {
    auto* button = new wxButton(this, wxWindow::NewControlId(), wx_text(*labels[b]));
    button->SetBitmap(wxArtProvider::GetBitmap(icons[b], wxART_BUTTON), wxLEFT);
    button_row->Add(button, wxSizerFlags(0).Border(wxALL, 5));
    buttons[static_cast<size_t>(b)] = button;
    // Only the run button has its own handler. The other five share one, which tells them apart by
    // the ids of the stored pointers.
    if (b == kRun)
      button->Bind(wxEVT_BUTTON, &ErtAt_CnfgPan_Seq::on_run_sequence_generation, this);
    else
      button->Bind(wxEVT_BUTTON, &ErtAt_CnfgPan_Seq::on_step_button, this);
  }
  next_sizer_row(page_sizer);
}

// Takes a snapshot of the widgets plus the remembered step and array type. The texts of a_list and
// n_list are not read here; the run fetches their values itself. The disabled flags come from the
// Tx list alone, which is enough because show_wizard gives both lists the same ones.
SequenceWizard ErtAt_CnfgPan_Seq::read_wizard() {
  SequenceWizard w;
  w.multisource = multisource;
  w.array_type = array_type;
  w.step = step;
  for (int t = 0; t < kSequenceTypeCount; ++t) w.types[static_cast<size_t>(t)] = types[static_cast<size_t>(t)].get_value();
  w.create_reciprocals = create_reciprocals.get_value();
  w.reciprocals_only = reciprocals_only.get_value();
  w.tx_increment = tx_increment.get_value();
  w.k_filter = k_filter.get_value();
  w.k_limit = k_limit.get_value();
  for (int d = 0; d < 4; ++d) w.directions[static_cast<size_t>(d)] = directions[static_cast<size_t>(d)].get_value();
  w.tx_common = tx_common.get_value();
  w.tx_cross = tx_cross.get_value();
  w.rx_common = rx_common.get_value();
  w.rx_cross = rx_cross.get_value();
  w.tx_groups = flags(tx_groups.values);
  w.rx_groups = flags(rx_groups.values);
  w.group_disabled = flags(tx_groups.disabled);
  w.sources = tx_slider.get_value();
  return w;
}

// Writes back what the refresh may have altered: the type boxes, the reciprocals, the ranges and
// the cable lists. Other widgets keep what the user entered.
void ErtAt_CnfgPan_Seq::show_wizard(const SequenceWizard& w, const WizardRefresh& refresh) {
  // Remembered for the next read_wizard, so the following refresh starts from the type settled in
  // this one.
  array_type = w.array_type;
  for (int t = 0; t < kSequenceTypeCount; ++t) {
    dvt_Check& box = types[static_cast<size_t>(t)];
    if (box.get_value() != w.types[static_cast<size_t>(t)]) box.set_value(w.types[static_cast<size_t>(t)]);
  }
  if (reciprocals_only.get_value() != w.reciprocals_only) reciprocals_only.set_value(w.reciprocals_only);
  reciprocals_only.set_disabled(!refresh.reciprocals_only_enabled);
  // The range texts are replaced only when the refresh says so; otherwise ranges typed by the user
  // survive other changes on the page.
  if (refresh.ranges_changed) {
    a_list.set_text(text_of(w.a_text));
    n_list.set_text(text_of(w.n_text));
  }
  dv_GUIPanel_ErtRoot* root = project();
  if (root != nullptr) {
    // Rebuilding the lists needs the cable names from the project, hence the null test around it.
    if (refresh.groups_changed) {
      tx_groups.set_items(cable_names(root->data.electrodes), bytes(w.tx_groups), bytes(w.group_disabled));
      rx_groups.set_items(cable_names(root->data.electrodes), bytes(w.rx_groups), bytes(w.group_disabled));
    }
  }
  // Only the enabled flags of this screen are used, and which panels are visible is left to
  // show_screen. That is why a fixed false stands in for the straight-line test here.
  const WizardScreen screen = sequence_screen(w, false);
  buttons[kNext]->Enable(screen.next_enabled);
  // Grid mode and cable mode are also ways forward, so they share the condition of the Next
  // button.
  buttons[kGridMode]->Enable(screen.next_enabled);
  buttons[kCableMode]->Enable(screen.next_enabled);
  buttons[kRun]->Enable(screen.run_enabled);
}

// One refresh pass: read the widgets, let refresh_sequence_wizard correct the copy, then show it.
// When the electrode geometry can't be read, the page is left as it is.
void ErtAt_CnfgPan_Seq::update_view() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  SequenceGeometry geometry;
  if (!read_sequence_geometry(root->data.electrodes, geometry)) return;
  SequenceWizard w = read_wizard();
  const WizardRefresh refresh = refresh_sequence_wizard(w, geometry);
  show_wizard(w, refresh);
}

void ErtAt_CnfgPan_Seq::on_step_button(wxCommandEvent& event) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  // Stays kNone when the id belongs to none of the five step buttons, as with the constructor's
  // empty event.
  StepButton which = StepButton::kNone;
  const int id = event.GetId();
  if (buttons[kCancel] != nullptr && id == buttons[kCancel]->GetId()) which = StepButton::kCancel;
  if (buttons[kBack] != nullptr && id == buttons[kBack]->GetId()) which = StepButton::kBack;
  if (buttons[kNext] != nullptr && id == buttons[kNext]->GetId()) which = StepButton::kNext;
  if (buttons[kGridMode] != nullptr && id == buttons[kGridMode]->GetId()) which = StepButton::kGridMode;
  if (buttons[kCableMode] != nullptr && id == buttons[kCableMode]->GetId()) which = StepButton::kCableMode;
  SequenceWizard w = read_wizard();
  // A true result ends the wizard: the enclosing frame is asked to close and nothing is stored.
  // Close(false) lets the frame's close handler refuse.
  if (press_step_button(w, which)) {
    if (auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame)) frame->Close(false);
    return;
  }
  // The new step must be stored before show_screen, which reads it back through read_wizard.
  step = w.step;
  // Each pass that keeps the page open puts both cable modes back to the common cable, so a
  // cross-cable tick does not survive a press of Back or Next.
  tx_common.set_value(true);
  tx_cross.set_value(false);
  rx_common.set_value(true);
  rx_cross.set_value(false);
  show_screen();
}

void ErtAt_CnfgPan_Seq::show_screen() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  SequenceGeometry geometry;
  read_sequence_geometry(root->data.electrodes, geometry);
  SequenceWizard w = read_wizard();
  // Here the straight-line result matters, because it can influence which panels and buttons the
  // step offers.
  const WizardScreen screen = sequence_screen(w, geometry.single_straight_line());
  for (size_t p = 0; p < sub_panels.size(); ++p) sub_panels[p]->Show(screen.panels[p]);
  buttons[kCancel]->Show(screen.cancel);
  buttons[kBack]->Show(screen.back);
  buttons[kNext]->Show(screen.next);
  buttons[kGridMode]->Show(screen.grid_mode);
  buttons[kCableMode]->Show(screen.cable_mode);
  buttons[kRun]->Show(screen.run);
  // Windows cache their best size. Panels have just been shown or hidden, so the old value must be
  // dropped before the layouts below measure the page.
  InvalidateBestSize();
  wxWindow* above = GetParent();
  if (above != nullptr && above->GetParent() != nullptr) above->GetParent()->Layout();
  // Looks outwards for the nearest scrolled window and stops there. Its minimum client size is set
  // to that of the page's parent, so that fitting the frame leaves room for the content.
  for (wxWindow* w = above; w != nullptr; w = w->GetParent()) {
    if (auto* scrolled = wxDynamicCast(w, wxScrolledWindow)) {
      scrolled->SetMinClientSize(above->GetSize());
      break;
    }
  }
  // Comes last because Fit relies on the sizes settled above, and centring needs the final frame
  // size.
  if (auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame)) {
    frame->Layout();
    frame->Fit();
    frame->Centre(wxBOTH);
  }
}

// Everything is asked before anything is changed: the geometry check, the replace question and the
// channel prompt all precede generate_project_sequence, the one call here that is given the
// project data to fill.
void ErtAt_CnfgPan_Seq::on_run_sequence_generation(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  ErtProjectData& data = root->data;
  DialogService& dialogs = dialog_service(*root);
  SequenceGeometry geometry;
  if (!read_sequence_geometry(data.electrodes, geometry)) {
    show_message(dialogs, std::u16string_view(startup_error_memory));
    return;
  }
  const SequenceWizard w = read_wizard();
  // Without existing rows the question is skipped and this stays false, as there is nothing to
  // replace.
  bool replace = false;
  if (data.quadrupoles.count > 0) {
    wxMessageDialog question(nullptr, wx_text(msg_replace_already_present_sequence_or_append), "Message",
                             wxYES_NO | wxICON_QUESTION);
    question.SetYesNoLabels(wx_text(msg_replace), wx_text(msg_append));
    const int answer = dialogs.show_modal(question);
    // Yes means replace and No means append, following the custom labels. Any other answer, such
    // as closing the dialog, abandons the run.
    if (answer != wxID_YES && answer != wxID_NO) return;
    replace = answer == wxID_YES;
  }
  // Asked for only with the kSeqGradA type. Cancelling the prompt or entering 0 does not stop the
  // run; it goes on with 0 channels.
  uint64_t channels = 0;
  if (w.types[kSeqGradA]) {
    wxNumberEntryDialog prompt(nullptr, "Multichannel optimization", "Number of channels",
                               wx_text(msg_run_sequence_generation), 20, 0, 100);
    if (dialogs.show_modal(prompt) == wxID_OK && prompt.GetValue() > 0) {
      channels = static_cast<uint64_t>(prompt.GetValue());
    }
  }
  SequenceParameters request;
  if (!build_sequence_request(w, geometry, a_list.get_values(), n_list.get_values(), channels, request)) {
    // The request has to be released on both paths: here when building it failed, possibly half
    // filled, and after the generation otherwise.
    destroy_sequence_parameters(request);
    show_message(dialogs, std::u16string_view(startup_error_memory));
    return;
  }
  bool generated = false;
  SequenceRunCounts counts;
  {
    // The busy notice lasts as long as this object, so the inner block removes it before the
    // closing message appears.
    wxBusyInfo busy(wx_text(msg_please_wait_working));
    // A count of 0 marks the single-source mode; otherwise the slider gives the number of
    // simultaneous sources.
    const uint64_t sources = multisource ? static_cast<uint64_t>(tx_slider.get_value()) : 0;
    generated = generate_project_sequence(request, replace, sources, data, counts);
  }
  destroy_sequence_parameters(request);
  // Without a generated sequence there is neither a closing message nor an update request.
  if (!generated) return;
  show_message_box(dialogs,
                   sequence_closing_message(counts.rows_before, counts.ids_before, counts.rows_after, counts.ids_after),
                   text_of(u"Message"), wxOK | wxCENTRE);
  // Requested after the message box returns, so the project's views refresh once the user has
  // dismissed the counts.
  root->request_update(true, false);
}

BoxGUI* create_sequence_page(wxWindow* notebook, BoxGUI* window, dv_GUIPanel_ErtRoot* root, bool multisource) {
  return new ErtAt_CnfgPan_Seq(notebook, window, root, nullptr, multisource);
}

// The two page entries differ only in the flag passed on to create_sequence_page. The export is
// registered as a plain function, since it opens dialogs and not a page.
void register_sequence_tools(ToolRegistry& tools) {
  tools.add(kSequencePage, std::function<ProcessingPageFactory>(
                               [](wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) {
                                 return create_sequence_page(notebook, window, root, false);
                               }));
  tools.add(kMultisourceSequencePage, std::function<ProcessingPageFactory>(
                                          [](wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) {
                                            return create_sequence_page(notebook, window, root, true);
                                          }));
  tools.add(kExportSequence, std::function<bool(wxWindow*, dv_GUIPanel_ErtRoot*)>(&export_acquisition_sequence));
}
