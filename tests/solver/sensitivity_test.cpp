/*
 * Runs the sensitivity calculation on a small test survey and checks the values it leaves per mesh
 * cell, the console text and the files it writes. The tests go through a helper that builds a
 * fresh survey, lets the test change it, runs the calculation and copies the results out, so that
 * two runs can be compared. Exact bits are asked for where the arithmetic must be identical, a
 * tolerance scaled by the largest value where rounding or separate solves come in, and error text
 * where the input must be refused.
 */
#include "solver/sensitivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/progress_report.h"
#include "ert/model/geometric_factor.h"
#include "tests/solver/jacobian_survey.h"
#include "tests/support/test_support.h"

namespace sensitivity_test {

namespace {

SensitivityOptions options(std::initializer_list<uint64_t> ids, bool use_k = true, bool abs = false) {
  SensitivityOptions o;
  for (uint64_t id : ids) o.Sensitivity_Quad_ID.push_back(id);
  o.Sensitivity_UseK = use_k;
  o.Sensitivity_Abs = abs;
  return o;
}

struct Result {
  bool ok = false;
  std::vector<double> s;
  std::string console;
};

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Starts at the bracket that closes the varying stamp, so the search does not depend on the stamp.
constexpr const char* kInvalidIdText = "] Warning: Invalid quadrupole ID, skipped\r\n";

// generate_sensitivity on a fresh survey, after `prepare` has changed it.
template <class Prepare>
Result run(const SensitivityOptions& o, Prepare prepare) {
  ErrorCapture console;
  JacobianSurvey j;
  prepare(j);
  // The slots are reset on both sides of the run, so that slot state is not carried from one run
  // into the next.
  reset_task_slots_for_testing();
  ProgressNode node;
  Result r;
  r.ok = generate_sensitivity(node, o, j.s.settings, j.s.surfaces, j.s.electrodes, j.s.quadrupoles, j.s.mesh);
  reset_task_slots_for_testing();
  // The survey dies with this function, so the cell values are copied out.
  r.s.assign(j.s.mesh.sensitivity.data, j.s.mesh.sensitivity.data + j.s.mesh.sensitivity.count);
  r.console = console.text();
  return r;
}

Result run(const SensitivityOptions& o) {
  return run(o, [](JacobianSurvey&) {});
}

// Compares bytes, which is stricter than ==: 0.0 and -0.0 count as different.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Gives 0 for an empty vector. The tests multiply the result by a relative tolerance, so that
// cells near zero are not held to an impossible accuracy.
double largest(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// Fixed potential on the sides and the bottom: the mixed condition would
// depend on where the electrodes of each reduced survey lie.
void grounded_box(JacobianSurvey& j) {
  ASSERT_EQ(j.s.settings.boundary_conds.count, 6u);
  for (int f = 0; f < 5; ++f) j.s.settings.boundary_conds.data[f] = 0;
}

TEST(Sensitivity, SeveralIdsGiveTheRootSumSquareOfTheirSingleSensitivities) {
  // The combined run takes the ids in the other order and must give, cell by cell, the square root
  // of the summed squares: single values of -3 and 4 would give 5.
  const Result a = run(options({3}), grounded_box), b = run(options({7}), grounded_box),
               both = run(options({7, 3}), grounded_box);
  ASSERT_TRUE(a.ok && b.ok && both.ok);
  ASSERT_EQ(both.s.size(), a.s.size());
  bool negative = false;
  for (size_t c = 0; c < a.s.size(); ++c) {
    negative = negative || a.s[c] < 0.0;
    EXPECT_GE(both.s[c], 0.0);
    // Each id is solved on its own reduced survey: equal up to the solver tolerance.
    EXPECT_NEAR(both.s[c], std::hypot(a.s[c], b.s[c]), 1e-7 * largest(both.s)) << "cell " << c;
  }
  EXPECT_TRUE(negative) << "a single quadrupole keeps its sign";
}

TEST(Sensitivity, WeightsAndAbsoluteValuesScaleTheSignedSingleForm) {
  const Result k = run(options({4}, true)), plain = run(options({4}, false)),
               absolute = run(options({4}, true, true));
  ASSERT_TRUE(k.ok && plain.ok && absolute.ok);
  JacobianSurvey j;
  // The weight is 100 times the geometric factor of the row's four electrodes. Requiring it to
  // exceed 100 in size makes sure that the weighted and plain runs truly differ.
  const double factor = 100.0 * geometric_factor(j.s.electrodes, 1, 2, 4, 5);  // id 4
  ASSERT_GT(std::fabs(factor), 100.0);
  for (size_t c = 0; c < k.s.size(); ++c) {
    EXPECT_NEAR(k.s[c], factor * plain.s[c], 1e-12 * largest(k.s)) << c;
    EXPECT_EQ(absolute.s[c], std::fabs(k.s[c])) << c;
  }
}

TEST(Sensitivity, SelectionByIdsZeroAndSkipFlags) {
  const Result every = run(options({0}));
  ASSERT_TRUE(every.ok);
  EXPECT_EQ(count_of(every.console, kInvalidIdText), 0u);
  struct Case {
    const char* name;
    std::vector<uint64_t> ids;
    bool ignore_skip;
    int skipped_row;  // -1: none
    std::vector<uint64_t> same_as;  // ids giving the same result
    size_t warnings;
  };
  // Id 0 selects all rows. Row index 2 carries id 3, so honouring its skip flag must match the run
  // with ids 1, 2 and 4 to 10. The reference runs set no skip flag.
  const Case cases[] = {
      {"zero ends the scan before the unknown id", {5, 0, 99999}, false, -1, {0}, 0},
      {"skip flag ignored unless asked", {0}, false, 2, {0}, 0},
      {"skipped row left out", {0}, true, 2, {1, 2, 4, 5, 6, 7, 8, 9, 10}, 0},
      {"unknown id beside a known one", {6, 424242}, false, -1, {6}, 1},
      {"huge id", {18446744073709551615ull, 6}, false, -1, {6}, 1},
      {"repeated id counts once", {6, 6}, false, -1, {6}, 0},
  };
  for (const Case& c : cases) {
    SensitivityOptions o;
    for (uint64_t id : c.ids) o.Sensitivity_Quad_ID.push_back(id);
    o.Sensitivity_IgnoreSkip = c.ignore_skip;
    SensitivityOptions ref_o;
    for (uint64_t id : c.same_as) ref_o.Sensitivity_Quad_ID.push_back(id);
    const Result got = run(o, [&](JacobianSurvey& j) {
      if (c.skipped_row >= 0) j.s.quadrupoles.skip.data[c.skipped_row] = 1;
    });
    const Result ref = run(ref_o);
    ASSERT_TRUE(got.ok && ref.ok) << c.name;
    EXPECT_EQ(count_of(got.console, kInvalidIdText), c.warnings) << c.name;
    ASSERT_EQ(got.s.size(), ref.s.size()) << c.name;
    for (size_t i = 0; i < got.s.size(); ++i)
      EXPECT_NEAR(got.s[i], ref.s[i], 1e-9 * largest(ref.s)) << c.name << ", cell " << i;
  }
}

TEST(Sensitivity, OnlyUnknownIdsWarnForEachAndLeaveZeros) {
  const Result r = run(options({77, 88}));
  EXPECT_TRUE(r.ok);
  // Two ids give three warnings, one more than the ids asked for; the run still succeeds.
  EXPECT_EQ(count_of(r.console, kInvalidIdText), 3u);
  ASSERT_FALSE(r.s.empty());
  EXPECT_EQ(largest(r.s), 0.0);
  EXPECT_EQ(r.console.find("FME"), std::string::npos) << "no forward run";
}

TEST(Sensitivity, SkippingSourcesWithoutReceiversGivesTheSameValues) {
  const Result plain = run(options({0}));
  // Leaving out sources without receivers may save work but must not change a single bit, whether
  // all rows are selected or just one.
  const Result skipping = run(options({0}), [](JacobianSurvey& j) { j.s.settings.skip_tx_electrodes_with_no_rx = 1; });
  ASSERT_TRUE(plain.ok);
  ASSERT_TRUE(skipping.ok) << skipping.console;
  EXPECT_TRUE(same_bits(plain.s, skipping.s));
  const Result single = run(options({2}), [](JacobianSurvey& j) { j.s.settings.skip_tx_electrodes_with_no_rx = 1; });
  ASSERT_TRUE(single.ok);
  EXPECT_TRUE(same_bits(single.s, run(options({2})).s));
}

TEST(Sensitivity, ResultsAreTheSameBitsForAnyThreadCount) {
  for (uint64_t id : {0u, 5u}) {
    const SensitivityOptions ids = options({id});
    const Result one = run(ids);
    ASSERT_TRUE(one.ok);
    // Floating-point sums depend on their order, so equal bits show that the order in which
    // contributions are added does not follow the thread count.
    for (int64_t threads : {2, 8}) {
      const Result many = run(ids, [&](JacobianSurvey& j) { j.s.settings.pc_num_core = threads; });
      ASSERT_TRUE(many.ok);
      EXPECT_TRUE(same_bits(one.s, many.s)) << threads;
    }
  }
}

TEST(Sensitivity, WithoutAModelTheModelIsNamedAndNothingIsSizedFromANegativeCount) {
  struct Case {
    const char* name;
    uint64_t nx, ny, nz;
    bool conductivity;
    const char* error;
  };
  // Cells per axis are the node count minus 3. For 1, 1, 9 that is -2 * -2 * 6 = 24, a believable
  // size made from two negative ones, so the axes must be checked singly and not by their product.
  const Case cases[] = {
      {"no grid", 0, 0, 0, false, "ERR: Error: A model is needed to proceed\r\n"},
      {"two negative axes", 1, 1, 9, false, "ERR: Error: A model is needed to proceed\r\n"},
      {"one node short", 2, 5, 5, false, "ERR: Error: A model is needed to proceed\r\n"},
      {"no cells", 3, 3, 3, false, "ERR: Error: A model is needed to proceed\r\n"},
      {"grid without model", 6, 6, 6, false, "ERR: Error: A model is needed to proceed\r\n"},
  };
  for (const Case& c : cases) {
    const Result r = run(options({0}), [&](JacobianSurvey& j) {
      j.s.mesh.clear();
      j.s.mesh.node_count_x = c.nx, j.s.mesh.node_count_y = c.ny, j.s.mesh.node_count_z = c.nz;
    });
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.console.find(c.error), std::string::npos) << c.name << ": " << r.console;
    EXPECT_EQ(r.console.find("Error: Memory"), std::string::npos) << c.name << ": " << r.console;
    // A 6 by 6 by 6 grid gets its 3 * 3 * 3 = 27 values although the run fails for want of a
    // model; a grid with an axis under 3 gets none.
    const uint64_t expected = c.nx >= 3 && c.ny >= 3 && c.nz >= 3 ? (c.nx - 3) * (c.ny - 3) * (c.nz - 3) : 0;
    EXPECT_EQ(r.s.size(), expected) << c.name;
  }
}

TEST(Sensitivity, ARemoteElectrodeIsRefusedByTheForwardRun) {
  const Result r = run(options({11}), [](JacobianSurvey& j) { j.s.add_row(11, 0, -1, 2, 3); });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.console.find("ERR: Error: Bad Parameter\r\n"), std::string::npos) << r.console;
}

TEST(Sensitivity, AnElectrodeIndexOutsideTheTableIsRefused) {
  const Result r = run(options({1}), [](JacobianSurvey& j) { j.s.quadrupoles.electrodes.at(0, 3) = 40; });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.console.find("ERR: Error: Bad Parameter\r\n"), std::string::npos) << r.console;
}

