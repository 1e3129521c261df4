/*
 * Shows a draggable preview of map tiles in a dialog and saves its centre square as a PNG file.
 * The dialog and its panel share one settings record: handlers change it, rebuild_tile_grid turns
 * it into a list of tile places, and each timer tick calls assemble_tiles, which starts downloads
 * and pastes the files that have arrived. Downloader processes hand over their results only
 * through the cache folder. Idle events meanwhile work through the old cache files. A change to
 * centre, zoom, map type or definition needs a rebuild before it shows.
 */
#include "code/objects/maps/ui/wxmapdownloader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/objects/maps/map_download_limits.h"
#include "code/objects/maps/map_test_page.h"
#include "code/objects/maps/map_tiles.h"
#include "code/objects/maps/tile_cache.h"
#include "code/wxvtkpanel/entry_number.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/path.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

// Period of the timer that drives assemble_tiles, so a finished download shows up about this much
// later at most while the program is idle.
constexpr int kRefreshMs = 300;

// The degrees typed into field; a text that is no number is marked and
// changes nothing.
bool typed_degrees(wxTextCtrl* field, double& value) {
  const bool read = parse_entry_number(from_wx_string(field->GetValue()), value);
  if (read) {
    mark_text_valid(field);
  } else {
    mark_text_invalid(field);
  }
  return read;
}
constexpr int kGap = 10;

std::string utf8_of(const WString& path) {
  CharArray bytes;
  if (!path_to_utf8(path, bytes) || bytes.count == 0) return std::string();
  return std::string(bytes.data);
}

// size is written only when the result is true. An empty file still counts as a file; callers test
// the size themselves.
bool is_file(const WString& path, int64_t& size) {
  struct stat st;
  const std::string p = utf8_of(path);
  if (p.empty() || stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = st.st_size;
  return true;
}

// The handler list belongs to the whole program and owns what is added, so a second dialog finds
// the handler of the first and adds none.
void ensure_png_handler() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The third argument, false, leaves the new pixels unset, so the fill has to cover the whole
// image.
wxImage white_image(int side) {
  wxImage image(side, side, false);
  image.SetRGB(wxRect(0, 0, side, side), 255, 255, 255);
  return image;
}

}  // namespace

WString map_files_folder(const ProgramPaths& paths) { return copy_wstring(paths.data_folder); }

// The downloader is expected beside the program's own executable; build checks that it can be run.
WString downloader_program_path(const ProgramPaths& paths) {
  return concat_wstring(file_folder(normalize_path(paths.executable)), wstring_from_utf16(u"downloader"));
}

// ---- wxImagePanel ----

wxImagePanel::wxImagePanel(wxWindow* parent, MapViewSettings* params, const MapList& list, WString cache_folder,
                           WString downloader_program)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(kPreviewWindow, kPreviewWindow),
              wxSUNKEN_BORDER | wxTAB_TRAVERSAL),
      params_(params),
      cache_folder_(std::move(cache_folder)),
      downloader_program_(std::move(downloader_program)) {
  list_.map_type_names.assign(list.map_type_names);
  list_.url_templates.assign(list.url_templates);
  SetMinSize(wxSize(kPreviewWindow, kPreviewWindow));
  // wxAutoBufferedPaintDC in on_paint needs this style; it also stops the toolkit from erasing the
  // background first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &wxImagePanel::on_paint, this);
  Bind(wxEVT_LEFT_DOWN, &wxImagePanel::on_left_down, this);
  Bind(wxEVT_MOTION, &wxImagePanel::on_motion, this);
  Bind(wxEVT_LEFT_UP, &wxImagePanel::on_left_up, this);
  // Set before the rebuild, because the rebuild returns early for an unknown map type and
  // output_square still needs a definition.
  grid_definition_ = definition();
  rebuild_tile_grid();
  Refresh();
}

// Running downloads are not waited for: their processes and watchers end on
// their own and the tiles stay in the cache.
wxImagePanel::~wxImagePanel() = default;

