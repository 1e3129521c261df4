/*
 * Runs the cable stage with stub generators and checks which array types it asks for, in what
 * order and with which electrodes in the slots. StageFixture builds the survey and switches the
 * pairings and types on; run_cable_stage hands its slot matrix to the stubs, and record copies it
 * into the list behind calls(). That list and failing_type() are shared by all tests here and
 * cleared by the fixture's constructor, so a test sets a failing type after building its fixture
 * and uses one fixture at a time.
 */
#include "ert/sequence/cable_combination.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/sequence_test_survey.h"

namespace cable_combination_test {

namespace {

using seqtest::Spot;

// What the stub generators saw: the type and a copy of every slot column.
struct Call {
  std::string type;
  std::array<std::vector<int64_t>, 4> columns;
};

// The stubs are plain functions with no argument to carry test state, so the log lives in a
// function-local static.
std::vector<Call>& calls() {
  static std::vector<Call> seen;
  return seen;
}
std::string& failing_type() {
  static std::string type;
  return type;
}

// Copies the slots, since the matrix belongs to the stage, and logs the call before returning, so
// that a type made to fail still shows up in types_called. The matrix may have at most four
// columns.
bool record(const char* type, const Int64Matrix& slots) noexcept {
  Call call;
  call.type = type;
  for (uint64_t c = 0; c < slots.cols; ++c) {
    for (uint64_t r = 0; r < slots.rows; ++r) call.columns[c].push_back(slots.at(r, c));
  }
  calls().push_back(call);
  return failing_type() != type;
}

#define STUB(name, label)                                                                             \
  bool name(const Int64Matrix& s, const SequenceParameters&, ElectrodeTable&, QuadrupoleTable&) \
      noexcept {                                                                                      \
    return record(label, s);                                                                          \
  }
STUB(stub_pp, "PP")
STUB(stub_pd, "PD")
STUB(stub_dd, "DD")
STUB(stub_wn, "Wn")
STUB(stub_ws, "Ws")
STUB(stub_gr, "Gr")
#undef STUB

CableGenerators stubs() {
  CableGenerators g;
  g.pp = stub_pp;
  g.pd = stub_pd;
  g.dd = stub_dd;
  g.wn = stub_wn;
  g.ws = stub_ws;
  g.gr = stub_gr;
  return g;
}

struct StageFixture {
  ElectrodeTable cables;
  SequenceParameters params;
  QuadrupoleTable table;

  // spots sorted by cable and id; tx, rx: the cables marked in each list.
  StageFixture(const std::vector<Spot>& spots, std::vector<uint8_t> tx, std::vector<uint8_t> rx) {
    seqtest::fill_survey(cables, spots);
    calls().clear();
    failing_type().clear();
    for (uint8_t f : tx) EXPECT_TRUE(params.ModeCable_TXs.push_back(f));
    for (uint8_t f : rx) EXPECT_TRUE(params.ModeCable_RXs.push_back(f));
    // Pairings and types start enabled, and a test turns off what it is about. EqDD is on too,
    // although the set of generators has no member for it.
    params.ModeCable_TX_CC = params.ModeCable_TX_XC = params.ModeCable_RX_CC = params.ModeCable_RX_XC = true;
    params.ArrayType_PP = params.ArrayType_PD = params.ArrayType_DD = params.ArrayType_EqDD = true;
    params.ArrayType_Wn = params.ArrayType_Ws = params.ArrayType_Gr = true;
  }

  // Leaves a single generator, so the number of calls equals the number of cable combinations that
  // reach it.
  void only_pole_pole() {
    params.ArrayType_PD = params.ArrayType_DD = params.ArrayType_EqDD = false;
    params.ArrayType_Wn = params.ArrayType_Ws = params.ArrayType_Gr = false;
  }

  bool run() {
    ProgressNode node;
    return run_cable_stage(node, params, cables, table, stubs());
  }

  std::vector<std::string> types_called() const {
    std::vector<std::string> types;
    for (const Call& c : calls()) types.push_back(c.type);
    return types;
  }

