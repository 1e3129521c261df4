/*
 * Starts the program, connects its parts and restarts it for a language change. OnInit prepares
 * the locale, paths and settings, has compose_program fill the shared ProgramServices, and creates
 * the main window once missing_services reports nothing. The tools registered here keep a
 * reference to those services and read them when called. A language change goes through
 * set_language, which saves projects and settings, starts a second instance and closes this one.
 * Termination signals are turned into an ordinary window close, so that OnExit still saves the
 * settings.
 */
#include "code/app/ui/my_app.h"

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/weakref.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/batch_dialog.h"
#include "code/app/ui/converter_plugins.h"
#include "code/app/ui/file_operation_dialog.h"
#include "code/app/restart.h"
#include "code/app/ui/update_check.h"
#include "code/app/ui/splash_screen.h"
#include "code/ert/ui/ert_nodes.h"
#include "code/ert/measurement_filters/ui/histogram_filter.h"
#include "code/ert/measurement_filters/ui/scatter_filter.h"
#include "code/ert/measurement_plots/ui/pseudosection_view.h"
#include "code/ert/measurement_plots/ui/report_2d.h"
#include "code/ert/measurements/ui/quad_edit_tool.h"
#include "code/ert/geometry_tools/ui/electrode_edit_tool.h"
#include "code/ert/geometry_tools/ui/topography_edit_tool.h"
#include "code/ert/model_tool/ui/model_edit_tool.h"
#include "code/ert/mesh_settings/ui/mesh_step_pages.h"
#include "code/ert/sequences/ui/sequence_page.h"
#include "code/ert/processing/processing_pages.h"
#include "code/ert/processing/ui/processing_window.h"
#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/geotech/ui/pradel_tools.h"
#include "code/home/ui/home_node.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/app/ui/tormedaframe.h"
#include "code/view3d/ui/project_root.h"
#include "code/view3d/ui/view_nodes.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "code/objects/dxf/ui/dvp_dxf.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/objects/images/ui/dvp_image.h"
#include "code/objects/maps/ui/dvp_auto_map_image.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix2d.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/point_sets/ui/point_set_nodes.h"
#include "code/seismic/ui/seismic_nodes.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/ui/desktop_report_sink.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/random_normal.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

// The interval of the flag check, and so roughly the longest wait between a signal and the close
// request while the event loop is running.
constexpr int kTerminationWatchMs = 200;

std::atomic<bool> termination_requested{false};

// A signal handler may do very little, and window calls are not allowed in it. It sets the flag,
// and the timer bound in OnInit does the closing from the event loop.
void on_terminate_signal(int) { termination_requested.store(true); }

void check_decimal_separator(DialogService& dialogs) {
  // Formats a known number and looks at its second character: "3.14" has '.' at index 1 and
  // passes, while "3,14" brings up the warning. The length test keeps the index inside the text.
  const WString text = format_number(3.14, u".5", u"g");
  if (text.length() < 2 || text.data[1] != u'.')
    show_message_box(dialogs, tr(msg_warning_check_international_settings_the_decimal_separator), u"Message", wxOK);
}

}  // namespace

void find_program_paths(ProgramPaths& paths) {
  paths.executable = from_wx_string(wxStandardPaths::Get().GetExecutablePath());
  // The order matters: the data folder is derived from the executable, the settings file from
  // both, and the colour map folder from the data folder.
  paths.data_folder = program_data_folder_now(paths.executable);
  paths.settings_file = settings_file_path(paths.executable, paths.data_folder);
  // The text is joined without a separator, so the data folder has to end with its own slash.
  paths.colour_map_folder = concat_wstring(copy_wstring(paths.data_folder), wstring_from_utf16(u"Colormap/"));
}

bool save_settings(const ProgramSettings& settings) {
  return save_settings_file(settings.document, settings.paths.settings_file);
}

void register_program_parts(NodeTypeRegistry& node_types) {
  register_auto_map_image_node(node_types);
  register_image_nodes(node_types);
  register_dxf_node(node_types);
  register_ert_root_node(node_types);
  register_ert_nodes(node_types);
  register_view_nodes(node_types);
  register_color_bar_node(node_types);
  register_model_view_nodes(node_types);
  register_matrix_point_nodes(node_types);
  register_graphic_object_nodes(node_types);
  register_seismic_nodes(node_types);
  register_injection_job_nodes(node_types);
  register_home_node(node_types);
  node_types.add_creators(kMainWindowCreators);
}

