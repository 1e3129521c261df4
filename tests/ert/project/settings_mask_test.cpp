/*
 * Checks the JSON settings masks as literal text, by member names and counts, and by parsing a
 * mask and comparing its values with the settings. MaskProject holds the records and a temporary
 * folder; write() saves one mask type and text() reads the file back. The write updates the
 * settings before it saves them, so expected values are taken from the record only after write()
 * has returned. One test needs no file and builds its document in memory with the list writers.
 */
#include "ert/project/settings_mask.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/run_settings_keys.h"

namespace settings_mask_test {

namespace {

struct MaskProject {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  DerivedDataCache cache;
  testsupport::TempDir dir;

  SettingsMaskRecords records() { return SettingsMaskRecords{settings, electrodes, quadrupoles, cache}; }
  bool write(uint64_t type, const std::string& name, ProgressNode& node) {
    return write_settings_mask(node, type, wstring_from_narrow(dir.file(name).c_str()), records());
  }
  std::string text(const std::string& name) { return testsupport::read_file_bytes(dir.file(name)); }
};

// The member names of a mask document, in order.
std::string member_names(const std::string& text) {
  // Relies on the writer's layout: a member's opening quote comes right after a CRLF, while list
  // elements are indented by a tab and so are not taken for names. The 3 skips CR, LF and the
  // quote. Each name is followed by one blank, which lets a caller count names by counting blanks.
  std::string names;
  size_t at = 0;
  while ((at = text.find("\r\n\"", at)) != std::string::npos) {
    const size_t end = text.find('"', at + 3);
    names += text.substr(at + 3, end - at - 3) + " ";
    at = end;
  }
  return names;
}

TEST(SettingsMask, TypesOutsideOneToFourAreRefusedWithoutAFile) {
  // The values just below and just above the accepted range.
  for (uint64_t type : {0u, 5u}) {
    MaskProject p;
    ErrorCapture errors;
    ProgressNode node;
    EXPECT_FALSE(p.write(type, "m.json", node));
    EXPECT_TRUE(node.aborted.load());
    EXPECT_EQ(errors.text(), "ERR: Error: Mask Type not implemented\r\n");
    EXPECT_FALSE(std::filesystem::exists(p.dir.file("m.json")));
  }
}

TEST(SettingsMask, EachTypeWritesItsMembersInOrder) {
  struct Case {
    uint64_t type;
    size_t members;
    const char* first;
    const char* last;
  };
  // The mesh mask carries the model block after its own members, which is why both end in the same
  // name: 22 mesh members and 8 model members make 30.
  const Case cases[] = {{kMaskMesh, 30, "mesh_type", "borehole_res_anomaly"},
                        {kMaskModel, 8, "resistivity_model_type", "borehole_res_anomaly"},
                        {kMaskForwardModel, 6, "boundary_conds", "model_ip"},
                        {kMaskInversion, 31, "simple_inversion", "save_full_mesh"}};
  for (const Case& c : cases) {
    MaskProject p;
    ProgressNode node;
    ASSERT_TRUE(p.write(c.type, "m.json", node)) << c.type;
    const std::string names = member_names(p.text("m.json"));
    size_t count = 0;
    for (char ch : names) count += ch == ' ';
    EXPECT_EQ(count, c.members) << names;
    EXPECT_EQ(names.find(std::string(c.first) + " "), 0u) << names;
    EXPECT_EQ(names.substr(names.size() - std::string(c.last).size() - 1), std::string(c.last) + " ") << names;
  }
}

// A member's value read back as the key's type; false when it does not
// read as one.
template <class T>
bool member_value(JsonValue& doc, const std::string& name, T& out) {
  JsonItem item;
  uint64_t start = 0;
  if (!find_json_member(doc, wstring_from_narrow(name.c_str()), item, start)) return false;
  // bool has to be tested before the arithmetic branch, because is_arithmetic_v is true for bool
  // as well and would ask for a number.
  if constexpr (std::is_same_v<T, bool>) {
    if (item.boolean() == nullptr) return false;
    out = *item.boolean() != 0;
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (item.number() == nullptr) return false;
    out = static_cast<T>(*item.number());
  } else {
    // "[]" reads as null: an empty list.
    if (item.kind == JsonKind::kNull) return true;
    if (item.number_list() == nullptr) return false;
    const DoubleArray& v = *item.number_list();
    // A parsed list holds doubles, so each is converted to the element type of the target.
    // Elements are appended, so out has to come in empty.
    for (uint64_t i = 0; i < v.count; ++i) out.push_back(static_cast<std::remove_reference_t<decltype(*out.data)>>(v.data[i]));
  }
  return true;
}

TEST(SettingsMask, EveryKeyOfTheMaskReadsBackAsTheSettingsValueInListOrder) {
  // Gives the key blocks in the order in which a mask writes them. Expected names are collected
  // block by block, so the mesh keys come before the model keys whatever their order in the
  // settings.
  const std::pair<uint64_t, std::vector<KeyMask>> types[] = {{kMaskMesh, {KeyMask::kMesh, KeyMask::kModel}},
                                                             {kMaskModel, {KeyMask::kModel}},
                                                             {kMaskForwardModel, {KeyMask::kForward}},
                                                             {kMaskInversion, {KeyMask::kInversion}}};
  for (const auto& [type, blocks] : types) {
    SCOPED_TRACE(type);
    MaskProject p;
    change_every_setting(p.settings);
    // Rows of a matrix are tab-separated numbers, not JSON; their form has its own test.
    p.settings.res_anomaly.release();
    p.settings.ip_anomaly.release();
    p.settings.borehole_res_anomaly.release();
    ProgressNode node;
    ASSERT_TRUE(p.write(type, "m.json", node));
    JsonValue doc;
    uint64_t pos = 0;
    const std::string text = p.text("m.json");
    ASSERT_TRUE(parse_json_document(doc, wstring_from_narrow(text.c_str()), pos)) << text;

    std::string expected_names;
    for (KeyMask block : blocks) {
      for_each_setting(p.settings, [&]<KeyRule, KeyWrite, KeyMask M, class T>(const std::string& key,
                                                                               Setting<T>& setting) {
        if constexpr (M != KeyMask::kNone) {
          // A private model key belongs to the model block but is saved with "_private" behind its
          // name, as in res_anomaly_private.
          constexpr KeyMask kBlock = M == KeyMask::kModelPrivate ? KeyMask::kModel : M;
          if (kBlock != block) return;
          const std::string name = M == KeyMask::kModelPrivate ? key + "_private" : key;
          expected_names += name + " ";
          if constexpr (std::is_same_v<T, Matrix>) {
            JsonItem item;
            uint64_t start = 0;
            EXPECT_TRUE(find_json_member(doc, wstring_from_narrow(name.c_str()), item, start)) << name;
            EXPECT_EQ(item.kind, JsonKind::kNull) << name;
          } else {
            // The updaters run before the members are written: compare with the record afterwards.
            T back{};
            // ASSERT_TRUE returns from the lambda only, so a failed key is reported and the walk
            // goes on with the next one.
            ASSERT_TRUE(member_value(doc, name, back)) << name;
            EXPECT_TRUE(same_value(back, setting.get())) << name;
          }
        }
      });
    }
    // Compares the whole sequence, so an extra or misplaced member fails as well as a missing one.
    EXPECT_EQ(member_names(text), expected_names);
  }
}

// The same 1e-7 is used twice: as a single number it is kept as 1e-07, while in a matrix row, with
// six decimals and 15 characters per number, it is saved as 0.000000.
TEST(SettingsMask, NumbersUseFifteenDigitsAndRowsFixedSixDecimals) {
  MaskProject p;
  p.settings.forw_tolerance = 0.0000001;
  ASSERT_TRUE(p.settings.res_anomaly.resize(1, 8));
  const double row[8] = {1, 0, 1, 0, 1, -2, 0, 0.0000001};
  for (int c = 0; c < 8; ++c) p.settings.res_anomaly.at(0, c) = row[c];
  ProgressNode node;
  ASSERT_TRUE(p.write(kMaskForwardModel, "f.json", node));
  EXPECT_NE(p.text("f.json").find("\r\n\"forw_tolerance\": 1e-07,\r\n"), std::string::npos);
  ASSERT_TRUE(p.write(kMaskModel, "sub/dir/m.json", node));  // folders are created
  const std::string model = p.text("sub/dir/m.json");
  EXPECT_NE(model.find("\"res_anomaly_private\": [\r\n\t       1.000000\t       0.000000\t       1.000000\t"
                       "       0.000000\t       1.000000\t      -2.000000\t       0.000000\t       0.000000\r\n\t],"),
            std::string::npos)
      << model;
  EXPECT_NE(model.find("\"ip_anomaly_private\": [],\r\n"), std::string::npos);
  EXPECT_EQ(model.substr(model.size() - 3), "\r\n}");
}

TEST(SettingsMask, ListMembersAreBracketedOneElementPerLine) {
  JsonValue doc;
  Int64Array one;
  one.push_back(4);
  ASSERT_TRUE(write_int_array_json(doc, wstring_from_utf16(u"a"), one, true));
  ASSERT_TRUE(write_int_array_json(doc, wstring_from_utf16(u"b"), Int64Array(), true));
  Int64Array three;
  for (int64_t v : {1, 1, 2}) three.push_back(v);
  ASSERT_TRUE(write_int_array_json(doc, wstring_from_utf16(u"a"), three, true));  // replaces in place
  // The second row stays empty and gives a line holding only a tab. A comma separates the rows and
  // tabs separate the numbers inside one, each 15 characters wide: -12.25 becomes five blanks and
  // "-12.250000".
  DynArray<DoubleArray> rows;
  ASSERT_TRUE(rows.resize(2));
  rows.data[0].push_back(0.5);
  rows.data[0].push_back(-12.25);
  ASSERT_TRUE(write_real_array_json(doc, wstring_from_utf16(u"r"), rows, false));
  const WString text = write_json_value(doc);
  EXPECT_EQ(std::u16string(text.view()),
            u"{\r\n\"a\": [\r\n\t1,\r\n\t1,\r\n\t2\r\n\t],\r\n\"b\": [],\r\n"
            u"\"r\": [\r\n\t       0.500000\t     -12.250000,\r\n\t\r\n\t]\r\n}");
}

TEST(SettingsMask, UnwritablePathFailsAfterTheUpdaters) {
  MaskProject p;
  // The writer creates folders as needed, but here a regular file stands where the folder "plain"
  // would have to be, so the write cannot succeed.
  testsupport::write_file_bytes(p.dir.file("plain"), "x");
  ProgressNode node;
  EXPECT_FALSE(p.write(kMaskInversion, "plain/m.json", node));
}

}  // namespace

}  // namespace settings_mask_test
