// The settings file and its keys: path, encodings, language codes, defaults,
// and a failed save that keeps the old file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "core/json_members.h"
#include "core/text_file_load.h"
#include "support/test_support.h"
#include "tests/ert/error_capture.h"

namespace app_settings_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }
// Each UTF-16 unit is cut to one byte, so this suits ASCII text only; the expected paths in these
// tests are ASCII.
std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out.push_back(static_cast<char>(c));
  return out;
}

JsonValue parse(const std::string& text) {
  JsonValue v;
  const WString t = w8(text);
  uint64_t pos = 0;
  // A fatal assertion cannot be used in a function that returns a value, so a bad document is
  // reported here and the test carries on with whatever was parsed.
  EXPECT_TRUE(parse_json_document(v, t, pos)) << text;
  return v;
}

// A writable program folder wins even when the XDG path is set. Otherwise the absolute XDG path is
// used, and failing that .config under the home folder. A closing slash in the XDG path is not
// doubled, and the returned folder always ends in one.
TEST(SettingsPath, BesideTheExecutableOrUnderTheConfigFolder) {
  const struct {
    bool writable;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {true, "/x", "/home/u", "/opt/tormeda/bin/"},
      {false, "/home/u/.cfg", "/home/u", "/home/u/.cfg/tormeda/"},
      {false, "/home/u/.cfg/", "/home/u", "/home/u/.cfg/tormeda/"},
      {false, nullptr, "/home/u", "/home/u/.config/tormeda/"},
      {false, "relative", "/home/u", "/home/u/.config/tormeda/"},  // XDG paths must be absolute
  };
  for (const auto& c : cases) {
    const WString folder = program_data_folder(w(u"/opt/tormeda/bin/Tormeda"), c.writable, c.xdg, c.home);
    EXPECT_EQ(narrow(folder), c.expected);
    // The file takes its name from the executable, and its folder from the second argument, so
    // both parts of the path are checked.
    EXPECT_EQ(narrow(settings_file_path(w(u"/opt/tormeda/bin/Tormeda"), folder)), std::string(c.expected) + "Tormeda.json");
  }
}

// The code must match in full and in capitals. Lower case, a number, an unknown word and a missing
// member all give language 0, so reading never fails. Storing by number and reading back must
// return the same number.
TEST(SettingsLanguage, CodesMatchExactlyWithCase) {
  const struct {
    const char* document;
    uint32_t expected;
  } cases[] = {
      {"{\"Language\": \"ITA\"}", 1}, {"{\"Language\": \"RUS\"}", 5}, {"{\"Language\": \"ita\"}", 0},
      {"{\"Language\": 3}", 0},      {"{}", 0},                       {"{\"Language\": \"GERMAN\"}", 0},
  };
  for (const auto& c : cases) {
    JsonValue settings = parse(c.document);
    EXPECT_EQ(language_from_settings(settings), c.expected) << c.document;
  }
  JsonValue settings;
  store_language(settings, 4);
  EXPECT_EQ(language_from_settings(settings), 4u);
}

TEST(SettingsDefaults, MissingOrWrongKindTakesTheDefault) {
  JsonValue empty;
  // Left unset on purpose of the calls: the contents are read only after read_window_position has
  // returned true.
  int position[4];
  EXPECT_FALSE(read_window_position(empty, position));
  EXPECT_EQ(read_setting(empty, setting_size_3d), 560);
  EXPECT_EQ(read_setting(empty, setting_size_info), 420);
  EXPECT_TRUE(read_setting(empty, setting_auto_update));
  EXPECT_TRUE(read_setting(empty, setting_last_update_check).is_empty());

  // A position needs exactly four numbers; with three the whole list is turned down. A text where
  // a number is expected counts as missing, so Size3D gives its default of 560.
  JsonValue wrong = parse("{\"WinPosition\": [1, 2, 3], \"Size3D\": \"wide\", \"AutoUpdate\": 1}");
  EXPECT_FALSE(read_window_position(wrong, position));
  EXPECT_EQ(read_setting(wrong, setting_size_3d), 560);
  EXPECT_TRUE(read_setting(wrong, setting_auto_update));

  JsonValue set = parse("{\"WinPosition\": [10.7, 20, 640, 480], \"Size3D\": 300, \"SizeInfo\": 200, "
                        "\"AutoUpdate\": false}");
  ASSERT_TRUE(read_window_position(set, position));
  // Fractions are cut off, not rounded: 10.7 becomes 10.
  EXPECT_EQ(position[0], 10);
  EXPECT_EQ(position[3], 480);
  EXPECT_EQ(read_setting(set, setting_size_3d), 300);
  EXPECT_EQ(read_setting(set, setting_size_info), 200);
  EXPECT_FALSE(read_setting(set, setting_auto_update));
}

