/*
 * Asks an update server for a newer signed release and installs it over the running program.
 * upgrade_channel takes one channel through a quick probe, the version file, the manifest check,
 * the user's consent, the download, the digest, the unpacking, the installation and the restart; a
 * step that fails ends that channel's check. check_for_updates runs it with nightly off and then,
 * if nothing was installed and the beta features are on, with nightly on. The silent flag mutes
 * the messages that come before the offer, not the offer itself or what follows it. All of this
 * runs on the calling thread.
 */
#include "code/app/ui/update_check.h"

#include <stdlib.h>
#include <cstdio>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <wx/busyinfo.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/my_app.h"
#include "code/app/restart.h"
#include "code/app/update_logic.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/version_texts.h"
#include "code/objects/maps/http_get.h"
#include "code/app/ui/tormedaframe.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/ascii_text.h"
#include "core/path.h"
#include "core/text_file.h"
#include "core/utf8_text.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

constexpr int kProbeMs = 1000;
constexpr int kRequestMs = 5000;
constexpr int kConnectAttempts = 3;
constexpr int kConnectPauseMs = 1000;
// The archive may take long; the request's own time-out covers the connection.
constexpr int kArchiveTransferMs = 30 * 60 * 1000;

WString text(std::u16string_view s) { return wstring_from_utf16(s); }
WString joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view p : parts) out += p;
  return wstring_from_utf16(out);
}

// Drops the last byte of what path_to_utf8 delivers: 4 bytes give a string of 3. A failed
// conversion gives an empty string, which a caller cannot tell from empty text.
std::string utf8(const WString& s) {
  CharArray bytes;
  if (!path_to_utf8(s, bytes) || bytes.count == 0) return std::string();
  return std::string(bytes.data, bytes.count - 1);
}

// The connection step of every request: up to three attempts of 5 s each,
// with a pause of 1 s after every failed one (the last included). The
// socket, or -1 with result set.
int connect_update_server(const HttpUrl& url, HttpGetResult& result) {
  // Each attempt gets a fresh deadline. When all of them time out, the loop takes about 3 x (5 s +
  // 1 s) = 18 s, and the calling thread is blocked meanwhile.
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    const int fd = http_connect(url, HttpClock::now() + std::chrono::milliseconds(kRequestMs), result);
    if (fd >= 0) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(kConnectPauseMs));
  }
  return -1;
}

// One request: the body stored at path, at most max_bytes of it; observer
// sees the body's bytes on their way to the file.
HttpGetResult fetch(const WString& address, const std::string& path, int transfer_ms, uint64_t max_bytes,
                    HttpBodySink* observer = nullptr) {
  HttpUrl url;
  HttpGetResult r = parse_http_url(utf8(address), url);
  if (r.status != HttpGetStatus::kOk) return r;
  const int fd = connect_update_server(url, r);
  if (fd < 0) return r;
  // The transfer time starts to count here, after the connection is made, so slow attempts to
  // connect take nothing from transfer_ms.
  return http_fetch_to_file(fd, url, path, HttpClock::now() + std::chrono::milliseconds(transfer_ms), max_bytes,
                            observer);
}

// The archive's digest, taken as its bytes stream to the file.
class DigestSink : public HttpBodySink {
 public:
  // Holds the digest by reference: it must outlive the sink, because upgrade_channel compares it
  // after the download block has ended.
  explicit DigestSink(ArchiveDigest& digest) : digest_(digest) {}
  bool write(const char* bytes, size_t n) override {
    digest_.add(bytes, n);
    // True whatever the bytes are: they are judged after the download, once the whole digest is
    // known.
    return true;
  }

 private:
  ArchiveDigest& digest_;
};