// The values held in the record may come from a settings file; the grid
// uses them within the controls' ranges so that a stray value cannot ask
// for a mosaic of gigabytes or an undefined tile count.
int wxImagePanel::definition() const { return clamp_int(params_->definition, kMinDefinition, kMaxDefinition); }
int wxImagePanel::zoom() const { return clamp_int(params_->zoom, kMinZoom, kMaxZoom); }

// The panel exists before the fields do, so they are handed in afterwards. Until then
// assemble_tiles leaves the texts alone.
void wxImagePanel::set_text_fields(wxTextCtrl* latitude, wxTextCtrl* longitude, wxTextCtrl* utm) {
  latitude_field_ = latitude;
  longitude_field_ = longitude;
  utm_field_ = utm;
}

// Makes a new set of tile places from the shared settings. An unknown map type leaves the old grid
// as it is. The picture is not touched here: the old preview stays until assemble_tiles has read a
// file for the new grid.
void wxImagePanel::rebuild_tile_grid() {
  const WString type = wstring_from_utf16(params_->map_type);
  int64_t index = -1;
  for (uint64_t i = 0; i < list_.map_type_names.count; ++i) {
    if (list_.map_type_names.data[i].equals(type)) {
      index = static_cast<int64_t>(i);
      break;
    }
  }
  if (index < 0) return;
  const int z = zoom();
  const TileOfLatLon centre = tile_of_latlon(params_->latitude, params_->longitude, z);
  px_ = centre.px;
  py_ = centre.py;
  grid_definition_ = definition();
  n_ = grid_size(grid_definition_);
  const WStringArray& templates = list_.url_templates.data[index];
  // One slot per address template of the map type, so slot k stands for server k. This call can
  // hold the window for the time limit, after which downloads still running are ended.
  slots_.wait_and_resize(templates.count, kDownloadWaitBoundMs);
  tiles_.clear();
  tiles_.resize(static_cast<size_t>(n_) * n_);
  for (int i = 0; i < n_; ++i) {
    for (int j = 0; j < n_; ++j) {
      // n_ / 2 is the index of the centre tile. With definition 2 the grid has n = 7, so j = 0
      // lies three columns west of the centre and j = 6 three columns east.
      const int64_t x = centre.x + j - n_ / 2, y = centre.y + i - n_ / 2;
      // Places outside the world keep an empty path and no addresses, which makes both later loops
      // pass over them; they stay white. Columns do not wrap round at 180 degrees. At zoom 0 only
      // one tile exists.
      if (!tile_in_world(x, y, z)) continue;
      // A place moves through three states. With addresses it waits to be handed over; without
      // addresses but with a path it waits for its file; with neither it is finished or lies
      // outside the world.
      TilePlace& place = tiles_[static_cast<size_t>(i) * n_ + j];
      place.cache_path = tile_cache_path(cache_folder_, type, z, x, y);
      create_directory_path(place.cache_path);
      // The order of the templates is kept, since start_download picks the address by slot number.
      for (uint64_t k = 0; k < templates.count; ++k) place.urls.append(fill_tile_url(templates.data[k], x, y, z));
    }
  }
}

void wxImagePanel::set_definition(int d) {
  d = clamp_int(d, kMinDefinition, kMaxDefinition);
  if (d == params_->definition) return;
  params_->definition = d;
  // Cleared before the rebuild, so that no tile of the old definition remains if the rebuild
  // returns early. Its own wait then finds no slot left to wait for.
  tiles_.clear();
  slots_.wait_and_resize(0, kDownloadWaitBoundMs);
  rebuild_tile_grid();
  Refresh();
}

void wxImagePanel::schedule_downloads() {
  // Without slots, as before a first successful rebuild, the method ends here and the divisions by
  // n_ below are not reached.
  if (slots_.free_slot() < 0) return;
  const Int64Array order = download_order(n_);
  for (uint64_t k = 0; k < order.count && k < tiles_.size(); ++k) {
    const int place = static_cast<int>(order.data[k]);
    TilePlace& tile = tiles_[static_cast<size_t>(place)];
    if (tile.urls.count == 0) continue;
    // An index splits into row and column: with n = 7, place 24 is row 3, column 3, the centre.
    // The loop goes on when the slots are full; start_download then leaves the place unchanged for
    // a later tick.
    if (tile_touches_window(place / n_, place % n_, px_, py_, grid_definition_, dx_, dy_)) start_download(tile);
  }
}

