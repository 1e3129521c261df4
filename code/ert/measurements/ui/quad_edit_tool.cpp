/*
 * Builds a small window of buttons from a constant table and runs the action of the button
 * pressed. Each action first asks for the project root and does nothing once that has gone. Views
 * and the export are reached through calls looked up in the tool registry, while the table window
 * and the two edits are called directly. An edit of the measurements renews their stamp and then
 * requests an update of the root; the launcher closes its frame as the last step.
 */
#include "code/ert/measurements/ui/quad_edit_tool.h"

#include <wx/artprov.h>
#include <wx/frame.h>

#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/measurements/measurement_edits.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/ert/measurements/ui/quad_table.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/duplicated_and_bad_measurements.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/quadrupole_views_and_multi_unit_sequences.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"

namespace {

// What the launcher calls through the registry.
using QuadEditCalls = ToolCalls<kPseudosectionWindow, kHistogramWindow, kScatterPlotWindow, kExportSequence>;

}  // namespace

// One row of constant data per button. The label is kept as a catalogue entry and turned into text
// only when add_button runs, so it follows the language in use at that moment.
struct wxErtQuadEditTool::ButtonRow {
  Button which;
  const MessageEntry* label;  // null: the fixed "Pseudosection"
  const char* art;
  const char16_t* tag;  // a window of this tag open at construction disables the button
  void (wxErtQuadEditTool::*action)();
};

namespace {

using LauncherButton = wxErtQuadEditTool::ButtonRow;

// A button of a window or action another part builds: as its declaration shows it.
constexpr LauncherButton launcher_button(wxErtQuadEditTool::Button which, const ToolDeclaration& key,
                                         const char16_t* tag, void (wxErtQuadEditTool::*action)()) {
  // Label and icon come from the tool's declaration, so they cannot drift apart from it.
  return {which, key.use.label, key.use.art, tag, action};
}

using Q = wxErtQuadEditTool;

// A button opening the view of Key.
template <const auto& Key>
constexpr LauncherButton view_button(Q::Button which, const char16_t* tag) {
  // Naming open<Key> here creates the handler for that view; a further view needs a row in
  // kButtons and its key in QuadEditCalls.
  return launcher_button(which, Key, tag, &Q::open<Key>);
}

// The order of the rows is the order on screen. The constructor puts the gap after kPseudosection,
// so that row has to remain the last of the views.
constexpr LauncherButton kButtons[] = {
    {Q::kTable, &msg_table, wxART_REPORT_VIEW, tag_wxErtET_QuadTable, &Q::on_table},
    {Q::kRemoveDuplicated, &msg_remove_duplicated, wxART_CROSS_MARK, nullptr, &Q::on_remove_duplicated},
    view_button<kHistogramWindow>(Q::kHistogram, tag_wxErtET_QuadHist),
    view_button<kScatterPlotWindow>(Q::kScatterPlot, tag_wxErtET_QuadScatter),
    view_button<kPseudosectionWindow>(Q::kPseudosection, nullptr),
    {Q::kDelete, &msg_delete, wxART_DELETE, nullptr, &Q::on_delete},
    launcher_button(Q::kExport, kExportSequence, nullptr, &Q::on_export),
};
// This checks the number of rows only. Each Button must also appear once, since buttons_ is
// indexed by it and a value left out would keep a null pointer.
static_assert(std::size(kButtons) == Q::kButtonCount, "one row per button");

}  // namespace

wxErtQuadEditTool::wxErtQuadEditTool(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                     ToolSlot* slot)
    : wxErtEditTool_(parent_window, owner, root, slot) {
  // The slot has turned this instance down, so it gets no buttons.
  if (refused_by_slot) return;
  // The pointer is handed on by reference, because each call of next_sizer_row moves it to a new
  // row.
  wxSizer* row = get_current_sizer(this);
  for (const LauncherButton& b : kButtons) {
    add_button(row, b);
    // An empty row between the views and the two edits.
    if (b.which == kPseudosection) next_sizer_row(row);
  }
  Layout();
}

