// The automatic map image node against a tile server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <wx/frame.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/objects/maps/ui/dvp_auto_map_image.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/json_members.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace auto_map_image_gui_test {

namespace {

namespace fs = std::filesystem;
using testsupport::HttpTestResponse;
using testsupport::TestHttpServer;

// Gives each test its own data folder, settings and parent frame. The tests set a tile server if
// they need one, run download_test_tile with scripted dialogs, then check the dialogs shown, the
// requests received and the files under MapImageDownload.
class AutoMapImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder is handed over with a closing slash; the tests expect the download folder
    // directly below it.
    settings.paths.data_folder = wstring_from_narrow((dir.path().string() + "/").c_str());
    frame = new wxFrame(nullptr, wxID_ANY, "auto map");
  }
  void TearDown() override {
    frame->Destroy();
    // wxWidgets deletes a destroyed top-level window later, from the event loop, so events must be
    // processed for the frame to go away before the next test.
    pump_events(20);
  }
  void set_server(const std::string& host) {
    set_json_member_text(settings.document, wstring_from_utf16(setting_map_tile_server.key),
                         wstring_from_narrow(host.c_str()), true);
  }
  std::string download_folder() const { return dir.file("MapImageDownload"); }
  int files_in_download_folder() const {
    // Counts direct entries only, a sub-folder as one. The iterator throws if the folder does not
    // exist, so call this after a download has created it.
    return static_cast<int>(std::distance(fs::directory_iterator(download_folder()), fs::directory_iterator()));
  }

  testsupport::TempDir dir;
  wxFrame* frame = nullptr;
  ProgramSettings settings;
};

TEST_F(AutoMapImage, FetchesTheTestTileIntoAnEmptiedFolder) {
  TestHttpServer server([](const std::string&) { return HttpTestResponse{200, "PNG tile bytes"}; });
  set_server("127.0.0.1:" + std::to_string(server.port()));
  fs::create_directories(download_folder() + "/kept folder");
  testsupport::write_file_bytes(download_folder() + "/other.txt", "x");
  ScriptedDialogs dialogs;
  // The second run starts with the tile of the first in the folder and must still ask the server
  // again, hence two equal requests below.
  for (int run = 0; run < 2; ++run) {
    dvp_AutoMapImage node(frame);
    node.download_test_tile(settings, dialogs);
    EXPECT_TRUE(dialogs.asked.empty());
  }
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/7/63/42.png", "/7/63/42.png"}));
  EXPECT_EQ(testsupport::read_file_bytes(download_folder() + "/MapTile.png"), "PNG tile bytes");
  EXPECT_FALSE(fs::exists(download_folder() + "/other.txt"));
  EXPECT_TRUE(fs::exists(download_folder() + "/kept folder"));
  EXPECT_EQ(files_in_download_folder(), 2);  // the tile and the sub-folder
}

TEST_F(AutoMapImage, AnErrorStatusWritesNothingAndSaysUnableToConnect) {
  TestHttpServer server([](const std::string&) { return HttpTestResponse{404, "missing"}; });
  set_server("127.0.0.1:" + std::to_string(server.port()));
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);
  {
    // The inner scope destroys the node before the checks, so a dialog shown during its
    // destruction would be counted too.
    dvp_AutoMapImage node(frame);
    node.download_test_tile(settings, dialogs);
  }
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Unable to connect!");
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  EXPECT_FALSE(fs::exists(download_folder() + "/MapTile.png"));
}

TEST_F(AutoMapImage, NoServerMeansThreeAttemptsAndOneMessage) {
  // Nothing listens on this port, so each attempt is refused quickly and the measured time is
  // mostly the pauses.
  set_server("127.0.0.1:" + std::to_string(testsupport::closed_local_port()));
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);
  const auto start = std::chrono::steady_clock::now();
  {
    dvp_AutoMapImage node(frame);
    node.download_test_tile(settings, dialogs);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Unable to connect!");
  // Three refused attempts, each followed by its 1 s pause.
  EXPECT_GE(seconds, 2.9);
  // Wide enough for a slow machine, but still fails if the attempts waited for long timeouts.
  EXPECT_LT(seconds, 10);
}

TEST_F(AutoMapImage, NoConfiguredServerTriesNoConnection) {
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);
  const auto start = std::chrono::steady_clock::now();
  {
    dvp_AutoMapImage node(frame);
    node.download_test_tile(settings, dialogs);
  }
  // Less than a single 1 s pause, so not even one failed attempt fits in.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.9);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Unable to connect!");
  // The folder is prepared even when there is no server to ask.
  EXPECT_TRUE(fs::exists(download_folder()));
}

TEST_F(AutoMapImage, AnUncreatableFolderSaysUnableToSave) {
  // A plain file takes the folder's name, so the folder cannot be created.
  testsupport::write_file_bytes(download_folder(), "a file where the folder should be");
  TestHttpServer server([](const std::string&) { return HttpTestResponse{200, "tile"}; });
  set_server("127.0.0.1:" + std::to_string(server.port()));
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);
  {
    dvp_AutoMapImage node(frame);
    node.download_test_tile(settings, dialogs);
  }
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Unable to save!");
  // The folder comes first: when it fails, the working server is never contacted.
  EXPECT_EQ(server.request_count(), 0);
}

TEST_F(AutoMapImage, DestroyingTheViewShowsNothing) {
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);  // the "Unable to connect!" of the download
  dvp_AutoMapImage node(frame);
  node.download_test_tile(settings, dialogs);
  node.destroy_view();
  // Counted after destroy_view while the node still exists, so the one dialog is that of the
  // download.
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.unexpected, 0);
}

}  // namespace

}  // namespace auto_map_image_gui_test