// Hands a place over once per grid. A download that fails is not repeated until rebuild_tile_grid
// fills the addresses again.
void wxImagePanel::start_download(TilePlace& place) {
  if (place.urls.count == 0 || place.urls.data[0].is_empty_text()) return;
  // A free slot is needed even for a tile already in the cache, but such a tile does not occupy
  // it. One free slot therefore lets all cached tiles in view pass in a single tick.
  const int64_t k = slots_.free_slot();
  if (k < 0) return;
  int64_t size = 0;
  const WString path = normalize_path(place.cache_path);
  if (!(is_file(path, size) && size > 0)) {
    const std::string program_utf8 = utf8_of(downloader_program_);
    if (!program_utf8.empty() && access(program_utf8.c_str(), X_OK) == 0 && static_cast<uint64_t>(k) < place.urls.count) {
      // The slot number selects the address: when slot 1 is free, the second server is asked. The
      // downloader gets the address first and the target file second.
      const std::vector<std::string> argv = {program_utf8, utf8_of(place.urls.data[k]), utf8_of(path)};
      std::string error;
      if (!slots_.start(static_cast<size_t>(k), argv, error))
        wxLogError("Execution of '%s' failed.", wxString::FromUTF8(argv[0] + " " + argv[1] + " " + argv[2]));
    }
  }
  // Handed over, whatever happened: the place now waits for its file.
  place.urls.release();
}

// One tick of the timer: starts what can be started, reads the files that have arrived, and builds
// a new mosaic only if at least one place was settled.
void wxImagePanel::assemble_tiles() {
  schedule_downloads();
  bool changed = false;
  for (TilePlace& place : tiles_) {
    // Only places that were handed over and still wait for their file go on.
    if (place.urls.count != 0 || place.cache_path.is_empty_text()) continue;
    place.image = wxImage();
    const WString path = normalize_path(place.cache_path);
    int64_t size = 0;
    if (!is_file(path, size)) continue;  // not there yet
    if (size > 0) {
      wxLogNull quiet;  // a file that cannot be decoded stays a white place
      wxImage image;
      if (image.LoadFile(to_wx_string(copy_wstring(path)), wxBITMAP_TYPE_ANY) && image.IsOk()) {
        place.image = image;
        // Only a tile that could be decoded has its time renewed, so an unreadable file ages and
        // is expired in the end.
        touch_access_time(path);
      }
    }
    // Dropping the path marks the place as settled, so its file is not read again at each tick. An
    // empty or unreadable file is settled too.
    place.cache_path.release();
    changed = true;
  }
  if (!changed) return;
  const int d = grid_definition_;
  wxImage mosaic = white_image(mosaic_size(d));
  for (int i = 0; i < n_; ++i) {
    for (int j = 0; j < n_; ++j) {
      const wxImage& image = tiles_[static_cast<size_t>(i) * n_ + j].image;
      // Tiles at the edge may start outside the mosaic, and Paste cuts them off. With definition 1
      // and px_ = 200 the centre tile starts at 384 - 200 = 184 and its western neighbour at -72.
      if (image.IsOk()) mosaic.Paste(image, tile_mosaic_left(j, px_, d), tile_mosaic_top(i, py_, d));
    }
  }
  mosaic_image_ = mosaic;
  const int p = preview_size(d);
  // Definition 1 doubles the mosaic from 768 to 1536 pixels, definition 3 shrinks it from 2304 to
  // 1536, and definition 2 has 1792 on both sides, so a copy is enough.
  preview_image_ = p == mosaic.GetWidth() ? mosaic.Copy() : mosaic.Scale(p, p, wxIMAGE_QUALITY_NORMAL);
  preview_bitmap_ = wxBitmap(preview_image_);
  if (latitude_field_ && longitude_field_ && utm_field_) {
    // ChangeValue sets the text without raising a text event.
    latitude_field_->ChangeValue(to_wx_string(degrees_field_text(params_->latitude)));
    longitude_field_->ChangeValue(to_wx_string(degrees_field_text(params_->longitude)));
    utm_field_->ChangeValue(to_wx_string(utm_field_text(params_->latitude, params_->longitude)));
  }
  Refresh();
}

