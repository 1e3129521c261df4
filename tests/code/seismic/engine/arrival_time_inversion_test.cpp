// Arrival-time inversion: stages, the four log lines of a pass, the early
// end of a stage and the starting model.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "code/seismic/engine/arrival_time_inversion.h"
#include "code/seismic/engine/seismic_grid_generation.h"
#include "code/seismic/engine/travel_time_pass.h"
#include "core/progress_node.h"
#include "seismic_test_support.h"
#include "tests/code/ert/report_capture.h"

namespace arrival_time_inversion_test {

namespace {

using seismic_test::LogRecorder;
using seismic_test::narrow;

// Sources along one edge of a 6 x 4 x 3 m block, receivers along the other,
// a pick for every pair with the time a 500 m/s medium would give.
struct Survey {
  SeismicSettings settings;
  SeismicPointSet sources, receivers;
  SeismicGrid grid;
  ArrivalTimeTable table;
  std::vector<std::string> log;
  // Starts at -1 so that a test can tell a refused run from a finished one: a finished run is
  // expected to leave 100, a run without observed times must leave -1 in place.
  std::atomic<double> progress{-1};

  // vp sets the grid's velocity and nothing else. The picks below stay those of a 500 m/s medium,
  // so a test that passes another vp starts from a model whose calculated times do not fit.
  explicit Survey(double vp = 500.0) {
    EXPECT_TRUE(seismic_test::regular_grid(grid, 6, 4, 3, 1, 1, 1, vp));
    for (double y : {0.5, 2.0, 3.5}) {
      sources.x.push_back(0.5), sources.y.push_back(y), sources.z.push_back(2.5);
      receivers.x.push_back(5.5), receivers.y.push_back(y), receivers.z.push_back(0.5);
    }
    sources.count = receivers.count = 3;
    for (int64_t s = 0; s < 3; ++s)
      for (int64_t r = 0; r < 3; ++r) {
        const double dy = sources.y.data[s] - receivers.y.data[r];
        table.source.push_back(s);
        table.receiver.push_back(r);
        // Source and receiver lines lie 5 m apart in x and 2 m in z, hence 25 and 4. Pair 0, 0 has
        // dy = 0 and gets sqrt(29) / 500, about 0.0108 s.
        table.time_ex.push_back(std::sqrt(25.0 + dy * dy + 4.0) / 500.0);
        // -1 marks a time not calculated yet. The refusal tests look for it after the run to prove
        // that no pass wrote to the table.
        table.time_th.push_back(-1);
      }
  }
  bool invert() {
    LogRecorder recorder;
    // The recorder has to exist before this call to catch its lines; log is then replaced, so it
    // holds the lines of the latest run alone.
    const bool ok = invert_arrival_times(progress, settings, sources, receivers, grid, table);
    log = recorder.taken();
    return ok;
  }
  uint64_t count_lines(const std::string& line) const {
    uint64_t n = 0;
    for (const std::string& l : log) n += l == line ? 1 : 0;
    return n;
  }
};

TEST(ArrivalTimeInversion, StageCountFollowsTheTensOfTheSmoothingFactor) {
  struct Case {
    uint64_t factor, stages;
  };
  // Below 110 the count is 11 minus the factor's whole tens: 30 gives 8 stages (100, 90, down to
  // 30), 9 gives 11 just as 0 does, and 105 gives 1. For 115 and above it must be 0 rather than
  // wrap round to a huge unsigned number.
  for (const Case& c : std::vector<Case>{{30, 8}, {0, 11}, {9, 11}, {105, 1}, {109, 1}, {115, 0}, {150, 0},
                                         {UINT64_MAX, 0}}) {
    EXPECT_EQ(arrival_time_stage_count(c.factor), c.stages) << c.factor;
    // The largest factor is checked through the count function alone; no inversion is run for it.
    if (c.factor == UINT64_MAX) continue;
    Survey s;
    s.settings.atinv_smooth_factor = c.factor;
    s.settings.atinv_max_num_iterations = 1;
    ASSERT_TRUE(s.invert()) << c.factor;
    // Pass numbers restart at 1 in every stage. With one pass per stage, this line therefore
    // appears once for each stage.
    EXPECT_EQ(s.count_lines("LOG: Iteration:1"), c.stages) << c.factor;
    // This covers the factors with no stage too: a run with nothing to do still has to finish its
    // progress.
    EXPECT_EQ(s.progress.load(), 100.0) << c.factor;
  }
}

TEST(ArrivalTimeInversion, PassesLogFourLinesAndZeroChangesCountAsZero) {
  Survey s;
  // One pick at its own source, observed at 0: a misfit of exactly 0 that
  // corrects nothing.
  s.receivers.x.push_back(0.5), s.receivers.y.push_back(0.5), s.receivers.z.push_back(2.5);
  // count is a separate field that push_back on the coordinate arrays leaves alone. It must be
  // raised by hand, or receiver 3 of the pick below would lie outside the set.
  s.receivers.count = 4;
  s.table.clear();
  s.table.source.push_back(0), s.table.receiver.push_back(3);
  s.table.time_ex.push_back(0), s.table.time_th.push_back(-1);
  s.settings.atinv_smooth_factor = 100;  // one stage
  // Three passes are allowed but two are expected, which is how the test sees the early end: two
  // passes of four lines make the 8 checked below.
  s.settings.atinv_max_num_iterations = 3;
  // With a threshold of 0, a misfit of 0 is not below it, so the first pass cannot end the stage
  // and a second one runs.
  s.settings.atinv_therror = 0;
  ASSERT_TRUE(s.invert());
  // A uniform model that fits its pick: the second pass's misfit change
  // divides by zero and counts as 0, which ends the stage. (The smoothing
  // leaves rounding noise in the roughness, so its change is any value.)
  ASSERT_EQ(s.log.size(), 8u);
  // rfind with position 0 asks whether the line starts with this text. The line is then swapped
  // for a fixed word so that the whole log can be compared at once.
  ASSERT_EQ(s.log[6].rfind("LOG: Model roughness: 0% (+/- ", 0), 0u) << s.log[6];
  s.log[6] = "roughness";
  EXPECT_EQ(s.log, (std::vector<std::string>{
                       "LOG: Iteration:1", "LOG: Misfit: 0%", "LOG: Model roughness: 0%",
                       "LOG: Model data: min =500 max =500 mean=500", "LOG: Iteration:2", "LOG: Misfit: 0% (+/- 0%)",
                       "roughness", "LOG: Model data: min =500 max =500 mean=500"}));
}

TEST(ArrivalTimeInversion, PassLinesOfAHeterogeneousRun) {
  // The start of 400 m/s is slower than the 500 m/s behind the picks, so the passes have a real
  // misfit to reduce.
  Survey s(400.0);
  s.settings.atinv_smooth_factor = 90;  // stages 100 and 90
  s.settings.atinv_max_num_iterations = 2;
  s.settings.atinv_therror = 0;
  ASSERT_TRUE(s.invert());
  ASSERT_GE(s.log.size(), 8u);
  EXPECT_EQ(s.log[0], "LOG: Iteration:1");
  EXPECT_EQ(s.log[1].rfind("LOG: Misfit: ", 0), 0u);
  // The first pass has no earlier pass to compare with, so its line carries no change; the second
  // pass's line, log[5], must have one.
  EXPECT_EQ(s.log[1].find("+/-"), std::string::npos);
  EXPECT_EQ(s.log[2].rfind("LOG: Model roughness: ", 0), 0u);
  EXPECT_EQ(s.log[3].rfind("LOG: Model data: min =", 0), 0u);
  EXPECT_EQ(s.log[4], "LOG: Iteration:2");
  EXPECT_NE(s.log[5].find("% (+/- "), std::string::npos) << s.log[5];
  // Each calculated time started at -1, so a positive value shows that its pick was reached by a
  // pass.
  for (uint64_t p = 0; p < s.table.time_th.count; ++p) EXPECT_GT(s.table.time_th.data[p], 0.0);
  for (uint64_t c = 0; c < s.grid.vp.count; ++c) {
    // The corrections must keep every cell between 100 and 5000 m/s.
    ASSERT_GE(s.grid.vp.data[c], 100.0);
    ASSERT_LE(s.grid.vp.data[c], 5000.0);
  }
  // The observed times come from 500 m/s: the model moves towards it.
  double mean = 0;
  for (uint64_t c = 0; c < s.grid.vp.count; ++c) mean += s.grid.vp.data[c];
  EXPECT_GT(mean / static_cast<double>(s.grid.vp.count), 400.0);
}

TEST(ArrivalTimeInversion, StageEndsOnSmallMisfitOrSmallChange) {
  struct Case {
    const char* name;
    double therror, misfit, misfit_change, roughness_change;
    bool ends;
  };
  // The change is about 0.00009, or 0.009 %, just under the limit of 0.01 %. The counterpart
  // 0.1002 gives about 0.2 % and must not end the stage.
  const double tiny = relative_change(0.10, 0.100009);  // 10 % then 10.0009 %
  const std::vector<Case> cases = {
      {"misfit below the threshold", 3, 0.025, -1, -1, true},
      {"misfit above it", 3, 0.035, -1, -1, false},
      {"misfit change below 0.01 %", 0, 0.100009, tiny, 0.5, true},
      {"misfit change above it", 0, 0.1002, relative_change(0.10, 0.1002), 0.5, false},
      {"roughness change below it", 0, 0.2, 0.5, 0.00005, true},
      {"no change computed yet", 0, 0.2, -1, -1, false},
  };
  // therror is in percent while the figures are fractions: 0.025 is 2.5 % and lies below 3. A
  // change of -1 means none computed yet; taken as a number it would be under the limit and end a
  // stage after its first pass.
  for (const Case& c : cases) {
    InversionPassFigures f;
    f.misfit = c.misfit;
    f.misfit_change = c.misfit_change;
    f.roughness_change = c.roughness_change;
    EXPECT_EQ(pass_ends_stage(c.therror, f), c.ends) << c.name;
  }
  // 0 to 0 must give 0, not the NaN of a plain division, since a comparison with NaN would never
  // end the stage.
  EXPECT_EQ(relative_change(0, 0), 0.0);
  InversionPassFigures f;
  f.misfit = 0.100009;
  f.misfit_change = tiny;
  // Figures are rounded for the log: 10.0009 % prints as 10 and 0.009 % as 0.01.
  EXPECT_EQ(narrow(misfit_line(f)), "Misfit: 10% (+/- 0.01%)");
}

TEST(ArrivalTimeInversion, StartingModelAloneWhenNoPassRuns) {
  Survey s(123.0);
  // With no pass allowed, the velocities left in the grid are the starting model itself.
  s.settings.atinv_initializemodel = true;
  s.settings.atinv_max_num_iterations = 0;
  // Picks without a usable observed time take no part.
  s.table.time_ex.data[0] = -1;
  s.table.time_ex.data[1] = 0;
  s.table.time_ex.data[2] = NAN;
  double sum = 0;
  for (uint64_t p = 3; p < 9; ++p) {
    const uint64_t a = s.table.source.data[p], b = s.table.receiver.data[p];
    const double dx = s.sources.x.data[a] - s.receivers.x.data[b], dy = s.sources.y.data[a] - s.receivers.y.data[b],
                 dz = s.sources.z.data[a] - s.receivers.z.data[b];
    // Distance over time is the pick's straight-line velocity, here 500 m/s for each of the six
    // usable picks. The starting model is twice their mean, so all cells change from 123 to 1000.
    sum += std::sqrt(dx * dx + dy * dy + dz * dz) / s.table.time_ex.data[p];
  }
  ASSERT_TRUE(s.invert());
  EXPECT_TRUE(s.log.empty());
  for (uint64_t c = 0; c < s.grid.vp.count; ++c) ASSERT_DOUBLE_EQ(s.grid.vp.data[c], 2 * sum / 6);
  EXPECT_EQ(s.progress.load(), 100.0);

  Survey none(123.0);
  none.settings.atinv_initializemodel = true;
  none.settings.atinv_max_num_iterations = 0;
  // A time of 0 counts as observed, so the run is accepted, unlike with -1. It gives no velocity,
  // so the model keeps its 123 m/s and the log says why.
  none.table.time_ex.fill(0);  // observed, but no velocity to derive
  ASSERT_TRUE(none.invert());
  EXPECT_EQ(none.log, std::vector<std::string>{
                          "LOG: Starting model not initialized: no pick with an observed time and distance"});
  for (uint64_t c = 0; c < none.grid.vp.count; ++c) ASSERT_EQ(none.grid.vp.data[c], 123.0);
}

TEST(ArrivalTimeInversion, RefusesPicksOutsideThePointSetsAndGridsWithoutAGraph) {
  Survey s;
  s.settings.atinv_initializemodel = true;
  // Valid source indices are 0 to 2, so 3 is the first one outside the set.
  s.table.source.data[4] = 3;
  EXPECT_FALSE(s.invert());
  EXPECT_TRUE(s.log.empty());
  // The starting model is switched on and would have set 1000 m/s; finding 500 shows that the
  // picks are checked before the model is written.
  for (uint64_t c = 0; c < s.grid.vp.count; ++c) ASSERT_EQ(s.grid.vp.data[c], 500.0);
  for (uint64_t p = 0; p < s.table.time_th.count; ++p) ASSERT_EQ(s.table.time_th.data[p], -1.0);

  Survey flat;
  flat.grid.clear();
  EXPECT_FALSE(flat.invert());
}

// With no observed time there is nothing to fit: the run is refused before
// any pass, and the model and the calculated times stay as they were.
TEST(ArrivalTimeInversion, RefusesARunWithoutObservedTimes) {
  struct Case {
    const char* name;
    std::function<void(ArrivalTimeTable&)> picks;
  };
  const std::vector<Case> cases = {
      {"no picks", [](ArrivalTimeTable& t) { t.clear(); }},
      {"no observed time", [](ArrivalTimeTable& t) { t.time_ex.fill(-1); }},
      {"no finite observed time", [](ArrivalTimeTable& t) {
         t.time_ex.fill(-1);
         t.time_ex.data[2] = NAN;
         t.time_ex.data[5] = INFINITY;
       }},
  };
  for (const Case& c : cases) {
    Survey s(321.0);
    s.settings.atinv_initializemodel = true;
    c.picks(s.table);
    // Taken after the case has changed the table, because the first case empties it.
    const uint64_t picks = s.table.time_th.count;
    ReportCapture reports;
    EXPECT_FALSE(s.invert()) << c.name;
    EXPECT_EQ(ReportCapture::errors(), std::vector<std::u16string>{kNoObservedTimesText}) << c.name;
    EXPECT_TRUE(s.log.empty()) << c.name << ": " << (s.log.empty() ? "" : s.log.front());
    EXPECT_EQ(s.progress.load(), -1.0) << c.name;
    // 321 must survive although a starting model was asked for: the refusal comes before that step
    // as well.
    for (uint64_t k = 0; k < s.grid.vp.count; ++k) ASSERT_EQ(s.grid.vp.data[k], 321.0) << c.name;
    ASSERT_EQ(s.table.time_th.count, picks) << c.name;
    for (uint64_t p = 0; p < picks; ++p) ASSERT_EQ(s.table.time_th.data[p], -1.0) << c.name;
  }
  // One observed time is enough to run.
  Survey one;
  one.table.time_ex.fill(-1);
  one.table.time_ex.data[4] = 0.011;
  one.settings.atinv_max_num_iterations = 1;
  ReportCapture reports;
  EXPECT_TRUE(one.invert());
  EXPECT_TRUE(ReportCapture::errors().empty());
  EXPECT_EQ(one.log.front(), "LOG: Iteration:1");
}

TEST(ArrivalTimeInversion, UniformModelHasNoRoughness) {
  SeismicGrid g;
  ASSERT_TRUE(seismic_test::regular_grid(g, 3, 3, 3, 1, 1, 1, 700));
  EXPECT_EQ(model_roughness(g), 0.0);
  InversionPassFigures f;
  f.roughness = model_roughness(g);
  EXPECT_EQ(narrow(roughness_line(f)), "Model roughness: 0%");
  // The centre cell doubled: 26 pairs each way of 2/3 among 7^3 pairs.
  g.vp.data[13] = 1400;
  // The changed pairs each contribute 700 over their mean of 1050, which is 2/3. Along one axis of
  // three cells there are 2 + 3 + 2 = 7 ordered pairs of a cell with itself or a neighbour, hence
  // 343 in the block. The result is about 0.101.
  EXPECT_DOUBLE_EQ(model_roughness(g), 52.0 * (2.0 / 3.0) / 343.0);
}

TEST(ArrivalTimeInversion, GeneratedGridForwardTimesAndInversionEndToEnd) {
  SeismicProject p;
  p.settings.background_vp = make_array<double>({900});
  for (double x : {1.0, 9.0}) {
    p.sources.x.push_back(x), p.sources.y.push_back(5), p.sources.z.push_back(0), p.sources.elevation.push_back(0);
    p.sources.borehole.push_back(0), p.sources.group.push_back(0), p.sources.id.push_back(0);
  }
  for (double x : {2.0, 4.0, 6.0, 8.0}) {
    p.receivers.x.push_back(x), p.receivers.y.push_back(4), p.receivers.z.push_back(0);
    p.receivers.elevation.push_back(0), p.receivers.borehole.push_back(0), p.receivers.group.push_back(0);
    // x has already been pushed, so count - 1 is this receiver's own index and the ids run from 0
    // to 3.
    p.receivers.id.push_back(static_cast<int64_t>(p.receivers.x.count - 1));
  }
  p.sources.count = 2;
  p.receivers.count = 4;
  p.sources.group_names.push_back(seismic_test::W("Src1"));
  p.receivers.group_names.push_back(seismic_test::W("Rec1"));
  ProgressNode progress;
  ASSERT_TRUE(generate_seismic_mesh(progress, p.settings, p.sources, p.receivers, p.surfaces, p.grid));
  for (int64_t s = 0; s < 2; ++s)
    for (int64_t r = 0; r < 4; ++r) {
      p.arrival_times.source.push_back(s), p.arrival_times.receiver.push_back(r);
      // Both times start at -1; the forward run needs no observed time and fills time_th, which is
      // then copied to time_ex.
      p.arrival_times.time_ex.push_back(-1), p.arrival_times.time_th.push_back(-1);
    }
  std::atomic<double> forward_progress{0};
  ASSERT_TRUE(run_travel_time_forward(forward_progress, p.settings, p.sources, p.receivers, p.grid, p.arrival_times));
  // The picks of the 900 m/s model, inverted from a 600 m/s start.
  for (uint64_t k = 0; k < 8; ++k) p.arrival_times.time_ex.data[k] = p.arrival_times.time_th.data[k];
  // Resetting the model after the copy is what leaves the inversion something to do; at 900 m/s
  // the picks would fit already.
  p.grid.vp.fill(600);
  p.settings.atinv_smooth_factor = 100;
  p.settings.atinv_therror = 0;
  std::atomic<double> progress_value{0};
  LogRecorder log;
  ASSERT_TRUE(invert_arrival_times(progress_value, p.settings, p.sources, p.receivers, p.grid, p.arrival_times));
  // The misfit is a fraction, so the limit is 25 %. It is worked out from the observed and
  // calculated times that the run left in the table.
  EXPECT_LT(arrival_time_misfit(p.arrival_times), 0.25);
  EXPECT_EQ(log.taken().front(), "LOG: Iteration:1");
}

}  // namespace

}  // namespace arrival_time_inversion_test