dv_GUIPanel_ErtRoot* wxErtQuadEditTool::ert_root() const {
  // The owner's destruction cuts the parent link before its frame closes.
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

void wxErtQuadEditTool::add_button(wxSizer*& row, const ButtonRow& look) {
  const wxString label = look.label != nullptr ? to_wx_string(catalogue_text(*look.label)) : wxString("Pseudosection");
  auto* b = new wxButton(this, wxWindow::NewControlId(), label, wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, "button");
  b->SetBitmap(wxArtProvider::GetBitmap(look.art, wxART_BUTTON, wxSize(16, 16)), wxLEFT);
  row->Add(b, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  next_sizer_row(row);
  buttons_[look.which] = b;
  dv_GUIPanel_ErtRoot* root = ert_root();
  // A row without a tag, or a launcher without a root, leaves the button enabled. The state is set
  // here once and does not follow windows opened or closed later.
  if (look.tag != nullptr && root != nullptr &&
      root->find_descendants_with_tag(wstring_from_utf16(look.tag)).count > 0) {
    b->Enable(false);
  }
  // The action is copied into the handler, which runs long after the reference to the row has
  // ended.
  b->Bind(wxEVT_BUTTON, [this, action = look.action](wxCommandEvent&) { (this->*action)(); });
}

// The actions that call this do so last, after their use of the root and the dialogs.
void wxErtQuadEditTool::close_launcher() { close_own_frame(this); }

// The caller must have found a root already; it is not tested here. The stamp comes before the
// update request, so that the update meets the new one.
void wxErtQuadEditTool::measurements_changed() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  take_change_stamp(root->data.quadrupole_stamp);
  root->request_update(true, false);
}

void wxErtQuadEditTool::on_table() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  open_quad_table(root);
  close_launcher();
}

template <const auto& Key>
void wxErtQuadEditTool::open() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  // The opener is fetched from the registry at the click and gets the root as owner. It reports
  // nothing back, so the launcher closes after the call in any case.
  QuadEditCalls::at<Key>(program_services(*root).tools)(root);
  close_launcher();
}

void wxErtQuadEditTool::on_export() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  // The export returns whether it was carried out; on false the launcher stays open for another
  // try.
  if (QuadEditCalls::at<kExportSequence>(program_services(*root).tools)(this, root)) close_launcher();
}

void wxErtQuadEditTool::on_remove_duplicated() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  ErtProjectData& data = root->data;
  // The analysis works on derived values, so they are refreshed first.
  const DerivedDataCache& derived = refresh_quad_derived_values(root);
  analyse_duplicates_reciprocals(dialog_service(*this), this, data.settings, data.electrodes, data.quadrupoles, derived,
                                 0);
  // Renewed whether or not the analysis changed anything.
  measurements_changed();
  close_launcher();
}

void wxErtQuadEditTool::on_delete() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  QuadrupoleTable& quadrupoles = root->data.quadrupoles;
  const MeasurementCounts counts = count_measurements(quadrupoles);
  InputFieldArray fields;
  // The choice is offered only when something is skipped, and it starts unticked.
  if (counts.skipped > 0) {
    InputFieldValue only_skipped;
    only_skipped.set_text(catalogue_text(msg_delete_only_skipped_measurement));
    only_skipped.set_kind_bool();
    only_skipped.set_bool(false);
    fields.push_back_copy(std::move(only_skipped));
  }
  wxInputDialog dialog(this, dialog_service(*this), to_wx_string(catalogue_text(msg_delete)), &fields, delete_counts_text(counts), false);
  if (dialog_service(*this).show_modal(dialog) != wxID_OK) return;
  // Without skipped measurements there is no field, and the count test keeps fields.data[0] from
  // being read; the result is then false.
  const bool only_skipped = fields.count > 0 && fields.data[0].get_bool();
  // With an empty table the dialog still shows the counts, but OK changes nothing and the launcher
  // stays open.
  if (counts.measurements == 0) return;
  // When nothing was deleted, the stamp is not renewed and no update is requested.
  if (!delete_measurements(quadrupoles, only_skipped)) return;
  measurements_changed();
  close_launcher();
}

void open_measurements_tool(dv_GUIPanel*, dv_GUIPanel_ErtRoot* root) {
  if (root == nullptr) return;
  WString title = catalogue_text(msg_measurements);
  title.append(wstring_from_utf16(u" - "));
  title.append(catalogue_text(msg_tools));
  // The slot in the root is what limits the project to one launcher; the constructor checks it
  // through refused_by_slot.
  auto* frame = new BoxIntoFrame<wxErtQuadEditTool, dv_GUIPanel_ErtRoot>(root, root, std::move(title),
                                                                         &root->measurements_tool_slot);
  show_tool_frame(frame, ScrollBarChoice::kDefault);
}

void register_measurements_tool(ToolRegistry& tools) {
  // QuadEditCalls is passed along with the opener, and the buttons look up their calls through the
  // same type. A key used in open or on_export must therefore be in that list.
  tools.add(kErtMeasurementsTool, std::function<ErtToolOpener>(&open_measurements_tool),
            QuadEditCalls{});
}