std::array<double, 9> wxImagePanel::compute_map_placement() const {
  // The leading :: is needed: inside the class the plain name means this method, which takes no
  // arguments.
  return ::compute_map_placement(params_->latitude, params_->longitude, zoom(), definition());
}

wxImage wxImagePanel::output_square() const {
  const int side = output_size(grid_definition_);
  if (!mosaic_image_.IsOk()) return white_image(side);
  // Left and top equal the side because the centre point lies at 384 * d. With definition 2 the
  // side is 512, so the cut runs from 512 to 1024 with the centre at 768. Before the first mosaic
  // a white square of the same size is returned.
  return mosaic_image_.GetSubImage(wxRect(side, side, side, side));
}

void wxImagePanel::on_paint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // At each definition the centre point lies about 768 pixels into the preview (384 * d scaled by
  // 2 / d). Moved back by 512 it falls on 256, the middle of the window. The drag offset shifts
  // the picture only, not the cross.
  if (preview_bitmap_.IsOk()) dc.DrawBitmap(preview_bitmap_, dx_ - kPreviewWindow, dy_ - kPreviewWindow);
  dc.SetPen(wxNullPen);
  dc.SetPen(*wxBLACK_PEN);
  // The cross is fixed at 256, half of kPreviewWindow, and has to change with it. DrawLine leaves
  // out the end point, so each arm covers 253 to 259, even on both sides.
  dc.DrawLine(253, 256, 260, 256);
  dc.DrawLine(256, 253, 256, 260);
}

void wxImagePanel::on_left_down(wxMouseEvent& event) {
  drag_start_x_ = event.GetX();
  drag_start_y_ = event.GetY();
  dx_ = dy_ = 0;
  dragging_ = true;
  Refresh();
}

void wxImagePanel::on_motion(wxMouseEvent& event) {
  if (!dragging_) return;
  // The offset is kept in members because timer ticks during the drag use it too:
  // schedule_downloads then fetches the tiles that come into view.
  dx_ = event.GetX() - drag_start_x_;
  dy_ = event.GetY() - drag_start_y_;
  Refresh();
}

void wxImagePanel::on_left_up(wxMouseEvent& event) {
  if (!dragging_) return;
  dx_ = event.GetX() - drag_start_x_;
  dy_ = event.GetY() - drag_start_y_;
  dragging_ = false;
  // Computed with the definition the visible mosaic was built with, and before the offset is
  // cleared, since the offset is its input.
  const LatLon centre = centre_after_drag(params_->latitude, params_->longitude, zoom(), grid_definition_, dx_, dy_);
  params_->latitude = centre.latitude;
  params_->longitude = centre.longitude;
  dx_ = dy_ = 0;
  rebuild_tile_grid();
  // Called at once instead of at the next tick, so tiles already in the cache replace the picture
  // without a delay after the offset went back to 0.
  assemble_tiles();
  Refresh();
}

// ---- wxMapDownloader ----

wxMapDownloader::wxMapDownloader(DialogService& dialogs_in, const ProgramPaths& paths, const MapViewSettings& initial)
    : dialogs(dialogs_in),
      params(initial),
      map_folder(map_files_folder(paths)),
      downloader_program_(downloader_program_path(paths)) {
  build();
}

wxMapDownloader::wxMapDownloader(DialogService& dialogs_in, const ProgramPaths& paths, JsonValue& settings)
    : dialogs(dialogs_in), map_folder(map_files_folder(paths)), downloader_program_(downloader_program_path(paths)) {
  // Must come before build, which chooses the map type and sets up panel and controls from params.
  load_settings(settings);
  build();
}

