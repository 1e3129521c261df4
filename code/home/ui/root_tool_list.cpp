/*
 * Builds a window of start buttons for the Home node and passes their clicks on to it. The
 * constructor lays out two titled boxes and binds a handler to each button; the projects
 * themselves are made by the Home node or by functions given that node, not here. Some handlers
 * close the tool's frame before they act, others only after a file chooser was confirmed, and the
 * rest leave it open. The recent files go through two steps that share recent_paths and
 * recent_ids: build_recent_menu fills both, then open_recent_item looks the chosen id up in them,
 * so the menu has to be built first.
 */
#include "code/home/ui/root_tool_list.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/home/converter_plugins_logic.h"
#include "code/home/home_logic.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "code/ert/data_in/ert_data_loading.h"
#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/home/ui/home_node.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/untranslated_texts.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/wxvtkpanel/nodes/program_tool_keys.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/path.h"
#include "generated/i18n/catalog/4d_projects.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/further_loading_commands.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"

namespace {

constexpr int kCellsPerRow = 3;

wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// A menu label showing the path as it is ('&' would be a mnemonic).
wxString menu_label(const WString& path) {
  wxString label = to_wx_string(copy_wstring(path));
  label.Replace("&", "&&");
  return label;
}

}  // namespace

wxRootListTool::wxRootListTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Root* owner, ToolSlot* slot)
    : wxGlobEditTool(parent_window, parent, owner, slot), home(owner) {
  // A tool refused by its slot, or one without a Home node, stays without buttons and with rows
  // empty; the code below uses home without another check.
  if (refused_by_slot || home == nullptr) return;
  wxSizer* outer = get_current_sizer(this);
  // One titled box per group, its rows of three cells.
  auto group = [&](const wxString& title, wxWindow*& box, wxBoxSizer*& inner) {
    add_group_box(this, outer, title, box, inner);
  };
  // The helpers below capture these three by reference and work on their current values, so the
  // order is group, then new_row, then cell.
  wxWindow* box = nullptr;
  wxBoxSizer* inner = nullptr;
  wxBoxSizer* row = nullptr;
  auto new_row = [&] {
    row = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(row, expand_layout());
    // Grows in step with the sizer rows, so that rows.back() is the row being filled.
    rows.emplace_back();
  };
  // A button running action; close_first closes the frame before it.
  auto cell = [&](const wxString& label, bool shown, bool close_first, std::function<void()> action) {
    if (!shown) {
      // A hidden cell leaves a stretching gap of the same proportion and border, so its neighbours
      // keep their columns. The null entry keeps the indexes in rows matching the columns: without
      // the beta features, the third row holds button, null, button.
      row->Add(0, 0, 1, wxEXPAND | wxLEFT | wxTOP, 5);
      rows.back().push_back(nullptr);
      return;
    }
    auto* button = new wxButton(box, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "button");
    button->Bind(wxEVT_BUTTON, [this, close_first, action](wxCommandEvent&) {
      // With close_first the action runs after the frame was closed, so it must not use the tool;
      // the actions passed with true capture only h.
      if (close_first) close_own_frame(this);
      action();
    });
    row->Add(button, wxSizerFlags(1).Expand().Border(wxLEFT | wxTOP, 5));
    rows.back().push_back(button);
  };
  dv_GUIPanel_Root* h = home;
  auto load = [this, h](int mode) {
    return [this, h, mode] {
      // Cancelling the chooser leaves the list open for another choice. The mode is captured by
      // value because the handler outlives this call.
      if (choose_data_files(h, mode)) close_own_frame(this);
    };
  };
  // Looked up once while the window is built, so converter files added later show up only in a
  // newly built list.
  const bool converters = list_converter_files(program_folder(program_services(*h).settings.paths)).count > 0;

  group(wx_text(msg_sorvane), box, inner);
  new_row();
  cell(wx_text(msg_load), true, false, load(0));
  cell(wx_text(msg_load_bin), true, false, load(3));
  cell(wx_text(msg_load_multisource), true, false, load(2));
  new_row();
  auto* recent = new wxButton(box, wxID_ANY, wx_text(msg_recent_files), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
  recent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxMenu menu;
    build_recent_menu(menu);
    // Waits until the menu is closed and gives wxID_NONE when nothing was picked.
    const int id = GetPopupMenuSelectionFromUser(menu);
    if (id != wxID_NONE) open_recent_item(id);
  });
  row->Add(recent, wxSizerFlags(1).Expand().Border(wxLEFT | wxTOP, 5));
  rows.back().push_back(recent);
  cell(wx_text(msg_new_project), true, true, [h] { h->create_ert_project_node(); });
  cell(wx_text(*kFileOperationsWindow.use.label), true, true, [h] { h->open_file_operations(); });
  new_row();
  cell(wx_text(msg_new_4d_project), true, true, [h] { update_data_from_background(h); });
  cell(wx_text(*kBatchProcessingWindow.use.label), program_services(*h).settings.beta_features, true,
       [h] { HomeNodeCalls::at<kBatchProcessingWindow>(program_services(*h).tools)(h); });
  cell(wx_text(msg_multi_tx_converter), true, true, [h] {
    run_multi_transmitter_merge(dialog_service(*h), h, iris_ip_window(program_services(*h).settings.document));
  });
  new_row();
  cell(wx_text(*kConverterPluginsWindow.use.label), converters, false,
       [h] { HomeNodeCalls::at<kConverterPluginsWindow>(program_services(*h).tools)(h); });
  new_row();
  cell(wx_text(msg_new), true, false, [h] { h->create_seismic_project_node(); });
  cell(wx_text(msg_load), true, false, [h] { h->choose_seismic_project_file(); });

  group(wx_text(msg_pradel), box, inner);
  new_row();
  cell(wx_text(msg_new_project), true, true, [h] { h->create_job_scene(); });
  cell(wx_text(msg_load), true, true, [h] { h->import_section(); });
  new_row();
  cell(wx_text(msg_online_manual), true, false, [this] { on_online_manual(); });
  (void)kCellsPerRow;
}

