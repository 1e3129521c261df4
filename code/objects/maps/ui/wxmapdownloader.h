#pragma once
// The map downloader: the modal dialog "Map Downloader" in which the user
// picks a map type, a centre point, a zoom level and a definition, watches
// the tile mosaic around the point fill in, and with "Ok" saves the central
// square of the mosaic as a PNG picture. wxImagePanel is its 512 x 512
// preview: it keeps the grid of tiles, starts one downloader process per
// missing tile (at most one per tile server at a time), assembles arrived
// tiles into the mosaic and lets the user drag it.
//
// The files live in the program's data folder: "Map.txt" (the map types),
// "MapCache/" (the tiles), "Map.html" (the server test page). The
// downloader program lives beside the executable. The arithmetic, the list
// reader, the cache and the slots are the toolkit-free files of
// code/objects; this layer reads widgets and draws.
#include <array>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "code/objects/maps/map_list.h"
#include "code/objects/maps/tile_download_slots.h"
#include "code/wxvtkpanel/settings/map_view_settings.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/json.h"
#include "core/wstring.h"

class wxChoice;
class wxSlider;
class wxTextCtrl;
class wxButton;
class wxStaticText;

// The folder of "Map.txt", "MapCache/", "Map.html" and "MapImageDownload/"
// (the program's data folder, ending with '/'), and the downloader program
// beside the running one.
WString map_files_folder(const ProgramPaths& paths);
WString downloader_program_path(const ProgramPaths& paths);

class wxImagePanel : public wxPanel {
 public:
  wxImagePanel(wxWindow* parent, MapViewSettings* params, const MapList& list, WString cache_folder,
               WString downloader_program);
  ~wxImagePanel() override;

  void set_text_fields(wxTextCtrl* latitude, wxTextCtrl* longitude, wxTextCtrl* utm);
  void rebuild_tile_grid();
  void set_definition(int d);
  void assemble_tiles();
  void schedule_downloads();

  // The ground placement of the output square (position, rotation, scale).
  std::array<double, 9> compute_map_placement() const;
  // The central square, 256 * definition pixels; white where no tile arrived.
  wxImage output_square() const;

  // State the dialog and the tests read.
  const wxImage& mosaic_image() const { return mosaic_image_; }
  const wxImage& preview_image() const { return preview_image_; }
  int grid_side() const { return n_; }
  int definition() const;
  int running_downloads() const { return slots_.running(); }

 private:
  struct TilePlace {
    wxImage image;
    WString cache_path;  // emptied once the tile is loaded
    WStringArray urls;   // one per server; emptied once handed to a slot
  };
  int zoom() const;
  void start_download(TilePlace& place);
  void on_paint(wxPaintEvent&);
  void on_left_down(wxMouseEvent& event);
  void on_motion(wxMouseEvent& event);
  void on_left_up(wxMouseEvent& event);

  MapViewSettings* params_;  // the dialog's record; not owned
  MapList list_;
  WString cache_folder_;
  WString downloader_program_;
  std::vector<TilePlace> tiles_;
  int n_ = 0;
  int grid_definition_ = 1;
  int px_ = 0, py_ = 0;
  int drag_start_x_ = 0, drag_start_y_ = 0;
  int dx_ = 0, dy_ = 0;
  bool dragging_ = false;
  wxImage mosaic_image_;
  wxImage preview_image_;
  wxBitmap preview_bitmap_;  // the preview as drawn, converted once per change
  wxTextCtrl* latitude_field_ = nullptr;
  wxTextCtrl* longitude_field_ = nullptr;
  wxTextCtrl* utm_field_ = nullptr;
  TileDownloadSlots slots_;
};

class wxMapDownloader : public wxDialog {
 public:
  // dialogs: its file chooser, reports and the servers page; paths: the
  // program's, for the map files and the downloader program.
  wxMapDownloader(DialogService& dialogs, const ProgramPaths& paths, const MapViewSettings& initial);
  // Defaults and the saved settings.
  wxMapDownloader(DialogService& dialogs, const ProgramPaths& paths, JsonValue& settings);
  ~wxMapDownloader() override;

  // The seven "gmap_" keys of the settings document; callers save after OK.
  void load_settings(JsonValue& settings);
  void save_settings(JsonValue& settings) const;

  DialogService& dialogs;
  MapViewSettings params;
  MapList list;
  const WString map_folder;  // map_files_folder
  wxImagePanel* panel = nullptr;  // null when the dialog was built without controls

  // Handlers (public so that tests can drive them as the events would).
  void on_map_type_changed(const wxString& text);
  void on_latitude_entered();
  void on_longitude_entered();
  void on_zoom_in();
  void on_zoom_out();
  void on_zoom_slider();
  void on_mouse_wheel(int rotation);
  void on_definition_plus();
  void on_definition_minus();
  void on_definition_slider();
  void on_ok();
  void on_idle(wxIdleEvent& event);

  wxChoice* map_type_list = nullptr;
  wxTextCtrl* latitude_field = nullptr;
  wxTextCtrl* longitude_field = nullptr;
  wxSlider* zoom_slider = nullptr;
  wxTextCtrl* utm_field = nullptr;
  wxSlider* definition_slider = nullptr;
  wxTimer refresh_timer;

 private:
  void build();
  void lay_out();
  void finish(int code);
  void set_zoom(int value);
  void on_close(wxCloseEvent& event);

  const WString downloader_program_;
  std::vector<std::string> cache_files_;
  size_t cache_file_index_ = 0;
  std::string cache_folder_utf8_;
};

// The "Test Servers" button: writes "Map.html" and shows it in the modal
// "Servers" window.
void show_test_servers_page(wxMapDownloader& dialog);