// Stopped first, so that no tick reaches a panel while the dialog is being taken down.
wxMapDownloader::~wxMapDownloader() { refresh_timer.Stop(); }

void wxMapDownloader::load_settings(JsonValue& settings) {
  params.latitude = read_setting(settings, setting_gmap_latitude);
  params.longitude = read_setting(settings, setting_gmap_longitude);
  const double zoom = read_setting(settings, setting_gmap_zoom);
  // The comparisons also reject NaN, and the upper limit keeps the conversion to int defined. A
  // rejected value leaves the record's own default. The fraction is cut off: 7.9 becomes 7.
  if (zoom > 0 && zoom < 1e9) params.zoom = static_cast<int>(zoom);
  params.map_type = std::u16string(read_setting(settings, setting_gmap_maptype).view());
  params.larger = read_setting(settings, setting_gmap_larger);
  params.high_resolution = read_setting(settings, setting_gmap_highres);
  const double definition = read_setting(settings, setting_gmap_definition);
  if (definition > 0 && definition < 1e9) params.definition = static_cast<int>(definition);
}

void wxMapDownloader::save_settings(JsonValue& settings) const {
  write_setting(settings, setting_gmap_latitude, params.latitude);
  write_setting(settings, setting_gmap_longitude, params.longitude);
  write_setting(settings, setting_gmap_zoom, params.zoom);
  write_setting(settings, setting_gmap_maptype, wstring_from_utf16(params.map_type));
  write_setting(settings, setting_gmap_larger, params.larger);
  write_setting(settings, setting_gmap_highres, params.high_resolution);
  write_setting(settings, setting_gmap_definition, params.definition);
}

// Creates the window first and then adds to it as far as the surroundings allow. Without a data
// folder, a runnable downloader or a readable map list it returns early, and the dialog stays an
// empty window whose refresh timer never starts.
void wxMapDownloader::build() {
  Create(nullptr, wxID_ANY, "Map Downloader", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  refresh_timer.SetOwner(this);
  Bind(wxEVT_CLOSE_WINDOW, &wxMapDownloader::on_close, this);
  ensure_png_handler();
  const WString& folder = map_folder;
  const WString cache_folder = concat_wstring(copy_wstring(folder), wstring_from_utf16(u"MapCache/"));
  if (folder.is_empty_text() || !create_directory_path(cache_folder)) return;
  cache_folder_utf8_ = utf8_of(cache_folder);
  // The list is taken once. Files downloaded while the dialog is open are not in it and so are not
  // examined by on_idle.
  cache_files_ = list_cache_files(cache_folder_utf8_);
  cache_file_index_ = 0;
  // Bound before the checks for downloader and map list, so the cache is cleaned even when one of
  // them is missing.
  Bind(wxEVT_IDLE, &wxMapDownloader::on_idle, this);
  const std::string program = utf8_of(downloader_program_);
  if (program.empty() || access(program.c_str(), X_OK) != 0) return;
  const MapListResult read = read_map_list(concat_wstring(copy_wstring(folder), wstring_from_utf16(u"Map.txt")), list);
  if (read == MapListResult::kBadFile) show_message(dialogs, kBadMapListMessage);
  if (read != MapListResult::kOk) return;
  const int64_t chosen = nearest_map_type(list, wstring_from_utf16(params.map_type));
  // The name found in the list is written back, because rebuild_tile_grid looks for an exact
  // match.
  params.map_type = std::u16string(list.map_type_names.data[chosen].view());
  // The panel keeps the address of params. Changes by the dialog's handlers are seen at the next
  // rebuild, and a drag writes the new centre back into the same record.
  panel = new wxImagePanel(this, &params, list, copy_wstring(cache_folder), copy_wstring(downloader_program_));
  // Needs the panel, which it places in the window, and creates the text fields that the next call
  // hands to the panel.
  lay_out();
  panel->set_text_fields(latitude_field, longitude_field, utm_field);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (panel) panel->assemble_tiles();
  });
  refresh_timer.Start(kRefreshMs);
  zoom_slider->SetToolTip(wxString::Format("%d", params.zoom));
  definition_slider->SetToolTip(wxString::Format("%d", params.definition));
  Fit();
  Centre(wxBOTH);
}

