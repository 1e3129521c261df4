// The map downloader dialog against two tile servers on 127.0.0.1 run by the
// test: solid-colour tiles by column and row, requests counted per server.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>

#include <wx/filedlg.h>
#include <wx/mstream.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/my_app.h"
#include "code/objects/maps/map_test_page.h"
#include "code/objects/maps/map_tiles.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace wxmapdownloader_gui_test {

namespace {

namespace fs = std::filesystem;

std::u16string utf16_of(const std::string& path) { return std::u16string(wstring_from_utf8(path).view()); }
using testsupport::HttpTestResponse;
using testsupport::TestHttpServer;

// Channels lie between 40 and 239. Neighbouring columns differ in red and neighbouring rows in
// green, so a tile drawn in the wrong place is noticed. Column 538 gives 28514 % 200 = 114 and so
// red 154.
wxColour tile_colour(long x, long y) {
  return wxColour(static_cast<unsigned char>(40 + (x * 53) % 200), static_cast<unsigned char>(40 + (y * 97) % 200), 90);
}

// Both servers answer through the same function, possibly at the same time; the lock lets one
// picture be built and encoded at a time.
std::mutex png_mutex;

// "/z/x/y.png" answered with a 256-pixel tile of the column's and row's colour.
HttpTestResponse tile_response(const std::string& target) {
  long z = 0, x = 0, y = 0;
  HttpTestResponse r;
  r.delay_ms = 120;  // long enough for a second request to one server to overlap
  // All three numbers must be read, otherwise the request counts as not found.
  if (std::sscanf(target.c_str(), "/%ld/%ld/%ld.png", &z, &x, &y) != 3) {
    r.status = 404;
    return r;
  }
  std::lock_guard<std::mutex> lock(png_mutex);
  wxImage image(256, 256);
  const wxColour c = tile_colour(x, y);
  image.SetRGB(wxRect(0, 0, 256, 256), c.Red(), c.Green(), c.Blue());
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  // The encoded length is known only after saving, so the body is sized here and then filled in
  // one copy.
  r.body.resize(out.GetSize());
  out.CopyTo(r.body.data(), r.body.size());
  return r;
}

// The servers are members, so they exist before SetUp writes their addresses into the map list.
// Each test gets its own data folder and with it an empty tile cache.
class MapDownloader : public ::testing::Test {
 protected:
  void SetUp() override {
    // Handlers are registered for the whole process and wxImage takes ownership, so it is added
    // only if no earlier test did so.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // The folder of this executable matters: the dialog has controls only if it finds the
    // downloader program, as a later test shows by naming another folder.
    paths.executable = wstring_from_narrow(testsupport::bin_path("Tormeda").c_str());
    paths.data_folder = wstring_from_narrow((dir.path().string() + "/").c_str());
    // One type with two templates, one per server, so that its tiles can be shared out between
    // them.
    testsupport::write_file_bytes(dir.file("Map.txt"), "# test servers\nTest Map\n" + server_a.url("/{z}/{x}/{y}.png") +
                                                           "\n" + server_b.url("/{z}/{x}/{y}.png") + "\n");
  }
  // Handles events still queued while the fixture's members exist.
  void TearDown() override { pump_events(20); }

  // At zoom 10 this centre falls in column 538, pixel 43, and row 367, pixel 38. The image path is
  // set, so OK has no reason to ask for one; tests of the file chooser clear it.
  MapViewSettings centre_params() {
    MapViewSettings p;
    p.latitude = 45.3;
    p.longitude = 9.2;
    p.zoom = 10;
    p.map_type = u"test map";  // the nearest listed type is taken
    p.image_path = utf16_of(dir.file("out.png"));
    return p;
  }

