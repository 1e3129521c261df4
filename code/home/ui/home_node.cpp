/*
 * Runs the Home node, the page from which projects, injection jobs and tools are started.
 * define_properties fills the widgets from the settings, and build_panel lays them out from two
 * constant page tables and adds the standing children. Most buttons lead to a method that asks for
 * a file through the dialog service, creates a node under this one and requests an update. ERT
 * files all pass through open_ert_data_file, whether they come from the command line, a chooser or
 * a tool's output. update_view also does the start-up work, guarded by flags, while a timer copies
 * the run log to the page.
 */
#include "code/home/ui/home_node.h"

#include <cstdio>
#include <thread>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <vtkVersion.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/data_in/ert_data_loading.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/extras/ui/basic_draw_pane.h"
#include "code/geotech/next_stage.h"
#include "code/home/background_update.h"
#include "code/home/home_logic.h"
#include "code/home/ui/root_tool_list.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/untranslated_texts.h"
#include "code/i18n/type_tags.h"
#include "code/i18n/version_texts.h"
#include "code/objects/matrix/section_request.h"
#include "code/seismic/engine/seismic_interferometry.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/program_tool_keys.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "generated/i18n/catalog/4d_projects.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_kinds_and_project_actions.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/language_data.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

constexpr int kLogViewHeight = 200;
// Beside the node base's timer ids.
constexpr int kLogTimerId = 16;
constexpr double kInterferometryWindow = 2.0;  // s
// The types the Home node creates, as its creator table lists them.
constexpr int kErtProjectType = kHomeErtProjectTypes[0];
constexpr int kInjectionJobType = kHomeJobTypes[0];
constexpr int kJobSectionType = kJobSceneSectionTypes[0];
constexpr int kPenetrometerType = kJobSceneObjectTypes[0];

WString key(std::u16string_view text) { return wstring_from_utf16(text); }
wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }
wxString wx_plain(std::u16string_view text) { return to_wx_string(text); }

ScreenRect screen_rect(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// The Action Tool opens where it leaves the project's tree and 3D view in
// sight: beside the main window where the screen has room. The main window
// stays where and as large as it is.
void place_beside_main_window(wxTopLevelWindow* tool, wxWindow* node) {
  auto* main = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(node));
  if (main == nullptr || main == tool) return;
  const int display = wxDisplay::GetFromWindow(main);
  // wxNOT_FOUND means the main window lies on no display, for example dragged out of sight; the
  // first display then serves. The client area leaves out task bars and panels.
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxSize size = tool->GetSize();
  const ScreenRect place = place_action_tool(screen_rect(area), screen_rect(main->GetRect()), size.x, size.y);
  tool->SetSize(place.x, place.y, place.width, place.height);
}

// A file chooser through the dialog service; empty list on Cancel.
wxArrayString choose_files(DialogService& dialogs, wxWindow* parent, const MessageEntry& title,
                           std::u16string_view filter, bool several) {
  // wxFD_CHANGE_DIR moves the process's working folder to that of the chosen file, so code that
  // runs after a chooser cannot count on the start-up folder.
  long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
  if (several) style |= wxFD_MULTIPLE;
  wxFileDialog dialog(parent, wx_text(title), wxEmptyString, wxEmptyString, wx_plain(filter), style);
  if (dialogs.show_modal(dialog) != wxID_OK) return {};
  if (several) return dialogs.chosen_paths(dialog);
  // A single choice is returned as a list too, and an empty path is left out of it, so callers
  // need to test for an empty list alone.
  wxArrayString one;
  const wxString path = dialogs.chosen_path(dialog);
  if (!path.empty()) one.Add(path);
  return one;
}

WStringArray normalised_paths(const wxArrayString& paths) {
  WStringArray out;
  for (const wxString& p : paths) out.append(normalize_path(from_wx_string(p)));
  return out;
}