// Builds the controls from params and connects them last, when each control a handler uses exists.
void wxMapDownloader::lay_out() {
  auto* row_panel = this;
  auto* outer = new wxBoxSizer(wxHORIZONTAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto add_row = [&](std::initializer_list<wxWindow*> controls) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* w : controls) {
      row->AddSpacer(kGap);
      row->Add(w, 0, wxALIGN_CENTER_VERTICAL);
    }
    column->Add(row, 0, wxTOP, kGap / 2);
    return row;
  };
  wxArrayString names;
  for (uint64_t i = 0; i < list.map_type_names.count; ++i)
    names.Add(to_wx_string(list.map_type_names.data[i].view()));
  map_type_list = new wxChoice(row_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
  map_type_list->SetStringSelection(to_wx_string(params.map_type));
  add_row({new wxStaticText(row_panel, wxID_ANY, "Map Type"), map_type_list});

  latitude_field = new wxTextCtrl(row_panel, wxID_ANY, to_wx_string(degrees_field_text(params.latitude)),
                                  wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  add_row({new wxStaticText(row_panel, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_latitude)))),
           latitude_field});
  longitude_field = new wxTextCtrl(row_panel, wxID_ANY, to_wx_string(degrees_field_text(params.longitude)),
                                   wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  add_row({new wxStaticText(row_panel, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_longitude)))),
           longitude_field});

  auto* zoom_out = new wxButton(row_panel, wxID_ANY, "-", wxDefaultPosition, wxSize(30, -1));
  // Clamped for display only; params.zoom keeps its value until set_zoom changes it.
  zoom_slider = new wxSlider(row_panel, wxID_ANY, clamp_int(params.zoom, kMinZoom, kMaxZoom), kMinZoom, kMaxZoom,
                             wxDefaultPosition, wxSize(200, -1));
  auto* zoom_in = new wxButton(row_panel, wxID_ANY, "+", wxDefaultPosition, wxSize(30, -1));
  add_row({new wxStaticText(row_panel, wxID_ANY, "Zoom Level"), zoom_out, zoom_slider, zoom_in});

  add_row({new wxStaticText(row_panel, wxID_ANY, "Utm Coordinates:")});
  utm_field = new wxTextCtrl(row_panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 100),
                             wxTE_MULTILINE | wxTE_READONLY);
  column->Add(utm_field, 0, wxLEFT | wxTOP, kGap);

  auto* definition_label = new wxStaticText(row_panel, wxID_ANY, "Definition");
  auto* definition_minus = new wxButton(row_panel, wxID_ANY, "-", wxDefaultPosition, wxSize(30, -1));
  definition_slider = new wxSlider(row_panel, wxID_ANY, clamp_int(params.definition, kMinDefinition, kMaxDefinition),
                                   kMinDefinition, kMaxDefinition, wxDefaultPosition, wxSize(200, -1));
  auto* definition_plus = new wxButton(row_panel, wxID_ANY, "+", wxDefaultPosition, wxSize(30, -1));
  add_row({definition_label, definition_minus, definition_slider, definition_plus});
  // The definition controls are created even when embedded and then hidden, since build and the
  // handlers use definition_slider without testing it.
  if (params.embedded) {
    for (wxWindow* w : {static_cast<wxWindow*>(definition_label), static_cast<wxWindow*>(definition_minus),
                        static_cast<wxWindow*>(definition_slider), static_cast<wxWindow*>(definition_plus)})
      w->Hide();
  }
  auto* test_servers = new wxButton(row_panel, wxID_ANY, "Test Servers");
  add_row({test_servers});
  column->AddStretchSpacer(1);
  auto* ok = new wxButton(row_panel, wxID_ANY, "Ok");
  column->Add(ok, 0, wxLEFT | wxTOP, kGap);

  outer->Add(panel, 0, wxALL, kGap);
  outer->AddSpacer(kGap);
  outer->Add(column, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, kGap);
  SetSizer(outer);

  map_type_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_map_type_changed(map_type_list->GetStringSelection()); });
  latitude_field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { on_latitude_entered(); });
  longitude_field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { on_longitude_entered(); });
  zoom_in->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_zoom_in(); });
  zoom_out->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_zoom_out(); });
  zoom_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { on_zoom_slider(); });
  panel->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { on_mouse_wheel(e.GetWheelRotation()); });
  definition_plus->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_definition_plus(); });
  definition_minus->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_definition_minus(); });
  definition_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { on_definition_slider(); });
  test_servers->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { show_test_servers_page(*this); });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_ok(); });
}

