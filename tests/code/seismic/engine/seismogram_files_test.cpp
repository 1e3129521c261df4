// Loading and saving seismogram files by their extension.
#include "code/seismic/engine/seismogram_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seismic_test_support.h"
#include "support/test_support.h"

namespace seismogram_files_test {

namespace {

using namespace seismic_test;
using testsupport::TempDir;

// Covers loading and saving through load_seismogram_file and save_seismogram_file, with the format
// chosen by file name. The builders here make small SEG-2 and SEG-Y files byte by byte; a case
// writes them to a temporary folder, loads them and checks traces (one matrix row each), sampling
// interval in seconds and source-receiver offsets. The offsets array is both input and output, and
// each format treats what it already holds differently. The last case goes the other way, from a
// matrix to a file, and reads the SEG-2 result back.
std::string seg2_bytes(const std::vector<std::string>& intervals) {
  Seg2Spec spec;
  for (size_t i = 0; i < intervals.size(); ++i) {
    Seg2TraceSpec t = float_trace({1.0f + static_cast<float>(i), 2.0f}, "3 4 0", intervals[i]);
    t.strings[2] = "SOURCE_LOCATION 0 0 0";
    spec.traces.push_back(t);
  }
  return build_seg2(spec);
}

// Two traces of two 16-bit samples each, behind a 3200-byte text header and a 400-byte binary
// header. Sample values tell trace and position: trace 0 holds 1 and 2, trace 1 holds 11 and 12.
// The file comes to 3200 + 400 + 2 * (240 + 4) = 4088 bytes.
std::string segy_bytes(int interval_us) {
  Bytes out;
  out.b.append(3200, ' ');
  Bytes binary;
  binary.zeros(12).be16(2).be16(0).be16(interval_us).be16(0).be16(2).be16(0).be16(3);
  // The fields so far take 12 + 7 * 2 = 26 bytes, so 374 zeros follow; a wrong length here would
  // shift both traces.
  binary.zeros(400 - binary.b.size());
  out.text(binary.b);
  for (int t = 0; t < 2; ++t) out.zeros(240).be16(10 * t + 1).be16(10 * t + 2);
  return out.b;
}

TEST(SeismogramFiles, TheExtensionChoosesTheFormatInAnyLetterCase) {
  struct Case {
    const char* name;
    const char* format;  // which bytes the file holds
    bool ok;
  };
  // The rows expected to fail hold well-formed bytes, so the name alone decides: the content that
  // loads as b.SGY is refused as DATA.SEGY. In the last row the dot belongs to the folder, and the
  // file itself has no extension.
  const Case cases[] = {
      {"DATA.SG2", "seg2", true},  {"data.sg2", "seg2", true},   {"a.Seg2", "seg2", true},
      {"b.SGY", "segy", true},     {"DATA.SEGY", "segy", false}, {"c.dat", "seg2", false},
      {"noext", "seg2", false},    {"dir.sg2/file", "seg2", false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    // Needed for dir.sg2/file, whose folder does not exist yet.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::write_file_bytes(path, std::string(c.format) == "seg2" ? seg2_bytes({"0.0005", "0.0005"})
                                                                         : segy_bytes(250));
    Matrix traces;
    double interval = -1;
    DoubleArray offsets;
    LogRecorder log;
    EXPECT_EQ(load_seismogram_file(W(path), traces, interval, offsets), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(traces.rows, 2u) << c.name;
    }
  }
}

TEST(SeismogramFiles, Seg2GivesDistancesUnlessOffsetsAreGiven) {
  TempDir dir;
  const std::string path = dir.file("a.sg2");
  testsupport::write_file_bytes(path, seg2_bytes({"0.0005", "0.0005"}));
  Matrix traces;
  double interval = 0;
  DoubleArray offsets;
  ASSERT_TRUE(load_seismogram_file(W(path), traces, interval, offsets));
  EXPECT_EQ(interval, 0.0005);
  ASSERT_EQ(offsets.count, 2u);
  EXPECT_EQ(offsets.data[0], 5.0);  // from (3, 4, 0) to the origin
  // Row 1 is the second trace, whose first sample is 1 + 1 = 2.
  EXPECT_EQ(traces.at(1, 0), 2.0);
  EXPECT_EQ(traces.at(1, 1), 2.0);
  // Given offsets stay, even when their count differs.
  DoubleArray given = make_array<double>({7, 8, 9});
  ASSERT_TRUE(load_seismogram_file(W(path), traces, interval, given));
  EXPECT_EQ(given.count, 3u);
  EXPECT_EQ(given.data[2], 9.0);
}

TEST(SeismogramFiles, Seg2TracesWithDifferentIntervalsAreRefused) {
  TempDir dir;
  const std::string path = dir.file("a.sg2");
  testsupport::write_file_bytes(path, seg2_bytes({"0.00025", "0.0005"}));
  Matrix traces;
  double interval = 0;
  DoubleArray offsets;
  LogRecorder log;
  EXPECT_FALSE(load_seismogram_file(W(path), traces, interval, offsets));
  // The whole log is compared, so a second message would fail the case too. The ERR prefix comes
  // from LogRecorder.
  const std::vector<std::string> expected = {"ERR: Found a wrong sampling frequency"};
  EXPECT_EQ(log.taken(), expected);
}

TEST(SeismogramFiles, SegyOffsetsAreTraceNumbersAndTheIntervalComesInMicroseconds) {
  TempDir dir;
  const std::string path = dir.file("a.sgy");
  testsupport::write_file_bytes(path, segy_bytes(250));
  Matrix traces;
  double interval = 0;
  // Three offsets go in for a file of two traces. Unlike SEG-2, SEG-Y replaces them, here with 1
  // and 2.
  DoubleArray offsets = make_array<double>({40, 50, 60});
  ASSERT_TRUE(load_seismogram_file(W(path), traces, interval, offsets));
  EXPECT_EQ(interval, 0.00025);
  ASSERT_EQ(offsets.count, 2u);
  EXPECT_EQ(offsets.data[0], 1.0);
  EXPECT_EQ(offsets.data[1], 2.0);
  ASSERT_EQ(traces.rows, 2u);
  ASSERT_EQ(traces.cols, 2u);
  EXPECT_EQ(traces.at(1, 0), 11.0);
  EXPECT_EQ(traces.at(1, 1), 12.0);
}

TEST(SeismogramFiles, ATextTableIsTransposedWithAMillisecondInterval) {
  TempDir dir;
  const std::string path = dir.file("t.txt");
  // Each column is a trace, so the rows after loading are 1 3 5 and 2 4 6. The single offset
  // passed in stays, though there are two traces.
  testsupport::write_file_bytes(path, "1 2\r\n3 4\r\n5 6\r\n");
  Matrix traces;
  double interval = 0;
  DoubleArray offsets = make_array<double>({1});
  ASSERT_TRUE(load_seismogram_file(W(path), traces, interval, offsets));
  EXPECT_EQ(interval, 0.001);
  ASSERT_EQ(traces.rows, 2u);
  ASSERT_EQ(traces.cols, 3u);
  EXPECT_EQ(traces.at(0, 2), 5.0);
  EXPECT_EQ(traces.at(1, 0), 2.0);
  EXPECT_EQ(offsets.count, 1u);
}

TEST(SeismogramFiles, SavingByExtension) {
  TempDir dir;
  Matrix m;
  ASSERT_TRUE(m.resize(2, 3));
  const double values[2][3] = {{1, 2.5, -3}, {0.25, 0, 1e-3}};
  for (uint64_t r = 0; r < 2; ++r) {
    for (uint64_t c = 0; c < 3; ++c) m.at(r, c) = values[r][c];
  }
  const DoubleArray offsets = make_array<double>({1, 2});
  ASSERT_TRUE(save_seismogram_file(W(dir.file("out/T.TXT")), m, 0.001, offsets));
  // Saving does not transpose: each matrix row becomes a line, with tabs between values and a line
  // break between rows but none after the last.
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("out/T.TXT")), "1\t2.5\t-3\r\n0.25\t0\t0.001");
  EXPECT_FALSE(save_seismogram_file(W(dir.file("x.sgy")), m, 0.001, offsets));
  // A refused save must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.sgy")));
  EXPECT_FALSE(save_seismogram_file(W(dir.file("x.doc")), m, 0.001, offsets));
  // SEG-2 through the writer, read back as it was saved.
  ASSERT_TRUE(save_seismogram_file(W(dir.file("x.SEG2")), m, 0.002, offsets));
  Matrix traces;
  double interval = 0;
  // Starts empty so that the offsets come from the file; a filled array would be kept and prove
  // nothing about what was saved.
  DoubleArray back;
  ASSERT_TRUE(load_seismogram_file(W(dir.file("x.SEG2")), traces, interval, back));
  EXPECT_EQ(interval, 0.002);
  EXPECT_EQ(back.data[1], 2.0);
  EXPECT_EQ(traces.at(0, 1), 2.5);
}

}  // namespace

}  // namespace seismogram_files_test