wxStaticText* static_line(wxWindow* parent, wxSizer* row, const wxString& text) {
  // The parent window owns the control and deletes it, so the returned pointer is for use and not
  // for deleting.
  auto* line = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
  row->Add(line, label_layout());
  return line;
}

wxButton* add_button(wxWindow* parent, wxSizer* row, const wxString& label) {
  auto* button = new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "button");
  row->Add(button, expand_layout());
  return button;
}

// A button that runs one of the Home node's project actions.
void action_button(dv_GUIPanel_Root& node, wxWindow* parent, wxSizer* row, const wxString& label,
                   void (dv_GUIPanel_Root::*action)()) {
  // The handler keeps a reference to the node, so the button must not outlive it; the member
  // pointer is copied into the handler.
  add_button(parent, row, label)->Bind(wxEVT_BUTTON, [&node, action](wxCommandEvent&) { (node.*action)(); });
}

// Turns a member pointer into a plain function, so that a constant page table can name a widget
// before any node exists. The address is taken from the node passed in.
template <auto Member>
dv_Tool* home_widget(dv_GUIPanel_Root& node) {
  return &(node.*Member);
}

// The link to the maker's site when the settings name one.
void maker_site_link(dv_GUIPanel_Root& node, wxWindow* box, wxSizer* line) {
  JsonValue& settings = program_services(node).settings.document;
  const WString address = read_setting(settings, setting_maker_site_address);
  // The address alone decides: a label without an address shows no link, but the empty text still
  // fills the line.
  if (address.is_empty_text()) {
    static_line(box, line, wxEmptyString);
    return;
  }
  WString label = read_setting(settings, setting_maker_site_label);
  // The address is copied because it is needed twice, here as the visible text and below as the
  // link's target.
  if (label.is_empty_text()) label = copy_wstring(address);
  auto* link = new wxHyperlinkCtrl(box, wxID_ANY, to_wx_string(std::move(label)), to_wx_string(copy_wstring(address)),
                                   wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "hyperlink");
  line->Add(link, label_layout());
}

// The run log: the program's log file since start-up, or a new one.
void run_log_view(dv_GUIPanel_Root& node, wxWindow* page, wxSizer* row) {
  // The pointer is kept because the destructor uses it to end the log; it stays null when this
  // page was never built.
  node.run_log = &program_services(node).run_log;
  node.log_path = copy_wstring(node.run_log->start(program_services(node).settings.paths.data_folder));
  node.log_view = new wxTextCtrl(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, kLogViewHeight),
                                 wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
  row->Add(node.log_view, wxSizerFlags(1).Expand().Border(wxLEFT | wxTOP, 5));
  // Started last, when the path and the text control exist.
  node.log_timer.Start(kLogViewerIntervalMs);
}

void beta_test_button(dv_GUIPanel_Root& node, wxWindow* page, wxSizer* row) {
  // Without the beta features test_button keeps its earlier value, so code that uses it must allow
  // for a missing button.
  if (!program_services(node).settings.beta_features) return;
  wxButton* button = add_button(page, row, "XXX");
  button->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) { open_test_dialog(program_services(node)); });
  node.test_button = button;
}

using Home = dv_GUIPanel_Root;

