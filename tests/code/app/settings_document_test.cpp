// The program settings file as a whole, every key the program knows in it:
// the writers give the file's bytes, every reader reads the values back, and
// a file read and written back keeps its bytes.
#include <gtest/gtest.h>

#include <string>

#include "code/app/batch_logic.h"
#include "code/app/update_logic.h"
#include "code/ert/data_in/ert_data_loading.h"
#include "code/geotech/job_parameters.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/settings_keys.h"
#include "code/wxvtkpanel/app_settings.h"
#include "code/wxvtkpanel/recent_files.h"
#include "core/json_members.h"
#include "core/utf8_text.h"
#include "support/test_support.h"

namespace settings_document_test {

namespace {

using testsupport::read_file_bytes;
WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString w8(const std::string& s) { return wstring_from_utf8(s); }
std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out.push_back(static_cast<char>(c));
  return out;
}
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
  set_json_member_text(s, w(settings_key_update_server), w(u"http://127.0.0.1:8080"), true);
  set_json_member_text(s, w(u"MapTileServer"), w(u"127.0.0.1:8081"), true);
  set_json_member_text(s, w(u"MakerSiteLabel"), w(u"Maker \"site\""), true);
  set_json_member_text(s, w(u"MakerSiteAddress"), w(u"http://maker.example/a/b"), true);
  set_json_member_text(s, w(u"OnlineManualAddress"), w(u"http://maker.example/manual"), true);
  set_json_member_number(s, w(settings_key_iris_ip_win), 3, true);
  set_json_member_text(s, w(settings_key_test_point_file), w(u"/data/points.txt"), true);
  set_json_member_text_list(s, w(settings_key_job_vehicle_names), texts({u"Truck", u"Crawler"}), true);
  set_json_member_number_list(s, w(settings_key_job_vehicle_factors), numbers({1.5, 0.25}), true);
  store_language(s, 2);
  add_recent_file(s, w(settings_key_recent_ert), w(u"/data/line 1.data"));
  add_recent_file(s, w(settings_key_recent_ert), w(u"/data/\u00e9t\u00e9.data"));
  add_recent_file(s, w(settings_key_recent_seism), w(u"/data/shots.json"));
  set_json_member_bool(s, w(settings_key_auto_update), 0, true);
  set_json_member_text(s, w(settings_key_last_update_check), w(u"2026-12-18"), true);
  set_json_member_text(s, w(settings_key_batch_folder), w(u"/data/batch/"), true);
  set_json_member_text(s, w(u"TempDataFolderERT"), w(u"/tmp/run/"), true);
  set_json_member_number(s, w(scene_key_gmap_latitude), 45.4642, true);
  set_json_member_number(s, w(scene_key_gmap_longitude), 9.19, true);
  set_json_member_number(s, w(scene_key_gmap_zoom), 12, true);
  set_json_member_text(s, w(scene_key_gmap_maptype), w(u"Relief"), true);
  set_json_member_bool(s, w(scene_key_gmap_larger), 1, true);
  set_json_member_bool(s, w(scene_key_gmap_highres), 0, true);
  set_json_member_number(s, w(scene_key_gmap_definition), 3, true);
  const int position[4] = {10, 20, 1280, 960};
  store_window_layout(s, position, 700, 300);
}

WString text_member(JsonValue& s, std::u16string_view key) {
  WString out;
  get_json_member_text_from_start(s, w(key), out);
  return out;
}

}  // namespace

TEST(SettingsDocument, WritersGiveTheProgramWrittenFile) {
  testsupport::TempDir dir;
  JsonValue settings;
  write_session(settings);
  ASSERT_TRUE(save_settings_file(settings, w8(dir.file("Tormeda.json"))));
  EXPECT_EQ(read_file_bytes(dir.file("Tormeda.json")), read_file_bytes(fixture()));
}

TEST(SettingsDocument, EveryReaderReadsTheProgramWrittenFile) {
  JsonValue s;
  ASSERT_TRUE(load_settings_file(s, w8(fixture())));
  EXPECT_EQ(language_from_settings(s), 2u);
  int position[4] = {};
  ASSERT_TRUE(read_window_position(s, position));
  EXPECT_EQ(position[0], 10);
  EXPECT_EQ(position[1], 20);
  EXPECT_EQ(position[2], 1280);
  EXPECT_EQ(position[3], 960);
  EXPECT_EQ(read_size_3d(s), 700);
  EXPECT_EQ(read_size_info(s), 300);
  EXPECT_FALSE(read_auto_update(s));
  EXPECT_EQ(narrow(read_last_update_check(s)), "2026-12-18");
  const WStringArray ert = get_settings_string_list(s, w(settings_key_recent_ert));
  ASSERT_EQ(ert.count, 2u);
  EXPECT_EQ(ert[0].view(), u"/data/\u00e9t\u00e9.data");
  EXPECT_EQ(ert[1].view(), u"/data/line 1.data");
  EXPECT_EQ(get_settings_string_list(s, w(settings_key_recent_seism)).count, 1u);
  EXPECT_EQ(narrow(batch_folder_from_settings(s)), "/data/batch/");
  EXPECT_EQ(iris_ip_window(s), 3u);
  const JobVehicleList vehicles = job_vehicles_from_settings(s);
  ASSERT_EQ(vehicles.size(), 3u);  // entry 0 and the two stored
  EXPECT_EQ(vehicles.factor(2), 0.25);
  EXPECT_EQ(narrow(text_member(s, settings_key_update_server)), "http://127.0.0.1:8080");
  EXPECT_EQ(narrow(text_member(s, u"MapTileServer")), "127.0.0.1:8081");
  EXPECT_EQ(narrow(text_member(s, u"MakerSiteLabel")), "Maker \"site\"");
  EXPECT_EQ(narrow(text_member(s, u"OnlineManualAddress")), "http://maker.example/manual");
  EXPECT_EQ(narrow(text_member(s, settings_key_test_point_file)), "/data/points.txt");
  EXPECT_EQ(narrow(text_member(s, u"TempDataFolderERT")), "/tmp/run/");
  EXPECT_EQ(narrow(text_member(s, scene_key_gmap_maptype)), "Relief");
}

TEST(SettingsDocument, ReadThenWrittenBackKeepsTheBytes) {
  testsupport::TempDir dir;
  JsonValue s;
  ASSERT_TRUE(load_settings_file(s, w8(fixture())));
  write_session(s);
  ASSERT_TRUE(save_settings_file(s, w8(dir.file("Tormeda.json"))));
  EXPECT_EQ(read_file_bytes(dir.file("Tormeda.json")), read_file_bytes(fixture()));
}

}  // namespace settings_document_test