void register_program_windows(ProgramServices& services) {
  register_update_check(services);
  // The lambdas here capture services by reference, so the object must outlive its tool registry.
  // The dialog service, settings and processor count are looked up at the call and not at
  // registration.
  services.tools.add(kLanguageChangeTool, std::function<void(wxWindow*, unsigned)>(
                                             [&services](wxWindow* caller, unsigned index) {
                                               set_language(services, caller, index);
                                             }));
  services.tools.add(kBatchProcessingWindow, std::function<void(wxWindow*)>([&services](wxWindow* parent) {
                       open_batch_processing(*services.dialogs, parent, services.settings.document,
                                             services.processor_count());
                     }));
  services.tools.add(kConverterPluginsWindow, std::function<void(wxWindow*)>([&services](wxWindow* parent) {
                       load_converter_plugins(parent, *services.dialogs,
                                              file_folder(services.settings.paths.executable));
                     }));
  services.tools.add(kFileOperationsWindow, std::function<WString(wxWindow*)>([&services](wxWindow* parent) {
                       return open_file_operations(parent, *services.dialogs, services.settings.document);
                     }));
  services.tools.add(kShowNodePanel, std::function<void(wxWindow*)>(&show_in_main_window));
}

void register_ert_and_geotech_tools(ToolRegistry& tools) {
  register_ert_root_tools(tools);
  register_model_tool(tools);
  register_electrode_tool(tools);
  register_topography_tool(tools);
  register_report_2d(tools);
  register_measurements_tool(tools);
  register_pseudosection(tools);
  register_histogram_filter(tools);
  register_scatter_filter(tools);
  register_processing_windows(tools);
  register_mesh_step_pages(tools);
  register_sequence_tools(tools);
  register_pradel_tools(tools);
}

void read_settings_at_start(ProgramSettings& settings) {
  load_settings_at_start(settings.document, settings.paths.settings_file);
  // Both values come out of the document, so the file has to be loaded first.
  current_language = language_from_settings(settings.document);
  settings.beta_features = read_setting(settings.document, setting_beta_features);
}

void compose_program(ProgramServices& services, DialogService& dialogs) {
  // The plain services are set before the registrations, which receive the same object. Nothing is
  // checked here; the caller asks missing_services afterwards.
  services.dialogs = &dialogs;
  services.clock = [] { return std::time(nullptr); };
  services.processor_count = [] { return wxThread::GetCPUCount(); };
  services.start_program = [](const WString& executable) { return start_program_again(executable); };
  register_program_parts(services.node_types);
  register_program_windows(services);
  // The main window is no node type: what it calls is required here.
  for (const ToolDeclaration* key : MainWindowCalls::keys) services.tools.require(*key);
  register_ert_and_geotech_tools(services.tools);
}

bool MyApp::OnInit() {
  // Tested before anything is created. When OnInit returns false, wxWidgets ends the program
  // without calling OnExit, so the settings file is not written on this path.
  if (!view_display_supported()) {
    std::fprintf(stderr, "Tormeda needs a graphical display with OpenGL: the X display has no usable OpenGL (GLX).\n");
    return false;
  }
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // The program's own generator (the games' boards and pieces) too.
  seed_random_integer(static_cast<uint32_t>(std::time(nullptr)));
  wxInitAllImageHandlers();
  // Numbers are read and written in the C locale whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  services_.session.at(kParentlessWindows).add(new wxMySplashScreen(make_splash_bitmap()));

  ProgramSettings& settings = services_.settings;
  // Starts at 1 because argv[0] is the program itself.
  for (int i = 1; i < argc; ++i) settings.arguments.append(from_wx_string(argv[i]));
  // The paths come first because the log needs the data folder and the settings are read from the
  // settings file.
  find_program_paths(settings.paths);
  services_.run_log.start(settings.paths.data_folder);
  install_desktop_report_sink(dialogs_);
  read_settings_at_start(settings);
  // Comes after the settings are read, so current_language is already set when the translated
  // warning may appear.
  check_decimal_separator(dialogs_);

  compose_program(services_, dialogs_);
  // Must follow compose_program, which registers the tools and declares the ones that are
  // required. Anything still missing stops the start before the main window exists, with one line
  // for each gap on stderr and in the message box.
  if (const std::vector<std::string> missing = missing_services(services_); !missing.empty()) {
    std::string text = "Tormeda cannot start: its parts are not all connected.";
    for (const std::string& line : missing) text += "\n" + line;
    std::fprintf(stderr, "%s\n", text.c_str());
    show_message_box(dialogs_, from_wx_string(wxString::FromUTF8(text)), wstring_from_utf16(u"Tormeda"),
                     wxOK | wxICON_ERROR);
    return false;
  }
  auto* frame = new TormedaFrame(services_, "Tormeda");
  frame->Show();
  SetTopWindow(frame);
  // The handlers are installed once there is a window to close; until this point both signals keep
  // their default effect and end the process.
  std::signal(SIGTERM, on_terminate_signal);
  std::signal(SIGHUP, on_terminate_signal);
  // The weak reference becomes null when the frame is destroyed, so a late tick does not touch a
  // dead window.
  termination_watch_.Bind(wxEVT_TIMER, [main = wxWeakRef<TormedaFrame>(frame)](wxTimerEvent&) {
    // exchange reads and clears the flag in one step, so a request leads to a single Close. If the
    // user refuses that close, a later signal can ask again.
    if (!termination_requested.exchange(false)) return;
    // Close(false) lets the window veto, which leaves room for its question to the user.
    if (main) main->Close(false);
  });
  termination_watch_.Start(kTerminationWatchMs);
  return true;
}