// "Scene": the seismic start actions; the ERT box stands with three empty
// lines.
constexpr auto kScenePage = [] {
  using N = Home;
  using P = PanelPart<N>;
  // Nothing is created here. The table is a constant of lambdas without captures, which receive
  // the node, the box and the sizer when build_declared_rows walks it. Labels are looked up inside
  // the steps, so they come out in the language current when the page is built, not when the table
  // is formed.
  return P::panel(
      P::row(P::group<&N::seismic_group>(
          P::line(P::step([](N& node, wxWindow* box, wxSizer* line) {
                    action_button(node, box, line, wx_text(msg_new), &N::create_seismic_project_node);
                  }),
                  P::step([](N& node, wxWindow* box, wxSizer* line) {
                    action_button(node, box, line, wx_text(msg_load), &N::choose_seismic_project_file);
                  })),
          P::line(P::reach(home_widget<&N::recent_seismic_list>), P::step([](N& node, wxWindow* box, wxSizer* line) {
                    action_button(node, box, line, wx_text(msg_load), &N::load_recent_seismic_project);
                  })),
          P::line(P::step([](N& node, wxWindow* box, wxSizer* line) {
                    action_button(node, box, line, "Sources Split", &N::split_sg2_sources);
                  }),
                  P::step([](N& node, wxWindow* box, wxSizer* line) {
                    action_button(node, box, line, "Seismic Interferometry", &N::run_sg2_interferometry);
                  }),
                  P::step([](N& node, wxWindow* box, wxSizer* line) {
                    action_button(node, box, line, "Seismic REMItoMASW Interferometry", &N::run_sg2_remi_to_masw);
                  })))),
      P::row(P::group<&N::ert_group>(P::line(), P::line(), P::line())));
}();

// "Settings": About, the updates, the language, the run log and, with the
// beta features, the test button.
constexpr auto kSettingsPage = [] {
  using N = Home;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::group<&N::about_group>(
          P::line(P::step([](Home&, wxWindow* box, wxSizer* line) {
            // The width of a pointer gives the bits: 8 bytes * 8 = 64, shown as "Tormeda (64bit,
            // running on Linux64)".
            static_line(box, line, to_wx_string(about_platform_line(static_cast<unsigned>(sizeof(void*) * 8))));
          })),
          P::line(P::step([](Home&, wxWindow* box, wxSizer* line) { static_line(box, line, wxEmptyString); })),
          P::line(P::step(maker_site_link)),
          P::line(P::step([](Home&, wxWindow* box, wxSizer* line) {
            // Asks the wxWidgets library in use at run time, which can differ from the headers the
            // program was compiled with.
            const wxVersionInfo toolkit = wxGetLibraryVersionInfo();
            static_line(box,
                        line,
                        to_wx_string(about_toolkit_line(static_cast<unsigned>(toolkit.GetMajor()),
                                                        static_cast<unsigned>(toolkit.GetMinor()),
                                                        static_cast<unsigned>(toolkit.GetMicro()))));
          })),
          P::line(P::step([](Home&, wxWindow* box, wxSizer* line) {
            static_line(box,
                        line,
                        to_wx_string(about_vtk_line(static_cast<unsigned>(vtkVersion::GetVTKMajorVersion()),
                                                    static_cast<unsigned>(vtkVersion::GetVTKMinorVersion()),
                                                    static_cast<unsigned>(vtkVersion::GetVTKBuildVersion()))));
          })))),
      P::row(P::group<&N::updates_group>(
          P::line(P::step([](Home&, wxWindow* box, wxSizer* line) {
                    static_line(box, line, wxString("Version ") + wx_plain(program_version));
                  }),
                  P::step([](N& node, wxWindow* box, wxSizer* line) {
                    add_button(box, line, wx_text(msg_check_for_updates))->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) {
                      // The call goes through the program's tool table by key, so this page needs
                      // no header of the update check.
                      HomeNodeCalls::at<kUpdateCheckTool>(program_services(node).tools)(&node, false);
                    });
                  }),
                  P::reach(home_widget<&N::auto_update_check>)))),
      P::row(P::widget<&N::language_list>(), P::step([](N& node, wxWindow* page, wxSizer* row) {
               add_button(page, row, wx_text(msg_apply))->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) {
                 // The list holds the languages in the order of their numbers, so the selected row
                 // is the language number itself. A new choice has no effect until this button is
                 // pressed.
                 HomeNodeCalls::at<kLanguageChangeTool>(program_services(node).tools)(
                     &node, static_cast<unsigned>(node.language_list.selection));
               });
             })),
      P::row(P::step(run_log_view)),
      P::row(P::step(beta_test_button)));
}();

}  // namespace

