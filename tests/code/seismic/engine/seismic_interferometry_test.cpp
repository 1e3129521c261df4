// Interferometry of recorded traces: windows, correlation lags, stacking,
// output geometry and input checks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "code/seismic/engine/seg2_file.h"
#include "code/seismic/engine/seismic_interferometry.h"
#include "seismic_test_support.h"

namespace seismic_interferometry_test {

using seismic_test::LogRecorder;
using seismic_test::W;

namespace {

// rows x samples, element (r, s) = f(r, s).
Matrix traces_of(uint64_t rows, uint64_t samples, const std::function<double(uint64_t, uint64_t)>& f) {
  Matrix m;
  // EXPECT and not ASSERT, because ASSERT_* can only be used in a function that returns void.
  EXPECT_TRUE(m.resize(rows, samples));
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t s = 0; s < samples; ++s) m.at(r, s) = f(r, s);
  }
  return m;
}

// Element i is first + step * i, with no running sum: spaced(3, 5.0, 2.0) gives 5, 7, 9.
DoubleArray spaced(uint64_t n, double first, double step) {
  DoubleArray out;
  EXPECT_TRUE(out.resize(n));
  for (uint64_t i = 0; i < n; ++i) out.data[i] = first + step * static_cast<double>(i);
  return out;
}

std::string write_input(const testsupport::TempDir& dir, const std::string& name, const Matrix& traces,
                        double interval, const DoubleArray& offsets) {
  const std::string path = dir.file(name);
  EXPECT_TRUE(write_seg2(W(path), traces, offsets, interval));
  return path;
}

WStringArray paths(const std::vector<std::string>& names) {
  WStringArray out;
  EXPECT_TRUE(out.resize(names.size()));
  for (size_t i = 0; i < names.size(); ++i) out.data[i] = W(names[i]);
  return out;
}

struct Output {
  bool ok = false;
  SeismicTraceSet set;
};

// The written gather, read back.
void read_output(const testsupport::TempDir& dir, const char* name, Output& out) {
  // The result goes out through a reference because ASSERT_TRUE needs a void function. A failure
  // here ends this helper alone, not the calling test, so the caller needs its own ASSERT on the
  // set's size before it indexes into it.
  const std::string path = dir.file(name);
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_TRUE(read_seg2(W(path), out.set));
}

double value_at(const SeismicTraceSet& set, uint64_t trace, uint64_t sample) { return set.samples.at(trace, sample); }

// The strict comparison keeps the earliest column on a tie. Signed values are compared, not
// magnitudes, so a strong negative lag doesn't win.
uint64_t peak_index(const SeismicTraceSet& set, uint64_t trace) {
  uint64_t best = 0;
  for (uint64_t k = 1; k < set.samples.cols; ++k) {
    if (set.samples.at(trace, k) > set.samples.at(trace, best)) best = k;
  }
  return best;
}

}  // namespace

TEST(SeismicInterferometry, WindowsStartEveryHalfWindowAndTheLastIsPadded) {
  // Two traces of ones: the zero-lag sum counts the recorded samples in all
  // windows (starts 0, 500, 1000, 1500 of 1000 samples each).
  struct Case {
    uint64_t samples;
    double zero_lag;
    double lag_one;
  };
  // A 2.0 s window at 0.002 s is 1000 samples. With 2500 samples all four windows are full: 4 *
  // 1000 at zero lag, 4 * 999 pairs at lag one. With 2400 the window from 1500 holds only 900
  // recorded samples, so it adds 900 and 899.
  const Case cases[] = {{2500, 4000.0, 4 * 999.0}, {2400, 3900.0, 3 * 999.0 + 899.0}};
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string in =
        write_input(dir, "line.sg2", traces_of(2, c.samples, [](uint64_t, uint64_t) { return 1.0; }), 0.002,
                    spaced(2, 0.0, 1.0));
    ProgressNode progress;
    ASSERT_TRUE(seismic_interferometry(progress, paths({in}), 2.0)) << c.samples;
    Output out;
    read_output(dir, kInterferometryFileName, out);
    ASSERT_EQ(out.set.samples.rows, 1u);
    // Lags run from -999 to 999, which is 2 * 1000 - 1 columns with zero lag at column 999.
    ASSERT_EQ(out.set.samples.cols, 1999u);
    EXPECT_DOUBLE_EQ(out.set.trace_headers.data[0].sample_interval, 0.002);
    // Exact comparison works despite the 32-bit storage, as whole numbers of this size fit a float
    // without rounding.
    EXPECT_EQ(value_at(out.set, 0, 999), c.zero_lag) << c.samples;
    EXPECT_EQ(value_at(out.set, 0, 1000), c.lag_one) << c.samples;
  }
}