  // The places of the grid that touch the window, with the mosaic pixel at
  // their middle and the colour the server gives them.
  struct Expected {
    int x, y;
    wxColour colour;
  };
  static std::vector<Expected> visible_tiles(const MapViewSettings& p) {
    // At definition 1 the centre tile starts at mosaic pixel 341, 346, and its neighbours to the
    // left and above reach into the window while those to the right and below do not. Four tiles
    // are expected: columns 537 and 538, rows 366 and 367.
    const TileOfLatLon t = tile_of_latlon(p.latitude, p.longitude, p.zoom);
    const int n = grid_size(p.definition);
    std::vector<Expected> out;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (!tile_touches_window(i, j, t.px, t.py, p.definition, 0, 0)) continue;
        // Adding 128 samples the middle of the tile, away from its seams.
        out.push_back({tile_mosaic_left(j, t.px, p.definition) + 128, tile_mosaic_top(i, t.py, p.definition) + 128,
                       tile_colour(static_cast<long>(t.x + j - n / 2), static_cast<long>(t.y + i - n / 2))});
      }
    }
    return out;
  }
  static bool shows(const wxImage& mosaic, const std::vector<Expected>& tiles) {
    // An image that is not valid yet counts as not shown, so the polling tests simply go on
    // waiting.
    if (!mosaic.IsOk()) return false;
    for (const Expected& e : tiles) {
      // Blue is the same in every tile and would tell nothing.
      if (mosaic.GetRed(e.x, e.y) != e.colour.Red() || mosaic.GetGreen(e.x, e.y) != e.colour.Green()) return false;
    }
    return true;
  }

  testsupport::TempDir dir;
  TestHttpServer server_a{tile_response};
  TestHttpServer server_b{tile_response};
  ProgramPaths paths;
  ScriptedDialogs dialogs;
};

TEST_F(MapDownloader, TilesArriveAtTheirMosaicPixelsWithOneRequestPerServerAtATime) {
  MapViewSettings p = centre_params();
  wxMapDownloader dialog(dialogs, paths, p);
  ASSERT_NE(dialog.panel, nullptr);
  EXPECT_EQ(dialog.GetTitle(), "Map Downloader");
  EXPECT_EQ(dialog.params.map_type, u"Test Map");
  dialog.Show();
  // Computed from the dialog's own settings, so the expected places follow whatever it has taken
  // over.
  const std::vector<Expected> tiles = visible_tiles(dialog.params);
  EXPECT_TRUE(pump_events_until([&] { return shows(dialog.panel->mosaic_image(), tiles); }, 30000));
  EXPECT_EQ(dialog.panel->mosaic_image().GetWidth(), 768);
  EXPECT_EQ(dialog.panel->preview_image().GetWidth(), 1536);
  // The servers delay each answer, so a second request sent before the first was answered would
  // raise this above 1.
  EXPECT_EQ(server_a.max_concurrent(), 1);
  EXPECT_EQ(server_b.max_concurrent(), 1);
  // Both servers take part; every visible tile is fetched once, nothing else.
  EXPECT_GT(server_a.request_count(), 0);
  EXPECT_GT(server_b.request_count(), 0);
  // The sum would be larger if a tile were fetched twice, from both servers, or from outside the
  // window.
  EXPECT_EQ(server_a.request_count() + server_b.request_count(), static_cast<int>(tiles.size()));
  const TileOfLatLon t = tile_of_latlon(45.3, 9.2, 10);
  // The cache names the file by zoom, column and row, here 10_538_367, in a folder named after the
  // listed type, not after the spelling requested.
  EXPECT_TRUE(fs::exists(dir.file("MapCache/Test Map/10_" + std::to_string(t.x) + "_" + std::to_string(t.y))));
  wxString utm = dialog.utm_field->GetValue();
  utm.Replace("\r", "");  // the text control may keep or drop the CRs
  wxString expected = to_wx_string(utm_field_text(45.3, 9.2));
  expected.Replace("\r", "");
  EXPECT_EQ(utm, expected);
  EXPECT_TRUE(utm.StartsWith("Lat: 50"));  // the northing goes with "Lat: "
  EXPECT_EQ(dialog.latitude_field->GetValue(), "45.300000");
  dialog.Close(true);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
}

