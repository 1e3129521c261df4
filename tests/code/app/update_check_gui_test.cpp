// The update check against a server on 127.0.0.1: the offer, the answers
// of both modes, both channels, the signed manifest, the download checked
// against the manifest's digest, the
// installation into a scratch program folder and the restart recorded
// through the seam instead of starting anything.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <map>
#include <string>

#include <wx/datetime.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/my_app.h"
#include "code/app/ui/update_check.h"
#include "code/app/update_logic.h"
#include "code/app/update_manifest_fixture.h"
#include "code/app/zip_test_archive.h"
#include "code/app/ui/tormedaframe.h"
#include "core/json.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace update_check_gui_test {

namespace {

namespace fs = std::filesystem;
using testsupport::HttpTestResponse;
using testsupport::read_file_bytes;
using testsupport::TestHttpServer;
using testsupport::write_file_bytes;

// Runs check_for_updates against an HTTP server inside the test process, which answers from a map
// of paths to bodies, while a script answers the dialogs. A test fills the map with a signed
// manifest and an archive, starts the server, writes its address into the settings, queues the
// answers and calls the check. It then compares the questions asked, the requests received, the
// stored date and the files of a scratch program folder. Restart and close callbacks only write to
// variables outside the fixture, so each test has to start by resetting them.
WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString wpath(const std::string& s) { return wstring_from_utf8(s); }

int restarts = 0;
int closes = 0;
std::string restarted;

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    restarts = closes = 0;
    restarted.clear();
    // The check installs next to this path, so it has to lie in the scratch folder; the fixture's
    // own folder is then what gets replaced.
    settings.paths.executable = wpath(program_folder() + "Tormeda");
    settings.paths.data_folder = wpath(program_folder());
    write_file_bytes(program_folder() + "Tormeda", "program 3.0");
    // No archive of these tests contains this file, so an installation must leave it as it is.
    write_file_bytes(program_folder() + "Colors.lut", "colours 3.0");
  }

  // Ends in a slash, so file names are appended directly.
  std::string program_folder() const { return dir.path().string() + "/"; }
  // The server becomes the update server of the settings.
  void serve(TestHttpServer& server) {
    // The address comes from the server object, so a test has to construct the server before
    // calling this.
    set_json_member_text(settings.document, w(setting_update_server.key), wpath(server.url("")), true);
  }
  // Serves the published files by path; everything else is 404.
  TestHttpServer::Handler files() {
    // The map is searched at each request, not copied here, so a test can publish another version
    // while its server runs. The handler points into the fixture, which outlives the servers local
    // to the test bodies.
    return [this](const std::string& target) {
      const auto it = served.find(target);
      if (it == served.end()) return HttpTestResponse{404, "missing"};
      return HttpTestResponse{200, it->second};
    };
  }
  // The channel's manifest signed with the test's key, and its archive.
  void publish(const std::string& channel, const std::string& version, const std::string& archive) {
    // The channel is a path prefix with its slash: "Nightly/" gives
    // /Tormeda/Updates/Nightly/version_x64.txt and names "nightly" in the signed lines, while ""
    // gives the folder itself and "release".
    served[version_file(channel)] = manifesttest::signed_manifest(
        key, manifesttest::manifest_lines(version, channel.empty() ? "release" : "nightly", archive));
    // The same bytes the manifest was made from. A test that wants a mismatch changes this entry
    // afterwards and leaves the manifest alone.
    served["/Tormeda/Updates/" + channel + "Tormeda_x64.zip"] = archive;
  }
  static std::string version_file(const std::string& channel) {
    return "/Tormeda/Updates/" + channel + "version_x64.txt";
  }
  // Looks at all requests since the server started, on either channel, so one call after several
  // checks covers them all.
  bool archive_requested(const TestHttpServer& server) const {
    for (const std::string& t : server.targets()) {
      if (t.find(".zip") != std::string::npos) return true;
    }
    return false;
  }
  // Narrows character by character, which is enough for the digits and dashes of a date; a date
  // that was never stored reads as "".
  std::string stored_last_check() {
    const WString v = read_setting(settings.document, setting_last_update_check);
    return std::string(v.view().begin(), v.view().end());
  }
  static std::string today() { return std::string(wxDateTime::Now().Format("%Y-%m-%d").utf8_str()); }

  testsupport::TempDir dir;
  // Has to stand before check, as settings does: members are initialised in the order of their
  // declaration, and check takes key.public_key.
  manifesttest::SigningKey key;
  std::map<std::string, std::string> served;
  ProgramSettings settings;
  // Signed with the test's key; the restart recorded instead of run.
  ::UpdateCheck check{settings, key.public_key,
                      [](const WString& exe) {
                        // The callback captures nothing, hence the variables outside the fixture;
                        // the path is narrowed, so it compares correctly only while it is ASCII.
                        ++restarts;
                        for (char16_t c : exe.view()) restarted.push_back(static_cast<char>(c));
                        return true;
                      },
                      [] { ++closes; },
                      {}};
};

