#pragma once
// The application object: start-up (settings, language, main window), the
// language change with its restart, and the settings save at exit.
#include <wx/app.h>
#include <wx/timer.h>

#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/wstring.h"

class TormedaFrame;

class MyApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  // The program's services: built once here, handed to the main window.
  ToolkitDialogService dialogs_;
  ProgramServices services_;
  // Looks for a termination request (SIGTERM, SIGHUP) and closes the main
  // window it was started for the ordinary way, question included, so the
  // settings are saved.
  wxTimer termination_watch_;
};

// Registers every node class, tool and window of the program with its
// registries (node classes, tools and windows); compose_program calls it.
void register_program_parts(NodeTypeRegistry& node_types);

// The program-level windows and actions the Home node and the main window
// call (program_tool_keys.h): the update check, the language change, batch
// processing, the data converter and the file operations.
void register_program_windows(ProgramServices& services);

// The program's composition: dialogs as the dialog service, the real clock
// and processor count, every node class, tool, window, viewer and page of
// the program registered, and the entries its menus and buttons call
// declared required. Start-up and the composition test call it; start-up
// then refuses to run while missing_services lists anything.
void compose_program(ProgramServices& services, DialogService& dialogs);
// The ERT and injection-job tools, windows and pages (compose_program calls
// it); what their callers need comes with the callers' registrations.
void register_ert_and_geotech_tools(ToolRegistry& tools);

// Fills paths from the running executable: its data folder, settings file
// and colour map folder.
void find_program_paths(ProgramPaths& paths);

// Start-up's reading of the settings file (paths.settings_file): the
// document, the language it names and the beta switch ("BetaFeatures").
void read_settings_at_start(ProgramSettings& settings);

// Writes the settings document to the settings file (an ERR log line when
// it fails).
bool save_settings(const ProgramSettings& settings);

// Before a restart the program starts itself: each project under main's
// Home node that changed since it was loaded or saved is offered for saving
// (its file dialog starts at the project's path). true when the restart may
// go on: nothing changed, or each changed project was saved. An answer No,
// a cancelled or failed save: false, and the program keeps running with
// the projects as they are. true without a main window.
bool open_projects_saved_for_restart(ProgramServices& services, TormedaFrame* main);

// The restart's start: main's layout (when given) and the settings are
// saved, then the program starts again through services.start_program;
// true when it started.
bool save_and_start_program_again(ProgramServices& services, TormedaFrame* main);

// The language change from a window inside the main window (caller): asks,
// offers to save the changed projects (open_projects_saved_for_restart),
// stores the new code, saves, starts the program again and closes caller's
// top window without the close question (also when the restart fails,
// after "Unable to restart!"). Nothing for index 6 or more or the current
// index; a No to either question changes nothing. The questions go through
// services' dialogs.
void set_language(ProgramServices& services, wxWindow* caller, unsigned index);