std::string read_small_file(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[512];
    size_t n = 0;
    // The size is tested before the append, so the result can exceed the limit by up to one buffer
    // (512 bytes) before the reading stops.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() <= kMaxUpdateManifestBytes)
      bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

// The version file's body (the signed manifest), read into a private
// temporary folder.
enum class VersionRead { ok, unreachable, too_long };
VersionRead read_version_body(const WString& address, std::string& body) {
  std::string folder = (std::filesystem::temp_directory_path() / "tormeda-update-XXXXXX").string();
  // mkdtemp writes the unique name over the six X in place, so folder holds the real path only
  // after this call.
  if (mkdtemp(folder.data()) == nullptr) return VersionRead::unreachable;
  const std::string path = folder + "/version.txt";
  const HttpGetResult r = fetch(address, path, kRequestMs, kMaxUpdateManifestBytes);
  // Stands for every failure except a body over the limit, which the caller treats differently.
  VersionRead result = VersionRead::unreachable;
  if (r.status == HttpGetStatus::kOk) {
    body = read_small_file(path);
    result = VersionRead::ok;
  } else if (r.status == HttpGetStatus::kTooLarge) {
    result = VersionRead::too_long;
  }
  std::error_code ignored;
  // The error_code form does not throw, so a folder that cannot be removed does not change the
  // result of the read.
  std::filesystem::remove_all(folder, ignored);
  return result;
}

void store_last_update_check(JsonValue& settings) {
  const WString today = from_wx_string(wxDateTime::Now().Format("%Y-%m-%d"));
  write_setting(settings, setting_last_update_check, today);
}

// Empties the folder of its files (sub-folders stay) or creates it.
bool prepare_update_folder(const WString& folder) {
  const wxString wx_folder = to_wx_string(copy_wstring(folder));
  if (!wxDirExists(wx_folder)) return wxFileName::Mkdir(wx_folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  wxArrayString files;
  // Without wxDIR_DIRS the listing does not descend, so files inside sub-folders stay as well.
  // Clearing the top level matters because upgrade_channel later installs whatever files it finds
  // there.
  wxDir::GetAllFiles(wx_folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
  for (const wxString& f : files) wxRemoveFile(f);
  return true;
}

void restart_and_close(DialogService& dialogs, const UpdateCheck& check) {
  // Asked before anything is started or closed. On true the program simply runs on, with the new
  // files already installed.
  if (check.keep_running && check.keep_running()) return;
  const WString& executable = check.settings.paths.executable;
  const bool started = check.restart ? check.restart(executable) : start_program_again(executable);
  if (!started) show_message(dialogs, tr(msg_unable_to_restart));
  // Must come before close_program: TormedaFrame::on_close reads this flag and would otherwise ask
  // the user whether to close.
  check.settings.close_confirmation = false;
  if (check.close_program) check.close_program();
}

}  // namespace

void register_update_check(ProgramServices& services) {
  services.tools.add(
      kUpdateCheckTool, std::function<void(wxWindow*, bool)>([&services](wxWindow* caller, bool silent) {
        // A weak reference, as the window can be destroyed while the check shows its dialogs; the
        // callbacks below then find null instead of a dangling pointer. services is captured by
        // reference and has to outlive the registered tool.
        const wxWeakRef<TormedaFrame> main = main_window_of(caller);
        UpdateCheck check{services.settings, update_public_key(), {}, {}, {}};
        check.restart = [&services, main](const WString&) { return save_and_start_program_again(services, main); };
        if (main) {
          check.close_program = [main] {
            if (main) main->Close(false);
          };
        }
        // The sense is reversed: the program keeps running when open_projects_saved_for_restart
        // returns false.
        check.keep_running = [&services, main] { return !open_projects_saved_for_restart(services, main); };
        check_for_updates(*services.dialogs, check, silent);
      }));
}

// Only connects and closes again, without sending a request. One attempt of 1 s lets
// upgrade_channel give up early on a server that does not answer, instead of going through the 18
// s of connect_update_server.
bool is_internet_available(const WString& server) {
  HttpUrl url;
  if (parse_http_url(utf8(server), url).status != HttpGetStatus::kOk) return false;
  HttpGetResult r;
  const int fd = http_connect(url, HttpClock::now() + std::chrono::milliseconds(kProbeMs), r);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool ExtractZipFiles(const wxString& archive, const wxString& folder) {
  wxFFileInputStream file(archive);
  if (!file.IsOk()) {
    wxLogError("Can not open file '%s'.", archive);
    return false;
  }
  // The names as stored, before the zip reader tidies them: nothing is
  // written from an archive that names a place outside the folder.
  WStringArray names;
  if (!read_zip_entry_names(from_wx_string(archive), names)) return false;
  // The whole list is checked before the first file is written, so one refused name leaves the
  // folder untouched.
  for (uint64_t i = 0; i < names.count; ++i) {
    if (!archive_entry_name_safe(names.data[i])) return false;
  }
  wxZipInputStream zip(file);
  // GetNextEntry hands over ownership of the entry, and null marks the end of the archive.
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
    // Folder entries are skipped and no folder is created here, so a file entry below a sub-folder
    // can be opened only if that sub-folder already exists.
    if (entry->IsDir()) continue;
    const wxString target = folder + wxFileName::GetPathSeparator() + entry->GetName(wxPATH_NATIVE);
    if (!zip.OpenEntry(*entry) || !zip.IsOk()) return false;
    wxFFileOutputStream out(target);
    if (!out.IsOk()) return false;
    zip.Read(out);
    // End of file is the normal state after an entry has been read completely; other errors mean
    // that its data did not arrive whole. Files written earlier stay in the folder until
    // prepare_update_folder clears it.
    if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR) return false;
    // Closed explicitly because the last buffered bytes may fail to reach the disk only now, and
    // the destructor could not report that.
    if (!out.Close()) return false;
  }
  return true;
}

namespace {

// The whole check of one channel; true when an update was installed and
// the program is closing for its restart.
bool upgrade_channel(DialogService& dialogs, const UpdateCheck& check, bool silent, bool nightly) {
  const WString server = read_setting(check.settings.document, setting_update_server);
  if (is_blank_text(server.view())) {
    if (!silent) show_message(dialogs, u"No update server is configured.");
    return false;
  }
  if (!is_internet_available(server)) return false;
  std::string body;
  const VersionRead read = read_version_body(update_address(server, nightly, false), body);
  // Returns before the day is stored, so a failed connection does not count as today's check.
  if (read == VersionRead::unreachable) {
    if (!silent) show_message(dialogs, tr(msg_unable_to_connect));
    return false;
  }
  // Stored before any comparison: a declined offer is not repeated that day.
  store_last_update_check(check.settings.document);
  if (read == VersionRead::too_long) return false;
  // Nothing is offered that the publisher did not sign for this channel,
  // and never a version below the running one.
  UpdateManifest manifest;
  // Only the offer verdict goes on. The manifest's version, archive size and digest are relied on
  // below, so nothing may use them before this switch.
  switch (check_update_manifest(body, nightly, text(program_version), check.public_key, manifest)) {
    case ManifestVerdict::offer:
      break;
    case ManifestVerdict::not_newer:
      if (!silent) show_message(dialogs, tr(msg_tormeda_is_up_to_date));
      return false;
    case ManifestVerdict::malformed:
      return false;
    case ManifestVerdict::bad_signature:
      if (!silent)
        show_message(dialogs, u"No update is offered: the server's version file does not carry a valid signature.");
      return false;
    case ManifestVerdict::other_channel:
      if (!silent)
        show_message(dialogs, u"No update is offered: the server's version file is signed for another channel.");
      return false;
  }
  // Asked even when silent is set; from here on the user has agreed to the update, and failures
  // are shown regardless of that flag.
  if (show_message_box(dialogs, update_offer_text(manifest.version, nightly).view(), u"Message", wxYES_NO | wxCENTRE) !=
      wxYES)
    return false;

  const WString program_folder = file_folder(check.settings.paths.executable);
  // The parts are joined without a separator, so data_folder has to end with one.
  const WString update_folder = joined({check.settings.paths.data_folder.view(), u"Updates/"});
  if (!prepare_update_folder(update_folder)) {
    show_message(dialogs, tr(msg_unable_to_save));
    return false;
  }
  const WString archive = joined({update_folder.view(), update_archive_file});
  const char16_t* refused = u"The update cannot be installed: its signature does not verify.";
  ArchiveDigest digest;
  {
    wxBusyInfo notice(to_wx_string(std::u16string_view(tr(msg_please_wait_working))));
    // Never more than the signed length; hashed on its way to the file.
    DigestSink sink(digest);
    const HttpGetResult r =
        fetch(update_address(server, nightly, true), utf8(archive), kArchiveTransferMs, manifest.archive_size, &sink);
    if (r.status == HttpGetStatus::kWriteFailed) {
      show_message(dialogs, tr(msg_unable_to_save));
      return false;
    }
    // A body longer than the signed size cannot be the signed archive, so it is refused like a
    // wrong digest.
    if (r.status == HttpGetStatus::kTooLarge) {
      show_message(dialogs, refused);
      return false;
    }
    if (r.status != HttpGetStatus::kOk) {
      show_message(dialogs, tr(msg_unable_to_connect));
      return false;
    }
  }
  // Has to precede the unpacking: no file is taken from the archive until its digest matches the
  // signed manifest.
  if (!digest.matches(manifest)) {
    remove_file(archive);
    show_message(dialogs, refused);
    return false;
  }
  wxString extract_folder = to_wx_string(copy_wstring(update_folder));
  // Takes off the closing slash, since ExtractZipFiles adds its own separator: "data/Updates/"
  // becomes "data/Updates", and an entry "a" goes to "data/Updates/a".
  extract_folder.RemoveLast();
  if (!ExtractZipFiles(to_wx_string(copy_wstring(archive)), extract_folder)) {
    show_message(dialogs, tr(msg_unable_to_save));
    return false;
  }
  // Removed before the listing below, or the archive itself would be among the files to install.
  remove_file(archive);

  wxArrayString listed;
  wxDir::GetAllFiles(to_wx_string(copy_wstring(update_folder)), &listed, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
  WStringArray files;
  for (const wxString& f : listed) files.append(from_wx_string(f));
  if (!install_update_files(program_folder, files)) {
    show_message(dialogs, tr(msg_unable_to_save));
    return false;
  }
  // rmdir removes only an empty folder; if something is left in it, the call fails and the folder
  // stays, which does no harm to the installed update.
  rmdir(utf8(update_folder).c_str());
  show_message(dialogs, tr(msg_upgrade_done_the_application_will_be_now));
  restart_and_close(dialogs, check);
  // Also true when keep_running has stopped the restart: the update is installed, and the caller
  // must not go on to the other channel.
  return true;
}

}  // namespace

// Checks just the channel asked for and drops the result, so a caller does not learn whether an
// update was installed.
void check_version_and_upgrade(DialogService& dialogs, const UpdateCheck& check, bool silent, bool nightly) {
  upgrade_channel(dialogs, check, silent, nightly);
}

void check_for_updates(DialogService& dialogs, const UpdateCheck& check, bool silent) {
  // A closing program does not install a second update over the first.
  if (upgrade_channel(dialogs, check, silent, false)) return;
  // Also reached when the first channel's offer was declined or its check failed, so one call can
  // make two offers.
  if (check.settings.beta_features) upgrade_channel(dialogs, check, silent, true);
}
