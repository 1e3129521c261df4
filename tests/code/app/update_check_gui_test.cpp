// The update check against a server on 127.0.0.1: the offer, the answers
// of both modes, both channels, the download with its signature, the
// installation into a scratch program folder and the restart recorded
// through the seam instead of starting anything.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <map>
#include <string>

#include <wx/datetime.h>

#include "code/app/app_settings.h"
#include "code/app/my_app.h"
#include "code/app/update_check.h"
#include "code/app/update_logic.h"
#include "code/app/zip_test_archive.h"
#include "code/tormedaframe.h"
#include "core/json.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::HttpTestResponse;
using testsupport::read_file_bytes;
using testsupport::TestHttpServer;
using testsupport::write_file_bytes;

WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString wpath(const std::string& s) { return wstring_from_utf8(s); }

int restarts = 0;
int closes = 0;
std::string restarted;

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key, secret_key);
    set_update_public_key_for_tests(public_key);
    JsonValue::init_text_buffers(app_settings());
    beta_features = false;
    close_confirmation = true;
    restarts = closes = 0;
    restarted.clear();
    update_check_hooks().restart = [](const WString& exe) {
      ++restarts;
      for (char16_t c : exe.view()) restarted.push_back(static_cast<char>(c));
      return true;
    };
    update_check_hooks().close_program = [] { ++closes; };
    saved_paths.executable = copy_wstring(app_paths().executable);
    saved_paths.data_folder = copy_wstring(app_paths().data_folder);
    app_paths().executable = wpath(program_folder() + "Tormeda");
    app_paths().data_folder = wpath(program_folder());
    write_file_bytes(program_folder() + "Tormeda", "program 3.0");
    write_file_bytes(program_folder() + "Colors.lut", "colours 3.0");
  }
  void TearDown() override {
    set_update_public_key_for_tests(nullptr);
    update_check_hooks() = UpdateCheckHooks{};
    app_paths().executable = std::move(saved_paths.executable);
    app_paths().data_folder = std::move(saved_paths.data_folder);
    JsonValue::init_text_buffers(app_settings());
    beta_features = false;
    close_confirmation = true;
  }

  std::string program_folder() const { return dir.path().string() + "/"; }
  std::string sign(const std::string& bytes) const {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret_key);
    return sig;
  }
  // The server becomes the update server of the settings.
  void serve(TestHttpServer& server) {
    set_json_member_text(app_settings(), w(settings_key_update_server), wpath(server.url("")), true);
  }
  // Serves the published files by path; everything else is 404.
  TestHttpServer::Handler files() {
    return [this](const std::string& target) {
      const auto it = served.find(target);
      if (it == served.end()) return HttpTestResponse{404, "missing"};
      return HttpTestResponse{200, it->second};
    };
  }
  void publish(const std::string& channel, const std::string& version, const std::string& archive) {
    served["/Tormeda/Updates/" + channel + "version_x64.txt"] = version;
    served["/Tormeda/Updates/" + channel + "Tormeda_x64.zip"] = archive;
    served["/Tormeda/Updates/" + channel + "Tormeda_x64.zip.sig"] = sign(archive);
  }
  static std::string stored_last_check() {
    const WString v = read_last_update_check(app_settings());
    return std::string(v.view().begin(), v.view().end());
  }
  static std::string today() { return std::string(wxDateTime::Now().Format("%Y-%m-%d").utf8_str()); }

  testsupport::TempDir dir;
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  std::map<std::string, std::string> served;
  AppPaths saved_paths;
};

TEST_F(UpdateCheck, ANewerVersionInstallsWithBackupsAndAsksForTheRestart) {
  publish("", " 3.0.1\r\n", ziptest::stored_zip({{"lib/", ""}, {"Tormeda", "program 3.0.1"}, {"New.txt", "new"}}));
  TestHttpServer server(files());
  serve(server);
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_YES);
  dialogs.answer(wxID_OK);
  check_for_updates(true);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  EXPECT_EQ(dialogs.asked[0].message, "The version 3.0.1 is available!\r\nDo you want to update?");
  EXPECT_EQ(dialogs.asked[1].message,
            "Upgrade done.\r\nThe application will be now restarted to complete the process.");
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "program 3.0.1");
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda.old"), "program 3.0");
  EXPECT_EQ(read_file_bytes(program_folder() + "New.txt"), "new");
  EXPECT_EQ(read_file_bytes(program_folder() + "Colors.lut"), "colours 3.0");
  EXPECT_FALSE(fs::exists(program_folder() + "Updates"));
  EXPECT_FALSE(fs::exists(program_folder() + "Tormeda_x64.zip.sig"));
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(restarted, program_folder() + "Tormeda");
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(close_confirmation);
  EXPECT_EQ(stored_last_check(), today());
}

