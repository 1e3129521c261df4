// The key list against the project file: every key changed, written,
// read back.
#include "ert/project/project_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "ert/model/inversion_work_arrays.h"
#include "ert/project/project_reader.h"
#include "ert/project/project_writer.h"
#include "support/test_support.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/run_settings_keys.h"
#include "tests/solver/forward_survey.h"

namespace project_keys_test {

namespace {

// Four electrodes on cable "L1" and one quadrupole, so that every section
// of the file is written.
struct KeyProject : ForwardSurvey {
  testsupport::TempDir dir;

  KeyProject() {
    electrodes.cable_names.push_back(wstring_from_utf16(u"L1"));
    for (int i = 0; i < 4; ++i) add_surface_electrode(i, 0);
    add_row(1, 0, 1, 2, 3);
  }

  // The written file's bytes, or "<failed>".
  std::string save(bool legacy_v1) {
    ProgressNode node;
    const ProjectFileRecords records{settings, electrodes, &quadrupoles, surfaces, mesh, true};
    if (!write_project_file(node, wstring_from_narrow(dir.file("keys.data").c_str()), legacy_v1, records)) {
      return "<failed>";
    }
    return testsupport::read_file_bytes(dir.file("keys.data"));
  }

  bool load(ForwardSurvey& into) {
    ProgressNode node;
    InversionWorkArrays inversion;
    return read_project_keyvalue(node, wstring_from_narrow(dir.file("keys.data").c_str()), into.settings,
                                 into.electrodes, into.quadrupoles, into.surfaces, into.mesh, into.work, inversion);
  }
};

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ProjectKeys, EveryKeyRoundTripsThroughTheProjectFileAsItsWriteRuleSays) {
  for (bool legacy_v1 : {false, true}) {
    SCOPED_TRACE(legacy_v1 ? "first version" : "current version");
    KeyProject p;
    change_every_setting(p.settings);
    const std::string file = p.save(legacy_v1);
    ASSERT_NE(file, "<failed>");
    ForwardSurvey back;
    ErrorCapture messages;
    ASSERT_TRUE(p.load(back)) << messages.text();
    for_each_setting_pair(back.settings, p.settings, [&]<KeyRule R, KeyWrite W, KeyMask, class T>(
                                                         const std::string& key, Setting<T>& read,
                                                         Setting<T>& written) {
      const bool from_value = W == KeyWrite::kValue || W == KeyWrite::kUnlessEmpty ||
                              (W == KeyWrite::kLegacyOnly && legacy_v1);
      if constexpr (std::is_same_v<T, Matrix>) {
        // Anomaly rows are written from the matrices, under either version's keys.
        EXPECT_TRUE(same_value(read.get(), written.get())) << key;
        EXPECT_TRUE(read.set) << key;
      } else if (R == KeyRule::kNotRead || !(from_value || W == KeyWrite::kLayout)) {
        // Not kept: the value stays the default.
        EXPECT_FALSE(read.set) << key;
      } else if (from_value) {
        EXPECT_TRUE(same_value(read.get(), written.get())) << key;
        EXPECT_TRUE(read.set) << key;
      } else if (R == KeyRule::kCount) {
        // The mesh node counts: set by the reader itself when the file holds no mesh.
        EXPECT_TRUE(read.set) << key;
      } else {
        // Layout keys carry what the file holds, whatever the record held.
        EXPECT_EQ(read.set, file.find("#" + key + "=") != std::string::npos) << key;
      }
    });
    // The one key the writer writes and the reader does not know.
    const std::string log = messages.text();
    EXPECT_EQ(occurrences(log, "Skipped Unknown Tag"), 1u) << log;
    EXPECT_EQ(occurrences(log, "Skipped Unknown Tag rough_anomaly"), 1u) << log;
  }
}

TEST(ProjectKeys, EveryColumnKeyStoresItsFileColumnZeroBased) {
  RunSettings s;
  size_t columns = 0;
  for_each_setting(s, [&]<KeyRule R, KeyWrite, KeyMask, class T>(const std::string& key, Setting<T>& setting) {
    if constexpr (R == KeyRule::kColumn || R == KeyRule::kPositiveColumn) {
      const WString name = wstring_from_narrow(key.c_str());
      ASSERT_EQ(store_project_setting(s, name, wstring_from_utf16(u"4")), SettingResult::kStored) << key;
      EXPECT_EQ(setting.value, 3) << key;
      EXPECT_TRUE(setting.set) << key;
      if (R == KeyRule::kColumn) {
        ASSERT_EQ(store_project_setting(s, name, wstring_from_utf16(u"-1")), SettingResult::kStored) << key;
        EXPECT_EQ(setting.value, -1) << key;
      }
      ++columns;
    }
  });
  EXPECT_GT(columns, 0u);
}

TEST(ProjectKeys, IgnoredKeysAreAcceptedAndKeepTheirDefault) {
  RunSettings s;
  for_each_setting(s, [&]<KeyRule R, KeyWrite, KeyMask, class T>(const std::string& key, Setting<T>& setting) {
    if constexpr (R == KeyRule::kIgnored) {
      const T before = setting.value;
      EXPECT_EQ(store_project_setting(s, wstring_from_narrow(key.c_str()), wstring_from_utf16(u"3")),
                SettingResult::kIgnored)
          << key;
      EXPECT_EQ(setting.value, before) << key;
      EXPECT_FALSE(setting.set) << key;
    }
  });
}

}  // namespace

}  // namespace project_keys_test