WString program_folder(const ProgramPaths& paths) { return file_folder(normalize_path(paths.executable)); }

dv_GUIPanel_Root::dv_GUIPanel_Root(wxWindow* parent_window)
    : dv_GUIPanel(parent_window), log_timer(this, kLogTimerId) {
  // find_home_node finds the Home node by this tag, so it must be set on every instance.
  add_type_tag(key(tag_dv_GUIPanel_HomeRoot));
  // Bound with the timer's own id, so ticks of other timers on this window do not arrive here.
  Bind(wxEVT_TIMER, &dv_GUIPanel_Root::on_log_timer, this, kLogTimerId);
}

dv_GUIPanel_Root::~dv_GUIPanel_Root() {
  // Stopped before the log is ended, so no further tick tries to read the file.
  log_timer.Stop();
  // The log of a run stays only when the program did not end normally.
  if (run_log != nullptr) run_log->end();
}

void dv_GUIPanel_Root::define_properties() {
  JsonValue& settings = program_services(*this).settings.document;
  recent_seismic_list.setup(key(tr(msg_load)), read_setting(settings, setting_recent_seism), 0,
                            true);
  recent_ert_list.setup(key(tr(msg_load)), read_setting(settings, setting_recent_ert), 0, true);
  seismic_group.setup(key(tr(msg_seismic_data)));
  ert_group.setup(key(tr(msg_ert_data)));
  about_group.setup(key(tr(msg_about)));
  updates_group.setup(key(tr(msg_updates)));
  auto_update_check.setup(key(tr(msg_automatically_check_for_updates)), read_setting(settings, setting_auto_update));
  WStringArray languages;
  // The names must be appended in language-number order, without gaps: current_language is used as
  // the selected row, and the Apply button passes the row back as the language.
  for (uint32_t i = 0; i < kLanguageCount; ++i) languages.append(key(msg_language_names.text[i]));
  language_list.setup(key(tr(msg_language)), std::move(languages), current_language.load(), false);
}

void dv_GUIPanel_Root::build_panel() {
  wxSizer* row = get_current_sizer(this);
  attach_tool(&pages, this, row);
  BoxGUI* page = nullptr;
  wxSizer* page_row = nullptr;
  // add_page hands back the new page and its sizer through these two variables, which are used
  // again for the second page. A page that comes back null is left without rows.
  pages.add_page(key(tr(msg_scene)), page, page_row, false);
  if (page != nullptr) build_declared_rows(*this, kScenePage, page, page_row);
  pages.add_page(key(tr(msg_settings)), page, page_row, true);
  if (page != nullptr) build_declared_rows(*this, kSettingsPage, page, page_row);
  wxWindow* window = GetParent();
  // The children are created in the order of the table, under this node's tree item and without
  // start data.
  for (int type : kHomeChildTypes) create_scene_node(window, find_tree(), renderer, type, find_tree_item(), nullptr);
}

void dv_GUIPanel_Root::on_log_timer(wxTimerEvent&) {
  if (log_view == nullptr || log_path.is_empty_text()) return;
  CharArray native;
  if (!path_to_utf8(log_path, native)) return;
  std::FILE* file = std::fopen(native.data, "rb");
  if (file == nullptr) return;
  // The length is found by seeking to the end of the file, which is opened in binary mode so that
  // the position counts bytes.
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  // ftell gives -1 on failure, and an unchanged length is taken to mean an unchanged log, so most
  // idle ticks end here. When a log grows from 5000 to 5200 bytes, all 5200 are read again and
  // replace the shown text.
  if (size >= 0 && size != log_size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    std::fseek(file, 0, SEEK_SET);
    // An empty file skips fread; got and bytes.size() are then both 0, which counts as a full read
    // and empties the view.
    const size_t got = size > 0 ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
    // A read that falls short is tried again at the next tick.
    if (got == bytes.size()) {
      log_size = size;
      // ChangeValue replaces the text without sending a text event, as SetValue would. The end is
      // then scrolled into view, so the newest lines show.
      log_view->ChangeValue(wxString(bytes.data(), wxConvLibc, bytes.size()));
      log_view->ShowPosition(log_view->GetLastPosition());
    }
  }
  std::fclose(file);
}

