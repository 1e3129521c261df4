// File operations: the element rule (unset values, zero, NaN), the result
// columns present in both operands, the reader by extension, and a whole
// operation on two project files whose result loads back.
#include "code/app/file_operation_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/data_in/ert_data_loading.h"
#include "code/ert/ert_project_data.h"
#include "core/utf8_text.h"
#include "support/test_support.h"
#include "tests/ert/instrument_fixtures.h"

namespace file_operation_logic_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString wpath(const std::string& s) { return wstring_from_utf8(s); }
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

DoubleArray column(std::initializer_list<double> values) {
  DoubleArray a;
  for (double v : values) a.push_back(v);
  return a;
}

// An operand of -1 means unset and makes the result -1, whichever side it is on; NaN in operand 1
// stays NaN.
TEST(FileOperationValues, EachOperationOverZeroUnsetAndNaN) {
  // Operand 1: 2, 0, -1, NaN, 4; operand 2: 3, 5, 7, 1, -1.
  const DoubleArray f1 = column({2, 0, -1, kNaN, 4}), f2 = column({3, 5, 7, 1, -1});
  struct Case {
    int operation;
    double expected[5];
  };
  // For the pair 2 and 3, operation 0 gives 3 - 2 = 1, operation 1 gives 100 * (3 - 2) / 2 = 50,
  // and operation 2 gives 100 * 3 / 2 = 150. Where operand 1 is 0 the two percentages are 100
  // instead of a division by zero. Operation 7 returns operand 1, but still -1 where operand 2 is
  // unset.
  const Case cases[] = {
      {0, {1, 5, -1, kNaN, -1}},
      {1, {50, 100, -1, kNaN, -1}},
      {2, {150, 100, -1, kNaN, -1}},
      {7, {2, 0, -1, kNaN, -1}},
  };
  for (const Case& c : cases) {
    DoubleArray r;
    ASSERT_TRUE(file_operation_column(c.operation, f1, f2, false, r));
    for (int i = 0; i < 5; ++i) {
      // NaN compares unequal to itself, so the equality check below would fail on a correct NaN.
      if (std::isnan(c.expected[i])) {
        EXPECT_TRUE(std::isnan(r.data[i])) << c.operation << " " << i;
      } else {
        EXPECT_DOUBLE_EQ(r.data[i], c.expected[i]) << c.operation << " " << i;
      }
    }
  }
}

// With the flag set the columns are conductivities and the operation works on their reciprocals:
// 0.01 and 0.02 become 100 and 50, so the difference is -50. The value -1 is recognised as unset
// before it could be inverted.
TEST(FileOperationValues, ResistivityOfClampedConductivities) {
  const DoubleArray f1 = column({0.01, 0, -1, 1e12}), f2 = column({0.02, 0.5, 0.5, 1});
  DoubleArray r;
  ASSERT_TRUE(file_operation_column(0, f1, f2, true, r));
  EXPECT_DOUBLE_EQ(r.data[0], 50.0 - 100.0);
  EXPECT_DOUBLE_EQ(r.data[1], 2.0 - 1e8);  // 0 is held at 1e-8, never divided by
  EXPECT_EQ(r.data[2], -1.0);
  // The upper end is held as well: 1e12 is cut to 1e8, whose reciprocal is 1e-8.
  EXPECT_DOUBLE_EQ(r.data[3], 1.0 - 1e-8);
  // Columns of different length, here four values against two, are refused.
  EXPECT_FALSE(file_operation_column(0, f1, column({1, 2}), true, r));
}

// A pair of equal grids in which nothing is set yet; a test fills just the columns it needs.
struct TwoModels {
  MeshModel m1, m2;
  TwoModels() {
    for (MeshModel* m : {&m1, &m2}) {
      // EXPECT rather than ASSERT, because ASSERT returns from the function and GoogleTest does
      // not allow that in a constructor.
      EXPECT_TRUE(m->allocate_grid(5, 4, 4, 2, 1, 1));  // two cells, every value -1
    }
  }
};

// Copies the names into strings of their own, so that whole lists can be compared and printed.
std::vector<std::u16string> entity_names(const MeshModel& m) {
  std::vector<std::u16string> names;
  for (uint64_t i = 0; i < m.entity_names.count; ++i) names.emplace_back(m.entity_names.data[i].view());
  return names;
}