TEST_F(UpdateCheck, ANewerVersionInstallsWithBackupsAndAsksForTheRestart) {
  // One folder entry, one file that replaces an existing one and one that is new, so each kind of
  // entry is installed once.
  publish("", "3.0.1", ziptest::stored_zip({{"lib/", ""}, {"Tormeda", "program 3.0.1"}, {"New.txt", "new"}}));
  TestHttpServer server(files());
  serve(server);
  ScriptedDialogs dialogs;
  // Answers are used in the order they are queued: Yes to the offer, then OK to the closing
  // message.
  dialogs.answer(wxID_YES);
  dialogs.answer(wxID_OK);
  // The last argument selects the mode: true is the automatic check, which stays silent when it
  // has nothing to offer, false the interactive one, which reports that too.
  check_for_updates(dialogs, check, true);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  EXPECT_EQ(dialogs.asked[0].message, "The version 3.0.1 is available!\r\nDo you want to update?");
  EXPECT_EQ(dialogs.asked[1].message,
            "Upgrade done.\r\nThe application will be now restarted to complete the process.");
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "program 3.0.1");
  // The replaced file is kept under its name plus ".old".
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda.old"), "program 3.0");
  EXPECT_EQ(read_file_bytes(program_folder() + "New.txt"), "new");
  EXPECT_EQ(read_file_bytes(program_folder() + "Colors.lut"), "colours 3.0");
  EXPECT_FALSE(fs::exists(program_folder() + "Updates"));
  EXPECT_FALSE(fs::exists(program_folder() + "Tormeda_x64.zip.sig"));
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(restarted, program_folder() + "Tormeda");
  EXPECT_EQ(closes, 1);
  // Switched off only when the program is really going to close; the next test expects it still on
  // after the user kept the program running.
  EXPECT_FALSE(settings.close_confirmation);
  EXPECT_EQ(stored_last_check(), today());
}

// Unsaved work the user keeps (the question before the restart answered
// No): the update stays installed for the next start, the program runs on.
TEST_F(UpdateCheck, KeptWorkLeavesTheProgramRunningWithTheUpdateInstalled) {
  publish("", "3.0.1", ziptest::stored_zip({{"Tormeda", "program 3.0.1"}}));
  TestHttpServer server(files());
  serve(server);
  int asked_to_keep = 0;
  // Counts the call and returns true in one expression (1 > 0 on the first call); true means the
  // program keeps running.
  check.keep_running = [&] { return ++asked_to_keep > 0; };
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_YES);
  dialogs.answer(wxID_OK);
  check_for_updates(dialogs, check, true);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(asked_to_keep, 1);
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "program 3.0.1");
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(settings.close_confirmation);
}

