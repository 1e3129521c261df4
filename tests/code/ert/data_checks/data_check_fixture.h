#pragma once
// Small ERT projects for the data-check tests: electrodes on a line and
// quadrupoles given row by row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "code/ert/ert_project_data.h"
#include "code/i18n/message_catalog.h"
#include "core/change_stamp.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/support/small_survey.h"
#include "tests/support/test_support.h"

struct Row {
  int64_t id;
  int64_t a, b, m, n;
  double current = 100;  // mA
  double voltage = 0.01;  // V
  double ip_voltage = 0;
  double std_voltage = 0;
  uint8_t skip = 0;
};

inline void fill_rows(QuadrupoleTable& q, const std::vector<Row>& rows) {
  std::vector<QuadrupoleRow> table;
  for (const Row& r : rows) {
    table.push_back(testsupport::quad_row(r.id, r.a, r.b, r.m, r.n,
                                          {.skip = r.skip, .current = r.current, .voltage = r.voltage,
                                           .ip_voltage = r.ip_voltage, .std_voltage = r.std_voltage}));
  }
  ASSERT_TRUE(testsupport::fill_quadrupole_rows(q, table));
}

inline int processors_one() { return 1; }

// A project of n line electrodes and the given rows, derived values fresh.
inline void fill_project(ErtProjectData& p, uint64_t electrodes, const std::vector<Row>& rows) {
  fill_line_electrodes(p.electrodes, electrodes);
  fill_rows(p.quadrupoles, rows);
  update_geometric_factors(p.quadrupoles, p.electrodes);
  take_change_stamp(p.quadrupole_stamp);
  refresh_quad_derived_values(p, processors_one);
}

inline std::vector<uint8_t> skips_of(const QuadrupoleTable& q) {
  return std::vector<uint8_t>(q.skip.data, q.skip.data + q.count);
}

// The entries of a project log without their "[YYYY/MM/DD hh:mm:ss] "
// stamps, each with its CR LF.
inline std::u16string log_without_stamps(const WString& log) {
  constexpr size_t kStamp = 22;
  std::u16string text(log.view()), out;
  size_t at = 0;
  while (at < text.size()) {
    size_t next = text.find(u"\r\n[", at);
    next = next == std::u16string::npos ? text.size() : next + 2;
    out += text.substr(at + kStamp, next - at - kStamp);
    at = next;
  }
  return out;
}

// An expected text file of tests/data/code/ert/data_checks (8-bit bytes).
inline std::u16string expected_text(const std::string& name) {
  const std::string bytes = testsupport::read_file_bytes(testsupport::data_path("code/ert/data_checks/" + name));
  return std::u16string(bytes.begin(), bytes.end());
}

// English labels for every test; the language is put back afterwards.
struct EnglishLabels : ::testing::Test {
  void SetUp() override { current_language.store(kLangEnglish); }
  void TearDown() override { current_language.store(kLangEnglish); }
};
