#pragma once
// The update check: the silent daily check of the main window and the
// interactive one of the Home node. Each channel (release, then nightly
// while beta features are on) reads the server's signed manifest, offers a
// newer version only when the signature verifies and the manifest names
// this channel, downloads the archive (no longer than the manifest says,
// hashed as it streams to disk), checks it against the manifest's digest,
// extracts it, installs its files over the program's own (the replaced
// ones kept as ".old") and restarts the program.
//
// The server is the settings value "UpdateServer" (empty by default: the
// silent check then does nothing, the interactive one says that no server
// is configured). Main thread only; every question is a modal message box.
#include <wx/string.h>

#include <functional>

#include "code/app/update_logic.h"
#include "core/wstring.h"

class DialogService;
struct ProgramServices;
struct ProgramSettings;

// What an update check works with: the program's settings (the nightly
// channel with beta features; the close question turned off before the
// restart), the key the manifests are signed with, how the program starts
// again (empty: start_program_again), how it closes (the main window the
// check was asked from; empty: nothing closes) and whether it keeps running
// instead, asked just before the restart (true: no restart; the installed
// update waits for the next start. Empty: it never does).
struct UpdateCheck {
  ProgramSettings& settings;
  const unsigned char* public_key = update_public_key();
  std::function<bool(const WString& executable)> restart;
  std::function<void()> close_program;
  std::function<bool()> keep_running;
};

// Every question and report goes through dialogs.
void check_for_updates(DialogService& dialogs, const UpdateCheck& check, bool silent);
void check_version_and_upgrade(DialogService& dialogs, const UpdateCheck& check, bool silent, bool nightly);

// A connection to the update server within 1 s.
bool is_internet_available(const WString& server);

// Writes the archive's file entries into folder (directory entries are
// skipped). Every entry name is checked before anything is written: an
// absolute name or one with a ".." part refuses the whole archive. An entry
// inside a sub-folder needs that folder to exist below folder.
bool ExtractZipFiles(const wxString& archive, const wxString& folder);

// The update check of the main window's daily tick and of the Home node's
// button: check_for_updates with the program's settings; the restart first
// offers to save the main window's changed projects.
void register_update_check(ProgramServices& services);