TEST_F(UpdateCheck, EqualOrDeclinedVersionsChangeNothingButTheDate) {
  // "3" has to count as equal to the installed version although it has fewer parts. An archive is
  // published all the same, so that a mistaken download would show among the requests.
  publish("", "3", ziptest::stored_zip({{"Tormeda", "other"}}));
  TestHttpServer server(files());
  serve(server);
  {
    ScriptedDialogs dialogs;
    check_for_updates(dialogs, check, true);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(stored_last_check(), today());
  }
  {
    ScriptedDialogs dialogs;
    dialogs.answer(wxID_OK);
    check_for_updates(dialogs, check, false);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].message, "Tormeda is up to date");
  }
  // Versions have to compare by number: as text "10.0" would sort before "3" and never be offered.
  publish("", "10.0", ziptest::stored_zip({{"Tormeda", "other"}}));
  JsonValue::init_text_buffers(settings.document);
  serve(server);
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_NO);
  check_for_updates(dialogs, check, false);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(stored_last_check(), today());
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "program 3.0");
  // The requests of all three checks: neither an equal nor a declined version fetches an archive.
  for (const std::string& t : server.targets()) EXPECT_EQ(t.find(".zip"), std::string::npos) << t;
  EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateCheck, TheNightlyChannelOnlyWithBetaFeaturesAfterTheReleaseChannel) {
  // The archive may be empty because an equal version is never downloaded.
  publish("", "3.0", "");
  publish("Nightly/", "3.0.7", ziptest::stored_zip({{"Tormeda", "nightly"}}));
  TestHttpServer server(files());
  serve(server);
  {
    ScriptedDialogs dialogs;
    check_for_updates(dialogs, check, true);
    EXPECT_TRUE(dialogs.asked.empty());
    // With beta features off, as in fresh settings, not even the nightly version file is
    // requested.
    for (const std::string& t : server.targets()) EXPECT_EQ(t.find("Nightly"), std::string::npos) << t;
  }
  settings.beta_features = true;
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);  // release: up to date
  dialogs.answer(wxID_NO);  // nightly: declined
  check_for_updates(dialogs, check, false);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].message, "Tormeda is up to date");
  EXPECT_EQ(dialogs.asked[1].message, "The version 3.0.7 [Nightly] is available!\r\nDo you want to update?");
}

TEST_F(UpdateCheck, AnInstalledReleaseEndsTheCheckBeforeTheNightlyChannel) {
  settings.beta_features = true;
  // Both channels hold something newer than the installed version, so only the installation of 3.1
  // can keep 3.2 from being offered.
  publish("", "3.1", ziptest::stored_zip({{"Tormeda", "release 3.1"}}));
  publish("Nightly/", "3.2", ziptest::stored_zip({{"Tormeda", "nightly 3.2"}}));
  TestHttpServer server(files());
  serve(server);
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_YES);
  dialogs.answer(wxID_OK);
  check_for_updates(dialogs, check, true);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "release 3.1");
  // A second installation would have put "release 3.1" into the backup.
  EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda.old"), "program 3.0");
  EXPECT_EQ(restarts, 1);
  for (const std::string& t : server.targets()) EXPECT_EQ(t.find("Nightly"), std::string::npos) << t;
}

TEST_F(UpdateCheck, NoServerOrAServerThatIsDownAndAnUnreadableVersion) {
  {
    ScriptedDialogs dialogs;
    check_for_updates(dialogs, check, true);
    EXPECT_TRUE(dialogs.asked.empty());
    // The silent check before left the list of questions empty, so the count of one below belongs
    // to the interactive check alone.
    dialogs.answer(wxID_OK);
    check_for_updates(dialogs, check, false);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].message, "No update server is configured.");
  }
  set_json_member_text(settings.document, w(setting_update_server.key),
                       wpath("http://127.0.0.1:" + std::to_string(testsupport::closed_local_port())), true);
  {
    ScriptedDialogs dialogs;
    check_for_updates(dialogs, check, false);  // the probe fails: nothing, in both modes
    EXPECT_TRUE(dialogs.asked.empty());
    // A check that reached no server stores no date; this also covers the two checks without a
    // configured server above.
    EXPECT_EQ(stored_last_check(), "");
  }
  // A version body beyond the bound is read, but is no version.
  served[version_file("")] = std::string(kMaxUpdateManifestBytes + 1, '9');
  TestHttpServer server(files());
  serve(server);
  ScriptedDialogs dialogs;
  check_for_updates(dialogs, check, false);
  EXPECT_TRUE(dialogs.asked.empty());
  // The server did answer, so the date is stored even though its body was no version.
  EXPECT_EQ(stored_last_check(), today());
}