// What a window manager leaves in "WinPosition" (a window of a few pixels,
// one beyond every screen) is not restored.
TEST(SettingsDefaults, OnlyASaneWindowOnAScreenIsRestored) {
  // Each screen is given as left, top, width and height, so the second covers x from 1920 up to
  // 3200.
  const std::array<int, 4> screens[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const struct Case {
    int position[4];
    // A window needs at least 400 x 300 and a real overlap with some screen. At x = -700 a width
    // of 800 leaves 100 pixels visible, while at -800 the right edge is exactly 0 and only
    // touches. With x = 2147483000 the right edge exceeds the 32-bit maximum 2147483647, so the
    // sum needs a wider type.
    bool usable;
  } cases[] = {
      {{100, 100, 1000, 700}, true},
      {{0, 0, 400, 300}, true},
      {{0, 0, 4, 26}, false},
      {{0, 0, 399, 700}, false},
      {{0, 0, 1000, 299}, false},
      {{2500, 200, 800, 600}, true},       // on the second screen
      {{-700, -500, 800, 600}, true},      // a corner on the first
      {{-800, 0, 800, 600}, false},        // touching it, beside it
      {{3200, 0, 800, 600}, false},        // right of both
      {{100, 1080, 800, 600}, false},      // below both
      {{2147483000, 0, 1000, 700}, false}, // would wrap in 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_position_usable(c.position, screens), c.usable)
        << c.position[0] << "," << c.position[1] << " " << c.position[2] << "x" << c.position[3];
  }
  // The first case has a good size and position, so only the empty screen list can turn it down.
  EXPECT_FALSE(window_position_usable(cases[0].position, {}));
}

// The stored date is compared with today's: the same day means no check, another day or no date
// means one. AutoUpdate counts as on when absent, but when off it wins even though no check was
// ever recorded.
TEST(SettingsUpdateCheck, OncePerDayAndOnlyWithAutoUpdate) {
  JsonValue none;
  EXPECT_TRUE(update_check_due(none, w(u"2026-12-17")));
  JsonValue today = parse("{\"LastUpdateCheck\": \"2026-12-17\"}");
  EXPECT_FALSE(update_check_due(today, w(u"2026-12-17")));
  EXPECT_TRUE(update_check_due(today, w(u"2026-12-18")));
  JsonValue off = parse("{\"AutoUpdate\": false}");
  EXPECT_FALSE(update_check_due(off, w(u"2026-12-17")));
}

TEST(SettingsFile, SavedAsUtf16LeAndReadBack) {
  testsupport::TempDir dir;
  const WString path = w8(dir.file("Tormeda.json"));
  JsonValue settings;
  store_language(settings, 2);
  // The accented letter is more than ASCII, so the file needs an encoding that can hold it.
  set_json_member_text(settings, w(u"RecentERT"), w(u"/data/été.data"));
  ASSERT_TRUE(save_settings_file(settings, path));
  const std::string bytes = testsupport::read_file_bytes(dir.file("Tormeda.json"));
  ASSERT_GE(bytes.size(), 4u);
  // The file starts with the mark FF FE, followed by the brace as two bytes, low byte first. The
  // explicit length 4 is needed because the text contains a zero byte, where the string would
  // otherwise end after three.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE{\0", 4));
  JsonValue back;
  ASSERT_TRUE(load_settings_file(back, path));
  EXPECT_EQ(language_from_settings(back), 2u);
}

// The byte order mark decides how the text is read; without one the bytes are taken as 8-bit text.
// Both files must give their language, so a settings file edited by hand in either form still
// works.
TEST(SettingsFile, ReadWithUtf8MarkOrAsEightBitText) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("a.json"), "\xEF\xBB\xBF{\"Language\": \"SPA\"}");
  testsupport::write_file_bytes(dir.file("b.json"), "{\"Language\": \"FRA\"}");
  JsonValue a, b;
  ASSERT_TRUE(load_settings_file(a, w8(dir.file("a.json"))));
  ASSERT_TRUE(load_settings_file(b, w8(dir.file("b.json"))));
  EXPECT_EQ(language_from_settings(a), 3u);
  EXPECT_EQ(language_from_settings(b), 2u);
}