TEST_F(MapDownloader, CachedTilesStartNoProcessAndOkWritesTheCentralSquare) {
  MapViewSettings p = centre_params();
  {
    wxMapDownloader first(dialogs, paths, p);
    first.Show();
    const std::vector<Expected> tiles = visible_tiles(first.params);
    ASSERT_TRUE(pump_events_until([&] { return shows(first.panel->mosaic_image(), tiles); }, 30000));
  }
  // Read after every visible tile has arrived, as the mark the second dialog must not exceed.
  const int fetched = server_a.request_count() + server_b.request_count();
  wxMapDownloader dialog(dialogs, paths, p);
  dialog.Show();
  const std::vector<Expected> tiles = visible_tiles(dialog.params);
  ASSERT_TRUE(pump_events_until([&] { return shows(dialog.panel->mosaic_image(), tiles); }, 30000));
  EXPECT_EQ(server_a.request_count() + server_b.request_count(), fetched);
  dialog.on_ok();
  EXPECT_TRUE(dialogs.asked.empty());  // image_path set: no question
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  wxImage out;
  ASSERT_TRUE(out.LoadFile(wxString::FromUTF8(dir.file("out.png")), wxBITMAP_TYPE_PNG));
  // 256 pixels is the output size of definition 1.
  EXPECT_EQ(out.GetWidth(), 256);
  EXPECT_EQ(out.GetHeight(), 256);
  const TileOfLatLon t = tile_of_latlon(45.3, 9.2, 10);
  const wxColour centre = tile_colour(static_cast<long>(t.x), static_cast<long>(t.y));
  // The square starts at mosaic pixel 256, so its pixel 128 is mosaic pixel 384. That lies 43
  // pixels into the centre tile, which therefore has to show here.
  EXPECT_EQ(out.GetRed(128, 128), centre.Red());
  EXPECT_EQ(out.GetGreen(128, 128), centre.Green());
}

TEST_F(MapDownloader, FileChooserCancelKeepsTheDialogOpenAndAFailedSaveSaysSo) {
  MapViewSettings p = centre_params();
  p.image_path.clear();
  wxMapDownloader dialog(dialogs, paths, p);
  dialog.Show();
  // Answers are laid down before the call, because on_ok opens the chooser and takes the answer
  // before it returns.
  dialogs.answer(wxID_CANCEL);
  dialog.on_ok();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].class_name, "wxFileDialog");
  EXPECT_TRUE(dialog.IsShown());
  EXPECT_TRUE(dialog.params.image_path.empty());

  // The folder does not exist, so the picture cannot be written.
  const std::string unwritable = dir.file("no such folder") + "/out.png";
  dialog.params.image_path = utf16_of(unwritable);
  // This answer is for the error message; with a path already set, no chooser comes first.
  dialogs.answer(wxID_OK);
  dialog.on_ok();
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].message, "Unable to save!");
  EXPECT_TRUE(dialog.IsShown());
  // A failed save must not end the dialog as if it had succeeded.
  EXPECT_NE(dialog.GetReturnCode(), wxID_OK);
  EXPECT_FALSE(fs::exists(unwritable));

  // An existing picture is replaced (the toolkit's chooser, unshown, keeps
  // a path only when the file exists).
  const std::string chosen = dir.file("chosen.png");
  testsupport::write_file_bytes(chosen, "old");
  // Cleared again so that on_ok asks for a file instead of trying the failed path once more.
  dialog.params.image_path.clear();
  // The function works on the chooser itself and sets its path, as a user picking the file would.
  dialogs.answer(wxID_OK, [&](wxDialog& d) { static_cast<wxFileDialog&>(d).SetPath(wxString::FromUTF8(chosen)); });
  dialog.on_ok();
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  EXPECT_EQ(dialog.params.image_path, utf16_of(chosen));
  wxImage written;
  // Loading as PNG shows that the former text "old" is gone, not just that a file is there.
  EXPECT_TRUE(written.LoadFile(wxString::FromUTF8(chosen), wxBITMAP_TYPE_PNG));
  EXPECT_EQ(written.GetWidth(), 256);
  // No temporary file may stay beside the finished picture.
  EXPECT_FALSE(fs::exists(chosen + ".~tmp"));
}