  // The cable of the first electrode found in a column.
  int64_t cable_of(const std::vector<int64_t>& column) const {
    // Negative entries are empty slots and are passed over; -1 means the column held no electrode.
    for (int64_t e : column) {
      if (e >= 0) return cables.cable_index.data[e];
    }
    return -1;
  }
};

// n electrodes 1 m apart along x from x0 on the given cable, ids rising with x.
std::vector<Spot> cable_along_x(double x0, int64_t cable, int64_t n) {
  std::vector<Spot> spots;
  for (int64_t k = 0; k < n; ++k) spots.push_back({x0 + static_cast<double>(k), 0, cable, k});
  return spots;
}

// The order matters: electrodes are numbered by position, so those of b follow on from a, as 4 to
// 7 after a cable of four.
std::vector<Spot> joined(std::vector<Spot> a, const std::vector<Spot>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kAllCableTypes = {"PP", "PD", "DD", "Wn", "Ws", "Gr"};

TEST(CableStageTest, OneCableInBothListsRunsEveryCableTypeOnceOnForwardColumns) {
  StageFixture f(cable_along_x(0, 0, 4), {1}, {1});
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.types_called(), kAllCableTypes);
  const std::vector<int64_t> forward = {0, 1, 2, 3};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(calls().front().columns[c], forward);
}

TEST(CableStageTest, PairingRulesChooseTheArrayTypes) {
  struct Case {
    const char* name;
    bool tx_cc, rx_cc;
    bool only_eqdd;
    std::vector<std::string> expected;
  };
  // Both lists mark the same cable. Without ModeCable_TX_CC, A and B may not share it, which rules
  // out the types with a current pair; without ModeCable_RX_CC, M and N may not, which leaves
  // pole-pole.
  const std::vector<Case> cases = {
      {"current pair on one cable refused", false, true, false, {"PP", "PD"}},
      {"potential pair on one cable refused", true, false, false, {"PP"}},
      {"only equatorial chosen: nothing generated", true, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture f(cable_along_x(0, 0, 4), {1}, {1});
    f.params.ModeCable_TX_CC = c.tx_cc;
    f.params.ModeCable_RX_CC = c.rx_cc;
    if (c.only_eqdd) {
      f.params.ArrayType_PP = f.params.ArrayType_PD = f.params.ArrayType_DD = false;
      f.params.ArrayType_Wn = f.params.ArrayType_Ws = f.params.ArrayType_Gr = false;
    }
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.types_called(), c.expected);
  }
}

TEST(CableStageTest, CablesEndToEndStartAtTheJoint) {
  // Cable 0 at x = 0 .. 3 transmits, cable 1 at x = 5 .. 8 receives.
  StageFixture f(joined(cable_along_x(0, 0, 4), cable_along_x(5, 1, 4)), {1, 0}, {0, 1});
  ASSERT_TRUE(f.run());
  ASSERT_EQ(f.types_called(), kAllCableTypes);
  const Call& call = calls().front();
  ASSERT_GE(call.columns[0].size(), 4u);
  // The ends that face each other are x = 3 and x = 5, so the transmitter runs backward from index
  // 3 and the receiver forward from index 4.
  EXPECT_EQ(std::vector<int64_t>(call.columns[0].begin(), call.columns[0].begin() + 4),
            (std::vector<int64_t>{3, 2, 1, 0}));
  EXPECT_EQ(call.columns[1], call.columns[0]);
  EXPECT_EQ(std::vector<int64_t>(call.columns[2].begin(), call.columns[2].begin() + 4),
            (std::vector<int64_t>{4, 5, 6, 7}));
  EXPECT_EQ(call.columns[3], call.columns[2]);
  for (int c = 0; c < 4; ++c) {
    for (size_t r = 4; r < call.columns[c].size(); ++r) EXPECT_EQ(call.columns[c][r], kEmptySlot);
  }
}

TEST(CableStageTest, CombinationsRunWithTheACableSlowest) {
  StageFixture f(joined(cable_along_x(0, 0, 3), cable_along_x(10, 1, 3)), {1, 1}, {1, 1});
  f.only_pole_pole();
  ASSERT_TRUE(f.run());
  ASSERT_EQ(calls().size(), 16u);
  for (size_t k = 0; k < calls().size(); ++k) {
    for (int c = 0; c < 4; ++c) {
      // The call number in binary names the cables of A, B, M, N from the high bit down: k = 5 is
      // 0101, so A and M are on cable 0, B and N on cable 1. Two choices for four members give the
      // 16 calls.
      const int64_t expected_cable = static_cast<int64_t>((k >> (3 - c)) & 1);
      EXPECT_EQ(f.cable_of(calls()[k].columns[c]), expected_cable) << "call " << k << " column " << c;
    }
  }
}

TEST(CableStageTest, SkippedElectrodesLeaveEmptySlotsAndNeverShiftOthers) {
  struct Case {
    const char* name;
    std::vector<uint64_t> skipped;  // indices in the cable copy
    // With nothing skipped the column would read 8, 7, 6, 5, 4. Skipping 7 and 8 empties the first
    // two rows, while 6 stays in the third.
    std::vector<int64_t> a_column;  // first rows of the A column
  };
  // Cable 0 receives at x = 10 .. 13; cable 1 transmits at x = 0 .. 4
  // (copy indices 4 .. 8) and runs backward from x = 4.
  const std::vector<Case> cases = {
      {"lower id skipped on a backward cable", {4}, {8, 7, 6, 5, kEmptySlot}},
      {"higher ids skipped on a backward cable", {7, 8}, {kEmptySlot, kEmptySlot, 6, 5, 4}},
      {"middle electrode remote", {6}, {8, 7, kEmptySlot, 5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageFixture f(joined(cable_along_x(10, 0, 4), cable_along_x(0, 1, 5)), {0, 1}, {1, 0});
    for (uint64_t i : c.skipped) {
      // The case name picks the flag, so a case must have the word remote in its name to test
      // remote electrodes.
      if (std::string(c.name).find("remote") != std::string::npos) {
        f.cables.remote.data[i] = 1;
      } else {
        f.cables.skip.data[i] = 1;
      }
    }
    f.only_pole_pole();
    ASSERT_TRUE(f.run());
    ASSERT_EQ(calls().size(), 1u);
    const std::vector<int64_t>& a = calls().front().columns[0];
    ASSERT_GE(a.size(), c.a_column.size());
    EXPECT_EQ(std::vector<int64_t>(a.begin(), a.begin() + static_cast<int64_t>(c.a_column.size())), c.a_column);
    for (size_t r = c.a_column.size(); r < a.size(); ++r) EXPECT_EQ(a[r], kEmptySlot);
    // The receiving cable still starts at x = 10, facing the transmitter.
    EXPECT_EQ(calls().front().columns[2][0], 0);
  }
}

TEST(CableStageTest, ForwardColumnKeepsAnEmptySlotForASkippedEnd) {
  StageFixture f(cable_along_x(0, 0, 4), {1}, {1});
  f.cables.skip.data[3] = 1;
  f.only_pole_pole();
  ASSERT_TRUE(f.run());
  ASSERT_EQ(calls().size(), 1u);
  // Compared whole: the column keeps four rows even though the last electrode is skipped.
  EXPECT_EQ(calls().front().columns[0], (std::vector<int64_t>{0, 1, 2, kEmptySlot}));
}

TEST(CableStageTest, CableWithoutUsableElectrodesProducesNothing) {
  StageFixture f(joined(cable_along_x(0, 0, 2), cable_along_x(5, 1, 2)), {1, 0}, {0, 1});
  // Indices 2 and 3 are all of cable 1, one skipped and one remote; either flag makes an electrode
  // unusable. The stage still succeeds.
  f.cables.skip.data[2] = 1;
  f.cables.remote.data[3] = 1;
  ASSERT_TRUE(f.run());
  EXPECT_TRUE(calls().empty());
}

TEST(CableStageTest, FailedGeneratorWarnsAndTheStageGoesOn) {
  StageFixture f(cable_along_x(0, 0, 4), {1}, {1});
  failing_type() = "DD";
  ErrorCapture capture;
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.types_called(), kAllCableTypes);
  EXPECT_NE(capture.text().find("Warning: Error Generating Cab-DD sequence"), std::string::npos);
}

TEST(CableStageTest, SlotMatrixMemoryShortageAbortsTheNode) {
  StageFixture f(cable_along_x(0, 0, 4), {1}, {1});
  ErrorCapture capture;
  // run() hides its node, so the stage is called directly here. The failure is armed right before
  // the call and lifted right after it, which keeps the checks below from meeting a failing
  // allocation.
  ProgressNode node;
  alloc_fail_next(1);
  const bool ok = run_cable_stage(node, f.params, f.cables, f.table, stubs());
  alloc_fail_next(0);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(progress_is_aborted(node));
  EXPECT_NE(capture.text().find("Error: Memory"), std::string::npos);
  EXPECT_TRUE(calls().empty());
}

}  // namespace

}  // namespace cable_combination_test