TEST(SettingsFile, MissingOrMalformedFileGivesAnEmptyDocument) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("bad.json"), "{\"Language\": ");
  // The document starts with a member so that a failed load can be seen to empty it; a caller
  // never goes on with settings left over from before.
  JsonValue settings = parse("{\"Size3D\": 1}");
  EXPECT_FALSE(load_settings_file(settings, w8(dir.file("bad.json"))));
  EXPECT_EQ(settings.names.count, 0u);
  EXPECT_FALSE(load_settings_file(settings, w8(dir.file("missing.json"))));
  EXPECT_EQ(settings.names.count, 0u);
}

TEST(SettingsFile, FailedSaveKeepsTheOldFileAndLogsAnError) {
  testsupport::TempDir dir;
  const std::string target = dir.file("Tormeda.json");
  testsupport::write_file_bytes(target, "{\"Language\": \"ITA\"}");
  // The temporary file beside the target cannot be made: a folder holds its name.
  ASSERT_EQ(mkdir((target + ".~tmp").c_str(), 0755), 0);
  // The log path is shared by the whole program, so it is redirected into the test's folder for
  // the save and set back afterwards.
  set_log_file_path(w8(dir.file("Log/test.log")));
  JsonValue settings;
  store_language(settings, 5);
  EXPECT_FALSE(save_settings_file(settings, w8(target)));
  set_log_file_path(WString());
  EXPECT_EQ(testsupport::read_file_bytes(target), "{\"Language\": \"ITA\"}");
  // The whole log is compared, so exactly one line is written for the failure, with the "ERR: "
  // prefix and a CR LF end.
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Log/test.log")), "ERR: Error: Can not save the file " + target + "\r\n");
}


TEST(SettingsFile, FileOverTheSizeBoundGivesAnEmptyDocumentAndTheLoadError) {
  testsupport::TempDir dir;
  const std::string path = dir.file("Tormeda.json");
  testsupport::write_file_bytes(path, "{\"Language\": \"ITA\"}");
  // Growing the file to one byte over the bound keeps its valid start and fills the rest with
  // zeros. The message about the size, checked below, shows that the bound refused it and not the
  // parser.
  std::filesystem::resize_file(path, kMaxJsonFileBytes + 1);
  JsonValue settings = parse("{\"Size3D\": 1}");
  // Reported through the solver's channel here; the program's own sink shows it.
  ErrorCapture channel;
  EXPECT_FALSE(load_settings_file(settings, w8(path)));
  EXPECT_EQ(settings.names.count, 0u);
  const std::string expected = "Error: Can not load the file " + path + " (too large: more than 16 MB)";
  // The message is searched for and not compared as a whole, because the channel may put other
  // text around it.
  EXPECT_NE(channel.text().find(expected), std::string::npos) << channel.text();
}

// A refused settings file is kept aside at start-up, so the defaults the
// program writes on exit do not replace the user's only copy.
TEST(SettingsFile, RefusedFileIsKeptAsideBeforeTheDefaultsAreSaved) {
  testsupport::TempDir dir;
  const std::string path = dir.file("Tormeda.json");
  const std::string kept = path + ".unreadable";
  set_log_file_path(w8(dir.file("Log/test.log")));
  struct Case {
    const char* name;
    // The content also drives the loop: an empty one skips the write, which makes the missing
    // case.
    std::string content;  // empty: no file
    bool loads;
    bool kept_aside;
  };
  const Case cases[] = {
      {"good", "{\"Language\": \"ITA\"}", true, false},
      {"malformed", "{\"Language\": ", false, true},
      {"missing", "", false, false},
  };
  for (const Case& c : cases) {
    // Both files are removed before each case, so a copy kept by an earlier case cannot be
    // mistaken for this one's.
    std::filesystem::remove(path);
    std::filesystem::remove(kept);
    if (!c.content.empty()) testsupport::write_file_bytes(path, c.content);
    JsonValue settings;
    EXPECT_EQ(load_settings_at_start(settings, w8(path)), c.loads) << c.name;
    EXPECT_EQ(std::filesystem::exists(kept), c.kept_aside) << c.name;
    if (c.kept_aside) {
      EXPECT_EQ(testsupport::read_file_bytes(kept), c.content) << c.name;
      // Saving after the refusal is the step that would destroy the user's text. It must succeed
      // at the original path and leave the kept copy byte for byte as it was.
      EXPECT_TRUE(save_settings_file(settings, w8(path))) << c.name;
      EXPECT_EQ(testsupport::read_file_bytes(kept), c.content) << c.name;
    }
  }
  set_log_file_path(WString());
  // One line in all: the malformed file is reported, while the good and the missing one log
  // nothing. A missing file is normal on a first start.
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Log/test.log")), "ERR: Error: Can not load the file " + path + "\r\n");
}