TEST_F(MapDownloader, ABareFileNameTakesThePngExtension) {
  MapViewSettings p = centre_params();
  p.image_path.clear();
  wxMapDownloader dialog(dialogs, paths, p);
  dialog.Show();
  dialogs.answer_file(wxString::FromUTF8(dir.file("map")));
  dialog.on_ok();
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  // The settings must hold the name with its extension, since that is the file really written.
  EXPECT_EQ(dialog.params.image_path, utf16_of(dir.file("map.png")));
  wxImage written;
  EXPECT_TRUE(written.LoadFile(wxString::FromUTF8(dir.file("map.png")), wxBITMAP_TYPE_PNG));
  EXPECT_FALSE(fs::exists(dir.file("map")));
}

TEST_F(MapDownloader, BrowseOnlyOkEndsAtOnceWithoutAFile) {
  MapViewSettings p = centre_params();
  // An embedded dialog only selects a view. OK writes nothing even though centre_params sets an
  // image path, and the definition slider is hidden.
  p.embedded = true;
  wxMapDownloader dialog(dialogs, paths, p);
  dialog.Show();
  EXPECT_FALSE(dialog.definition_slider->IsShown());
  dialog.on_ok();
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  EXPECT_FALSE(fs::exists(dir.file("out.png")));
}

TEST_F(MapDownloader, ZoomAndDefinitionButtonsStopAtTheirLimits) {
  struct Case {
    int zoom, definition;
    bool up;
    int zoom_after, definition_after;
  };
  // The first two cases start at the limits, 19 and 10 above and 0 and 1 below, and must stay
  // there; the others move by one step.
  for (const Case& c : {Case{19, 10, true, 19, 10}, Case{0, 1, false, 0, 1}, Case{5, 3, true, 6, 4},
                        Case{5, 3, false, 4, 2}}) {
    MapViewSettings p = centre_params();
    p.zoom = c.zoom;
    p.definition = c.definition;
    wxMapDownloader dialog(dialogs, paths, p);
    if (c.up) {
      dialog.on_zoom_in();
      dialog.on_definition_plus();
    } else {
      dialog.on_zoom_out();
      dialog.on_definition_minus();
    }
    EXPECT_EQ(dialog.params.zoom, c.zoom_after);
    // Setting, slider and tooltip are checked apart because each could be left behind when a
    // button changes the value.
    EXPECT_EQ(dialog.zoom_slider->GetValue(), c.zoom_after);
    EXPECT_EQ(dialog.zoom_slider->GetToolTipText(), wxString::Format("%d", c.zoom_after));
    EXPECT_EQ(dialog.params.definition, c.definition_after);
    EXPECT_EQ(dialog.definition_slider->GetToolTipText(), wxString::Format("%d", c.definition_after));
    // The panel's grid has to follow the definition at once; at 10 it is 31 tiles wide.
    EXPECT_EQ(dialog.panel->grid_side(), grid_size(c.definition_after));
  }
}

TEST_F(MapDownloader, TypedCoordinatesAndTheDrag) {
  wxMapDownloader dialog(dialogs, paths, centre_params());
  // ChangeValue sends no text event, so the handler is called by hand on the next line.
  dialog.latitude_field->ChangeValue("270");
  dialog.on_latitude_entered();
  EXPECT_DOUBLE_EQ(dialog.params.latitude, -90);
  // Text that is not a number leaves the last accepted latitude, -90, in place.
  dialog.latitude_field->ChangeValue("north");
  dialog.on_latitude_entered();
  EXPECT_DOUBLE_EQ(dialog.params.latitude, -90);
  // Unlike the latitude, the longitude is not brought into a single turn here.
  dialog.longitude_field->ChangeValue("200");
  dialog.on_longitude_entered();
  EXPECT_DOUBLE_EQ(dialog.params.longitude, 200);  // stored as typed

  wxMapDownloader drag(dialogs, paths, centre_params());
  drag.Show();
  // Hands the event straight to the panel, so no real pointer is needed. The height is fixed at
  // 256, which makes the drag purely horizontal.
  auto mouse = [&](wxEventType type, int x) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, 256));
    e.SetEventObject(drag.panel);
    drag.panel->GetEventHandler()->ProcessEvent(e);
  };
  mouse(wxEVT_LEFT_DOWN, 200);
  mouse(wxEVT_MOTION, 250);
  mouse(wxEVT_LEFT_UP, 300);
  EXPECT_LT(drag.params.longitude, 9.2);  // to the right: the centre goes west
  // The row does not change, but the way through whole pixels may shift the latitude slightly.
  EXPECT_NEAR(drag.params.latitude, 45.3, 1e-3);
}