void dv_GUIPanel_Root::update_view() {
  HomeStartState& state = program_services(*this).session.at(kHomeStartState);
  if (state.pending_command_line) {
    // Cleared before the file is opened, because opening it shows dialogs and requests updates,
    // and a nested update_view must not open it a second time. The flag lives in the session and
    // not in the node.
    state.pending_command_line = false;
    WString path;
    if (command_line_data_file(program_services(*this).settings.arguments, path)) {
      wxBusyInfo notice(wx_text(msg_please_wait_working));
      // Read against the folder the program was started in: the project
      // and the recent list keep a path that works from any other.
      open_ert_data_file(absolute_path(path, working_folder()), false);
    }
  }
  if (!start_page_shown) {
    // The program opens on this page: the tree selected its item before
    // any selection event could show it.
    start_page_shown = true;
    HomeNodeCalls::at<kShowNodePanel>(program_services(*this).tools)(this);
  }
  if (state.pending_action_tool) {
    // Cleared first for the same reason as the command-line flag: opening the tool may lead back
    // into update_view.
    state.pending_action_tool = false;
    open_root_tool_list();
  }
  // The check box has no handler of its own here; its state reaches the settings with each update
  // of this node.
  write_setting(program_services(*this).settings.document, setting_auto_update, auto_update_check.get_value());
}

// The menu is left empty, and asking for it opens the Action Tool in its place.
void dv_GUIPanel_Root::fill_context_menu(wxMenu&) { open_root_tool_list(); }

void dv_GUIPanel_Root::open_root_tool_list() {
  auto* frame = new BoxIntoFrame<wxRootListTool, dv_GUIPanel_Root>(this, this, key(tr(msg_action_tool)),
                                                                     &tool_list_slot);
  // A refused frame is neither placed nor shown.
  if (frame->refused()) return;
  // Placed before it is shown, so the tool does not appear in one spot and then jump to another.
  place_beside_main_window(frame, this);
  show_tool_frame(frame, ScrollBarChoice::kNever);
}

void dv_GUIPanel_Root::schedule_own_update() { request_update(true, false); }

// What data points to depends on type: for an ERT project it is an ErtDataset.
// create_ert_project_node passes the address of a local, so the new node must take over what it
// needs before this call returns.
void dv_GUIPanel_Root::create_root(int type, void* data) {
  create_scene_node(GetParent(), find_tree(), renderer, type, find_tree_item(), data);
  schedule_own_update();
}

// ---- seismic projects ----

void dv_GUIPanel_Root::create_seismic_project_node() {
  // The notice stays up until the function ends. The leading :: in the next call picks the global
  // function; without it the method would call itself.
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  ::create_seismic_project_node(GetParent(), find_tree(), renderer, find_tree_item());
  schedule_own_update();
}

void dv_GUIPanel_Root::choose_seismic_project_file() {
  const wxArrayString paths =
      choose_files(dialog_service(*this), this, msg_choose_the_data_file_name, kDataFileFilter, false);
  if (paths.empty()) return;
  load_seismic_project_node(normalize_path(from_wx_string(paths[0])));
}

void dv_GUIPanel_Root::load_recent_seismic_project() {
  const uint64_t index = recent_seismic_list.selection;
  WString path;
  // With an empty list the selection is out of range and path stays empty; the loader then
  // receives the empty path and its result decides what follows.
  if (index < recent_seismic_list.items.count) path = normalize_path(recent_seismic_list.items.data[index]);
  load_seismic_project_node(path);
}

