// The program settings file as a whole, every key the program knows in it:
// the writers give the file's bytes, every reader reads the values back, and
// writing every setting back with the value read keeps the file's bytes.
#include <gtest/gtest.h>

#include <string>

#include "code/app/batch_logic.h"
#include "code/app/update_logic.h"
#include "code/ert/data_in/ert_data_loading.h"
#include "code/geotech/job_parameters.h"
#include "code/ert/processing/processing_rules.h"
#include "code/extras/point_cloud_mesh_test.h"
#include "code/home/home_logic.h"
#include "code/objects/maps/map_tiles.h"
#include "code/wxvtkpanel/settings/map_view_settings.h"
#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "core/utf8_text.h"
#include "support/test_support.h"

namespace settings_document_test {

namespace {

using testsupport::read_file_bytes;
WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString w8(const std::string& s) { return wstring_from_utf8(s); }
// Keeps just the low byte of each UTF-16 unit, so it is right for plain ASCII values alone. The
// recent file name with accents is therefore compared through view() with a u"" literal.
std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out.push_back(static_cast<char>(c));
  return out;
}
// Serves both as the bytes the writers must give and as the input of the two tests that load a
// file.
std::string fixture() { return testsupport::data_path("code/app/settings_every_key.json"); }

WStringArray texts(std::initializer_list<std::u16string_view> items) {
  WStringArray out;
  for (auto item : items) out.append(w(item));
  return out;
}
DoubleArray numbers(std::initializer_list<double> items) {
  DoubleArray out;
  for (double item : items) out.push_back(item);
  return out;
}

// A session of the program: installation keys first, then what the parts
// store as the user works, the window layout last (at exit).
void write_session(JsonValue& s) {
  // A value changed here no longer matches the fixture's bytes, and the reader test repeats most
  // of these values as literals, so the three places change together.
  write_setting(s, setting_update_server, w(u"http://127.0.0.1:8080"));
  write_setting(s, setting_map_tile_server, w(u"127.0.0.1:8081"));
  // The quotes inside the label must be escaped in the JSON text and come back unescaped.
  write_setting(s, setting_maker_site_label, w(u"Maker \"site\""));
  write_setting(s, setting_maker_site_address, w(u"http://maker.example/a/b"));
  write_setting(s, setting_online_manual, w(u"http://maker.example/manual"));
  write_setting(s, setting_iris_ip_win, 3);
  write_setting(s, setting_test_point_file, w(u"/data/points.txt"));
  // The two lists pair by position: Truck has 1.5 and Crawler 0.25.
  write_setting(s, setting_job_vehicle_names, texts({u"Truck", u"Crawler"}));
  write_setting(s, setting_job_vehicle_factors, numbers({1.5, 0.25}));
  store_language(s, 2);
  add_recent_file(s, setting_recent_ert, w(u"/data/line 1.data"));
  add_recent_file(s, setting_recent_ert, w(u"/data/\u00e9t\u00e9.data"));
  add_recent_file(s, setting_recent_seism, w(u"/data/shots.json"));
  write_setting(s, setting_auto_update, false);
  write_setting(s, setting_last_update_check, w(u"2026-12-18"));
  write_setting(s, setting_batch_folder, w(u"/data/batch/"));
  write_setting(s, setting_temp_data_folder_ert, w(u"/tmp/run/"));
  write_setting(s, setting_gmap_latitude, 45.4642);
  write_setting(s, setting_gmap_longitude, 9.19);
  write_setting(s, setting_gmap_zoom, 12);
  write_setting(s, setting_gmap_maptype, w(u"Relief"));
  write_setting(s, setting_gmap_larger, true);
  write_setting(s, setting_gmap_highres, false);
  write_setting(s, setting_gmap_definition, 3);
  const int position[4] = {10, 20, 1280, 960};
  // The two numbers after the position come back through setting_size_3d (700) and
  // setting_size_info (300).
  store_window_layout(s, position, 700, 300);
  write_setting(s, setting_win_maximized, true);
}

template <typename Value>
void write_back(JsonValue& s, const ProgramSetting<Value>& setting) {
  // An EXPECT, not an ASSERT, so one setting that fails to write does not hide the results of
  // those after it.
  EXPECT_TRUE(write_setting(s, setting, read_setting(s, setting)));
}

}  // namespace

// Starts from an empty JsonValue, so each key in the file comes from a writer.
TEST(SettingsDocument, WritersGiveTheProgramWrittenFile) {
  testsupport::TempDir dir;
  JsonValue settings;
  write_session(settings);
  ASSERT_TRUE(save_settings_file(settings, w8(dir.file("Tormeda.json"))));
  // Compares the raw bytes, so a change of key order, spacing, escapes or number format fails here
  // even when the parsed values stay equal.
  EXPECT_EQ(read_file_bytes(dir.file("Tormeda.json")), read_file_bytes(fixture()));
}

