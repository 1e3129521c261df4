// The folder tools of the seismic root: the shot file-name convention,
// stacking by shot and line, the band-pass filter and the SEG-2 conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "code/seismic/engine/seg2_file.h"
#include "code/seismic/engine/seismogram_files.h"
#include "code/seismic/trace_batch.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace trace_batch_test {

using namespace seismic_test;
using testsupport::TempDir;

namespace {

// The folder is passed with its closing slash, ready for a file name to be appended.
WString folder_of(const TempDir& dir) { return W(dir.path().string() + "/"); }

// traces x samples, sample (r, c) = base + r * 10 + c.
Matrix ramp(uint64_t traces, uint64_t samples, double base) {
  // With at most ten samples per trace each cell has its own value, so swapped traces or shifted
  // samples show up: in ramp(3, 8, 0) the cell (2, 7) holds 27.
  Matrix m;
  EXPECT_TRUE(m.resize(traces, samples));
  for (uint64_t r = 0; r < traces; ++r) {
    for (uint64_t c = 0; c < samples; ++c) m.at(r, c) = base + static_cast<double>(r * 10 + c);
  }
  return m;
}

void write_shot(const TempDir& dir, const std::string& name, const Matrix& m, double interval) {
  DoubleArray offsets;
  // A failed ASSERT leaves this helper but not the test that called it, which then runs on without
  // the file.
  ASSERT_TRUE(offsets.resize(m.rows));
  // One offset per trace, counted 1, 2, 3 and so on.
  for (uint64_t r = 0; r < m.rows; ++r) offsets.data[r] = static_cast<double>(r + 1);
  ASSERT_TRUE(write_seg2(W(dir.file(name)), m, offsets, interval));
}

Matrix read_shot(const std::string& path, double& interval) {
  Matrix m;
  DoubleArray offsets;
  EXPECT_TRUE(load_seismogram_file(W(path), m, interval, offsets)) << path;
  return m;
}

}  // namespace

TEST(StackFileNames, ConventionGivesShotRepetitionLineAndOutput) {
  // The last digit of the middle number is the repetition and the digits before it are the shot:
  // 1012 is shot 101, repetition 2, and 77 is shot 7, repetition 7. The line is the leading number
  // of the last part, so 05 gives 5 and 3x gives 3. The output goes into a folder named after the
  // line without its leading zero, and ends in .sg2 whatever the input's extension was.
  struct Case {
    const char* name;
    uint64_t shot, repetition, line;
    const char* output;  // relative to the folder
  } cases[] = {
      {"Line_1012_05.sgy", 101, 2, 5, "5/Line_101_.sg2"},
      {"Line_1013_05.sgy", 101, 3, 5, "5/Line_101_.sg2"},
      {"A_1011_01.sg2", 101, 1, 1, "1/A_101_.sg2"},
      {"A_1021_01.sg2", 102, 1, 1, "1/A_102_.sg2"},
      {"A_1011_02.sg2", 101, 1, 2, "2/A_101_.sg2"},
      {"B_77_3x.SG2", 7, 7, 3, "3/B_7_.sg2"},
  };
  for (const Case& c : cases) {
    StackFileName parsed;
    ASSERT_TRUE(parse_stack_file_name(W(std::string("/data/") + c.name), parsed)) << c.name;
    EXPECT_EQ(parsed.shot, c.shot) << c.name;
    EXPECT_EQ(parsed.repetition, c.repetition) << c.name;
    EXPECT_EQ(parsed.line, c.line) << c.name;
    EXPECT_EQ(narrow(parsed.output_path), std::string("/data/") + c.output) << c.name;
  }
}

TEST(StackFileNames, NamesOffTheConventionAreRefused) {
  // A middle number of one digit leaves nothing for the shot, and a letter in it is refused even
  // after digits, unlike in the line part. The line needs at least one digit, and spaces do not
  // stand in for underscores.
  for (const char* name : {"short.sg2", "AB_1.sg2", "A_1_01.sg2", "A_x1_01.sg2", "A_101x_01.sg2", "A_1011_x.sg2",
                           "A_1011.sg2", "A 1011 01.sg2"}) {
    StackFileName parsed;
    EXPECT_FALSE(parse_stack_file_name(W(std::string("/data/") + name), parsed)) << name;
  }
}