void dv_GUIPanel_Root::load_seismic_project_node(const WString& path) {
  // A load that yields no node leaves the recent list and the view as they were.
  if (::load_seismic_project_node(GetParent(), find_tree(), renderer, find_tree_item(), path) == nullptr) return;
  // The file just loaded is the list's first.
  recent_seismic_list.set_items(read_setting(program_services(*this).settings.document, setting_recent_seism), 0);
  schedule_own_update();
}

// ---- ERT projects ----

void dv_GUIPanel_Root::create_ert_project_node() {
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  ErtDataset data;
  // The defaults are laid into the settings before the node is made, because the node receives the
  // data set as its start data.
  load_default_ert_data(data.settings, program_folder(program_services(*this).settings.paths));
  data.source_path = normalize_path(key(kNewProjectSourcePath));
  create_root(kErtProjectType, &data);
}

dv_GUIPanel_ErtRoot* dv_GUIPanel_Root::open_ert_data_file(const WString& path, bool summary) {
  ErtDataset data;
  // The defaults must go in before the file is read: overlay_default_settings replaces the whole
  // settings, so done later it would wipe out what the file had set.
  load_default_ert_data(data.settings, program_folder(program_services(*this).settings.paths));
  JsonValue& settings = program_services(*this).settings.document;
  // A file that fails here gets no node and no place in the recent list.
  if (!read_data_file_into(data, path, true, iris_ip_window(settings))) return nullptr;
  check_electrode_z_surface(dialog_service(*this), data.electrodes);
  add_recent_file(settings, setting_recent_ert, path);
  data.source_path = copy_wstring(path);
  // The cast also gives null when no node was created, so one test below covers both cases.
  auto* root = dynamic_cast<dv_GUIPanel_ErtRoot*>(
      create_scene_node(GetParent(), find_tree(), renderer, kErtProjectType, find_tree_item(), &data));
  if (root == nullptr) return nullptr;
  // From here on the coordinate offer works on the node's own data, not on the local data set that
  // was read.
  ErtProjectData& project = root->data;
  WStringArray log_lines;
  uint64_t apply_to_all = 0;
  offer_local_coordinates(root, project.settings, project.electrodes, project.topography, project.mesh, log_lines,
                          apply_to_all);
  // Taken after the coordinate offer, which is handed the settings, electrodes, topography and
  // mesh and may change them.
  take_change_stamp(project.settings_stamp);
  take_change_stamp(project.electrode_stamp);
  take_change_stamp(project.quadrupole_stamp);
  take_change_stamp(project.topography_stamp);
  take_change_stamp(project.mesh_stamp);
  // Log lines are added ahead of mark_saved, so that they count as part of the project as opened.
  if (log_lines.count > 0) append_project_log(root, std::move(log_lines));
  // As read (and placed as the user chose): the file holds it all.
  root->mark_saved();
  root->request_update(true, false);
  if (summary) {
    show_data_summary(dialog_service(*this), data.settings, data.electrodes, data.quadrupoles, data.topography,
                      data.mesh, false);
  }
  // Variation columns without a result mean that the time-lapse inversion is still to be run, so
  // the processing window opens at that step.
  if (time_lapse_pending(data.mesh).any()) open_processing_window(root, kInversionStep);
  schedule_own_update();
  return root;
}

// ---- injection jobs ----

void dv_GUIPanel_Root::create_job_scene() {
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  wxWindow* window = GetParent();
  dv_GUIPanel* job = create_scene_node(window, find_tree(), renderer, kInjectionJobType, find_tree_item(), nullptr);
  if (job == nullptr) return;
  // The sections come from the same method that import_section uses, so a new job and an imported
  // one get the same Global.
  add_job_globals(job);
  dv_GUIPanel* objects =
      create_scene_node(window, find_tree(), renderer, kJobSceneObjectsType, job->find_tree_item(), nullptr);
  if (objects != nullptr)
    create_scene_node(window, find_tree(), renderer, kPenetrometerType, objects->find_tree_item(), nullptr);
  ErtDataset blank;
  // The project starts with a source path alone; the settings keep the values ErtDataset is
  // constructed with.
  blank.source_path = normalize_path(key(kNewProjectSourcePath));
  dv_GUIPanel* ert =
      create_scene_node(window, find_tree(), renderer, kJobSceneErtProjectType, job->find_tree_item(), &blank);
  // The node or its name widget may be missing; the scene is then left with whatever name the
  // project has.
  if (ert != nullptr && ert->name_widget != nullptr) ert->name_widget->set_name(key(first_ert_name));
  schedule_own_update();
}