// The manifest is validly signed in every case, so the offer appears and is accepted; the failure
// comes after the download, as the second dialog.
TEST_F(UpdateCheck, ArchivesThatFailTheirChecksLeaveTheProgramFolderAlone) {
  enum class Served { as_signed, altered, longer };
  struct Case {
    const char* what;
    std::string archive;
    // How the served bytes differ from those the manifest was signed for.
    Served served_archive;
    const char* message;
  };
  const char* refused = "The update cannot be installed: its signature does not verify.";
  // The first three archives match their digest and must fail on an entry's name: one climbs out
  // of the folder, one is absolute, one needs a folder "sub/" that has no entry of its own. The
  // bad entry stands first in one and last in the others, so a good entry ahead of it must not be
  // installed either.
  const Case cases[] = {
      {"parent", ziptest::stored_zip({{"Tormeda", "evil"}, {"../escaped", "x"}}), Served::as_signed, "Unable to save!"},
      {"absolute", ziptest::stored_zip({{"/tmp/escaped", "x"}, {"Tormeda", "evil"}}), Served::as_signed,
       "Unable to save!"},
      {"no folder", ziptest::stored_zip({{"Tormeda", "new"}, {"sub/file", "x"}}), Served::as_signed, "Unable to save!"},
      {"altered", ziptest::stored_zip({{"Tormeda", "evil"}}), Served::altered, refused},
      {"longer than signed", ziptest::stored_zip({{"Tormeda", "evil"}}), Served::longer, refused},
  };
  for (const Case& c : cases) {
    served.clear();
    publish("", "4.0", c.archive);
    // A reference into the map, taken after publish, so the changes below reach the server but not
    // the signed digest.
    std::string& archive = served["/Tormeda/Updates/Tormeda_x64.zip"];
    // Flips a single bit and keeps the size, so comparing lengths would not notice it.
    if (c.served_archive == Served::altered) archive[archive.size() / 2] ^= 1;
    // The signed archive is still an intact prefix here; the extra bytes alone have to cause the
    // refusal.
    if (c.served_archive == Served::longer) archive += std::string(100000, 'x');
    TestHttpServer server(files());
    serve(server);
    ScriptedDialogs dialogs;
    dialogs.answer(wxID_YES);
    dialogs.answer(wxID_OK);
    check_for_updates(dialogs, check, true);
    ASSERT_EQ(dialogs.asked.size(), 2u) << c.what;
    EXPECT_EQ(dialogs.asked[1].message, c.message) << c.what;
    EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "program 3.0") << c.what;
    EXPECT_FALSE(fs::exists(program_folder() + "Tormeda.old")) << c.what;
    EXPECT_FALSE(fs::exists(program_folder() + "escaped")) << c.what;
    // "../escaped" would land in the program folder if resolved from Updates, and in its parent if
    // resolved from the program folder, so both places are looked at.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escaped")) << c.what;
    EXPECT_EQ(restarts, 0) << c.what;
    // is_empty throws for a missing path, so this also requires that the Updates folder exists
    // after a refused download.
    if (c.served_archive != Served::as_signed) {
      // Neither the archive nor a part of it stays behind.
      EXPECT_TRUE(fs::is_empty(program_folder() + "Updates")) << c.what;
    }
  }
  EXPECT_FALSE(fs::exists("/tmp/escaped"));
}