TEST(FileOperationColumns, OnlyColumnsPresentInBothOperandsInFixedOrder) {
  TwoModels t;
  // With all values at -1 no column counts as present in both models. That is not an error: the
  // call reports done and adds nothing.
  EXPECT_EQ(append_operation_columns(t.m1, t.m2, 0), FileOperationStatus::done);
  EXPECT_TRUE(entity_names(t.m1).empty());  // no model values: a copy of operand 1

  t.m1.conductivity.fill(0.1);
  // One set value is enough for the column to count as present in operand 2; cell 0 stays at -1
  // and so shows up as unset in the result.
  t.m2.conductivity.data[1] = 0.2;
  t.m1.chargeability.fill(5);  // IP in operand 1 only
  t.m1.sensitivity.fill(1);
  t.m2.sensitivity.fill(3);
  ASSERT_EQ(append_operation_columns(t.m1, t.m2, 2), FileOperationStatus::done);
  EXPECT_EQ(entity_names(t.m1),
            (std::vector<std::u16string>{u"Conductivity_Operation", u"Resistivity_Operation", u"Sensitivity_Operation"}));
  EXPECT_EQ(t.m1.entity_values.at(0, 0), -1.0);  // unset in operand 2
  // Operation 2 is operand 2 as a percentage of operand 1, and at takes the cell first and the
  // column second. In cell 1 the conductivity gives 100 * 0.2 / 0.1 = 200, while the resistivities
  // 10 and 5 give 50. Sensitivity gives 100 * 3 / 1 = 300.
  EXPECT_DOUBLE_EQ(t.m1.entity_values.at(1, 0), 200.0);
  EXPECT_DOUBLE_EQ(t.m1.entity_values.at(1, 1), 50.0);
  EXPECT_DOUBLE_EQ(t.m1.entity_values.at(0, 2), 300.0);
  EXPECT_EQ(t.m1.conductivity.data[1], 0.1);  // operand 1's own columns stay
}

TEST(FileOperationColumns, DifferentGridsOrColumnLengthsAreAMeshMismatch) {
  TwoModels z;
  // The grid sizes alone decide here: neither model has a value set, and the call still reports a
  // mismatch.
  ASSERT_TRUE(z.m2.allocate_grid(5, 4, 5, 2, 1, 2));
  EXPECT_EQ(append_operation_columns(z.m1, z.m2, 0), FileOperationStatus::mesh_mismatch);

  TwoModels lengths;
  lengths.m1.conductivity.fill(1);
  // The grids agree this time, but three values stand against two. Operand 1 must come out without
  // a half-made set of result columns.
  lengths.m2.conductivity = column({1, 2, 3});
  EXPECT_EQ(append_operation_columns(lengths.m1, lengths.m2, 0), FileOperationStatus::mesh_mismatch);
  EXPECT_TRUE(entity_names(lengths.m1).empty());
}

TEST(FileOperationReaders, ByLowerCasedExtension) {
  struct Case {
    std::u16string_view path;
    OperandReader reader;
  };
  // Letter case does not matter, and an extension counts only in the last path component:
  // "/a.vwer/d" has none and goes to the project reader, as does the unfamiliar ".txt".
  const Case cases[] = {
      {u"/a/m.vwer", OperandReader::mesh_file},     {u"/a/m.VWER", OperandReader::mesh_file},
      {u"/a/d.BINX", OperandReader::instrument_file}, {u"/a/d.bin", OperandReader::instrument_file},
      {u"/a/d.Rpp", OperandReader::instrument_file},  {u"/a/d.data", OperandReader::project_file},
      {u"/a.vwer/d", OperandReader::project_file},    {u"/a/d.txt", OperandReader::project_file},
  };
  for (const Case& c : cases) EXPECT_EQ(operand_reader(w(c.path)), c.reader);
}

TEST(FileOperationRun, WritesOperandOneWithTheResultColumnsThatLoadBack) {
  JsonValue settings;  // no "IrisIPWin": the main IP window
  testsupport::TempDir dir;
  const WString survey = wpath(testsupport::data_path("code/ert/run/tiny_survey.data"));
  ErtDataset changed;
  ASSERT_TRUE(read_dataset_file(changed, survey));
  ASSERT_GT(changed.mesh.conductivity.count, 0u);
  // A uniform 0.02 makes the second resistivity 50 in each cell, so the expected differences can
  // be worked out from the first file alone.
  changed.mesh.conductivity.fill(0.02);
  const WString second = wpath(dir.file("second.data"));
  ASSERT_TRUE(write_dataset_file(changed, second));

  WString failed;
  FileOperationRequest request{copy_wstring(survey), copy_wstring(second), wpath(dir.file("out/result.data")), 0};
  ASSERT_EQ(run_file_operation(request, settings, failed), FileOperationStatus::done);
  ErtDataset result, first;
  ASSERT_TRUE(read_dataset_file(result, request.output));
  ASSERT_TRUE(read_dataset_file(first, survey));
  ASSERT_GE(result.mesh.entity_names.count, 2u);
  // The result columns are the last two, so a survey that already has named columns of its own
  // does not upset the test.
  const uint64_t base = result.mesh.entity_names.count - 2;
  EXPECT_EQ(result.mesh.entity_names.data[base].view(), u"Conductivity_Operation");
  EXPECT_EQ(result.mesh.entity_names.data[base + 1].view(), u"Resistivity_Operation");
  const double c1 = first.mesh.conductivity.data[0];
  // The difference is operand 2 minus operand 1, and the resistivity column takes the reciprocals
  // before it subtracts.
  EXPECT_NEAR(result.mesh.entity_values.at(0, base), 0.02 - c1, 1e-9);
  EXPECT_NEAR(result.mesh.entity_values.at(0, base + 1), 50.0 - 1.0 / c1, 1e-6);
}