TEST_F(UpdateCheck, EqualOrDeclinedVersionsChangeNothingButTheDate) {
  publish("", "3", ziptest::stored_zip({{"Tormeda", "other"}}));
  TestHttpServer server(files());
  serve(server);
  {
    ScriptedDialogs dialogs;
    check_for_updates(true);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(stored_last_check(), today());
  }
  {
    ScriptedDialogs dialogs;
    dialogs.answer(wxID_OK);
    check_for_updates(false);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].message, "Tormeda is up to date");
  }
  publish("", "10.0", ziptest::stored_zip({{"Tormeda", "other"}}));
  JsonValue::init_text_buffers(app_settings());
  serve(server);
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_NO);
  check_for_updates(false);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(stored_last_check(), today());
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "program 3.0");
  for (const std::string& t : server.targets()) EXPECT_EQ(t.find(".zip"), std::string::npos) << t;
  EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateCheck, TheNightlyChannelOnlyWithBetaFeaturesAfterTheReleaseChannel) {
  publish("", "3.0", "");
  publish("Nightly/", "3.0.7", ziptest::stored_zip({{"Tormeda", "nightly"}}));
  TestHttpServer server(files());
  serve(server);
  {
    ScriptedDialogs dialogs;
    check_for_updates(true);
    EXPECT_TRUE(dialogs.asked.empty());
    for (const std::string& t : server.targets()) EXPECT_EQ(t.find("Nightly"), std::string::npos) << t;
  }
  beta_features = true;
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);  // release: up to date
  dialogs.answer(wxID_NO);  // nightly: declined
  check_for_updates(false);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].message, "Tormeda is up to date");
  EXPECT_EQ(dialogs.asked[1].message, "The version 3.0.7 [Nightly] is available!\r\nDo you want to update?");
}

TEST_F(UpdateCheck, AnInstalledReleaseEndsTheCheckBeforeTheNightlyChannel) {
  beta_features = true;
  publish("", "3.1", ziptest::stored_zip({{"Tormeda", "release 3.1"}}));
  publish("Nightly/", "3.2", ziptest::stored_zip({{"Tormeda", "nightly 3.2"}}));
  TestHttpServer server(files());
  serve(server);
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_YES);
  dialogs.answer(wxID_OK);
  check_for_updates(true);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "release 3.1");
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda.old"), "program 3.0");
  EXPECT_EQ(restarts, 1);
  for (const std::string& t : server.targets()) EXPECT_EQ(t.find("Nightly"), std::string::npos) << t;
}

TEST_F(UpdateCheck, NoServerOrAServerThatIsDownAndAnUnreadableVersion) {
  {
    ScriptedDialogs dialogs;
    check_for_updates(true);
    EXPECT_TRUE(dialogs.asked.empty());
    dialogs.answer(wxID_OK);
    check_for_updates(false);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].message, "No update server is configured.");
  }
  set_json_member_text(app_settings(), w(settings_key_update_server),
                       wpath("http://127.0.0.1:" + std::to_string(testsupport::closed_local_port())), true);
  {
    ScriptedDialogs dialogs;
    check_for_updates(false);  // the probe fails: nothing, in both modes
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(stored_last_check(), "");
  }
  // A version body beyond the bound is read, but is no version.
  publish("", std::string(1000, '9'), "");
  TestHttpServer server(files());
  serve(server);
  ScriptedDialogs dialogs;
  check_for_updates(false);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(stored_last_check(), today());
}

TEST_F(UpdateCheck, ArchivesThatFailTheirChecksLeaveTheProgramFolderAlone) {
  enum class Signature { good, other_bytes, missing };
  struct Case {
    const char* what;
    std::string archive;
    Signature signature;
    const char* message;
  };
  const char* refused = "The update cannot be installed: its signature does not verify.";
  const Case cases[] = {
      {"parent", ziptest::stored_zip({{"Tormeda", "evil"}, {"../escaped", "x"}}), Signature::good, "Unable to save!"},
      {"absolute", ziptest::stored_zip({{"/tmp/escaped", "x"}, {"Tormeda", "evil"}}), Signature::good,
       "Unable to save!"},
      {"no folder", ziptest::stored_zip({{"Tormeda", "new"}, {"sub/file", "x"}}), Signature::good, "Unable to save!"},
      {"altered", ziptest::stored_zip({{"Tormeda", "evil"}}), Signature::other_bytes, refused},
      {"unsigned", ziptest::stored_zip({{"Tormeda", "evil"}}), Signature::missing, refused},
  };
  for (const Case& c : cases) {
    served.clear();
    publish("", "4.0", c.archive);
    if (c.signature == Signature::other_bytes) served["/Tormeda/Updates/Tormeda_x64.zip.sig"] = sign(c.archive + "x");
    if (c.signature == Signature::missing) served.erase("/Tormeda/Updates/Tormeda_x64.zip.sig");
    TestHttpServer server(files());
    serve(server);
    ScriptedDialogs dialogs;
    dialogs.answer(wxID_YES);
    dialogs.answer(wxID_OK);
    check_for_updates(true);
    ASSERT_EQ(dialogs.asked.size(), 2u) << c.what;
    EXPECT_EQ(dialogs.asked[1].message, c.message) << c.what;
    EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "program 3.0") << c.what;
    EXPECT_FALSE(fs::exists(program_folder() + "Tormeda.old")) << c.what;
    EXPECT_FALSE(fs::exists(program_folder() + "escaped")) << c.what;
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escaped")) << c.what;
    EXPECT_EQ(restarts, 0) << c.what;
  }
  EXPECT_FALSE(fs::exists("/tmp/escaped"));
}

TEST_F(UpdateCheck, TheMainWindowsDailyCheckRunsTheUpdateCheck) {
  main_window_hooks().check_for_updates = nullptr;
  connect_update_check();
  EXPECT_EQ(main_window_hooks().check_for_updates, &check_for_updates);
  main_window_hooks().check_for_updates = nullptr;
}

}  // namespace
