/*
 * Checks the generators that lay electrode arrays on a grid of survey positions and append one row
 * of A, B, M and N for each placement that fits. A survey is filled first, then its grid is built
 * from the electrodes, then the parameters are set, and only then can a generator run. Results are
 * compared with closed-form counts, with short lists written out by hand, and with the geometric
 * factor computed directly. The grid itself is tested for merged coordinates and empty cells, and
 * the last tests cover factors beyond the 64-bit range and failing memory.
 */
#include "ert/sequence/direction_generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "ert/model/geometric_factor.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/sequence_test_survey.h"

namespace direction_generators_test {

namespace {

using seqtest::Quad;
using seqtest::Spot;

using Generator = bool (*)(const ElectrodeGrid&, const SequenceParameters&, ElectrodeTable&, QuadrupoleTable&) noexcept;

// Base cells at 0, t, 2t, ... from which a configuration spanning span grid
// steps still fits on a line of e cells.
uint64_t fits(uint64_t e, uint64_t span, uint64_t t) { return span + 1 <= e ? (e - 1 - span) / t + 1 : 0; }

// Everything a generator needs, with the grid always built from the electrodes filled just before.
// One of line, spots or rectangle has to be called before run.
struct Survey {
  ElectrodeTable electrodes;
  ElectrodeGrid grid;
  SequenceParameters params;
  QuadrupoleTable out;

  // The parameters are released by an explicit call, made here so that it also happens when a
  // failed ASSERT leaves a test early.
  ~Survey() { destroy_sequence_parameters(params); }