// A job's Global comes first, also when a loaded file lacked it.
void dv_GUIPanel_Root::add_job_globals(dv_GUIPanel* job) {
  dv_GUIPanel* globals =
      create_first_scene_node(GetParent(), find_tree(), renderer, kJobSceneGlobalType, job->find_tree_item(), nullptr);
  if (globals == nullptr) return;
  // Planes across x, y and z, in this order.
  for (uint64_t axis = 0; axis < 3; ++axis) {
    // A fresh request for each plane, so nothing carries over from the axis before. Its address is
    // passed on, so the section node must read it during creation.
    SectionRequest request;
    set_section_request_orientation(request, section_orientation_across(axis));
    create_scene_node(GetParent(), find_tree(), renderer, kJobSectionType, globals->find_tree_item(), &request);
  }
}

void dv_GUIPanel_Root::import_section() {
  const wxArrayString paths =
      choose_files(dialog_service(*this), this, msg_choose_the_file_name, kJsonFileFilter, false);
  if (paths.empty()) return;
  const WString path = normalize_path(from_wx_string(paths[0]));
  // The job has to exist before the file is read, since load_subtree_from_file fills the node it
  // is given.
  dv_GUIPanel* job =
      create_scene_node(GetParent(), find_tree(), renderer, kInjectionJobType, find_tree_item(), nullptr);
  // A refused file leaves no empty job behind.
  if (job != nullptr && !load_subtree_from_file(job, path)) {
    // A job is not user-deletable, so it goes here directly; the home item is
    // selected first so no panel of the job stays shown.
    wxMyTreeCtrl* tree = find_tree();
    tree->SelectItem(find_tree_item());
    tree->delete_item_recursive(job->find_tree_item());
    show_message(dialog_service(*this), concat_wstring(wstring_from_utf16(tr(msg_error_can_not_load_the_file)), path));
  } else if (job != nullptr && job->find_children_with_tag(key(tag_dv_GUIPanel_Globals)).count == 0) {
    // A file that holds no Global node gets a new job's.
    add_job_globals(job);
  }
  // Runs after a refused file as well, since the job was added to the tree and removed again.
  schedule_own_update();
}

// ---- SG2 tools and file operations ----

void dv_GUIPanel_Root::split_sg2_sources() {
  const WStringArray paths =
      normalised_paths(choose_files(dialog_service(*this), this, msg_choose_the_data_file_name, kSg2FileFilter, false));
  if (paths.count == 0) return;
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  ProgressNode progress;
  // The chooser was opened for a single file, so the first path is the only one.
  split_sg2_by_source(progress, paths.data[0]);
}

void dv_GUIPanel_Root::run_sg2_interferometry() {
  const WStringArray paths =
      normalised_paths(choose_files(dialog_service(*this), this, msg_choose_the_data_file_name, kSg2FileFilter, true));
  if (paths.count == 0) return;
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  ProgressNode progress;
  // Takes all chosen files in one call, with the window length in seconds.
  seismic_interferometry(progress, paths, kInterferometryWindow);
}

void dv_GUIPanel_Root::run_sg2_remi_to_masw() {
  const WStringArray paths =
      normalised_paths(choose_files(dialog_service(*this), this, msg_choose_the_data_file_name, kSg2FileFilter, true));
  if (paths.count == 0) return;
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  ProgressNode progress;
  remi_to_masw_interferometry(progress, paths);
}