TEST_F(MapDownloader, NoControlsWithoutDownloaderOrMapList) {
  {
    MapViewSettings p = centre_params();
    ProgramPaths without_downloader;
    // Names a program in the temporary folder, where no downloader lies beside it; the map list is
    // still found, so only the downloader is lacking.
    without_downloader.executable = wstring_from_narrow(dir.file("Tormeda").c_str());
    without_downloader.data_folder = copy_wstring(paths.data_folder);
    wxMapDownloader dialog(dialogs, without_downloader, p);
    EXPECT_EQ(dialog.panel, nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Map Downloader");
  }
  // Now the other way round: the downloader is there, but the map list is gone.
  fs::remove(dir.file("Map.txt"));
  wxMapDownloader dialog(dialogs, paths, centre_params());
  EXPECT_EQ(dialog.panel, nullptr);
}

TEST_F(MapDownloader, SettingsKeysLoadWithTheirRules) {
  JsonValue settings;
  JsonValue::init_text_buffers(settings);
  set_json_member_number(settings, wstring_from_utf16(u"gmap_zoom"), 0, true);
  // Checks two things at once: the fraction is cut off, and 14 stays although the buttons stop at
  // 10.
  set_json_member_number(settings, wstring_from_utf16(u"gmap_definition"), 14.7, true);
  set_json_member_number(settings, wstring_from_utf16(u"gmap_latitude"), 12.5, true);
  set_json_member_text(settings, wstring_from_utf16(u"gmap_maptype"), wstring_from_utf16(u"Test Map"), true);
  set_json_member_bool(settings, wstring_from_utf16(u"gmap_highres"), 1, true);
  wxMapDownloader dialog(dialogs, paths, centre_params());
  // Resets to the defaults, so that a key which is ignored shows the default and not a value from
  // centre_params.
  dialog.params = MapViewSettings();
  dialog.load_settings(settings);
  EXPECT_EQ(dialog.params.zoom, 2);          // 0 leaves the default
  EXPECT_EQ(dialog.params.definition, 14);   // truncated, not clamped
  EXPECT_DOUBLE_EQ(dialog.params.latitude, 12.5);
  EXPECT_EQ(dialog.params.map_type, u"Test Map");
  EXPECT_TRUE(dialog.params.high_resolution);
  // A separate object, so the zoom read back comes from saving and not from the settings loaded
  // above.
  JsonValue saved;
  JsonValue::init_text_buffers(saved);
  dialog.save_settings(saved);
  double zoom = 0;
  EXPECT_TRUE(get_json_member_number_from_start(saved, wstring_from_utf16(u"gmap_zoom"), zoom));
  EXPECT_EQ(zoom, 2);
}

TEST_F(MapDownloader, TestServersWritesTheMapPageAndShowsItInAWebView) {
  wxMapDownloader dialog(dialogs, paths, centre_params());
  bool has_view = false;
  // Runs while the page's dialog exists; its children have to be looked at here, because the call
  // below returns only after the dialog is answered.
  dialogs.answer(wxID_OK, [&](wxDialog& d) {
    for (wxWindow* child : d.GetChildren()) has_view |= child->GetName() == "wxWebView";
  });
  show_test_servers_page(dialog);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Servers");
  EXPECT_TRUE(has_view);
  // The page is built again from the dialog's own list and has to match the written file byte for
  // byte. Narrowing each unit to a byte is enough, as the list in use is ASCII.
  const WString page = map_test_page_text(dialog.list);
  std::string bytes;
  for (char16_t c : page.view()) bytes.push_back(static_cast<char>(c));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Map.html")), bytes);
}

}  // namespace

}  // namespace wxmapdownloader_gui_test