TEST(SeismicInterferometry, DelayedTracePeaksAtItsLag) {
  // The fixed seed keeps the noise repeatable. Noise resembles itself only at zero shift, so the
  // correlation has one clear peak, where a sine would have one per period.
  std::mt19937 random(7);
  std::normal_distribution<double> noise;
  // The index 100 + s - r * delay below runs from 86 (r = 2, s = 0) to 1099 (r = 0, s = 999), so
  // the unsigned arithmetic doesn't wrap and 1100 values are enough.
  std::vector<double> signal(1100);
  for (double& v : signal) v = noise(random);
  const uint64_t delay = 7;
  testsupport::TempDir dir;
  // Trace 1 records trace 0's signal 7 samples later, trace 2 14 samples later.
  const Matrix traces = traces_of(3, 1000, [&](uint64_t r, uint64_t s) { return signal[100 + s - r * delay]; });
  const std::string in = write_input(dir, "line.sg2", traces, 0.001, spaced(3, 5.0, 2.0));
  ProgressNode progress;
  ASSERT_TRUE(seismic_interferometry(progress, paths({in}), 0.2));
  Output out;
  read_output(dir, kInterferometryFileName, out);
  // 0.2 s at 0.001 s is 200 samples, hence 399 lags with zero at 199. A later arrival falls at a
  // positive lag, which puts the peaks at 206 and 213.
  ASSERT_EQ(out.set.samples.cols, 399u);
  EXPECT_EQ(peak_index(out.set, 0), 199u + delay);
  EXPECT_EQ(peak_index(out.set, 1), 199u + 2 * delay);
}

TEST(SeismicInterferometry, TwelveTracesGiveElevenWithDistancesFromTheFirst) {
  testsupport::TempDir dir;
  const Matrix traces = traces_of(12, 300, [](uint64_t r, uint64_t s) { return std::sin(0.1 * s + r); });
  const std::string in = write_input(dir, "line.sg2", traces, 0.001, spaced(12, 10.0, 2.5));
  ProgressNode progress;
  ASSERT_TRUE(seismic_interferometry(progress, paths({in}), 0.1));
  Output out;
  read_output(dir, kInterferometryFileName, out);
  ASSERT_EQ(out.set.trace_headers.count, 11u);
  for (uint64_t j = 0; j < 11; ++j) {
    // The first trace is the reference and gets no output of its own. The offsets start at 10, so
    // output 0 must read 12.5 - 10 = 2.5 and output 10 must read 37.5 - 10 = 27.5.
    EXPECT_NEAR(out.set.trace_headers.data[j].receiver_position[0], 2.5 * static_cast<double>(j + 1), 1e-9) << j;
  }
}

TEST(SeismicInterferometry, FilesAddIntoOneStackEachFromItsOwnStart) {
  testsupport::TempDir dir;
  const Matrix a = traces_of(3, 250, [](uint64_t r, uint64_t s) { return std::sin(0.3 * s) + 0.1 * r; });
  const Matrix b = traces_of(3, 250, [](uint64_t r, uint64_t s) { return std::cos(0.2 * s * (r + 1)); });
  const DoubleArray offsets = spaced(3, 0.0, 1.0);
  const std::string pa = write_input(dir, "a.sg2", a, 0.001, offsets);
  const std::string pb = write_input(dir, "b.sg2", b, 0.001, offsets);
  std::vector<Matrix> stacks;
  // One run for each file alone, then one over both. The runs write the same output name in dir,
  // so the gather has to be read back before the next run starts.
  for (const std::vector<std::string>& inputs : {std::vector<std::string>{pa}, {pb}, {pa, pb}}) {
    ProgressNode progress;
    ASSERT_TRUE(seismic_interferometry(progress, paths(inputs), 0.1));
    Output out;
    read_output(dir, kInterferometryFileName, out);
    stacks.push_back(std::move(out.set.samples));
  }
  ASSERT_EQ(stacks[2].count, stacks[0].count);
  // The stack is a plain sum with no division by the number of files, so the joint run must equal
  // the two single runs added up.
  for (uint64_t i = 0; i < stacks[2].count; ++i) {
    // The file stores 32-bit floats.
    EXPECT_NEAR(stacks[2].data[i], stacks[0].data[i] + stacks[1].data[i], 1e-4 * (1.0 + std::fabs(stacks[2].data[i])));
  }
}

TEST(SeismicInterferometry, InputsOfDifferentLengthsFailWithoutOutput) {
  testsupport::TempDir dir;
  const DoubleArray offsets = spaced(2, 0.0, 1.0);
  // Both lengths hold a full 100-sample window, so it is the difference between the files, 300
  // against 200 samples, that makes the run fail.
  const std::string pa = write_input(dir, "a.sg2", traces_of(2, 300, [](uint64_t, uint64_t s) { return s; }), 0.001, offsets);
  const std::string pb = write_input(dir, "b.sg2", traces_of(2, 200, [](uint64_t, uint64_t s) { return s; }), 0.001, offsets);
  LogRecorder log;
  ProgressNode progress;
  EXPECT_FALSE(seismic_interferometry(progress, paths({pa, pb}), 0.1));
  EXPECT_TRUE(progress.aborted.load());
  EXPECT_EQ(log.taken(), std::vector<std::string>({"ERR: Seismograms dimension mismatch"}));
  EXPECT_FALSE(std::filesystem::exists(dir.file(kInterferometryFileName)));
}