TEST_F(UpdateCheck, ManifestsThatFailTheirChecksOfferNothing) {
  const std::string archive = ziptest::stored_zip({{"Tormeda", "evil"}});
  manifesttest::SigningKey other;
  const char* unsigned_message = "No update is offered: the server's version file does not carry a valid signature.";
  const char* channel_message = "No update is offered: the server's version file is signed for another channel.";
  struct Case {
    const char* what;
    std::string manifest;
    // A file that carries no signature at all is passed over silently even in the interactive
    // mode; a wrong signature or a wrong channel is reported.
    const char* interactive_message;  // null: none
  };
  const Case cases[] = {
      {"unsigned", manifesttest::manifest_lines("4.0", "release", archive), nullptr},
      {"a plain version file", "4.0\r\n", nullptr},
      {"signed with another key",
       manifesttest::signed_manifest(other, manifesttest::manifest_lines("4.0", "release", archive)), unsigned_message},
      {"the version changed after signing",
       [&] {
         std::string m = manifesttest::signed_manifest(key, manifesttest::manifest_lines("2.0", "release", archive));
         // Both texts are 11 characters long, so only the version digit changes under the old
         // signature: 2.0 would not be offered, 9.0 would.
         return m.replace(m.find("version 2.0"), 11, "version 9.0");
       }(),
       unsigned_message},
      {"an older signed release",
       manifesttest::signed_manifest(key, manifesttest::manifest_lines("2.9", "release", archive)),
       "Tormeda is up to date"},
      {"the nightly on the release channel",
       manifesttest::signed_manifest(key, manifesttest::manifest_lines("4.0", "nightly", archive)), channel_message},
  };
  for (const Case& c : cases) {
    served.clear();
    served[version_file("")] = c.manifest;
    served["/Tormeda/Updates/Tormeda_x64.zip"] = archive;
    TestHttpServer server(files());
    serve(server);
    {
      ScriptedDialogs dialogs;
      // The automatic check runs first and has to stay silent in every case, also where the
      // interactive one below shows a message.
      check_for_updates(dialogs, check, true);
      EXPECT_TRUE(dialogs.asked.empty()) << c.what;
    }
    ScriptedDialogs dialogs;
    // An answer is queued only where a question is expected.
    if (c.interactive_message) dialogs.answer(wxID_OK);
    check_for_updates(dialogs, check, false);
    ASSERT_EQ(dialogs.asked.size(), c.interactive_message ? 1u : 0u) << c.what;
    if (c.interactive_message) {
      EXPECT_EQ(dialogs.asked[0].message, c.interactive_message) << c.what;
    }
    EXPECT_FALSE(archive_requested(server)) << c.what;
    // The download folder is not even created when nothing is offered.
    EXPECT_FALSE(fs::exists(program_folder() + "Updates")) << c.what;
    EXPECT_EQ(read_file_bytes(program_folder() + "Tormeda"), "program 3.0") << c.what;
    EXPECT_EQ(restarts, 0) << c.what;
  }
  // A signed release manifest served on the nightly channel.
  served.clear();
  publish("", "3.0", archive);
  // The signature itself is valid here; only the channel named in the signed lines differs from
  // the one asked, and that alone must stop the offer.
  served[version_file("Nightly/")] =
      manifesttest::signed_manifest(key, manifesttest::manifest_lines("4.0", "release", archive));
  settings.beta_features = true;
  TestHttpServer server(files());
  serve(server);
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK);
  check_for_updates(dialogs, check, false);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].message, "Tormeda is up to date");
  EXPECT_EQ(dialogs.asked[1].message, channel_message);
  EXPECT_FALSE(archive_requested(server));
}

TEST_F(UpdateCheck, TheMainWindowsDailyCheckRunsTheUpdateCheck) {
  // Uses services of its own instead of the fixture's check: what is tested is that registering
  // makes the check callable under its tool name, as the main window calls it.
  ProgramServices composed;
  register_update_check(composed);
  const std::function<void(wxWindow*, bool)>* entry = composed.tools.find(kUpdateCheckTool);
  // find returns a pointer that is dereferenced below, so a missing entry has to end the test
  // here.
  ASSERT_NE(entry, nullptr);
  // The settings name no server: the interactive check says so.
  ScriptedDialogs dialogs(composed);
  dialogs.answer(wxID_OK);
  (*entry)(nullptr, false);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "No update server is configured.");
}

}  // namespace

}  // namespace update_check_gui_test