  void line(uint64_t e) {
    seqtest::fill_line(electrodes, e);
    ASSERT_TRUE(build_electrode_grid(electrodes, grid));
  }
  void spots(const std::vector<Spot>& s) {
    seqtest::fill_survey(electrodes, s);
    ASSERT_TRUE(build_electrode_grid(electrodes, grid));
  }
  void rectangle(uint64_t rows, uint64_t cols) {
    seqtest::fill_grid(electrodes, rows, cols);
    ASSERT_TRUE(build_electrode_grid(electrodes, grid));
  }
  // Empties the output first, so one survey can serve several generators in turn. Tests that need
  // rows to accumulate call the generator directly.
  std::vector<Quad> run(Generator g) {
    out.clear();
    EXPECT_TRUE(g(grid, params, electrodes, out));
    return seqtest::quads_of(out);
  }
};

// Closed-form counts on a straight line of e electrodes (Hor only): every
// array type places its farthest electrode span grid steps from A, and the
// gradient has 2n - 1 potential dipoles per current pair.
TEST(DirectionGenerators, LineCountsMatchClosedFormsOfEveryArrayType) {
  struct Lists {
    std::vector<uint64_t> a;
    std::vector<int64_t> n;
  };
  // The lists mix single and several factors and include spans too long for the shorter lines,
  // where the count must drop to 0.
  const std::vector<Lists> lists = {{{1}, {1}}, {{1, 2}, {1, 2, 3}}, {{2, 3}, {2, 5}}, {{4}, {1, 6}}};
  // For e = 7 and a = n = t = 1 the spans are 1 for pp, 2 for pd and 3 for dd, wn and ws, which
  // gives 6, 5, 4, 4 and 4 rows.
  for (uint64_t e : {1u, 4u, 7u, 12u, 25u}) {
    for (const Lists& l : lists) {
      for (uint64_t t : {1u, 2u, 3u}) {
        uint64_t pp = 0, pd = 0, dd = 0, wn = 0, ws = 0, gr = 0;
        // Outside the loop over a because the pole-pole count depends on n alone; a generator that
        // repeated its rows for each a would give too many.
        for (int64_t n : l.n) pp += fits(e, n, t);
        for (uint64_t a : l.a) {
          // The Wenner span is 3a whatever n is, so it is added once for each a and not once for
          // each pair.
          wn += fits(e, 3 * a, t);
          for (int64_t n : l.n) {
            pd += fits(e, (n + 1) * a, t);
            dd += fits(e, (n + 2) * a, t);
            ws += fits(e, (2 * n + 1) * a, t);
            // For n = 2 and a = 1 the current electrodes lie 5 steps apart and M can stand at
            // steps 1, 2 and 3 from A, which makes 2n - 1 = 3 rows for each base cell.
            gr += (2 * n - 1) * fits(e, (2 * n + 1) * a, t);
          }
        }
        Survey s;
        s.line(e);
        // Drops whatever the list holds, so that only the factors pushed next are counted.
        s.params.ArrayPar_A.release();
        for (uint64_t a : l.a) ASSERT_TRUE(s.params.ArrayPar_A.push_back(a));
        for (int64_t n : l.n) ASSERT_TRUE(s.params.ArrayPar_N.push_back(n));
        s.params.ArrayPar_TXIncr = t;
        s.params.ModeDir_Hor = true;
        const std::string where = "E=" + std::to_string(e) + " T=" + std::to_string(t) + " lists " +
                                  std::to_string(l.a.size()) + "x" + std::to_string(l.n.size()) + " a0=" +
                                  std::to_string(l.a[0]) + " n0=" + std::to_string(l.n[0]);
        EXPECT_EQ(s.run(generate_dir_pp).size(), pp) << where;
        EXPECT_EQ(s.run(generate_dir_pd).size(), pd) << where;
        EXPECT_EQ(s.run(generate_dir_dd).size(), dd) << where;
        EXPECT_EQ(s.run(generate_dir_wn).size(), wn) << where;
        EXPECT_EQ(s.run(generate_dir_ws).size(), ws) << where;
        EXPECT_EQ(s.run(generate_dir_gr).size(), gr) << where;
        EXPECT_EQ(s.run(generate_dir_eqdd).size(), 0u) << where;  // B would need a second grid row
      }
    }
  }
}

// On a full rows x cols grid the directions combine the line counts of both
// axes: Vert runs along the columns, Diag1 needs room in both, and the
// equatorial array needs a grid row (Hor) or column (Vert) a steps across.
TEST(DirectionGenerators, GridCountsFollowTheDirections) {
  struct Case {
    uint64_t rows, cols, a;
    int64_t n;
    uint64_t t;
  };
  const Case cases[] = {{3, 8, 1, 1, 1}, {5, 5, 1, 2, 1}, {4, 9, 2, 1, 2}, {6, 6, 1, 1, 3}, {2, 10, 1, 3, 1}};
  for (const Case& c : cases) {
    Survey s;
    s.rectangle(c.rows, c.cols);
    seqtest::set_basic(s.params, {c.a}, {c.n});
    s.params.ArrayPar_TXIncr = c.t;
    // A to B takes a steps, B to M takes n times a and M to N another a, together (n + 2)a.
    const uint64_t dd_span = (c.n + 2) * c.a;
    const std::string where = std::to_string(c.rows) + "x" + std::to_string(c.cols);

    // One direction is switched on at a time, so each count below belongs to that direction alone.
    s.params.ModeDir_Hor = false;
    s.params.ModeDir_Vert = true;
    EXPECT_EQ(s.run(generate_dir_dd).size(), fits(c.rows, dd_span, c.t) * fits(c.cols, 0, c.t)) << where;
    // Along a column the dipoles lie across it: M is n times a rows from A, and B is a columns
    // from A, so both axes need room.
    EXPECT_EQ(s.run(generate_dir_eqdd).size(), fits(c.rows, c.n * c.a, c.t) * fits(c.cols, c.a, c.t)) << where;

    s.params.ModeDir_Vert = false;
    s.params.ModeDir_Diag1 = true;
    EXPECT_EQ(s.run(generate_dir_dd).size(), fits(c.rows, dd_span, c.t) * fits(c.cols, dd_span, c.t)) << where;

    s.params.ModeDir_Diag1 = false;
    s.params.ModeDir_Hor = true;
    EXPECT_EQ(s.run(generate_dir_eqdd).size(), fits(c.rows, c.a, c.t) * fits(c.cols, c.n * c.a, c.t)) << where;

    // All four directions give the sum of the four.
    const uint64_t hor = fits(c.rows, 0, c.t) * fits(c.cols, dd_span, c.t);
    const uint64_t vert = fits(c.rows, dd_span, c.t) * fits(c.cols, 0, c.t);
    const uint64_t diag1 = fits(c.rows, dd_span, c.t) * fits(c.cols, dd_span, c.t);
    uint64_t diag2 = 0;  // base columns at multiples of t no smaller than the span
    // This diagonal runs towards lower columns, so the room must lie on the left of the base cell.
    // Bases still count from column 0, which is why fits cannot be used: with 6 columns, t = 3 and
    // span 3 the bases are 0 and 3, and only 3 has room.
    for (uint64_t col = 0; col < c.cols; col += c.t) diag2 += col >= dd_span ? fits(c.rows, dd_span, c.t) : 0;
    s.params.ModeDir_Vert = s.params.ModeDir_Diag1 = s.params.ModeDir_Diag2 = true;
    EXPECT_EQ(s.run(generate_dir_dd).size(), hor + vert + diag1 + diag2) << where;
  }
}

TEST(DirectionGenerators, WorkedExamplesOnSixElectrodes) {
  struct Case {
    Generator g;
    std::initializer_list<uint64_t> a;
    std::initializer_list<int64_t> n;
    std::vector<Quad> expected;
  };
  // Numbers are A, B, M, N, with -1 for an electrode that is not placed. For dipole-dipole B = A +
  // a, M = B + n a and N = M + a, so base 2 with n = -3 gives 2, 3, 0, 1. The order of rows is
  // checked too: all factors of one base cell come before the next cell. The gradient ignores the
  // sign of n, and with n = 0 it places no current electrodes and runs a dipole of width a along
  // the whole line.
  const Case cases[] = {
      {generate_dir_dd, {1}, {1, 2}, {{0, 1, 2, 3}, {0, 1, 3, 4}, {1, 2, 3, 4}, {1, 2, 4, 5}, {2, 3, 4, 5}}},
      {generate_dir_gr, {1}, {2}, {{0, 5, 1, 2}, {0, 5, 2, 3}, {0, 5, 3, 4}}},
      {generate_dir_gr, {1}, {-2}, {{0, 5, 1, 2}, {0, 5, 2, 3}, {0, 5, 3, 4}}},
      {generate_dir_gr, {1}, {1}, {{0, 3, 1, 2}, {1, 4, 2, 3}, {2, 5, 3, 4}}},
      {generate_dir_wn, {1}, {7}, {{0, 3, 1, 2}, {1, 4, 2, 3}, {2, 5, 3, 4}}},
      {generate_dir_gr, {2}, {0}, {{-1, -1, 0, 2}, {-1, -1, 1, 3}, {-1, -1, 2, 4}, {-1, -1, 3, 5}}},
      {generate_dir_pp, {9}, {1}, {{0, -1, 1, -1}, {1, -1, 2, -1}, {2, -1, 3, -1}, {3, -1, 4, -1}, {4, -1, 5, -1}}},
      {generate_dir_pp, {1}, {2, 4}, {{0, -1, 2, -1}, {0, -1, 4, -1}, {1, -1, 3, -1}, {1, -1, 5, -1}, {2, -1, 4, -1},
                                      {3, -1, 5, -1}}},
      {generate_dir_pd, {1}, {1, -2}, {{0, -1, 1, 2}, {1, -1, 2, 3}, {2, -1, 3, 4}, {2, -1, 0, 1}, {3, -1, 4, 5},
                                       {3, -1, 1, 2}, {4, -1, 2, 3}, {5, -1, 3, 4}}},
      {generate_dir_ws, {1}, {2}, {{0, 5, 2, 3}}},
      {generate_dir_ws, {1, 2}, {1}, {{0, 3, 1, 2}, {1, 4, 2, 3}, {2, 5, 3, 4}}},
      // n = 0 and -1 repeat an electrode; -3 puts the potential dipole behind A.
      {generate_dir_dd, {1}, {0, -1, -3}, {{2, 3, 0, 1}, {3, 4, 1, 2}, {4, 5, 2, 3}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Survey s;
    s.line(6);
    seqtest::set_basic(s.params, cases[i].a, cases[i].n);
    EXPECT_EQ(s.run(cases[i].g), cases[i].expected) << "case " << i;
  }
}

TEST(DirectionGenerators, RowsCarryUnnumberedIdsZeroValuesAndTheirGeometricFactor) {
  Survey s;
  s.line(8);
  seqtest::set_basic(s.params, {1, 2}, {1, 2});
  s.run(generate_dir_pd);
  ASSERT_GT(s.out.count, 0u);
  for (uint64_t i = 0; i < s.out.count; ++i) {
    EXPECT_EQ(s.out.quadrupole_id.data[i], kUnwrittenQuadrupoleId);
    EXPECT_EQ(s.out.skip.data[i], 0);
    for (const DoubleArray* v : {&s.out.current, &s.out.voltage, &s.out.ip_voltage, &s.out.std_voltage,
                                 &s.out.std_ip_voltage, &s.out.calc_voltage, &s.out.calc_ip_voltage,
                                 &s.out.calc_voltage_weight, &s.out.calc_ip_weight}) {
      EXPECT_EQ(v->data[i], 0.0);
    }
    const Quad q = seqtest::quads_of(s.out)[i];
    // Exact equality is meant here: the stored value must be the result of the same function for
    // the same four electrodes.
    EXPECT_EQ(s.out.geometric_factors.data[i], geometric_factor(s.electrodes, q[0], q[1], q[2], q[3]));
  }
  // A pole-dipole with a = 1, n = 1 on a half-space: K = 2 pi a n (n + 1),
  // here a little more since B is at a finite remote pole.
  EXPECT_NEAR(s.out.geometric_factors.data[0], 2 * M_PI * 1 * 2, 0.01);
}

TEST(DirectionGenerators, PassesAppendAfterEarlierRows) {
  Survey s;
  s.line(5);
  seqtest::set_basic(s.params, {1}, {1});
  // Called directly and not through run, which would clear the rows of the first pass.
  ASSERT_TRUE(generate_dir_wn(s.grid, s.params, s.electrodes, s.out));
  ASSERT_TRUE(generate_dir_dd(s.grid, s.params, s.electrodes, s.out));
  const std::vector<Quad> expected = {{0, 3, 1, 2}, {1, 4, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}};
  EXPECT_EQ(seqtest::quads_of(s.out), expected);
}

// Lines along y, along the diagonal and along the other diagonal each
// yield in one direction only.
TEST(DirectionGenerators, StraightLinesYieldOnlyAlongTheirOwnDirection) {
  struct Case {
    double dx, dy;
    int yielding;  // 0 Hor, 1 Vert, 2 Diag1, 3 Diag2
  };
  // The grid ranks the distinct coordinates and ignores their distances, so a slope of 0.5 still
  // climbs one row for each column and counts as Diag1. With x falling as y rises the steps go one
  // column back for each row, which is Diag2.
  for (const Case& c : {Case{1, 0, 0}, Case{0, 1, 1}, Case{1, 0.5, 2}, Case{-2, 1, 3}}) {
    Survey s;
    std::vector<Spot> spots;
    for (int i = 0; i < 6; ++i) spots.push_back({i * c.dx, i * c.dy, 0, i});
    s.spots(spots);
    seqtest::set_basic(s.params, {1}, {1});
    // Pointers to the four switches in the order of the yielding numbers, so the loop can set
    // exactly one of them.
    bool* flags[4] = {&s.params.ModeDir_Hor, &s.params.ModeDir_Vert, &s.params.ModeDir_Diag1,
                      &s.params.ModeDir_Diag2};
    for (int d = 0; d < 4; ++d) {
      for (int k = 0; k < 4; ++k) *flags[k] = k == d;
      // The array spans 3 steps, so six electrodes leave room for 3 base cells.
      EXPECT_EQ(s.run(generate_dir_dd).size(), d == c.yielding ? 3u : 0u) << c.dx << "," << c.dy << " dir " << d;
    }
  }
}

TEST(DirectionGenerators, StaggeredLinesNeedSpacingTwo) {
  Survey s;
  std::vector<Spot> spots;
  // The two lines share no x, so eight columns arise: the first line fills the even ones and the
  // second the odd ones. With a = 1 every other electrode of an array would fall on an empty cell.
  for (int i = 0; i < 4; ++i) spots.push_back({2.0 * i, 0, 0, i});
  for (int i = 0; i < 4; ++i) spots.push_back({2.0 * i + 1, 5, 0, 4 + i});
  s.spots(spots);
  EXPECT_EQ(s.grid.rows, 2u);
  EXPECT_EQ(s.grid.cols, 8u);
  seqtest::set_basic(s.params, {1}, {1});
  EXPECT_TRUE(s.run(generate_dir_dd).empty());
  // With a = 2 and n = 1 the columns are 0, 2, 4, 6 in the first row and 1, 3, 5, 7 in the second,
  // one array in each.
  s.params.ArrayPar_A.data[0] = 2;
  const std::vector<Quad> expected = {{0, 1, 2, 3}, {4, 5, 6, 7}};
  EXPECT_EQ(s.run(generate_dir_dd), expected);
}

TEST(DirectionGenerators, IncrementOfTwoSkipsEveryOtherRowAndColumn) {
  Survey s;
  // Electrodes are numbered row by row with five to a row, so the base cell in row 2 is electrode
  // 10.
  s.rectangle(3, 5);
  seqtest::set_basic(s.params, {1}, {1});
  s.params.ArrayPar_TXIncr = 2;
  // Base cells in rows 0 and 2, columns 0 and 2; only column 0 leaves room.
  EXPECT_EQ(s.run(generate_dir_wn), (std::vector<Quad>{{0, 3, 1, 2}, {10, 13, 11, 12}}));
  EXPECT_EQ(s.run(generate_dir_dd), (std::vector<Quad>{{0, 1, 2, 3}, {10, 11, 12, 13}}));
}

TEST(DirectionGenerators, EquatorialDipolesLieAcrossTheLine) {
  Survey s;
  s.rectangle(2, 4);  // electrodes 0..3 on y = 0, 4..7 on y = 1
  seqtest::set_basic(s.params, {1}, {2});
  // B lies one row above A and the potential dipole two columns further on, so A = 0 gives B = 4,
  // M = 2 and N = 6.
  const std::vector<Quad> hor = {{0, 4, 2, 6}, {1, 5, 3, 7}};
  EXPECT_EQ(s.run(generate_dir_eqdd), hor);
  s.params.ModeDir_Hor = false;
  s.params.ModeDir_Vert = true;
  // Lowered from 2 because along a column n = 2 would need a third row.
  s.params.ArrayPar_N.data[0] = 1;
  const std::vector<Quad> vert = {{0, 1, 4, 5}, {1, 2, 5, 6}, {2, 3, 6, 7}};
  EXPECT_EQ(s.run(generate_dir_eqdd), vert);
}

TEST(DirectionGenerators, GridMergesCloseCoordinatesAndKeepsTheLaterElectrode) {
  ElectrodeTable t;
  // Electrodes 1 and 2 differ by 0.0005 in x and electrode 3 by 0.0004 in y from the others, too
  // little for a column or row of their own. In the shared cell electrode 2 replaces electrode 1.
  seqtest::fill_survey(t, {{0, 0}, {1.0005, 0}, {1, 0}, {2, 0.0004}, {3, 0}, {4, 0}, {5, 0}});
  t.skip.data[4] = 1;    // never on the grid
  t.remote.data[5] = 1;  // never on the grid
  ElectrodeGrid grid;
  ASSERT_TRUE(build_electrode_grid(t, grid));
  ASSERT_EQ(grid.rows, 1u);
  // The skipped and the remote electrode add no coordinates either, so x = 3 and x = 4 leave no
  // empty columns behind.
  ASSERT_EQ(grid.cols, 4u);  // 0, 1.0005 (with 1), 2, 5
  const std::vector<int64_t> cells(grid.data, grid.data + grid.count);
  EXPECT_EQ(cells, (std::vector<int64_t>{0, 2, 3, 6}));
}

TEST(DirectionGenerators, GridLeavesEmptyCellsAndRejectsConfigurationsOnThem) {
  Survey s;
  // The second row has no electrode at x = 1, and a dipole-dipole array with a = n = 1 needs four
  // filled cells in a row.
  s.spots({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {2, 1}, {3, 1}});
  ASSERT_EQ(s.grid.rows, 2u);
  EXPECT_EQ(s.grid.at(1, 1), kEmptyGridCell);
  seqtest::set_basic(s.params, {1}, {1});
  const std::vector<Quad> expected = {{0, 1, 2, 3}};
  EXPECT_EQ(s.run(generate_dir_dd), expected);
}

TEST(DirectionGenerators, EmptyGridAndHugeFactorsGiveNothing) {
  Survey s;
  s.line(0);
  seqtest::set_basic(s.params, {1}, {1});
  EXPECT_TRUE(s.run(generate_dir_dd).empty());

  Survey big;
  big.line(6);
  // Spans built from these factors do not fit in 64 bits: 3 times UINT64_MAX wraps to 2^64 - 3,
  // which reads as -3 when taken as signed. INT64_MIN has no positive counterpart, so even taking
  // the size of n needs care.
  seqtest::set_basic(big.params, {UINT64_MAX, 1ull << 62}, {INT64_MAX, INT64_MIN, -(INT64_MAX / 2)});
  big.params.ArrayPar_TXIncr = UINT64_MAX;
  for (Generator g : {generate_dir_pp, generate_dir_pd, generate_dir_dd, generate_dir_eqdd, generate_dir_wn,
                      generate_dir_ws, generate_dir_gr}) {
    EXPECT_TRUE(big.run(g).empty());
  }
}

TEST(DirectionGenerators, MemoryShortageFailsThePassAndLeavesTheOutputAlone) {
  Survey s;
  s.line(6);
  seqtest::set_basic(s.params, {1}, {1});
  // Gives the output some rows first, so that the failed pass has something it could damage.
  ASSERT_TRUE(generate_dir_wn(s.grid, s.params, s.electrodes, s.out));
  const std::vector<Quad> before = seqtest::quads_of(s.out);
  ErrorCapture capture;
  alloc_fail_next(1);
  EXPECT_FALSE(generate_dir_dd(s.grid, s.params, s.electrodes, s.out));
  // Disarmed before the rows are read back, because building the vector and the text also needs
  // memory.
  alloc_fail_next(0);
  EXPECT_EQ(seqtest::quads_of(s.out), before);
  EXPECT_NE(capture.text().find("ERR: Error: Memory"), std::string::npos);
}

}  // namespace

}  // namespace direction_generators_test
