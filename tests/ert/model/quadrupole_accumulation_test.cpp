/*
 * Exercises the steps that change a quadrupole table after generation: appending a generator pass,
 * keeping marked rows, filtering by electrode roles and adding reciprocals. Tables are built with
 * the seqtest helpers, changed by one call and read back as quadrupoles and ids. Rejected input
 * and failed allocations must leave the table as it was, so these tests compare the old rows too.
 * ErrorCapture pins the messages, including the case where nothing may be reported because the
 * caller does that.
 */
#include "ert/model/quadrupole_accumulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alloc.h"
#include "ert/model/forward_work.h"
#include "ert/model/geometric_factor.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/sequence_test_survey.h"

namespace quadrupole_accumulation_test {

namespace {

using seqtest::Quad;

// A generator pass of the given quadrupoles: ids -987654, K = 10 + row,
// flag 0, values 0.
struct Pass {
  // Parallel columns: entry i of each vector belongs to row i, so a shorter one makes the whole
  // pass unusable.
  std::vector<int64_t> ids, a, b, m, n;
  std::vector<double> k, zeros;
  std::vector<uint8_t> flags;

  explicit Pass(const std::vector<Quad>& quads) {
    for (size_t i = 0; i < quads.size(); ++i) {
      ids.push_back(kUnwrittenQuadrupoleId);
      a.push_back(quads[i][0]);
      b.push_back(quads[i][1]);
      m.push_back(quads[i][2]);
      n.push_back(quads[i][3]);
      // K differs for each row, which lets a test tell from the K values which source rows
      // survived.
      k.push_back(10.0 + static_cast<double>(i));
      zeros.push_back(0.0);
      flags.push_back(0);
    }
  }
  QuadrupoleRows rows() const { return generated_rows(ids, a, b, m, n, k, flags, zeros); }
};

ByteArray mask_of(std::initializer_list<uint8_t> bytes) { return seqtest::list_of<uint8_t>(bytes); }

std::vector<double> column(const DoubleArray& a, uint64_t n) { return std::vector<double>(a.data, a.data + n); }

TEST(AddGeneratorQuadrupoles, AppendsInOrderAndLeavesOutRepeatedElectrodes) {
  QuadrupoleTable t;
  seqtest::add_rows(t, {{7, {0, 1, 2, 3}}});
  // Rows 0, 2 and 4 name an electrode twice (A = B, A = M, M = N) and are left out. A repeated -1
  // is no repeat, since it stands for a remote pole, so rows 1 and 3 stay.
  const Pass pass({{5, 5, 7, 8}, {-1, -1, 7, 8}, {1, 2, 1, 3}, {4, -1, 6, -1}, {0, 1, 2, 2}});
  ASSERT_TRUE(add_generator_quadrupoles(t, pass.rows()));
  EXPECT_EQ(seqtest::quads_of(t), (std::vector<Quad>{{0, 1, 2, 3}, {-1, -1, 7, 8}, {4, -1, 6, -1}}));
  EXPECT_EQ(seqtest::ids_of(t), (std::vector<int64_t>{7, kUnwrittenQuadrupoleId, kUnwrittenQuadrupoleId}));
  // The first K belongs to the row already present; 11 and 13 are 10 + 1 and 10 + 3, the K values
  // of the two surviving rows.
  EXPECT_EQ(column(t.geometric_factors, 3), (std::vector<double>{1, 11, 13}));
  EXPECT_EQ(column(t.voltage, 3), (std::vector<double>{-1, 0, 0}));
  EXPECT_EQ(t.skip.count, 3u);
  EXPECT_EQ(t.calc_ip_weight.count, 3u);
}

TEST(AddGeneratorQuadrupoles, EmptyOrUnequalPassesChangeNothing) {
  QuadrupoleTable t;
  seqtest::add_rows(t, {{1, {0, 1, 2, 3}}});
  EXPECT_TRUE(add_generator_quadrupoles(t, Pass({}).rows()));
  EXPECT_EQ(t.count, 1u);

  // Two quadrupoles but one K value: the pass is refused as a whole rather than cut to the shorter
  // length.
  Pass short_k({{4, 5, 6, 7}, {5, 6, 7, 8}});
  short_k.k.pop_back();
  ErrorCapture capture;
  EXPECT_FALSE(add_generator_quadrupoles(t, short_k.rows()));
  EXPECT_EQ(seqtest::quads_of(t), (std::vector<Quad>{{0, 1, 2, 3}}));
  EXPECT_EQ(capture.text(), "");  // the caller reports
}

TEST(AddGeneratorQuadrupoles, MemoryShortageAtAnyPointLeavesTheTableAsItWas) {
  const Pass pass({{4, 5, 6, 7}, {5, 6, 7, 8}});
  // Moves the failure one allocation further on each turn until the call gets through, which
  // covers the failure points in between. Success must give 1 + 2 = 3 rows.
  for (int nth = 1; nth < 40; ++nth) {
    QuadrupoleTable t;
    seqtest::add_rows(t, {{1, {0, 1, 2, 3}}});
    ErrorCapture capture;
    alloc_fail_nth(nth);
    const bool ok = add_generator_quadrupoles(t, pass.rows());
    // Injection is switched off before the checks, whose own allocations might otherwise fail.
    alloc_fail_nth(0);
    if (ok) {
      EXPECT_EQ(t.count, 3u) << nth;
      break;
    }
    EXPECT_EQ(seqtest::quads_of(t), (std::vector<Quad>{{0, 1, 2, 3}})) << nth;
    EXPECT_EQ(t.quadrupole_id.count, 1u) << nth;
    EXPECT_EQ(capture.text(), "ERR: Error: Memory\r\n") << nth;
  }
}

TEST(KeepSelectedQuadrupoles, KeepsMarkedRowsAndDropsWholeIdGroups) {
  struct Case {
    std::vector<int64_t> ids;
    std::vector<uint8_t> mask;
    std::vector<int64_t> kept_ids;
  };
  // A dropped row takes along the rows that share its id, even if they are marked 1. The
  // placeholder id -987654 is treated like any other id here, so in the last case the marked row 3
  // goes with row 4.
  const Case cases[] = {
      {{1, 2, 3}, {1, 1, 1}, {1, 2, 3}},
      {{1, 2, 3}, {0, 0, 0}, {}},
      {{1, 2, 3}, {1, 0, 1}, {1, 3}},
      {{40, 41, 40, 42}, {1, 1, 0, 1}, {41, 42}},  // row 0 shares id 40 with the dropped row 2
      {{5, 5, 6, -987654, -987654}, {1, 1, 1, 1, 0}, {5, 5, 6}},
  };
  for (const Case& c : cases) {
    QuadrupoleTable t;
    std::vector<std::pair<int64_t, Quad>> rows;
    // B is A + 10 in each row, so the check after the call can tell whether the electrode columns
    // were moved together.
    for (size_t i = 0; i < c.ids.size(); ++i) rows.push_back({c.ids[i], {int64_t(i), int64_t(i + 10), 20, 21}});
    seqtest::add_rows(t, rows);
    ByteArray mask;
    for (uint8_t b : c.mask) ASSERT_TRUE(mask.push_back(b));
    ASSERT_TRUE(keep_selected_quadrupoles(t, std::move(mask)));
    // The call takes over the mask and leaves the caller's array empty, so a mask serves for one
    // call.
    EXPECT_EQ(mask.count, 0u);
    EXPECT_EQ(seqtest::ids_of(t), c.kept_ids);
    EXPECT_EQ(t.electrodes.rows, c.kept_ids.size());
    for (uint64_t i = 0; i < t.count; ++i) EXPECT_EQ(t.electrodes.at(i, 1), t.electrodes.at(i, 0) + 10);
    EXPECT_EQ(t.voltage.count, t.count);
  }
}

TEST(KeepSelectedQuadrupoles, MaskOfAnotherLengthIsASoftwareBug) {
  QuadrupoleTable t;
  seqtest::add_rows(t, {{1, {0, 1, 2, 3}}, {2, {1, 2, 3, 4}}});
  ErrorCapture capture;
  // One mask byte for two rows. Nothing may be dropped on such a mismatch, even though the byte
  // itself says to drop.
  ByteArray mask = mask_of({0});
  EXPECT_FALSE(keep_selected_quadrupoles(t, std::move(mask)));
  EXPECT_EQ(t.count, 2u);
  EXPECT_EQ(capture.text(), "ERR: Error: Software Bug\r\nERR: No quadrupole\r\n");
}

// Electrodes 0..5 with TX and RX flags given per electrode.
void fill_flagged(ElectrodeTable& e, const std::vector<uint8_t>& tx, const std::vector<uint8_t>& rx) {
  // The line of electrodes must exist first, as it provides the tx and rx entries that the loop
  // overwrites. Both flag lists need the same length.
  seqtest::fill_line(e, tx.size());
  for (size_t i = 0; i < tx.size(); ++i) {
    e.tx.data[i] = tx[i];
    e.rx.data[i] = rx[i];
  }
}

TEST(CheckTxRxLengths, DropsRowsWhoseElectrodesMayNotDoTheirPart) {
  ElectrodeTable e;
  //                 0  1  2  3  4  5
  fill_flagged(e, {1, 1, 0, 0, 1, 1}, {0, 0, 1, 1, 1, 0});
  QuadrupoleTable t;
  seqtest::add_rows(t, {{1, {0, 1, 2, 3}},     // passes
                        {2, {2, 1, 4, 3}},     // A may not carry current
                        {3, {0, 1, 4, 5}},     // N may not measure
                        {4, {0, -1, 2, -1}},   // -1 is never tested
                        {5, {-1, -1, 4, 3}}});
  // A and B need the tx flag, M and N the rx flag. Electrode 4 carries both, so row 3 fails
  // because of electrode 5 alone.
  ASSERT_TRUE(check_tx_rx_lengths(e, t, false));
  EXPECT_EQ(seqtest::ids_of(t), (std::vector<int64_t>{1, 4, 5}));
}

TEST(CheckTxRxLengths, SwapExchangesPairsWhenTheExchangedFormPasses) {
  ElectrodeTable e;
  //                 0  1  2  3  4  5
  fill_flagged(e, {0, 0, 1, 1, 1, 0}, {1, 1, 0, 0, 0, 1});
  QuadrupoleTable t;
  seqtest::add_rows(t, {{1, {0, 1, 2, 3}},    // passes only exchanged
                        {2, {0, 1, 4, 5}}});  // 5 may not carry current either way
  // Electrodes 2, 3 and 4 may carry current and 0, 1 and 5 may measure. Row 1 fails as given but
  // passes as (2, 3, 0, 1). Row 2 exchanged would be (4, 5, 0, 1), and 5 lacks the tx flag, so it
  // is dropped.
  ASSERT_TRUE(check_tx_rx_lengths(e, t, true));
  EXPECT_EQ(seqtest::quads_of(t), (std::vector<Quad>{{2, 3, 0, 1}}));
  // K has to fit the order of electrodes now stored, so it is compared with the factor of the
  // exchanged form.
  EXPECT_DOUBLE_EQ(t.geometric_factors.data[0], geometric_factor(e, 2, 3, 0, 1));
}

TEST(CheckTxRxLengths, EmptyTableOrFlagsPassAndShortFlagsAreASoftwareBug) {
  ElectrodeTable e;
  seqtest::fill_line(e, 4);
  QuadrupoleTable empty;
  EXPECT_TRUE(check_tx_rx_lengths(e, empty, false));

  QuadrupoleTable t;
  seqtest::add_rows(t, {{1, {0, 1, 2, 3}}});
  // Without any flags there is no restriction to apply and the row stays, unlike a flag list of
  // the wrong length.
  e.tx.release();
  e.rx.release();
  EXPECT_TRUE(check_tx_rx_lengths(e, t, false));
  EXPECT_EQ(t.count, 1u);

  // Three tx flags for four electrodes: the lengths disagree, so the check stops before it touches
  // a row.
  ASSERT_TRUE(e.tx.push_n(0, 3));
  ErrorCapture capture;
  EXPECT_FALSE(check_tx_rx_lengths(e, t, false));
  EXPECT_EQ(t.count, 1u);
  EXPECT_EQ(capture.text(), "ERR: Error: Software Bug\r\nERR: Check Tx Rx properties, bad length\r\n");
}

TEST(AddReciprocalQuadrupoles, AppendsOrReplacesWithExchangedPairs) {
  ElectrodeTable e;
  seqtest::fill_line(e, 6);
  for (bool replace : {false, true}) {
    QuadrupoleTable t;
    seqtest::add_rows(t, {{3, {0, 1, 2, 3}}, {4, {0, -1, 2, -1}}, {5, {-1, -1, 4, 5}}});
    SolverWorkRecord work;
    // Solver results are given three entries beforehand to show which of them the call discards.
    ASSERT_TRUE(work.group_calc_v.resize(3));
    ASSERT_TRUE(work.group_v.resize(3));
    std::vector<Quad> expected = replace ? std::vector<Quad>{} : seqtest::quads_of(t);
    ProgressNode node;
    ASSERT_TRUE(add_reciprocal_quadrupoles(node, e, t, work, replace));
    // (A, B, M, N) becomes (M, N, A, B), and the remote poles move with their pair: (0, -1, 2, -1)
    // turns into (2, -1, 0, -1).
    const std::vector<Quad> reciprocals = {{2, 3, 0, 1}, {2, -1, 0, -1}, {4, 5, -1, -1}};
    expected.insert(expected.end(), reciprocals.begin(), reciprocals.end());
    EXPECT_EQ(seqtest::quads_of(t), expected);
    // When appending, rows 0 to 2 are the originals with their own ids and voltages, so the checks
    // for new rows start at 3.
    const uint64_t first = replace ? 0 : 3;
    for (uint64_t i = first; i < t.count; ++i) {
      const Quad q = expected[i];
      EXPECT_EQ(t.quadrupole_id.data[i], kUnwrittenQuadrupoleId);
      EXPECT_EQ(t.voltage.data[i], 0.0);
      EXPECT_DOUBLE_EQ(t.geometric_factors.data[i], geometric_factor(e, q[0], q[1], q[2], q[3]));
    }
    EXPECT_EQ(work.group_calc_v.count, 0u);
    EXPECT_EQ(work.group_v.count, 3u);  // only the calculated arrays go
    EXPECT_TRUE(progress_is_complete(node));
  }
}

TEST(AddReciprocalQuadrupoles, AbortedNodeOrEmptyTable) {
  ElectrodeTable e;
  seqtest::fill_line(e, 4);
  SolverWorkRecord work;
  QuadrupoleTable t;
  ProgressNode node;
  // An empty table is a success, even when replacing, because there is nothing to exchange.
  EXPECT_TRUE(add_reciprocal_quadrupoles(node, e, t, work, true));
  EXPECT_EQ(t.count, 0u);

  seqtest::add_rows(t, {{1, {0, 1, 2, 3}}});
  // An aborted node makes the call return false before any reciprocal is added.
  abort_progress(node);
  EXPECT_FALSE(add_reciprocal_quadrupoles(node, e, t, work, false));
  EXPECT_EQ(t.count, 1u);
}

}  // namespace

}  // namespace quadrupole_accumulation_test