// Looks through the names directly, because reading a setting by its key returns one value and
// would not reveal a second member with the same name.
uint64_t members_named(const JsonValue& document, std::u16string_view name) {
  uint64_t n = 0;
  for (uint64_t i = 0; i < document.names.count; ++i) n += document.names.data[i].view() == name ? 1 : 0;
  return n;
}

// A later run reads the file an earlier one saved and stores the key again:
// the file keeps one member, holding the newer value.
TEST(SettingsWriters, LanguageSwitchedTwiceLeavesOneMemberWithTheSecond) {
  testsupport::TempDir dir;
  const WString path = w8(dir.file("Tormeda.json"));
  JsonValue first_run;
  store_language(first_run, 1);
  ASSERT_TRUE(save_settings_file(first_run, path));
  // Each run gets a fresh document, so the member to replace comes from the file and not from an
  // earlier call of store_language on the same object.
  JsonValue second_run;
  ASSERT_TRUE(load_settings_file(second_run, path));
  store_language(second_run, 2);
  ASSERT_TRUE(save_settings_file(second_run, path));
  JsonValue third_run;
  ASSERT_TRUE(load_settings_file(third_run, path));
  EXPECT_EQ(members_named(third_run, u"Language"), 1u);
  EXPECT_EQ(language_from_settings(third_run), 2u);
}

TEST(SettingsWriters, EveryWriterReplacesTheMemberReadFromTheFile) {
  const int first_position[4] = {10, 20, 900, 700};
  const int second_position[4] = {30, 40, 1000, 800};
  struct Case {
    const char* name;
    // The members this writer touches; each must appear once in the file after both runs.
    std::vector<std::u16string_view> keys;
    std::function<void(JsonValue&, bool second)> write;
    // Checks that the values of the second run are the ones that can be read back.
    std::function<bool(JsonValue&)> holds_second;
  };
  const Case cases[] = {
      {"language", {u"Language"}, [](JsonValue& s, bool second) { store_language(s, second ? 4 : 3); },
       [](JsonValue& s) { return language_from_settings(s) == 4; }},
      {"layout",
       {u"WinPosition", u"Size3D", u"SizeInfo"},
       [&](JsonValue& s, bool second) {
         store_window_layout(s, second ? second_position : first_position, second ? 600 : 500, second ? 300 : 200);
       },
       [](JsonValue& s) {
         int position[4];
         return read_window_position(s, position) && position[2] == 1000 && read_setting(s, setting_size_3d) == 600 &&
                read_setting(s, setting_size_info) == 300;
       }},
      {"recent files", {u"RecentERT"},
       [](JsonValue& s, bool second) { add_recent_file(s, setting_recent_ert, w(second ? u"/b.data" : u"/a.data")); },
       [](JsonValue& s) {
         // The two runs add different files, so the single member holds a list of two, the newest
         // first. Here the old value is extended, where the other writers replace it.
         const WStringArray list = read_setting(s, setting_recent_ert);
         return list.count == 2 && list.data[0].view() == u"/b.data";
       }},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const WString path = w8(dir.file("Tormeda.json"));
    for (bool second : {false, true}) {
      JsonValue run;
      // The result is ignored because the first run has no file yet; run is then an empty
      // document, and the second run loads what the first one saved.
      load_settings_file(run, path);
      c.write(run, second);
      ASSERT_TRUE(save_settings_file(run, path)) << c.name;
    }
    JsonValue last;
    ASSERT_TRUE(load_settings_file(last, path)) << c.name;
    // Counting comes before the value check because a duplicate could hide behind a reader that
    // happens to find the newer member.
    for (std::u16string_view key : c.keys) EXPECT_EQ(members_named(last, key), 1u) << c.name;
    EXPECT_TRUE(c.holds_second(last)) << c.name;
  }
}

}  // namespace

}  // namespace app_settings_test
