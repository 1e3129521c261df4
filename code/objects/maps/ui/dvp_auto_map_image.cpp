/*
 * Fetches one fixed map tile over HTTP into a folder of its own when the node defines its
 * properties. download_test_tile goes through three stages in order: prepare the folder, connect
 * with retries, transfer to the file. A stage that fails ends the method with a message box, so
 * later stages can rely on the earlier ones. The work runs on the calling thread, which is held
 * until the tile is stored or a stage gives up.
 */
#include "code/objects/maps/ui/dvp_auto_map_image.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <wx/busyinfo.h>

#include "code/i18n/message_catalog.h"
#include "code/objects/maps/http_get.h"
#include "code/objects/maps/map_download_limits.h"
#include "code/objects/maps/map_tiles.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/path.h"
#include "core/utf8_text.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

std::string utf8_of(const WString& path) {
  CharArray bytes;
  if (!path_to_utf8(path, bytes) || bytes.count == 0) return std::string();
  return std::string(bytes.data);
}

// Every file directly in the folder goes; sub-folders stay.
void delete_files_in(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    // The name is appended as it is, so folder must end with '/'. The entries "." and ".." need no
    // test of their own: lstat reports them as directories.
    const std::string path = folder + entry->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

// stat follows links, so a link to a folder is accepted as the folder.
bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

dvp_AutoMapImage::dvp_AutoMapImage(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

void dvp_AutoMapImage::define_properties() {
  download_test_tile(program_services(*this).settings, dialog_service(*this));
}

void dvp_AutoMapImage::download_test_tile(ProgramSettings& settings, DialogService& dialogs) {
  // The final '/' matters: delete_files_in and the tile path below both append file names
  // directly.
  const WString folder =
      normalize_path(concat_wstring(map_files_folder(settings.paths), wstring_from_utf16(u"MapImageDownload/")));
  const std::string folder_utf8 = utf8_of(folder);
  // Old files go before any connection is tried, so a tile from an earlier run cannot pass for the
  // result of a failed one.
  if (is_folder(folder_utf8)) {
    delete_files_in(folder_utf8);
  } else if (folder_utf8.empty() || !create_directory_path(folder) || !is_folder(folder_utf8)) {
    show_message(dialogs, tr(msg_unable_to_save));
    return;
  }
  const std::string tile = folder_utf8 + "MapTile.png";

  const WString host = read_setting(settings.document, setting_map_tile_server);
  if (host.is_empty_text()) {
    log_message(u"No map tile server is configured (settings key MapTileServer): no connection tried.");
    show_message(dialogs, tr(msg_unable_to_connect));
    return;
  }
  HttpUrl url;
  const std::string address = "http://" + utf8_of(host) + std::string(kAutoMapTilePath);
  if (parse_http_url(address, url).status != HttpGetStatus::kOk) {
    log_message(u"The map tile server setting (MapTileServer) is not a host name.");
    show_message(dialogs, tr(msg_unable_to_connect));
    return;
  }
  int fd = -1;
  HttpGetResult result;
  for (int attempt = 0; attempt < kAutoMapConnectAttempts && fd < 0; ++attempt) {
    fd = http_connect(url, HttpClock::now() + std::chrono::milliseconds(kAutoMapConnectTimeoutMs), result);
    // The pause follows each failed attempt, the last one included. Deadlines and pauses add up to
    // 3 x (5000 + 1000) = 18000 ms before the method gives up.
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(kAutoMapRetryPauseMs));
  }
  if (fd < 0) {
    show_message(dialogs, tr(msg_unable_to_connect));
    return;
  }
  {
    // The notice lives as long as this block, so it is gone before a message box opens.
    wxBusyInfo notice(to_wx_string(std::u16string_view(tr(msg_please_wait_working))));
    result = http_fetch_to_file(fd, url, tile, HttpClock::now() + std::chrono::milliseconds(kAutoMapTransferTimeoutMs),
                                kMaxTileBytes);
  }
  if (result.status == HttpGetStatus::kWriteFailed) {
    show_message(dialogs, tr(msg_unable_to_save));
  } else if (result.status != HttpGetStatus::kOk) {
    // The box's text is fixed; the log says why (an oversized tile among others).
    log_message(wstring_from_utf8("The map tile was not stored: " + result.message));
    show_message(dialogs, tr(msg_unable_to_connect));
  }
}

// The registry gets a function that only constructs the panel; the download starts later, in
// define_properties.
void register_auto_map_image_node(NodeTypeRegistry& node_types) {
  node_types.add(kAutoMapImageNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dvp_AutoMapImage(parent); });
}