// The picture of the former type stays until a tick has read the first tile of the new one.
void wxMapDownloader::on_map_type_changed(const wxString& text) {
  params.map_type = std::u16string(from_wx_string(text).view());
  panel->rebuild_tile_grid();
  panel->Refresh();
}

void wxMapDownloader::on_latitude_entered() {
  double value = 0;
  if (!typed_degrees(latitude_field, value)) return;
  // A typed 270 becomes 270 - 360 = -90. The comparison below uses the adjusted value, so typing
  // the same place again causes no rebuild and no wait for downloads.
  value = latitude_into_half_open_turn(value);
  if (value == params.latitude) return;
  params.latitude = value;
  panel->rebuild_tile_grid();
  panel->Refresh();
}

void wxMapDownloader::on_longitude_entered() {
  double value = 0;
  if (!typed_degrees(longitude_field, value)) return;
  if (value == params.longitude) return;
  // Unlike the latitude, the longitude is stored as typed: 370 stays 370 in params.
  params.longitude = value;
  panel->rebuild_tile_grid();
  panel->Refresh();
}

// The zoom handlers all end here. The slider is not moved, so a caller that steps the zoom sets
// the slider itself.
void wxMapDownloader::set_zoom(int value) {
  value = clamp_int(value, kMinZoom, kMaxZoom);
  if (value != params.zoom) {
    params.zoom = value;
    panel->rebuild_tile_grid();
    panel->Refresh();
  }
  zoom_slider->SetToolTip(wxString::Format("%d", params.zoom));
}

void wxMapDownloader::on_zoom_in() {
  if (zoom_slider->GetValue() < kMaxZoom) {
    // SetValue raises no slider event, so set_zoom has to be called explicitly.
    zoom_slider->SetValue(zoom_slider->GetValue() + 1);
    set_zoom(zoom_slider->GetValue());
  }
  zoom_slider->SetToolTip(wxString::Format("%d", params.zoom));
}

void wxMapDownloader::on_zoom_out() {
  if (zoom_slider->GetValue() > kMinZoom) {
    zoom_slider->SetValue(zoom_slider->GetValue() - 1);
    set_zoom(zoom_slider->GetValue());
  }
  zoom_slider->SetToolTip(wxString::Format("%d", params.zoom));
}

void wxMapDownloader::on_zoom_slider() { set_zoom(zoom_slider->GetValue()); }

// Only the sign counts: a rotation of 120 and one of 240 both give a single step, and 0 gives
// none.
void wxMapDownloader::on_mouse_wheel(int rotation) {
  if (rotation > 0) on_zoom_in();
  if (rotation < 0) on_zoom_out();
}

void wxMapDownloader::on_definition_plus() {
  if (definition_slider->GetValue() < kMaxDefinition) {
    definition_slider->SetValue(definition_slider->GetValue() + 1);
    // set_definition writes params.definition, so the tooltip below shows the value that was
    // accepted.
    panel->set_definition(definition_slider->GetValue());
  }
  definition_slider->SetToolTip(wxString::Format("%d", params.definition));
}

void wxMapDownloader::on_definition_minus() {
  if (definition_slider->GetValue() > kMinDefinition) {
    definition_slider->SetValue(definition_slider->GetValue() - 1);
    panel->set_definition(definition_slider->GetValue());
  }
  definition_slider->SetToolTip(wxString::Format("%d", params.definition));
}

void wxMapDownloader::on_definition_slider() {
  panel->set_definition(definition_slider->GetValue());
  definition_slider->SetToolTip(wxString::Format("%d", params.definition));
}

