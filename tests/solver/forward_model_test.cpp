/*
 * Checks run_forward_model on a survey small enough to be solved many times in one test. The Line
 * constructor fills mesh, electrodes and rows; a test then changes settings, currents or cells and
 * calls run(), which leaves voltages in the quadrupole table and blocks in the work record.
 * Several tests compare bits instead of rounded values, because the result must not depend on the
 * thread count or on what an earlier run left in the buffers. Others spoil the input or make
 * allocations fail and look at the return value, the captured console text and the blocks left
 * behind.
 */
#include "solver/forward_model.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "solver/fe_discretisation.h"
#include "solver/task_runner.h"
#include "tests/solver/forward_survey.h"
#include "tests/support/test_support.h"

namespace forward_model_test {

namespace {

// 12 surface electrodes 1 m apart on a padded box, dipole-dipole rows.
struct Line {
  ForwardSurvey s;
  explicit Line(double resistivity = 100.0) {
    // The fine x nodes are 0 to 11, so electrode e lies on the node line x = e, and y = 1 is the
    // middle one of the three fine y nodes. EXPECT is used because gtest's ASSERT macros return
    // from the function, which a constructor does not allow.
    EXPECT_TRUE(s.build_mesh(graded_axis(0, 1, 12, 3), graded_axis(0, 1, 3, 3), graded_axis(0, -1, 4, 3),
                             resistivity));
    for (int e = 0; e < 12; ++e) s.add_surface_electrode(e, 1.0);
    int64_t id = 1;
    // Gives 24 rows: three for each a from 0 to 6, two for a = 7 and one for a = 8, where n = 2
    // would already need electrode 12. Row 0 is therefore the quadrupole 0, 1, 2, 3.
    for (int64_t a = 0; a + 3 < 12; ++a)
      for (int64_t n = 1; n <= 3 && a + 2 + n < 12; ++n) s.add_row(id++, a, a + 1, a + 1 + n, a + 2 + n);
  }
  bool run(uint64_t cores, bool skip, bool resistivity_only = false) {
    // The task slots are reset before and after the run, so that runs with different core counts
    // in one process do not inherit each other's slot state.
    reset_task_slots_for_testing();
    s.settings.pc_num_core = static_cast<int64_t>(cores);
    ProgressNode node;
    const bool ok = run_forward_model(node, skip, resistivity_only, s.settings, s.surfaces, s.electrodes,
                                      s.quadrupoles, s.mesh, s.work, s.mesh.conductivity, s.mesh.chargeability);
    reset_task_slots_for_testing();
    return ok;
  }
  std::vector<double> calc_v() const {
    // A copy, so the values stay valid when the survey is run again or destroyed.
    return std::vector<double>(s.quadrupoles.calc_voltage.data,
                               s.quadrupoles.calc_voltage.data + s.quadrupoles.calc_voltage.count);
  }
};

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  // Stricter than comparing with ==: 0.0 and -0.0 count as different, and a NaN matches a NaN of
  // the same bits.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

uint64_t bits_of(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A model with some structure: conductivity and chargeability vary by cell.
void vary_model(ForwardSurvey& s) {
  s.settings.model_ip = true;
  // Resistivity cycles through 50 to 110 ohm m with period 7 and chargeability through 0.010 to
  // 0.014 with period 5, so a pair of values repeats only after 35 cells. Cell 8, for example,
  // gets 1/60 and 0.013.
  for (uint64_t c = 0; c < s.mesh.conductivity.count; ++c) {
    s.mesh.conductivity.data[c] = 1.0 / (50.0 + 10.0 * static_cast<double>(c % 7));
    s.mesh.chargeability.data[c] = 0.01 + 0.001 * static_cast<double>(c % 5);
  }
}

// Everything a full run leaves, as text: the bits of Calc_V and Calc_IP per
// row and an FNV-1a hash of the bits of each node-potential column.
std::string run_bits_text(const ForwardSurvey& s) {
  std::string out;
  // Large enough for the longest row line: 60 characters with a 20-digit row number, plus the
  // terminator.
  char line[64];
  for (uint64_t u = 0; u < s.quadrupoles.count; ++u) {
    std::snprintf(line, sizeof line, "v %" PRIu64 " %016" PRIx64 " ip %016" PRIx64 "\n", u,
                  bits_of(s.quadrupoles.calc_voltage.data[u]), bits_of(s.quadrupoles.calc_ip_voltage.data[u]));
    out += line;
  }
  const Matrix& u = s.work.node_potentials;
  for (uint64_t c = 0; c < u.cols; ++c) {
    uint64_t h = 14695981039346656037ull;
    for (uint64_t r = 0; r < u.rows; ++r) {
      // Columns are contiguous, so entry (r, c) lies at r + c * rows.
      const uint64_t b = bits_of(u.data[r + c * u.rows]);
      // The bytes enter the hash from the lowest up by shifting, so the text does not depend on
      // the byte order of the machine. FNV-1a needs the XOR before the multiplication.
      for (int k = 0; k < 8; ++k) h = (h ^ ((b >> (8 * k)) & 0xff)) * 1099511628211ull;
    }
    std::snprintf(line, sizeof line, "potentials %" PRIu64 " %016" PRIx64 "\n", c, h);
    out += line;
  }
  return out;
}

TEST(ForwardModel, FullRunGivesTheStoredBitsAlsoOnAWorkRecordOfAnEarlierRun) {
  ErrorCapture quiet;
  const std::string expected =
      testsupport::read_file_bytes(testsupport::data_path("solver/forward_model_line_bits.txt"));
  ASSERT_FALSE(expected.empty());
  struct Case {
    uint64_t cores;
    bool earlier_run;  // a run on another model first, leaving its values in every buffer
  };
  // Fresh and reused work records are crossed with different core counts; all four must give the
  // one stored text.
  for (const Case c : {Case{1, false}, Case{1, true}, Case{5, true}, Case{3, false}}) {
    Line l;
    if (c.earlier_run) {
      // The earlier run uses the uniform model with IP switched on, so the buffers of the IP pass
      // hold old values as well when the varied model is solved.
      l.s.settings.model_ip = true;
      ASSERT_TRUE(l.run(c.cores, false));
    }
    vary_model(l.s);
    ASSERT_TRUE(l.run(c.cores, false));
    EXPECT_EQ(run_bits_text(l.s), expected) << c.cores << " cores, earlier run " << c.earlier_run;
  }
}

TEST(ForwardModel, CalcVIsTheSameBitsForAnyThreadCountAndSkipFlag) {
  ErrorCapture quiet;
  Line one;
  ASSERT_TRUE(one.run(1, false));
  const std::vector<double> ref = one.calc_v();
  // Without this, runs that all returned zeros would pass the comparison below.
  for (double v : ref) EXPECT_NE(v, 0.0);
  struct Case {
    uint64_t cores;
    bool skip;
  };
  // 40 cores are more than the 12 electrodes, so there are more threads allowed than electrodes to
  // solve for.
  for (const Case c : {Case{3, false}, Case{8, true}, Case{1, true}, Case{40, false}}) {
    Line other;
    ASSERT_TRUE(other.run(c.cores, c.skip));
    EXPECT_TRUE(same_bits(other.calc_v(), ref)) << c.cores << " cores, skip " << c.skip;
    EXPECT_EQ(other.s.work.node_potentials.has_data(), !c.skip) << "node potentials kept only without skip";
  }
}

TEST(ForwardModel, FourTimesTheConductivityGivesExactlyAQuarterOfTheVoltage) {
  ErrorCapture quiet;
  // A fixed number of iterations (the cap decides), so both solves take
  // the same path with every value scaled by a power of two.
  Line a(100.0), b(25.0);
  for (Line* l : {&a, &b}) {
    l->s.settings.forw_tolerance = 1e-300;
    l->s.settings.forw_max_iterations = 40;
    ASSERT_TRUE(l->run(2, false));
  }
  const std::vector<double> va = a.calc_v(), vb = b.calc_v();
  // 1/25 is exactly four times 1/100 in binary floating point too, and multiplying by 4 changes
  // only the exponent. Rounding is thus the same in both runs and exact equality can be asked for.
  for (size_t i = 0; i < va.size(); ++i) EXPECT_EQ(vb[i] * 4.0, va[i]) << i;
}

TEST(ForwardModel, GroupedRowsShareTheSumOfTheirSources) {
  ErrorCapture console;
  Line single1, single2, grouped;
  // Drops the 24 rows of the constructor, so that row 0 is the one added next.
  single1.s.quadrupoles.clear();
  single1.s.add_row(1, 0, 1, 6, 7);
  single2.s.quadrupoles.clear();
  single2.s.add_row(1, 2, 3, 6, 7);
  grouped.s.quadrupoles.clear();
  // The shared id 5 is what makes the two rows one group: two current pairs measured at the same M
  // and N.
  grouped.s.add_row(5, 0, 1, 6, 7);
  grouped.s.add_row(5, 2, 3, 6, 7);
  for (Line* l : {&single1, &single2, &grouped}) ASSERT_TRUE(l->run(2, false));
  // The runs differ in their reference point (mean electrode position) and
  // so in the mixed boundary terms: close, not equal.
  const double sum = single1.calc_v()[0] + single2.calc_v()[0];
  EXPECT_NEAR(grouped.calc_v()[0], sum, 1e-3 * std::fabs(sum));
  // Each row of a group carries the voltage of the whole group, not its own share.
  EXPECT_EQ(grouped.calc_v()[0], grouped.calc_v()[1]);
  const std::string out = console.text();
  EXPECT_NE(out.find("Multi Source mode is active\r\n"), std::string::npos);
  EXPECT_NE(out.find("Number of measurements = 1\r\n"), std::string::npos);
}

TEST(ForwardModel, AllZeroCurrentsBecomeOneAmpereAndUnsetCurrentsCountOneAmpere) {
  ErrorCapture quiet;
  Line amps, zeros, mixed;
  for (uint64_t u = 0; u < zeros.s.quadrupoles.count; ++u) zeros.s.quadrupoles.current.data[u] = 0.0;
  for (uint64_t u = 0; u < mixed.s.quadrupoles.count; ++u) mixed.s.quadrupoles.current.data[u] = 2000.0;
  // A single -1 among currents of 2000 mA: the table is not all zero, so this takes the rule for
  // unset currents and not the one for zero currents.
  mixed.s.quadrupoles.current.data[0] = -1.0;
  for (Line* l : {&amps, &zeros, &mixed}) ASSERT_TRUE(l->run(1, false));
  EXPECT_TRUE(same_bits(zeros.calc_v(), amps.calc_v()));
  // The replacement is written back to the table, as 1000 mA, and not just used inside the solve.
  EXPECT_EQ(zeros.s.quadrupoles.current.data[3], 1000.0);
  EXPECT_EQ(mixed.calc_v()[0], amps.calc_v()[0]);  // -1 counts 1 A
  EXPECT_EQ(mixed.calc_v()[1], 2.0 * amps.calc_v()[1]);
}

TEST(ForwardModel, LogAndFmeLinesPerSolvedElectrode) {
  ErrorCapture console;
  Line l;
  l.s.settings.forw_max_iterations = 3;  // the cap is reached: warning, bad accuracy
  ASSERT_TRUE(l.run(1, true));
  const std::string out = console.text();
  const std::regex log_line(
      R"(LOG: \[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\] Electrode: +\d+ - Number Iterations:    3 - Final Residual: .{12}\r\n)");
  const std::regex fme_line(R"(FME: \d+ 3 [ 0-9.e+-]{12}\r\n)");
  const auto count = [&](const std::regex& r) {
    return std::distance(std::sregex_iterator(out.begin(), out.end(), r), std::sregex_iterator());
  };
  // Every electrode but the least used ones heads an entry; only those are solved.
  uint64_t solved = 0;
  // position_count is the number of entries a position heads; a position with none needs no solve,
  // and so prints no line.
  for (uint64_t p = 0; p < 12; ++p) solved += l.s.work.source_table.position_count.data[p] > 0 ? 1 : 0;
  EXPECT_LT(solved, 12u);
  EXPECT_EQ(count(log_line), static_cast<long>(solved));
  EXPECT_EQ(count(fme_line), static_cast<long>(solved));
  size_t warnings = 0;
  // The search goes on one character after the last hit, so no warning is counted twice.
  for (size_t at = out.find("Warning: Too much iterations, bad accuracy probable"); at != std::string::npos;
       at = out.find("Warning: Too much iterations", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, solved);
}

TEST(ForwardModel, FailuresEndTheRunWithAnErrorLine) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to plain function pointers, so each case can carry its own
    // change to an otherwise valid survey.
    void (*prepare)(ForwardSurvey&);
    const char* error;
  };
  const Case cases[] = {
      {"zero conductivity gives a residual that is not a number",
       [](ForwardSurvey& s) {
         for (uint64_t c = 0; c < s.mesh.conductivity.count; ++c) s.mesh.conductivity.data[c] = 0.0;
       },
       "ERR: Error: Forward model, PCG, residual not finite for electrode "},
      {"no quadrupoles", [](ForwardSurvey& s) { s.quadrupoles.clear(); },
       "ERR: Error: No quadrupoles, nothing to solve\r\n"},
      {"every electrode at one point",
       [](ForwardSurvey& s) {
         for (DoubleArray* a : {&s.electrodes.x, &s.electrodes.y, &s.electrodes.z}) {
           const double first = a->data[0];
           a->fill(first);
         }
       },
       "ERR: Error: All electrodes are at one point, nothing to solve\r\n"},
      {"electrode at infinity", [](ForwardSurvey& s) { s.quadrupoles.electrodes.at(2, 1) = -1; },
       "ERR: Error: Bad Parameter\r\n"},
  };
  for (const Case& c : cases) {
    ErrorCapture console;
    Line l;
    c.prepare(l.s);
    EXPECT_FALSE(l.run(2, false)) << c.name;
    const std::string out = console.text();
    EXPECT_NE(out.find(c.error), std::string::npos) << c.name << "\n" << out;
    // The failure has to be reported in words; no NaN may reach the printed text.
    EXPECT_EQ(out.find("nan"), std::string::npos) << c.name;
  }
}

// Blocks are sized without clearing and filled by the run, so a failed run
// must not leave one partly written where a later product would read it.
TEST(ForwardModel, FailedRunLeavesNoPartlyWrittenBlockOfAnEarlierRun) {
  struct Case {
    const char* name;
    void (*spoil)(ForwardSurvey&);
    // A pointer to member picks the block to look at, so both failures share the loop below.
    Matrix ForwardWorkRecord::*block;
  };
  const Case cases[] = {
      {"solves fail: zero conductivity",
       [](ForwardSurvey& s) {
         for (uint64_t c = 0; c < s.mesh.conductivity.count; ++c) s.mesh.conductivity.data[c] = 0.0;
       },
       &ForwardWorkRecord::node_potentials},
      {"set-up fails: a node layer collapsed onto the one above",
       [](ForwardSurvey& s) {
         // Coordinates are stored as all x, then all y, then all z, hence the offset 2 * n. Real
         // layers start at index 1, so giving layer 2 the z of layer 1 leaves the top cells
         // without thickness.
         const uint64_t n = s.mesh.node_count();
         for (uint64_t j = 1; j + 1 < s.mesh.node_count_y; ++j)
           for (uint64_t i = 1; i + 1 < s.mesh.node_count_x; ++i)
             s.mesh.node_coordinates.data[s.mesh.node_index(i, j, 2) + 2 * n] =
                 s.mesh.node_coordinates.data[s.mesh.node_index(i, j, 1) + 2 * n];
       },
       &ForwardWorkRecord::cell_coefficients},
  };
  for (const Case& c : cases) {
    ErrorCapture quiet;
    Line l;
    // The good run must come first: only when the block is known to hold data does its absence
    // after the failed run prove that it was dropped.
    ASSERT_TRUE(l.run(2, false)) << c.name;
    ASSERT_TRUE((l.s.work.*c.block).has_data()) << c.name;
    c.spoil(l.s);
    EXPECT_FALSE(l.run(2, false)) << c.name;
    EXPECT_FALSE((l.s.work.*c.block).has_data()) << c.name;
  }
}

TEST(ForwardModel, MeshWithTooFewNodesOnAnAxisIsRefusedBeforeSizing) {
  ErrorCapture console;
  Line l;
  // One real node along y: the stored axis has three nodes.
  l.s.mesh.node_count_y = 3;
  EXPECT_FALSE(check_forward_mesh(l.s.mesh, l.s.mesh.conductivity));
  EXPECT_FALSE(l.run(1, false));
  EXPECT_NE(console.text().find("ERR: Error: The mesh needs at least 2 nodes along every axis\r\n"),
            std::string::npos);
  // The work record is new, so a system matrix with data could only come from this refused run.
  EXPECT_FALSE(l.s.work.system_matrix.has_data());
}

TEST(ForwardModel, IpPassOfUniformChargeabilityIsMinusChargeabilityTimesVoltage) {
  ErrorCapture quiet;
  Line l;
  l.s.settings.model_ip = true;
  // Tighter than the relative 1e-5 allowed below, so that the solver error does not hide the
  // relation. A voltage of 50 must give an IP value of -1.
  l.s.settings.forw_tolerance = 1e-10;
  const double m = 0.02;
  for (uint64_t c = 0; c < l.s.mesh.chargeability.count; ++c) l.s.mesh.chargeability.data[c] = m;
  ASSERT_TRUE(l.run(2, true));  // model_ip clears the skip flag
  EXPECT_TRUE(l.s.work.node_potentials.has_data());
  for (uint64_t u = 0; u < l.s.quadrupoles.count; ++u) {
    const double v = l.s.quadrupoles.calc_voltage.data[u];
    EXPECT_NEAR(l.s.quadrupoles.calc_ip_voltage.data[u], -m * v, 1e-5 * std::fabs(m * v)) << u;
  }
  // Resistivity only: no IP pass, Calc_IP stays as the set-up left it.
  Line r;
  r.s.settings.model_ip = true;
  ASSERT_TRUE(r.run(2, true, true));
  // -1 is also what add_row stores.
  EXPECT_EQ(r.s.quadrupoles.calc_ip_voltage.data[0], -1.0);
  EXPECT_FALSE(r.s.work.node_potentials.has_data());
}

TEST(ForwardModel, EveryFailedAllocationEndsTheRunCleanly) {
  ErrorCapture console;
  // Two rows keep the run short, since it is repeated once per allocation.
  const auto two_rows = [](Line& l) {
    l.s.quadrupoles.clear();
    l.s.add_row(1, 0, 1, 2, 3);
    l.s.add_row(2, 1, 2, 3, 4);
  };
  Line reference;
  two_rows(reference);
  ASSERT_TRUE(reference.run(1, true));
  // Fail each allocation of a run in turn (one task at a time, so the count
  // is the same from run to run) until a run no longer meets a failure.
  bool finished = false;
  for (int k = 1; k < 2000 && !finished; ++k) {
    Line l;
    two_rows(l);
    // Read after the survey is built, so that only allocations of the run itself count.
    const uint64_t before = alloc_count();
    alloc_fail_nth(k);
    const bool ok = l.run(1, true);
    // Disarms the failure before the checks, which allocate too.
    alloc_fail_nth(0);
    if (ok) {
      // A run may report success only with the right voltages, even if an allocation failed on the
      // way.
      EXPECT_TRUE(same_bits(l.calc_v(), reference.calc_v())) << k;
    }
    // True once the run made fewer than k allocations and so never reached the failing one: with
    // 50 allocations, the loop ends at k = 51.
    finished = alloc_count() - before < static_cast<uint64_t>(k);
  }
  EXPECT_TRUE(finished);
}

}  // namespace

}  // namespace forward_model_test