TEST(FilterAndStack, SumsRepetitionsPerShotAndLineUnfilteredWithZeroCuts) {
  TempDir dir;
  write_shot(dir, "A_1011_01.sg2", ramp(3, 8, 0), 0.001);
  write_shot(dir, "A_1012_01.sg2", ramp(3, 8, 100), 0.001);
  write_shot(dir, "A_1013_01.sg2", ramp(3, 8, 1000), 0.001);
  write_shot(dir, "A_1021_01.sg2", ramp(3, 8, 5), 0.001);
  write_shot(dir, "A_1011_02.sg2", ramp(3, 8, 7), 0.001);
  write_shot(dir, "notes.sg2", ramp(3, 8, 9), 0.001);  // off the convention
  LogRecorder log;
  EXPECT_EQ(filter_and_stack_folder(folder_of(dir), 0, 0, 2), 3u);
  EXPECT_TRUE(log.taken().empty());

  double interval = 0;
  const Matrix sum = read_shot(dir.file("1/A_101_.sg2"), interval);
  EXPECT_EQ(interval, 0.001);
  ASSERT_EQ(sum.rows, 3u);
  ASSERT_EQ(sum.cols, 8u);
  for (uint64_t r = 0; r < 3; ++r) {
    // The three ramps start at 0, 100 and 1000, so cell (2, 7) is 27 + 127 + 1027 = 1181, which is
    // 3 * 27 + 1100. Whole numbers of this size add without rounding, so the comparison can be
    // exact.
    for (uint64_t c = 0; c < 8; ++c) EXPECT_EQ(sum.at(r, c), 3 * (r * 10.0 + c) + 1100) << r << "," << c;
  }
  EXPECT_EQ(read_shot(dir.file("1/A_102_.sg2"), interval).at(2, 7), 5 + 27.0);
  EXPECT_EQ(read_shot(dir.file("2/A_101_.sg2"), interval).at(1, 1), 7 + 11.0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "9"));
}