// Reads the history anew at each call and returns whether it held a path. recent_ids[i] belongs to
// recent_paths.data[i], which is how the chosen id leads back to its file.
bool wxRootListTool::build_recent_menu(wxMenu& menu) {
  recent_paths = read_setting(program_services(*home).settings.document, setting_recent_ert);
  recent_ids.clear();
  for (uint64_t i = 0; i < recent_paths.count; ++i) {
    const int id = wxWindow::NewControlId();
    recent_ids.push_back(id);
    menu.Append(id, menu_label(recent_paths.data[i]));
  }
  if (recent_paths.count > 0) return true;
  // An empty history still answers the click, with an item that cannot be
  // chosen.
  menu.Append(wxID_ANY, wx_text(msg_none))->Enable(false);
  return false;
}

// An id that is not in recent_ids does nothing.
void wxRootListTool::open_recent_item(int id) {
  for (size_t i = 0; i < recent_ids.size(); ++i) {
    if (recent_ids[i] != id || i >= recent_paths.count) continue;
    // The path and the Home node are put into locals before the frame closes, so nothing after
    // that reads a member of the tool.
    const WString path = normalize_path(recent_paths.data[i]);
    dv_GUIPanel_Root* h = home;
    close_own_frame(this);
    // The notice stays up until it goes out of scope, which covers the whole loading call.
    wxBusyInfo notice(wx_text(msg_please_wait_working));
    h->open_ert_data_file(path, true);
    return;
  }
}

void wxRootListTool::on_online_manual() {
  WString address = read_setting(program_services(*home).settings.document, setting_online_manual);
  if (address.is_empty_text()) {
    show_message(dialog_service(*home), u"No online manual address is configured.");
    return;
  }
  wxLaunchDefaultBrowser(to_wx_string(std::move(address)));
}