// Splits CRLF lines at tabs. Empty fields count too and read as 0, so a trailing tab would show up
// as an extra column; a final CRLF adds no row.
std::vector<std::vector<double>> read_table(const std::string& text) {
  std::vector<std::vector<double>> rows;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::vector<double> row;
    const std::string line = text.substr(at, end - at);
    size_t p = 0;
    while (p <= line.size()) {
      size_t tab = line.find('\t', p);
      if (tab == std::string::npos) tab = line.size();
      row.push_back(std::strtod(line.substr(p, tab - p).c_str(), nullptr));
      p = tab + 1;
    }
    rows.push_back(row);
    at = end + 2;
  }
  return rows;
}

TEST(Sensitivity, NodePotentialFilesHoldTheReducedElectrodesAndTheirFields) {
  testsupport::TempDir dir;
  // The output base path is global, so it is put back before the first ASSERT, which on failure
  // would leave the test with the path still changed.
  const WString saved = get_output_base_path();
  set_output_base_path(wstring_from_narrow((dir.path().string() + "/run/Input.data").c_str()));
  SensitivityOptions o = options({2});  // electrodes 0, 1, 3, 4
  o.Sensitivity_SavePot = true;
  JacobianSurvey shape;
  const Result r = run(o);
  set_output_base_path(saved);
  ASSERT_TRUE(r.ok);
  const auto elec = read_table(testsupport::read_file_bytes(dir.path().string() + "/run/NodePotential_Elec.txt"));
  const auto pot = read_table(testsupport::read_file_bytes(dir.path().string() + "/run/NodePotential_Pot.txt"));
  const std::vector<std::vector<double>> expected_elec = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  EXPECT_EQ(elec, expected_elec);
  const MeshModel& m = shape.s.mesh;
  ASSERT_EQ(pot.size(), m.inner_nodes_x() * m.inner_nodes_y() * m.inner_nodes_z());
  const uint64_t ix = m.inner_nodes_x(), iy = m.inner_nodes_y();
  // x fastest, then y, then z; every source peaks at its own electrode.
  for (size_t e = 0; e < elec.size(); ++e) {
    size_t peak = 0;
    for (size_t row = 0; row < pot.size(); ++row) {
      // Columns are x, y and z, then one potential for each of the four electrodes, in the order
      // of the electrode file.
      ASSERT_EQ(pot[row].size(), 7u);
      if (pot[row][3 + e] > pot[peak][3 + e]) peak = row;
    }
    EXPECT_EQ(pot[peak][0], elec[e][0]) << e;
    EXPECT_EQ(pot[peak][1], elec[e][1]) << e;
    EXPECT_EQ(pot[peak][2], elec[e][2]) << e;
    EXPECT_GT(pot[peak][3 + e], 0.0);
  }
  // Row 1 is the next node in x, row ix the next in y and row ix * iy the next in z, where the
  // coordinate falls.
  EXPECT_EQ(pot[1][0] > pot[0][0], true);
  EXPECT_EQ(pot[ix][1] > pot[0][1], true);
  EXPECT_EQ(pot[ix * iy][2] < pot[0][2], true);
}