void dv_GUIPanel_Root::open_file_operations() {
  // The window hands back the path of the file it produced; an empty path means there is nothing
  // to open.
  const WString output = HomeNodeCalls::at<kFileOperationsWindow>(program_services(*this).tools)(this);
  if (output.is_empty_text()) return;
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  open_ert_data_file(output, true);
}

// ---- free actions ----

void update_data_from_background(dv_GUIPanel_Root* owner) {
  InputFieldArray fields;
  // The order of the labels fixes the meaning of the fields: 0 is the background, 1 the
  // measurements and 2 the output. The path_value reads further down rely on it.
  const MessageEntry* labels[3] = {&msg_choose_the_background_file_name, &msg_choose_the_measurements_file_name,
                                   &msg_choose_the_output_file_name};
  for (int i = 0; i < 3; ++i) {
    InputFieldValue field;
    field.kind = kFieldFilePath;
    field.set_text(key(tr(*labels[i])));
    field.file_filter = key(kDataFileFilter);
    // The output is the one field that may name a file yet to be written; the other two choose
    // files to read.
    field.save_mode = i == 2;
    fields.push_back_copy(std::move(field));
  }
  DialogService& dialogs = dialog_service(*owner);
  // The dialog is given the address of fields and puts the chosen paths there, so fields must
  // outlive it and is read after OK.
  wxInputDialog dialog(owner, dialogs, wx_text(msg_choose_the_file_name), &fields, WString(), false);
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  for (uint64_t i = 0; i < 3; ++i) {
    // One missing path is enough to give up, without a message and before any file is read.
    if (fields.data[i].path_value.is_empty_text()) return;
  }
  // hardware_concurrency may return 0 when the number is unknown; at least one worker is then
  // still used.
  const uint64_t workers = std::max(1u, std::thread::hardware_concurrency());
  bool done = false;
  {
    // The inner scope takes the notice down as soon as the update ends. A failed update has
    // reported its own errors, so the function then just returns; a second notice covers the
    // opening of the result.
    wxBusyInfo notice(wx_text(msg_please_wait_working));
    done = update_from_background_files(fields.data[0].path_value, fields.data[1].path_value,
                                        fields.data[2].path_value, workers);
  }
  if (!done) return;
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  owner->open_ert_data_file(fields.data[2].path_value, true);
}

bool choose_data_files(dv_GUIPanel_Root* owner, int mode) {
  std::u16string filter;
  // An unknown mode ends here, before a dialog is shown.
  if (!data_chooser_filter(mode, filter)) return false;
  wxFileDialog dialog(owner, wx_text(msg_choose_the_file_name), wxEmptyString, wxEmptyString, wx_plain(filter),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_MULTIPLE);
  DialogService& dialogs = dialog_service(*owner);
  if (dialogs.show_modal(dialog) != wxID_OK) return false;
  // Each file becomes a project of its own. The result of opening is not looked at, so one
  // unreadable file does not stop the rest, and true tells that the choice was confirmed, not that
  // the files were loaded.
  for (const wxString& path : dialogs.chosen_paths(dialog)) {
    wxBusyInfo notice(wx_text(msg_please_wait_working));
    owner->open_ert_data_file(normalize_path(from_wx_string(path)), true);
  }
  return true;
}

dv_GUIPanel_Root* find_home_node(BoxGUI* node) {
  // Gives null when no ancestor carries the tag, so callers have to test the result.
  return dynamic_cast<dv_GUIPanel_Root*>(find_ancestor_with_tag(node, key(tag_dv_GUIPanel_HomeRoot)));
}

void register_home_node(NodeTypeRegistry& node_types) {
  // The factory runs whenever a node of this type is asked for, with the parent window it is to
  // live in. The call table and the creator table are registered along with it, under the same
  // node type.
  node_types.add(
      kHomeNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_Root(parent); },
      HomeNodeCalls{});
  node_types.add_creators(kHomeNodeCreators);
}