// Loads the fixture and not the output of write_session, so a fault in a writer cannot be
// cancelled by a matching one in a reader.
TEST(SettingsDocument, EveryReaderReadsTheProgramWrittenFile) {
  JsonValue s;
  ASSERT_TRUE(load_settings_file(s, w8(fixture())));
  EXPECT_EQ(language_from_settings(s), 2u);
  // Zeroed first: the four expected values are all nonzero, so they can come only from the read.
  int position[4] = {};
  ASSERT_TRUE(read_window_position(s, position));
  EXPECT_EQ(position[0], 10);
  EXPECT_EQ(position[1], 20);
  EXPECT_EQ(position[2], 1280);
  EXPECT_EQ(position[3], 960);
  EXPECT_EQ(read_setting(s, setting_size_3d), 700);
  EXPECT_EQ(read_setting(s, setting_size_info), 300);
  EXPECT_TRUE(read_setting(s, setting_win_maximized));
  EXPECT_FALSE(read_setting(s, setting_auto_update));
  EXPECT_EQ(narrow(read_setting(s, setting_last_update_check)), "2026-12-18");
  const WStringArray ert = read_setting(s, setting_recent_ert);
  // The count is asserted before the entries are indexed.
  ASSERT_EQ(ert.count, 2u);
  EXPECT_EQ(ert[0].view(), u"/data/\u00e9t\u00e9.data");
  EXPECT_EQ(ert[1].view(), u"/data/line 1.data");
  EXPECT_EQ(read_setting(s, setting_recent_seism).count, 1u);
  EXPECT_EQ(narrow(batch_folder_from_settings(s)), "/data/batch/");
  EXPECT_EQ(iris_ip_window(s), 3u);
  const JobVehicleList vehicles = job_vehicles_from_settings(s);
  ASSERT_EQ(vehicles.size(), 3u);  // entry 0 and the two stored
  // Entry 0 comes before the stored vehicles, so index 2 is the second stored one, Crawler.
  EXPECT_EQ(vehicles.factor(2), 0.25);
  EXPECT_EQ(narrow(read_setting(s, setting_update_server)), "http://127.0.0.1:8080");
  EXPECT_EQ(narrow(read_setting(s, setting_map_tile_server)), "127.0.0.1:8081");
  EXPECT_EQ(narrow(read_setting(s, setting_maker_site_label)), "Maker \"site\"");
  EXPECT_EQ(narrow(read_setting(s, setting_maker_site_address)), "http://maker.example/a/b");
  EXPECT_EQ(narrow(read_setting(s, setting_online_manual)), "http://maker.example/manual");
  EXPECT_EQ(narrow(read_setting(s, setting_test_point_file)), "/data/points.txt");
  EXPECT_EQ(narrow(read_setting(s, setting_temp_data_folder_ert)), "/tmp/run/");
  // Exact equality without a tolerance: the decimal text in the file must parse to the same double
  // as the literal.
  EXPECT_EQ(read_setting(s, setting_gmap_latitude), 45.4642);
  EXPECT_EQ(read_setting(s, setting_gmap_longitude), 9.19);
  EXPECT_EQ(read_setting(s, setting_gmap_zoom), 12);
  EXPECT_EQ(narrow(read_setting(s, setting_gmap_maptype)), "Relief");
  EXPECT_TRUE(read_setting(s, setting_gmap_larger));
  EXPECT_FALSE(read_setting(s, setting_gmap_highres));
  EXPECT_EQ(read_setting(s, setting_gmap_definition), 3);
}

// The values are written over keys that the loaded document already holds, unlike the first test,
// which begins with none.
TEST(SettingsDocument, ReadThenWrittenBackKeepsTheBytes) {
  testsupport::TempDir dir;
  JsonValue s;
  ASSERT_TRUE(load_settings_file(s, w8(fixture())));
  // The settings are grouped by value type, since a braced list in a range-for needs one element
  // type. The language belongs with the texts, though its reader returns a number. A new setting
  // goes into the loop of its type; one left out is not exercised here, and the test would still
  // pass.
  for (auto* setting : {&setting_update_server, &setting_map_tile_server, &setting_maker_site_label,
                        &setting_maker_site_address, &setting_online_manual, &setting_test_point_file,
                        &setting_language, &setting_last_update_check, &setting_batch_folder,
                        &setting_temp_data_folder_ert, &setting_gmap_maptype})
    write_back(s, *setting);
  // Whole numbers such as the zoom share the type of the latitude, so 12 must be written back in
  // the form the file has, with no added fraction.
  for (auto* setting : {&setting_iris_ip_win, &setting_gmap_latitude, &setting_gmap_longitude, &setting_gmap_zoom,
                        &setting_gmap_definition, &setting_size_3d, &setting_size_info})
    write_back(s, *setting);
  for (auto* setting : {&setting_auto_update, &setting_gmap_larger, &setting_gmap_highres, &setting_win_maximized})
    write_back(s, *setting);
  for (auto* setting : {&setting_recent_ert, &setting_recent_seism, &setting_job_vehicle_names}) write_back(s, *setting);
  // The window position is a number array like the factors, although store_window_layout takes it
  // as ints.
  for (auto* setting : {&setting_job_vehicle_factors, &setting_win_position}) write_back(s, *setting);
  ASSERT_TRUE(save_settings_file(s, w8(dir.file("Tormeda.json"))));
  EXPECT_EQ(read_file_bytes(dir.file("Tormeda.json")), read_file_bytes(fixture()));
}

}  // namespace settings_document_test
