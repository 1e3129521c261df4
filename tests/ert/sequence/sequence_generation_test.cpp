/*
 * Runs generate_sequence on small surveys and compares the quadrupoles, ids, printed lines and
 * tables it leaves with fixed expectations. SequenceRun holds the tables, parameters and node of a
 * run; tests fill the electrodes, then the parameters, then call it. The cases cover the re-sort
 * and validation, direction and cable rows, filters, duplicate removal, remote electrodes for
 * poles at infinity, and the final ids. Some of these stages are also called directly, and two
 * sweeps fail one allocation after another to see that the tables keep valid indices.
 */
#include "ert/sequence/sequence_generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "ert/model/forward_work.h"
#include "ert/model/geometric_factor.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/sequence_test_survey.h"

namespace sequence_generation_test {

namespace {

using seqtest::Quad;
using seqtest::Spot;

// Owns everything one run reads or changes. The parameters need an explicit destroy call, which
// the destructor makes, so tests can return early from a failed assertion.
struct SequenceRun {
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SolverWorkRecord work;
  SequenceParameters params;
  ProgressNode node;

  ~SequenceRun() { destroy_sequence_parameters(params); }

  // Uses the member node, so a test can abort it beforehand or inspect it afterwards.
  bool generate() { return generate_sequence(node, params, electrodes, quadrupoles, work); }
  // Runs with a fresh node and returns what was printed.
  std::string generate_printing(bool expected_result = true) {
    ErrorCapture capture;
    // A new node for each call lets a test run the generator twice on the same tables.
    ProgressNode fresh;
    EXPECT_EQ(generate_sequence(fresh, params, electrodes, quadrupoles, work), expected_result);
    return capture.text();
  }
  std::vector<Quad> quads() const { return seqtest::quads_of(quadrupoles); }
};

// The positions of every quadrupole's electrodes (x, y; -1 stays as NaN).
std::vector<std::vector<double>> quad_places(const SequenceRun& r) {
  // A re-sort changes row numbers but not coordinates, so comparing places shows whether a
  // quadrupole still sits on the same electrodes.
  std::vector<std::vector<double>> out;
  for (const Quad& q : r.quads()) {
    std::vector<double> p;
    for (int64_t e : q) {
      // NaN compares unequal even to itself, so callers have to skip these entries before
      // comparing.
      p.push_back(e == -1 ? NAN : r.electrodes.x.data[e]);
      p.push_back(e == -1 ? NAN : r.electrodes.y.data[e]);
    }
    out.push_back(p);
  }
  return out;
}

std::string gsn_line(const std::string& printed) {
  // Cuts from "GSN: " up to the line end, which is left out: "GSN: 5 5\r\n" gives "GSN: 5 5".
  // Warnings printed before or after it do not matter, and a missing line gives an empty string.
  const size_t at = printed.find("GSN: ");
  return at == std::string::npos ? "" : printed.substr(at, printed.find("\r\n", at) - at);
}

// Three cables given out of order, with a repeated id on cable 1.
void fill_shuffled(SequenceRun& r) {
  // Each spot is x, y, cable and id. Sorted by cable and id, the x values become 1, 0, 12, 10, 11,
  // 20; the two electrodes with id 5 on cable 1 keep their table order, 10 before 11.
  seqtest::fill_survey(r.electrodes, {{10, 0, 1, 5}, {0, 0, 0, 3}, {20, 0, 2, 0}, {1, 0, 0, 1}, {11, 0, 1, 5},
                                      {12, 0, 1, 2}});
  seqtest::add_rows(r.quadrupoles, {{1, {0, 1, 2, 3}}, {2, {4, -1, 5, -1}}});
}

TEST(GenerateSequence, ValidationRefusesWithTheFirstFailingRule) {
  struct Case {
    const char* what;
    std::function<void(SequenceParameters&)> change;
    std::string printed;
  };
  // Entries that break two rules at once fix the order of the checks: TX list before RX list,
  // increment before A, and A before N.
  const std::vector<Case> cases = {
      {"TX list short", [](SequenceParameters& p) { p.ModeCable_TXs.keep_first(2); },
       "ERR: Error: Bad input struct. Wrong TX cable number: Expected 3 Found 2\r\n"},
      {"both lists wrong",
       [](SequenceParameters& p) {
         ASSERT_TRUE(p.ModeCable_TXs.push_back(0));
         p.ModeCable_RXs.release();
       },
       "ERR: Error: Bad input struct. Wrong TX cable number: Expected 3 Found 4\r\n"},
      {"RX list long", [](SequenceParameters& p) { ASSERT_TRUE(p.ModeCable_RXs.push_back(1)); },
       "ERR: Error: Bad input struct. Wrong RX cable number: Expected 3 Found 4\r\n"},
      {"increment before A",
       [](SequenceParameters& p) {
         p.ArrayPar_TXIncr = 0;
         p.ArrayPar_A.release();
       },
       "ERR: Error: Bad input struct. TX increment must be positive\r\n"},
      {"A before N",
       [](SequenceParameters& p) {
         p.ArrayPar_A.release();
         p.ArrayPar_N.release();
       },
       "ERR: Error: Bad input struct. Missing A\r\n"},
      {"A holds 0", [](SequenceParameters& p) { ASSERT_TRUE(p.ArrayPar_A.push_back(0)); },
       "ERR: Error: Bad input struct. A must be positive\r\n"},
      {"N missing", [](SequenceParameters& p) { p.ArrayPar_N.release(); },
       "ERR: Error: Bad input struct. Missing N\r\n"},
  };
  for (const Case& c : cases) {
    SequenceRun r;
    fill_shuffled(r);
    seqtest::set_basic(r.params, {1}, {1}, 3);
    r.params.ArrayType_PP = true;
    c.change(r.params);
    // Taken before the run, because the run re-sorts the electrodes and rewrites the quadrupoles'
    // row numbers even when validation then refuses.
    const auto places = quad_places(r);
    ErrorCapture capture;
    EXPECT_FALSE(r.generate()) << c.what;
    EXPECT_EQ(capture.text(), c.printed) << c.what;
    EXPECT_TRUE(progress_is_aborted(r.node)) << c.what;
    // The re-sort stays: cables in order, ids from 0 on each, quadrupoles
    // still on the same electrodes.
    const std::vector<int64_t> cables(r.electrodes.cable_index.data, r.electrodes.cable_index.data + 6);
    // Repeated and missing ids are closed up per cable: 2, 5, 5 on cable 1 become 0, 1, 2.
    const std::vector<int64_t> ids(r.electrodes.electrode_id.data, r.electrodes.electrode_id.data + 6);
    const std::vector<double> xs(r.electrodes.x.data, r.electrodes.x.data + 6);
    EXPECT_EQ(cables, (std::vector<int64_t>{0, 0, 1, 1, 1, 2})) << c.what;
    EXPECT_EQ(ids, (std::vector<int64_t>{0, 1, 0, 1, 2, 0})) << c.what;
    EXPECT_EQ(xs, (std::vector<double>{1, 0, 12, 10, 11, 20})) << c.what;
    EXPECT_EQ(quad_places(r).size(), 2u);
    for (size_t i = 0; i < places.size(); ++i) {
      for (size_t k = 0; k < places[i].size(); ++k) {
        if (!std::isnan(places[i][k])) {
          // The first quadrupole {0, 1, 2, 3} stood on x = 10, 0, 20, 1, so after the sort it has
          // to read {3, 1, 5, 0}.
          EXPECT_EQ(quad_places(r)[i][k], places[i][k]) << c.what;
        }
      }
    }
  }
}

TEST(GenerateSequence, CableListsMayBeEmptyWithoutCables) {
  SequenceRun none;  // no cable names at all
  seqtest::set_basic(none.params, {1}, {1}, 0);
  none.params.ArrayType_DD = true;
  // The list lengths are compared with the number of cables, so empty lists match here and the run
  // succeeds with nothing to generate.
  EXPECT_EQ(none.generate_printing(), "GSN: 0 0\r\n");
}

TEST(GenerateSequence, AbortedNodeChangesNothing) {
  SequenceRun r;
  fill_shuffled(r);
  seqtest::set_basic(r.params, {1}, {1}, 3);
  abort_progress(r.node);
  ErrorCapture capture;
  EXPECT_FALSE(r.generate());
  EXPECT_EQ(capture.text(), "");
  // A re-sort would have put the electrode at x = 1 first.
  EXPECT_EQ(r.electrodes.x.data[0], 10.0);  // not even re-sorted
}

TEST(GenerateSequence, DipoleDipoleLineGetsIdsInRowOrderAndTheGsnLine) {
  SequenceRun r;
  seqtest::fill_line(r.electrodes, 6);
  seqtest::set_basic(r.params, {1}, {1, 2});
  r.params.ArrayType_DD = true;
  // Filled beforehand so that the count of 0 below shows that the run discards calculated values
  // of the old sequence.
  ASSERT_TRUE(r.work.group_calc_v.resize(2));
  // The first number counts the rows this run generated, the second all rows now in the table.
  EXPECT_EQ(r.generate_printing(), "GSN: 5 5\r\n");
  // With a = 1 a row starting at i is {i, i + 1, i + 1 + n, i + 2 + n}. Six electrodes leave room
  // for three rows with n = 1 and two with n = 2, and the start electrode varies slowest.
  EXPECT_EQ(r.quads(), (std::vector<Quad>{{0, 1, 2, 3}, {0, 1, 3, 4}, {1, 2, 3, 4}, {1, 2, 4, 5}, {2, 3, 4, 5}}));
  EXPECT_EQ(seqtest::ids_of(r.quadrupoles), (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r.work.group_calc_v.count, 0u);
  EXPECT_EQ(r.electrodes.count, 6u);  // no pole at infinity, no remote electrode
}

TEST(GenerateSequence, NoDirectionOrNoArrayTypeStillSucceedsWithAnEmptySequence) {
  for (bool directions : {false, true}) {
    SequenceRun r;
    seqtest::fill_line(r.electrodes, 6);
    seqtest::add_rows(r.quadrupoles, {{1, {0, 1, 2, 3}}, {2, {1, 2, 3, 4}}});
    seqtest::set_basic(r.params, {1}, {1});
    // Exactly one of the two is on in each pass: an array type without a direction, or a direction
    // without an array type.
    r.params.ModeDir_Hor = directions;
    r.params.ArrayType_DD = !directions;
    // No new rows, and the two older ones stay.
    EXPECT_EQ(r.generate_printing(), "GSN: 0 2\r\n");
    EXPECT_EQ(r.quadrupoles.count, 2u);
  }
}

TEST(GenerateSequence, ArrayTypesFollowEachOtherInTheirOrder) {
  SequenceRun r;
  seqtest::fill_line(r.electrodes, 5);
  seqtest::set_basic(r.params, {1}, {1});
  r.params.ArrayType_Wn = r.params.ArrayType_DD = r.params.ArrayType_Gr = true;
  // Gr with n = 1 repeats the Wenner rows, which the duplicate pass drops.
  EXPECT_EQ(r.generate_printing(), "GSN: 4 4\r\n");
  // Two dipole-dipole rows come first, then the two Wenner rows with the current on the outer
  // electrodes, whatever the order in which the flags were set.
  EXPECT_EQ(r.quads(), (std::vector<Quad>{{0, 1, 2, 3}, {1, 2, 3, 4}, {0, 3, 1, 2}, {1, 4, 2, 3}}));
}

TEST(GenerateSequence, NewRowsTakeTheSmallestFreeIdsAndRepeatsOfOlderRowsGo) {
  SequenceRun r;
  seqtest::fill_line(r.electrodes, 6);
  // The ids 3, 1 and 6 leave 2, 4 and 5 as the smallest free ones. {5, 4, 3, 2} uses the same
  // electrodes as {2, 3, 4, 5} with the pairs exchanged, which does not count as a repeat.
  seqtest::add_rows(r.quadrupoles, {{3, {0, 1, 2, 3}}, {1, {5, 4, 3, 2}}, {6, {1, 2, 3, 4}}});
  seqtest::set_basic(r.params, {1}, {1, 2});
  r.params.ArrayType_DD = true;
  // Five rows were generated, and the count includes the two that repeat older rows; those two are
  // then dropped, so the table grows from three to six.
  EXPECT_EQ(r.generate_printing(), "GSN: 5 6\r\n");
  EXPECT_EQ(r.quads(), (std::vector<Quad>{{0, 1, 2, 3}, {5, 4, 3, 2}, {1, 2, 3, 4}, {0, 1, 3, 4}, {1, 2, 4, 5},
                                          {2, 3, 4, 5}}));
  EXPECT_EQ(seqtest::ids_of(r.quadrupoles), (std::vector<int64_t>{3, 1, 6, 2, 4, 5}));
}

TEST(GenerateSequence, ReciprocalModesAppendOrReplace) {
  struct Case {
    // 0 keeps the rows as generated, 1 appends their reciprocals after all of them, and 2 puts the
    // reciprocals in their place. A reciprocal exchanges the pairs: {0, 1, 2, 3} becomes {2, 3, 0,
    // 1}.
    uint64_t mode;
    std::vector<Quad> quads;
  };
  const Case cases[] = {
      {0, {{0, 1, 2, 3}, {1, 2, 3, 4}}},
      {1, {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 0, 1}, {3, 4, 1, 2}}},
      {2, {{2, 3, 0, 1}, {3, 4, 1, 2}}},
  };
  for (const Case& c : cases) {
    SequenceRun r;
    seqtest::fill_line(r.electrodes, 5);
    seqtest::set_basic(r.params, {1}, {1});
    r.params.ArrayType_DD = true;
    r.params.CreateReciprocals = c.mode;
    r.generate_printing();
    EXPECT_EQ(r.quads(), c.quads) << c.mode;
  }
  // Two electrodes cannot hold a dipole-dipole row, so the reciprocal step meets an empty sequence
  // and must still succeed.
  SequenceRun empty;
  seqtest::fill_line(empty.electrodes, 2);
  seqtest::set_basic(empty.params, {1}, {1});
  empty.params.ArrayType_DD = true;
  empty.params.CreateReciprocals = 1;
  EXPECT_EQ(empty.generate_printing(), "GSN: 0 0\r\n");
}

TEST(GenerateSequence, TransmitAndReceiveFlagsFilterTheNewRows) {
  SequenceRun r;
  seqtest::fill_line(r.electrodes, 6);
  r.electrodes.tx.data[1] = 0;  // electrode 1 may not carry current
  seqtest::set_basic(r.params, {1}, {1, 2});
  r.params.ArrayType_DD = true;
  r.generate_printing();
  // Four of the five rows have electrode 1 as A or B and go; only {2, 3, 4, 5} transmits without
  // it.
  EXPECT_EQ(r.quads(), (std::vector<Quad>{{2, 3, 4, 5}}));
  EXPECT_FALSE(SequenceParameters{}.swap_tx_rx);
  EXPECT_EQ(SequenceParameters{}.channel_count, 0u);

  SequenceRun swapped;
  seqtest::fill_line(swapped.electrodes, 6);
  swapped.electrodes.tx.data[1] = 0;
  seqtest::set_basic(swapped.params, {1}, {1, 2});
  swapped.params.ArrayType_DD = true;
  // With swapping on, a row whose current pair may not transmit is turned round instead of
  // dropped: {0, 1, 2, 3} becomes {2, 3, 0, 1}. The row that was already allowed stays as it is.
  swapped.params.swap_tx_rx = true;
  swapped.generate_printing();
  EXPECT_EQ(swapped.quads(), (std::vector<Quad>{{2, 3, 0, 1}, {3, 4, 0, 1}, {3, 4, 1, 2}, {4, 5, 1, 2}, {2, 3, 4, 5}}));
}

TEST(GenerateSequence, GeometricFactorLimitsAndPassiveElectrodes) {
  struct Case {
    // A negative limit is switched off, while 0 is a real limit: a maximum of 0 removes every row.
    double kmin, kmax;
    uint64_t kept;
  };
  // DD on 6 electrodes 1 m apart: K = 6 pi (n = 1, three rows), 24 pi (n = 2, two rows).
  const Case cases[] = {{-1, -1, 5}, {-1, 0, 0}, {-1, 30, 3}, {30, -1, 2}, {19, 75.5, 2}, {0, 1e9, 5}};
  // In numbers, 6 pi is 18.85 and 24 pi is 75.40. A minimum of 19 therefore cuts the n = 1 rows,
  // and a maximum of 75.5 just keeps the n = 2 rows.
  for (const Case& c : cases) {
    SequenceRun r;
    seqtest::fill_line(r.electrodes, 6);
    seqtest::set_basic(r.params, {1}, {1, 2});
    r.params.ArrayType_DD = true;
    r.params.Filter_Kmin = c.kmin;
    r.params.Filter_Kmax = c.kmax;
    r.generate_printing();
    EXPECT_EQ(r.quadrupoles.count, c.kept) << c.kmin << " " << c.kmax;
  }

  SequenceRun rolled;
  seqtest::fill_line(rolled.electrodes, 6);
  rolled.electrodes.roll.fill(1);
  // A row needs at least one electrode that is not rolled. The electrodes created for infinity
  // have roll 0 but do not count here, so a pole-pole row such as {1, 6, 2, 7} is dropped.
  rolled.electrodes.roll.data[0] = 0;  // one ordinary electrode among rolled ones
  seqtest::set_basic(rolled.params, {1}, {1, 2});
  rolled.params.ArrayType_PP = rolled.params.ArrayType_DD = true;
  rolled.generate_printing();
  // Pole-pole rows that start at electrode 0 keep it; every other row is all
  // rolled or at infinity.
  std::vector<Quad> expected = {{0, 6, 1, 7}, {0, 6, 2, 7}, {0, 1, 2, 3}, {0, 1, 3, 4}};
  EXPECT_EQ(rolled.quads(), expected);
}

TEST(GenerateSequence, PolesAtInfinityGetElectrodesOnTheRemoteCable) {
  SequenceRun r;
  seqtest::fill_line(r.electrodes, 4);
  seqtest::set_basic(r.params, {1}, {0});
  r.params.ArrayType_Gr = true;  // n = 0: A and B at infinity
  ASSERT_TRUE(std::isnan(r.electrodes.pole(kPoleA, 0)));
  EXPECT_EQ(r.generate_printing(), "GSN: 3 3\r\n");
  // The new electrodes follow the four ordinary ones, A in row 4 and B in row 5, and all three
  // rows share them.
  EXPECT_EQ(r.quads(), (std::vector<Quad>{{4, 5, 0, 1}, {4, 5, 1, 2}, {4, 5, 2, 3}}));
  ASSERT_EQ(r.electrodes.count, 6u);
  ASSERT_EQ(r.electrodes.cable_names.count, 2u);
  EXPECT_EQ(r.electrodes.cable_names.data[1].view(), u"Rem_1");
  for (uint64_t e : {4u, 5u}) {
    const PoleRole role = e == 4 ? kPoleA : kPoleB;
    // NaN equals nothing, so this comparison also shows that the run has given the pole a
    // position.
    EXPECT_EQ(r.electrodes.x.data[e], r.electrodes.pole(role, 0));
    EXPECT_EQ(r.electrodes.y.data[e], r.electrodes.pole(role, 1));
    EXPECT_EQ(r.electrodes.terrain_elevation.data[e], r.electrodes.z.data[e]);
    EXPECT_EQ(r.electrodes.cable_index.data[e], 1);
    EXPECT_EQ(r.electrodes.electrode_id.data[e], static_cast<int64_t>(e - 4));
    // With flags of 0 or 1, a sum of 3 means that all are set, and a sum of 0 in the next check
    // that none is.
    EXPECT_EQ(r.electrodes.remote.data[e] + r.electrodes.tx.data[e] + r.electrodes.rx.data[e], 3);
    EXPECT_EQ(r.electrodes.skip.data[e] + r.electrodes.roll.data[e] + r.electrodes.borehole.data[e], 0);
  }
}

TEST(GenerateSequence, RemoteCableNameSkipsCablesWithOrdinaryElectrodes) {
  struct Case {
    std::u16string existing;
    bool existing_remote;
    std::u16string used;
    uint64_t names;
  };
  const Case cases[] = {
      {u"rem_1", false, u"Rem_2", 3},   // same name in lower case, but an ordinary electrode on it
      {u"REM_1", true, u"REM_1", 2},    // all its electrodes remote: it is the remote cable
      {u"Rem_2", false, u"Rem_1", 3},
  };
  for (const Case& c : cases) {
    ElectrodeTable e;
    // The third electrode is the only one on cable 1, so its remote flag alone decides whether
    // that cable counts as a remote one.
    seqtest::fill_survey(e, {{0, 0, 0, 0}, {1, 0, 0, 1}, {5, 5, 1, 0}});
    e.cable_names.data[1] = wstring_from_utf16(c.existing);
    e.remote.data[2] = c.existing_remote ? 1 : 0;
    QuadrupoleTable q;
    // B and N are at infinity while A and M are real electrodes, so two remote electrodes are
    // needed.
    seqtest::add_rows(q, {{1, {0, -1, 1, -1}}});
    ASSERT_TRUE(attach_remote_poles(e, q));
    EXPECT_EQ(e.cable_names.count, c.names);
    // B is the first role that needs a remote electrode, N the second.
    const int64_t b = q.electrodes.at(0, 1);
    const int64_t n = q.electrodes.at(0, 3);
    EXPECT_EQ(e.cable_names.data[e.cable_index.data[b]].view(), c.used);
    EXPECT_EQ(e.cable_index.data[b], e.cable_index.data[n]);
    EXPECT_EQ(b, c.existing_remote ? 2 : 3);  // an existing remote electrode is reused
    // Rows 0 to 2 are taken. If row 2 is reused for B, N is added as row 3; otherwise B and N
    // become rows 3 and 4. Either way B's electrode has id 0 on the remote cable and N's gets id
    // 1.
    EXPECT_EQ(n, c.existing_remote ? 3 : 4);
    EXPECT_EQ(e.electrode_id.data[n], c.existing_remote ? 1 : 1);
  }
}

TEST(GenerateSequence, FailedRemoteElectrodeLeavesEveryPoleAtInfinity) {
  // Lets the first allocation fail, then the second, and so on, until a pass gets through without
  // meeting the failure.
  for (int nth = 1;; ++nth) {
    ElectrodeTable e;
    seqtest::fill_line(e, 4);
    QuadrupoleTable q;
    seqtest::add_rows(q, {{1, {-1, -1, 0, 1}}, {2, {0, -1, 2, -1}}});
    const std::vector<Quad> before = seqtest::quads_of(q);
    ErrorCapture capture;
    alloc_fail_nth(nth);
    const bool ok = attach_remote_poles(e, q);
    // Switched off before the checks, so that a later allocation does not fail in their place.
    alloc_fail_nth(0);
    if (ok) {
      // A, B and N are at infinity somewhere, but M never is, so three electrodes join the four.
      // Both rows use the same one for B.
      EXPECT_EQ(e.count, 7u);
      EXPECT_EQ(seqtest::quads_of(q), (std::vector<Quad>{{4, 5, 0, 1}, {0, 5, 2, 6}}));
      break;
    }
    // A failure may not leave some poles replaced and others not.
    EXPECT_EQ(seqtest::quads_of(q), before) << nth;
    EXPECT_NE(capture.text().find("ERR: Error: Memory"), std::string::npos) << nth;
    // Stops the loop if the call never succeeds.
    ASSERT_LT(nth, 200);
  }
}

TEST(GenerateSequence, RunningTwiceAddsNothingNew) {
  SequenceRun r;
  seqtest::fill_line(r.electrodes, 12);
  seqtest::set_basic(r.params, {1, 2}, {0, 1, 2});
  r.params.ArrayType_PP = r.params.ArrayType_PD = r.params.ArrayType_DD = r.params.ArrayType_Wn = true;
  r.params.ArrayType_Ws = r.params.ArrayType_Gr = true;
  r.params.CreateReciprocals = 1;
  const std::string first = gsn_line(r.generate_printing());
  const uint64_t total = r.quadrupoles.count;
  const std::vector<Quad> quads = r.quads();
  const std::vector<int64_t> ids = seqtest::ids_of(r.quadrupoles);
  const uint64_t electrodes = r.electrodes.count;
  EXPECT_EQ(first, "GSN: " + std::to_string(total) + " " + std::to_string(total));
  // Twelve on the line and four new ones, since the pole rows and their reciprocals put every role
  // at infinity somewhere.
  EXPECT_EQ(electrodes, 16u);  // one remote electrode per role

  // The second run's cable list covers the remote cable the first one added.
  ASSERT_TRUE(r.params.ModeCable_TXs.push_back(0));
  ASSERT_TRUE(r.params.ModeCable_RXs.push_back(0));
  const std::string second = gsn_line(r.generate_printing());
  // All rows are generated and counted again, but each repeats an older row and is dropped, so the
  // numbers come out the same.
  EXPECT_EQ(second, first);
  EXPECT_EQ(r.quads(), quads);
  EXPECT_EQ(seqtest::ids_of(r.quadrupoles), ids);
  EXPECT_EQ(r.electrodes.count, electrodes);
}

TEST(GenerateSequence, TemporaryIdBlockLiesInTheFirstGapLargeEnough) {
  struct Case {
    std::vector<int64_t> ids;
    uint64_t w;
    // A gap has to be wider than the block. Between 3 and 10 lie the six ids 4 to 9: a block of 5
    // starts at 4, but one of 6 goes behind the largest id, at 11. The order of the rows and
    // repeated ids make no difference.
    uint64_t first;
  };
  const Case cases[] = {
      {{}, 4, 0},
      {{1, 2, 3, 10}, 5, 4},
      {{1, 2, 3, 10}, 6, 11},
      {{10, 3, 3, 1, 2}, 5, 4},
      {{5, 9}, 0, 6},
      {{7}, 3, 8},  // free ids below the smallest are not used
  };
  for (const Case& c : cases) {
    QuadrupoleTable t;
    std::vector<std::pair<int64_t, Quad>> rows;
    for (int64_t id : c.ids) rows.push_back({id, {0, 1, 2, 3}});
    seqtest::add_rows(t, rows);
    // A start value that no case expects, so the 0 for the empty table must really have been
    // written.
    uint64_t first = 99;
    ASSERT_TRUE(temporary_id_start(t, c.w, first));
    EXPECT_EQ(first, c.first);
  }
}

TEST(GenerateSequence, NumberingFillsTheSmallestUnusedIdsInRowOrder) {
  QuadrupoleTable t;
  seqtest::add_rows(t, {{2, {0, 1, 2, 3}},
                        {20, {0, 1, 2, 3}},
                        {kUnwrittenQuadrupoleId, {0, 1, 2, 3}},
                        {4, {0, 1, 2, 3}},
                        {21, {0, 1, 2, 3}},
                        {22, {0, 1, 2, 3}},
                        {5, {0, 1, 2, 3}}});
  // The temporary ids are the three from 20 to 22, and the unwritten id counts as new too. With 2,
  // 4 and 5 in use, the four new rows take 1, 3, 6 and 7 as they come.
  ASSERT_TRUE(number_new_quadrupoles(t, 20, 3));
  EXPECT_EQ(seqtest::ids_of(t), (std::vector<int64_t>{2, 1, 3, 4, 6, 7, 5}));
}

// Every allocation of a run can fail: the run then reports it and fails, or
// a generator's pass is lost with a warning; the tables never hold an index
// outside the electrode table.
// Two cables end to end along x (ids rising with x, the first on the
// smaller x), current on the first, potential on the second.
void fill_joint(SequenceRun& r, bool skip_first_end = false) {
  std::vector<Spot> spots;
  // For example x = 7 is electrode 2 on cable 1. The joint lies between x = 4 and x = 5.
  for (int64_t i = 0; i < 10; ++i) spots.push_back({static_cast<double>(i), 0.0, i / 5, i % 5});
  seqtest::fill_survey(r.electrodes, spots);
  seqtest::set_basic(r.params, {1}, {1}, 2);
  // With the direction rows off, only cable rows are left to compare; a test that wants both turns
  // it on again.
  r.params.ModeDir_Hor = false;
  r.params.ModeCable_TXs.data[0] = 1;
  r.params.ModeCable_RXs.data[1] = 1;
  r.params.ModeCable_TX_CC = r.params.ModeCable_RX_CC = true;
  if (skip_first_end) r.electrodes.skip.data[0] = 1;
}

std::vector<std::vector<double>> xs_of(const SequenceRun& r) {
  std::vector<std::vector<double>> out;
  // Places hold x and y in turn, so the even entries are the x values of A, B, M and N.
  for (const auto& p : quad_places(r)) out.push_back({p[0], p[2], p[4], p[6]});
  return out;
}

TEST(GenerateSequence, CableModeLaysBothCablesOutFromTheJoint) {
  SequenceRun r;
  fill_joint(r);
  r.params.ArrayType_DD = true;
  r.params.ArrayType_EqDD = true;  // no cable form: adds nothing
  // Counted from the joint, the first cable reads 4, 3, 2, 1, 0 and the second 5, 6, 7, 8, 9. A
  // row with A at step i has B and M at i + 1 and N at i + 2, one step further for n = 1. A fourth
  // row would need an electrode at x = 10.
  EXPECT_EQ(gsn_line(r.generate_printing()), "GSN: 3 3");
  // A and B walk away from the joint on the first cable, M and N on the second.
  EXPECT_EQ(xs_of(r), (std::vector<std::vector<double>>{{4, 3, 6, 7}, {3, 2, 7, 8}, {2, 1, 8, 9}}));
  for (uint64_t i = 0; i < r.quadrupoles.count; ++i) {
    const Int64Matrix& e = r.quadrupoles.electrodes;
    // The stored factor must belong to the final electrode order, sign included.
    EXPECT_DOUBLE_EQ(r.quadrupoles.geometric_factors.data[i],
                     geometric_factor(r.electrodes, e.at(i, 0), e.at(i, 1), e.at(i, 2), e.at(i, 3)));
  }
  EXPECT_EQ(seqtest::ids_of(r.quadrupoles), (std::vector<int64_t>{1, 2, 3}));
}

TEST(GenerateSequence, CableModeRowsFollowTheDirectionRowsAndPassTheSameFilters) {
  SequenceRun r;
  fill_joint(r);
  r.params.ModeDir_Hor = true;
  r.params.ArrayType_DD = true;
  // The second joint row {3, 2, 7, 8} has 1/4 - 1/5 - 1/5 + 1/6 = 1/60, so K is 120 pi, about 377,
  // and it goes.
  r.params.Filter_Kmax = 100;  // keeps the line's rows (6 pi) and the first joint row (24 pi) only
  r.generate_printing();
  const std::vector<std::vector<double>> xs = xs_of(r);
  // The line's own dipole-dipoles come first (x rising), then the cable rows
  // that are not repeats of them.
  ASSERT_GE(xs.size(), 2u);
  EXPECT_EQ(xs.front(), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(xs.back(), (std::vector<double>{4, 3, 6, 7}));
  for (uint64_t i = 0; i < r.quadrupoles.count; ++i) EXPECT_LE(std::fabs(r.quadrupoles.geometric_factors.data[i]), 100);
}

TEST(GenerateSequence, SkippedElectrodeAtTheFarEndKeepsTheOthersInPlace) {
  SequenceRun r;
  fill_joint(r, true);
  // None of the three rows touches x = 0, so skipping it must not shift the pairing counted from
  // the joint.
  r.params.ArrayType_DD = true;
  r.generate_printing();
  // x = 0 is skipped: the row that needed it is gone, the others stay.
  EXPECT_EQ(xs_of(r), (std::vector<std::vector<double>>{{4, 3, 6, 7}, {3, 2, 7, 8}, {2, 1, 8, 9}}));
  SequenceRun again;
  fill_joint(again);
  // x = 1 is used only by {2, 1, 8, 9}. That row goes; the skipped electrode keeps its place, and
  // no row closes up over it.
  again.electrodes.skip.data[1] = 1;
  again.params.ArrayType_DD = true;
  again.generate_printing();
  EXPECT_EQ(xs_of(again), (std::vector<std::vector<double>>{{4, 3, 6, 7}, {3, 2, 7, 8}}));
}

TEST(GenerateSequence, PathRenumberingFollowsTheGroundNotTheIds) {
  // One cable along x whose ids swap the second and third electrodes.
  const std::vector<Spot> spots = {{0, 0, 0, 0}, {2, 0, 0, 1}, {1, 0, 0, 2}, {3, 0, 0, 3}, {4, 0, 0, 4}, {5, 0, 0, 5}};
  for (bool renumber : {false, true}) {
    SequenceRun r;
    seqtest::fill_survey(r.electrodes, spots);
    seqtest::set_basic(r.params, {1}, {1}, 1);
    r.params.ModeDir_Hor = false;
    // The same cable carries current and potential, so rows lie within it instead of spanning a
    // joint.
    r.params.ModeCable_TXs.data[0] = r.params.ModeCable_RXs.data[0] = 1;
    r.params.ModeCable_TX_CC = r.params.ModeCable_RX_CC = true;
    r.params.ModeCable_OptimElName = renumber;
    r.params.ArrayType_DD = true;
    // Six electrodes give three rows with n = 1 in either order; only the electrodes they name
    // differ.
    EXPECT_EQ(gsn_line(r.generate_printing()), "GSN: 3 3") << renumber;
    for (uint64_t i = 0; i < r.quadrupoles.count; ++i) {
      const Int64Matrix& e = r.quadrupoles.electrodes;
      EXPECT_DOUBLE_EQ(r.quadrupoles.geometric_factors.data[i],
                       geometric_factor(r.electrodes, e.at(i, 0), e.at(i, 1), e.at(i, 2), e.at(i, 3)));
    }
    const std::vector<std::vector<double>> xs = xs_of(r);
    if (renumber) {
      // Every row is four neighbours on the ground, in one direction.
      for (const auto& q : xs) {
        // The path may start at either end of the cable, so a step of 1 or -1 is accepted as long
        // as the whole row keeps it.
        const double step = q[1] - q[0];
        EXPECT_EQ(std::fabs(step), 1.0);
        EXPECT_EQ(q[2] - q[1], step);
        EXPECT_EQ(q[3] - q[2], step);
      }
    } else {
      EXPECT_EQ(xs.front(), (std::vector<double>{0, 2, 1, 3}));  // the ids' order
    }
    // The workspace keeps its order and ids.
    EXPECT_EQ(r.electrodes.x.data[1], 2.0);
    // The path order is used only for building rows: the electrode at x = 2 still has row 1 and id
    // 1.
    EXPECT_EQ(r.electrodes.electrode_id.data[1], 1);
  }
}

// Fails each allocation of a clean run in turn: the run then either
// succeeds (a generator may have lost its rows with a warning) or reports
// "Error: Memory" with the node aborted; no quadrupole ever names an
// electrode that is not in the table.
void sweep_memory_shortage(const std::function<void(SequenceRun&)>& prepare, const std::string& warning) {
  uint64_t allocations = 0;
  {
    SequenceRun clean;
    prepare(clean);
    ErrorCapture capture;
    // Read after the preparation, so that only allocations made by the run itself are counted and
    // later failed.
    const uint64_t before = alloc_count();
    ASSERT_TRUE(clean.generate());
    allocations = alloc_count() - before;
  }
  bool saw_warning = false, saw_failure = false;
  // Starts at 1, since 0 switches the failure off. Each pass prepares a new run, because the
  // previous one may have changed its tables.
  for (uint64_t nth = 1; nth <= allocations; ++nth) {
    SequenceRun r;
    prepare(r);
    ErrorCapture capture;
    alloc_fail_nth(static_cast<int>(nth));
    const bool ok = r.generate();
    // Off again before the captured text and the tables are read.
    alloc_fail_nth(0);
    const std::string printed = capture.text();
    for (const Quad& q : r.quads()) {
      for (int64_t e : q) {
        EXPECT_TRUE(e == -1 || static_cast<uint64_t>(e) < r.electrodes.count) << nth;
        // A run that succeeds has given every pole a remote electrode. One that failed on the way
        // may still hold -1.
        EXPECT_TRUE(!ok || e != -1) << nth;
      }
    }
    if (ok) {
      saw_warning = saw_warning || printed.find(warning) != std::string::npos;
    } else {
      saw_failure = true;
      EXPECT_NE(printed.find("ERR: Error: Memory"), std::string::npos) << nth << printed;
      EXPECT_TRUE(progress_is_aborted(r.node)) << nth;
    }
  }
  // Both outcomes must turn up at least once, or the sweep would not have reached the lost
  // generator pass or the failing run.
  EXPECT_TRUE(saw_warning);
  EXPECT_TRUE(saw_failure);
}

TEST(GenerateSequence, CableModeMemoryShortageIsReportedAndLeavesValidTables) {
  sweep_memory_shortage(
      [](SequenceRun& r) {
        fill_joint(r);
        r.params.ModeCable_OptimElName = true;
        r.params.ArrayType_PP = r.params.ArrayType_DD = r.params.ArrayType_Gr = true;
        // The default is 0, so this takes the sweep through a run with channels set.
        r.params.channel_count = 4;
      },
      "Warning: Error Generating Cab-");
}

TEST(GenerateSequence, MemoryShortageAnywhereIsReportedAndLeavesValidTables) {
  sweep_memory_shortage(
      [](SequenceRun& r) {
        seqtest::fill_line(r.electrodes, 6);
        // An older row occupies id 1, so the numbering has to work around it while memory runs
        // short.
        seqtest::add_rows(r.quadrupoles, {{1, {5, 4, 3, 2}}});
        // n = 0 puts the current poles of the gradient rows at infinity, which brings the adding
        // of remote electrodes into the sweep.
        seqtest::set_basic(r.params, {1}, {0, 1});
        r.params.ArrayType_PP = r.params.ArrayType_DD = r.params.ArrayType_Gr = true;
        r.params.CreateReciprocals = 1;
      },
      "Warning: Error Generating Dir-");
}

}  // namespace

}  // namespace sequence_generation_test