// Ends the dialog with success only when there is nothing left to do. An embedded dialog writes no
// file. Otherwise a cancelled chooser or a failed save returns early and leaves the dialog open.
void wxMapDownloader::on_ok() {
  if (params.embedded) {
    finish(wxID_OK);
    return;
  }
  if (params.image_path.empty()) {
    wxFileDialog chooser(this, to_wx_string(std::u16string_view(tr(msg_choose_the_file_name))), wxEmptyString,
                         wxEmptyString, "PNG file (*.png)|*.png", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialogs.show_modal(chooser) != wxID_OK) return;
    const wxString chosen = dialogs.chosen_path(chooser);
    if (chosen.empty()) return;
    params.image_path = std::u16string(from_wx_string(chosen).view());
  }
  const WString target = normalize_path(wstring_from_utf16(params.image_path));
  bool saved = false;
  {
    // Silences the toolkit's own error messages, so a failed save is reported once, by the box
    // below.
    wxLogNull quiet;
    // The image has to be saved under the name passed in, not under target; the type is given
    // explicitly, so it does not depend on the extension of that name.
    saved = write_file_replacing_by_name(target, [&](const WString& name) {
      return panel->output_square().SaveFile(to_wx_string(copy_wstring(name)), wxBITMAP_TYPE_PNG);
    });
  }
  if (!saved) {
    show_message(dialogs, tr(msg_unable_to_save));
    return;
  }
  finish(wxID_OK);
}

// Works for both ways of showing the dialog: EndModal is allowed only while it is modal, otherwise
// the code is stored and the window hidden. Stopping the timer first means no further downloads
// start.
void wxMapDownloader::finish(int code) {
  refresh_timer.Stop();
  if (IsModal()) {
    EndModal(code);
  } else {
    SetReturnCode(code);
    Hide();
  }
}

void wxMapDownloader::on_close(wxCloseEvent& event) {
  refresh_timer.Stop();
  // The toolkit sets the cancel code only for a modal dialog.
  SetReturnCode(wxID_CANCEL);
  // Skip passes the event on to the toolkit's own handler, which does the actual closing.
  event.Skip();
}

// Handles one file per idle event, so a large cache does not freeze the window. The index moves on
// whatever the verdict, so a file that cannot be removed is not tried again in this dialog.
void wxMapDownloader::on_idle(wxIdleEvent& event) {
  if (cache_file_index_ < cache_files_.size()) {
    expire_cache_file(cache_folder_utf8_, cache_files_[cache_file_index_], std::time(nullptr));
    ++cache_file_index_;
  }
  event.Skip();
}

// ---- the test page ----

void show_test_servers_page(wxMapDownloader& dialog) {
  const WString path =
      normalize_path(concat_wstring(copy_wstring(dialog.map_folder), wstring_from_utf16(kMapTestPageName)));
  // Written anew at each call, so the page matches the map list now loaded.
  write_text_file(map_test_page_text(dialog.list), copy_wstring(path));
  wxDialog servers(&dialog, wxID_ANY, wxGetTranslation("Servers"), wxDefaultPosition, wxSize(800, 600),
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER | wxSTAY_ON_TOP);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  {
    wxBusyInfo notice(to_wx_string(std::u16string_view(tr(msg_please_wait_working))));
    // The web view expects a URL, so the file path is converted, with special characters escaped.
    const wxString address = wxFileSystem::FileNameToURL(wxFileName(to_wx_string(copy_wstring(path))));
    wxWebView* view = wxWebView::New(&servers, wxID_ANY, address, wxDefaultPosition, wxDefaultSize,
                                     wxWebViewBackendDefault, 0, "wxWebView");
    // New returns null when no web backend is available; the window then opens without content.
    if (view) sizer->Add(view, 1, wxEXPAND);
  }
  servers.SetSizer(sizer);
  servers.Maximize();
  // servers lives on the stack, which works because show_modal is given the dialog to run until it
  // is closed.
  dialog.dialogs.show_modal(servers);
}