TEST(FilterAndStack, MembersOfAnotherSamplingOrShapeAreLeftOutAndLogged) {
  TempDir dir;
  write_shot(dir, "A_1011_01.sg2", ramp(3, 8, 0), 0.001);
  write_shot(dir, "A_1012_01.sg2", ramp(3, 8, 100), 0.0005);  // other sampling
  write_shot(dir, "A_1013_01.sg2", ramp(3, 5, 100), 0.001);   // shorter traces
  write_shot(dir, "A_1014_01.sg2", ramp(2, 8, 100), 0.001);   // fewer traces
  write_shot(dir, "A_1015_01.sg2", ramp(3, 8, 1), 0.001);
  LogRecorder log;
  // One stack is still written: a member that does not match is dropped without giving up its
  // shot.
  EXPECT_EQ(filter_and_stack_folder(folder_of(dir), 0, 0, 1), 1u);
  const std::vector<std::string> lines = log.taken();
  ASSERT_EQ(lines.size(), 3u);
  // The sampling message carries no file name and is compared as a whole; the two shape messages
  // are recognised by the file they name. The entries are expected in the order of the file names.
  EXPECT_EQ(lines[0], "ERR: Found a wrong sampling frequency");
  EXPECT_NE(lines[1].find("A_1013_01.sg2"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("A_1014_01.sg2"), std::string::npos) << lines[2];
  double interval = 0;
  const Matrix sum = read_shot(dir.file("1/A_101_.sg2"), interval);
  ASSERT_EQ(sum.rows, 3u);
  ASSERT_EQ(sum.cols, 8u);
  // Just the first and the fifth file are in the sum: 27 + 28 = 55. A partly added misfit would
  // change this value.
  EXPECT_EQ(sum.at(2, 7), 2 * 27.0 + 1);
}

TEST(FilterAndStack, FailedWriteIsLoggedWithTheFileName) {
  TempDir dir;
  write_shot(dir, "A_1011_01.sg2", ramp(2, 4, 0), 0.001);
  testsupport::write_file_bytes(dir.file("1"), "a file where the output folder would go");
  LogRecorder log;
  // A stack that could not be written is not counted.
  EXPECT_EQ(filter_and_stack_folder(folder_of(dir), 0, 0, 1), 0u);
  const std::vector<std::string> lines = log.taken();
  ASSERT_FALSE(lines.empty());
  // Looks at the last entry, as other messages may come before the one that names the output.
  EXPECT_NE(lines.back().find("1/A_101_.sg2"), std::string::npos) << lines.back();
}

namespace {

Matrix sines(double hz, double interval, uint64_t traces, uint64_t samples) {
  Matrix m;
  EXPECT_TRUE(m.resize(traces, samples));
  for (uint64_t r = 0; r < traces; ++r) {
    for (uint64_t c = 0; c < samples; ++c) {
      // Each trace starts 0.3 radians later than the one before, so the traces differ while all
      // keep an amplitude of 1.
      m.at(r, c) = std::sin(2 * std::numbers::pi * hz * static_cast<double>(c) * interval + 0.3 * static_cast<double>(r));
    }
  }
  return m;
}

double middle_peak(const Matrix& m, uint64_t r) {
  double peak = 0;
  // Takes the middle half of the trace, samples 1000 to 2999 of 4000, so that distortion the
  // filter causes near the ends does not count.
  for (uint64_t c = m.cols / 4; c < 3 * m.cols / 4; ++c) peak = std::max(peak, std::abs(m.at(r, c)));
  return peak;
}

}  // namespace

TEST(FilterAndStack, MinAndMaxBoundAPassBand) {
  struct Case {
    // 45 and 60 Hz lie within the 20 to 150 Hz band and must keep at least 0.9 of their unit
    // amplitude; 2 Hz lies below it and 450 Hz above, and both must fall under 0.2.
    double hz;
    bool kept;
  } cases[] = {{45, true}, {60, true}, {2, false}, {450, false}};
  for (const Case& c : cases) {
    Matrix m = sines(c.hz, 0.001, 3, 4000);
    filter_stack(m, 0.001, 20, 150, 2);
    for (uint64_t r = 0; r < 3; ++r) {
      if (c.kept) {
        EXPECT_GE(middle_peak(m, r), 0.9) << c.hz;
      } else {
        EXPECT_LT(middle_peak(m, r), 0.2) << c.hz;
      }
    }
  }
}

TEST(FilterAndStack, OneAndManyFilterThreadsWriteTheSameBytes) {
  TempDir one, many;
  for (const TempDir* dir : {&one, &many}) {
    write_shot(*dir, "L_101_01.sg2", sines(40, 0.001, 7, 600), 0.001);
    write_shot(*dir, "L_102_01.sg2", sines(90, 0.001, 7, 600), 0.001);
  }
  EXPECT_EQ(filter_and_stack_folder(folder_of(one), 20, 150, 1), 1u);
  EXPECT_EQ(filter_and_stack_folder(folder_of(many), 20, 150, 5), 1u);
  const std::string a = testsupport::read_file_bytes(one.file("1/L_10_.sg2"));
  // Two empty reads would compare equal, so the content is checked first.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, testsupport::read_file_bytes(many.file("1/L_10_.sg2")));
}

TEST(ConvertToSeg2, EveryReadableFileIsRewrittenInToSeg2) {
  TempDir dir;
  write_shot(dir, "a.sg2", ramp(2, 5, 3), 0.0005);
  testsupport::write_file_bytes(dir.file("x.txt"), "1 2\n3 4\n5 6\n");
  testsupport::write_file_bytes(dir.file("broken.sg2"), "not a seismogram");
  // The .sg2 file and the text table count; the unreadable file is skipped without stopping the
  // others.
  EXPECT_EQ(convert_folder_to_seg2(folder_of(dir)), 2u);
  double interval = 0;
  Matrix a = read_shot(dir.file("ToSeg2/a.sg2"), interval);
  EXPECT_EQ(interval, 0.0005);
  EXPECT_EQ(a.at(1, 4), 3 + 14.0);
  Matrix x = read_shot(dir.file("ToSeg2/x.sg2"), interval);
  ASSERT_EQ(x.rows, 2u);  // one trace per column of the text table
  // The second column of the table is 2, 4, 6, so trace 1 holds 6 at sample 2.
  EXPECT_EQ(x.at(1, 2), 6.0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ToSeg2" / "broken.sg2"));
}

}  // namespace trace_batch_test