// An empty operand path is reported as a missing parameter, and a file that does not parse as a
// load failure with its path handed back in failed. In the second request the first operand is
// readable, and there must still be no output file.
TEST(FileOperationRun, FailuresWriteNothing) {
  JsonValue settings;  // no "IrisIPWin": the main IP window
  testsupport::TempDir dir;
  const WString survey = wpath(testsupport::data_path("code/ert/run/tiny_survey.data"));
  const WString out = wpath(dir.file("result.data"));
  WString failed;
  FileOperationRequest missing{copy_wstring(survey), WString(), copy_wstring(out), 0};
  EXPECT_EQ(run_file_operation(missing, settings, failed), FileOperationStatus::missing_parameter);
  testsupport::write_file_bytes(dir.file("junk.data"), "not a project\n");
  FileOperationRequest junk{copy_wstring(survey), wpath(dir.file("junk.data")), copy_wstring(out), 1};
  EXPECT_EQ(run_file_operation(junk, settings, failed), FileOperationStatus::load_failed);
  EXPECT_EQ(failed.view(), wpath(dir.file("junk.data")).view());
  EXPECT_FALSE(std::filesystem::exists(dir.file("result.data")));
}

// An instrument file whose third IP window differs from the main
// chargeability, as both operands of a file operation.
std::string rpp_with_ip_windows() {
  std::string bytes;
  const double xs[3][4] = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
  // Three quadrupoles, each moved along by one position. The main chargeabilities are 5, 6 and 7
  // and those of the third window 40, 41 and 42, so the two sources cannot be confused.
  for (int k = 0; k < 3; ++k) {
    fixture::Measurement m;
    for (int e = 0; e < 4; ++e) m.e[e].x = xs[k][e];
    m.v = 100 + 10 * k;
    m.m = 5 + k;
    m.windows[2] = 40 + k;
    m.dev1 = 2;
    bytes += fixture::rpp_record(m, 10003);
  }
  return bytes;
}

TEST(FileOperationRun, InstrumentOperandFollowsTheIpWindowSetting) {
  testsupport::TempDir dir;
  const std::string rpp = dir.file("survey.rpp");
  testsupport::write_file_bytes(rpp, rpp_with_ip_windows());
  JsonValue settings;
  JsonValue::init_text_buffers(settings);
  const WString key = w(u"IrisIPWin");

  // The import with a given window, through the same writer and reader as
  // the operation's output.
  auto ip_after_import = [&](uint64_t window) {
    ErtDataset direct, back;
    EXPECT_TRUE(
        load_ert_data_file(wpath(rpp), direct.settings, direct.electrodes, direct.quadrupoles, nullptr, window));
    const WString path = wpath(dir.file("direct.data"));
    EXPECT_TRUE(write_dataset_file(direct, path));
    EXPECT_TRUE(read_dataset_file(back, path));
    // Copies the values out, since the dataset that owns them ends with this call.
    return std::vector<double>(back.quadrupoles.ip_voltage.data,
                               back.quadrupoles.ip_voltage.data + back.quadrupoles.ip_voltage.count);
  };
  // Window numbers start at 1 and 0 stands for the main chargeability, so 3 selects the entry that
  // the fixture writes at index 2.
  const std::vector<double> main_ip = ip_after_import(0), window_ip = ip_after_import(3);
  ASSERT_EQ(main_ip.size(), 3u);
  // If both imports gave the same values, the cases below would pass whatever the setting did.
  ASSERT_NE(main_ip, window_ip);

  struct Case {
    double setting;
    const std::vector<double>& expected;
  };
  // The second case writes 0 over the 3 already stored, which shows that the setting is read
  // afresh for each operation and that an explicit 0 means the main window.
  const Case cases[] = {{3, window_ip}, {0, main_ip}};
  for (const Case& c : cases) {
    ASSERT_TRUE(set_json_member_number(settings, key, c.setting, true));
    WString failed;
    // The same instrument file serves as both operands, because the check concerns the quadrupoles
    // carried into the output and not the result columns. Both cases write to one path, so the
    // second output has to replace the first.
    FileOperationRequest request{wpath(rpp), wpath(rpp), wpath(dir.file("out.data")), 0};
    ASSERT_EQ(run_file_operation(request, settings, failed), FileOperationStatus::done) << c.setting;
    ErtDataset result;
    ASSERT_TRUE(read_dataset_file(result, request.output));
    ASSERT_EQ(result.quadrupoles.ip_voltage.count, c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_DOUBLE_EQ(result.quadrupoles.ip_voltage.data[i], c.expected[i]) << c.setting << " " << i;
  }
}

}  // namespace

}  // namespace file_operation_logic_test