TEST(SeismicInterferometry, UpperCaseSg2IsReadAsATextTableWithTraceNumbersAsDistances) {
  testsupport::TempDir dir;
  // Three traces, one per column, 0.001 s apart.
  std::string table;
  for (int s = 0; s < 400; ++s) {
    table += std::to_string(std::sin(0.2 * s)) + "\t" + std::to_string(std::sin(0.2 * s - 0.4)) + "\t" +
             std::to_string(std::sin(0.2 * s - 0.8)) + "\n";
  }
  const std::string in = dir.file("line.SG2");
  testsupport::write_file_bytes(in, table);
  ProgressNode progress;
  ASSERT_TRUE(seismic_interferometry(progress, paths({in}), 0.1));
  Output out;
  read_output(dir, kInterferometryFileName, out);
  ASSERT_EQ(out.set.trace_headers.count, 2u);
  // The table carries neither interval nor positions, so the engine fills them in: 0.001 s, and
  // trace numbers that differ from the first by 1 and 2.
  EXPECT_DOUBLE_EQ(out.set.trace_headers.data[0].sample_interval, 0.001);
  EXPECT_NEAR(out.set.trace_headers.data[0].receiver_position[0], 1.0, 1e-9);
  EXPECT_NEAR(out.set.trace_headers.data[1].receiver_position[0], 2.0, 1e-9);
}

TEST(SeismicInterferometry, FewerThanTwoTracesFail) {
  testsupport::TempDir dir;
  const std::string in = write_input(dir, "one.sg2", traces_of(1, 300, [](uint64_t, uint64_t s) { return s; }), 0.001,
                                     spaced(1, 0.0, 1.0));
  // The single trace would be the reference, leaving nothing to correlate with it. Both entry
  // points must refuse it and leave neither output file behind.
  for (bool remi : {false, true}) {
    ProgressNode progress;
    EXPECT_FALSE(remi ? remi_to_masw_interferometry(progress, paths({in}))
                      : seismic_interferometry(progress, paths({in}), 0.1));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file(kInterferometryFileName)));
  EXPECT_FALSE(std::filesystem::exists(dir.file(kRemiToMaswFileName)));
}

TEST(SeismicInterferometry, PassiveToActiveSkipsSilentWindowsAndStacksUnitWindows) {
  // 5 traces of 4 s at 0.01 s: windows of 200 samples from 0, 100, 200. The
  // first 200 samples are silent, so only the windows at 100 and 200 add,
  // each scaled to a norm of 1.
  testsupport::TempDir dir;
  const Matrix traces =
      traces_of(5, 400, [](uint64_t r, uint64_t s) { return s < 200 ? 0.0 : std::sin(0.5 * s - 0.3 * r); });
  const std::string in = write_input(dir, "line.sg2", traces, 0.01, spaced(5, 0.0, 3.0));
  ProgressNode progress;
  // The call takes no window length; the 399 lags below match windows of 200 samples, as 2 * 200 -
  // 1 = 399.
  ASSERT_TRUE(remi_to_masw_interferometry(progress, paths({in})));
  Output out;
  read_output(dir, kRemiToMaswFileName, out);
  ASSERT_EQ(out.set.samples.rows, 4u);
  ASSERT_EQ(out.set.samples.cols, 399u);
  double squares = 0.0;
  for (uint64_t i = 0; i < out.set.samples.count; ++i) {
    // Scaling a silent window to unit norm would divide zero by zero, and the NaN would spread
    // through the stack.
    ASSERT_TRUE(std::isfinite(out.set.samples.data[i]));
    squares += out.set.samples.data[i] * out.set.samples.data[i];
  }
  // Two unit windows: the norm of their sum lies between 1 and 2 (as they
  // hold the same signal shape, near 2).
  EXPECT_GT(std::sqrt(squares), 1.0);
  EXPECT_LE(std::sqrt(squares), 2.0 + 1e-5);
}

TEST(SeismicInterferometry, SourceSplitReportsWhetherTheFileLoaded) {
  testsupport::TempDir dir;
  const std::string in = write_input(dir, "shot.sg2", traces_of(2, 50, [](uint64_t, uint64_t s) { return s; }), 0.001,
                                     spaced(2, 0.0, 1.0));
  ProgressNode progress;
  EXPECT_TRUE(split_sg2_by_source(progress, W(in)));
  EXPECT_FALSE(progress.aborted.load());
  LogRecorder log;
  ProgressNode missing;
  EXPECT_FALSE(split_sg2_by_source(missing, W(dir.file("absent.sg2"))));
  EXPECT_TRUE(missing.aborted.load());
  // The one entry is shot.sg2 itself, so neither call leaves a new file in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace seismic_interferometry_test