int MyApp::OnExit() {
  termination_watch_.Stop();
  save_settings(services_.settings);
  return 1;
}

bool open_projects_saved_for_restart(ProgramServices& services, TormedaFrame* main) {
  // Without a main window or a root node there are no projects to lose, so the restart may go on.
  if (main == nullptr) return true;
  wxMyTreeCtrl* tree = main->scene_tree();
  dv_GUIPanel* home = tree_item_node(tree, tree->GetRootItem());
  if (home == nullptr) return true;
  const DynArray<BoxGUI*> roots = home->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_RootCommon));
  for (uint64_t i = 0; i < roots.count; ++i) {
    auto* project = dynamic_cast<dv_GUIPanel_RootTemplate*>(roots.data[i]);
    // A node that is not a project root gives a null cast and is skipped, as is an unchanged
    // project.
    if (project == nullptr || !project->changed_since_saved()) continue;
    const WString question =
        concat_wstring(wstring_from_utf16(tr(msg_project_changed_save_it_and_restart)), project->project_path);
    if (show_message_box(*services.dialogs, question.view(), u"Message", wxYES_NO | wxICON_QUESTION) != wxYES)
      return false;
    // Saves take effect one by one and are not undone. With three changed projects, a Yes and then
    // a No leave the first one saved, the second as it was and the third never asked about.
    if (!project->save_data_file(copy_wstring(project->project_path))) return false;
  }
  return true;
}

bool save_and_start_program_again(ProgramServices& services, TormedaFrame* main) {
  ProgramSettings& settings = services.settings;
  // The new instance reads the settings file as it starts, possibly before
  // this one has closed: the layout goes into the file first.
  if (main != nullptr) main->store_layout();
  save_settings(settings);
  // An empty start_program counts as a failed start and gives false; the settings have been saved
  // by then in either case.
  return services.start_program && services.start_program(settings.paths.executable);
}

void set_language(ProgramServices& services, wxWindow* caller, unsigned index) {
  ProgramSettings& settings = services.settings;
  // index is unsigned, so this one upper bound covers the whole range. Choosing the current
  // language ends here, without a question or a restart.
  if (index >= kLanguageCount || index == current_language) return;
  if (show_message_box(*services.dialogs, tr(msg_to_apply_the_new_setting_the_application), u"Message", wxYES_NO) !=
      wxYES)
    return;
  TormedaFrame* main = main_window_of(caller);
  // Must come before the language is stored: a refusal here leaves both current_language and the
  // settings document untouched.
  if (!open_projects_saved_for_restart(services, main)) return;
  current_language = index;
  // The new language goes into the document before save_and_start_program_again writes it to disk,
  // since the new instance takes its language from that file.
  store_language(settings.document, index);
  if (!save_and_start_program_again(services, main))
    show_message_box(*services.dialogs, tr(msg_unable_to_restart), u"Message", wxOK);
  // Has to be cleared before Close below, so that the closing window does not ask for
  // confirmation.
  settings.close_confirmation = false;
  // With a null caller there is no window to close, and this instance keeps running.
  if (wxWindow* top = caller != nullptr ? wxGetTopLevelParent(caller) : nullptr) top->Close(false);
}