TEST(Sensitivity, CommandCountsEveryCurrentCarryingRowAsOneAmpere) {
  ErrorCapture quiet;
  JacobianSurvey j;
  // The same rows measured with other currents, one of them without.
  for (uint64_t r = 0; r < j.s.quadrupoles.count; ++r) {
    // Row 1 carries no current and the others 250, 270, 280 and so on; their size must not matter,
    // only whether a current flows.
    j.s.quadrupoles.current.data[r] = r == 1 ? 0.0 : 250.0 + 10.0 * static_cast<double>(r);
    j.s.quadrupoles.voltage.data[r] = 0.5;
  }
  reset_task_slots_for_testing();
  ProgressNode node;
  const bool ok = generate_sensitivity_command(node, options({0}), j.s.settings, j.s.surfaces, j.s.electrodes,
                                               j.s.quadrupoles, j.s.mesh);
  reset_task_slots_for_testing();
  // Row 1 is zeroed here as well, so that both runs see the same rows as carrying current.
  const Result ref = run(options({0}), [](JacobianSurvey& s) { s.s.quadrupoles.current.data[1] = 0.0; });
  ASSERT_TRUE(ok);
  const MeshModel& m = j.s.mesh;
  EXPECT_TRUE(same_bits(std::vector<double>(m.sensitivity.data, m.sensitivity.data + m.sensitivity.count), ref.s));
  EXPECT_EQ(j.s.quadrupoles.current.data[0], 250.0) << "the project's table is left alone";
  EXPECT_EQ(j.s.quadrupoles.voltage.data[0], 0.5);
}

}  // namespace

}  // namespace sensitivity_test
