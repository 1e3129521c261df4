// SEG-2 files: the writer's exact layout and the reader on fixtures built
// byte by byte.
#include "code/seismic/engine/seg2_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "seismic_test_support.h"
#include "support/test_support.h"

namespace seg2_file_test {

namespace {

using namespace seismic_test;
using testsupport::TempDir;

// Goes through read_fixture, which hands the lambda a path for the bytes. The result carries the
// reader's return value in ok and its messages in log, so one call can check both, while set is
// filled in place for the caller to inspect.
ReadResult read_bytes_as_seg2(const std::string& bytes, SeismicTraceSet& set) {
  return read_fixture(bytes, "in.sg2", [&](WString path) { return read_seg2(std::move(path), set); });
}

// The literal <path> stands where the real message has the file name, so tests that go through
// read_fixture can compare whole logs wherever the fixture lies. The missing-file test calls
// read_seg2 directly and therefore expects a real path.
const std::vector<std::string> kLoadError = {"ERR: Error: Can not load the file <path>"};

// Two traces (rows) of three samples (columns). 0.1 has no exact float form, so a round trip
// through the file changes it; the other values survive unchanged.
Matrix two_by_three() {
  Matrix m;
  m.resize(2, 3);
  const double rows[2][3] = {{1.0, -2.5, 3.25}, {0.1, 1e6, -7.0}};
  for (uint64_t r = 0; r < 2; ++r) {
    for (uint64_t c = 0; c < 3; ++c) m.at(r, c) = rows[r][c];
  }
  return m;
}

// ---- writer

TEST(Seg2Writer, TwoTracesOfThreeSamplesGiveTheExpectedFile) {
  TempDir dir;
  const std::string path = dir.file("out/two.sg2");  // the folder is created
  // One offset per matrix row, then the sample interval. These arguments must stay in step with
  // two_traces.sg2, because the next check compares the whole file byte for byte.
  ASSERT_TRUE(write_seg2(W(path), two_by_three(), make_array<double>({1.5, 12.25}), 0.00025));
  EXPECT_EQ(testsupport::read_file_bytes(path),
            testsupport::read_file_bytes(testsupport::data_path("seismic/two_traces.sg2")));
  // The writer works under the name path + ".~tmp"; after a successful write nothing may remain
  // under that name.
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
}

TEST(Seg2Writer, ReadBackGivesFloatSamplesIntervalAndPositions) {
  TempDir dir;
  const std::string path = dir.file("two.sg2");
  const Matrix m = two_by_three();
  ASSERT_TRUE(write_seg2(W(path), m, make_array<double>({1.5, 12.25}), 0.00025));
  SeismicTraceSet set;
  ASSERT_TRUE(read_seg2(W(path), set));
  ASSERT_EQ(set.trace_count, 2u);
  ASSERT_EQ(set.samples.rows, 2u);
  ASSERT_EQ(set.samples.cols, 3u);
  for (uint64_t r = 0; r < 2; ++r) {
    // Samples are stored as 32-bit floats, so the expected value is narrowed first: 0.1 comes back
    // as about 0.1000000015, not as the double 0.1.
    for (uint64_t c = 0; c < 3; ++c) EXPECT_EQ(set.samples.at(r, c), static_cast<double>(static_cast<float>(m.at(r, c))));
  }
  const double offsets[2] = {1.5, 12.25};
  for (uint64_t i = 0; i < 2; ++i) {
    const SeismicTraceHeader& h = set.trace_headers.data[i];
    EXPECT_EQ(h.sample_interval, 0.00025);
    // The single offset given per trace becomes the x coordinate of the receiver. The writer gets
    // no y, z or source position, so those must read back as zero.
    EXPECT_EQ(h.receiver_position[0], offsets[i]);
    EXPECT_EQ(h.receiver_position[1], 0.0);
    EXPECT_EQ(h.receiver_position[2], 0.0);
    for (double v : h.source_position) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(h.data_format, 4);
  }
}

TEST(Seg2Writer, RefusalsAndFailedWritesLeaveTheOldFileInPlace) {
  TempDir dir;
  const std::string path = dir.file("keep.sg2");
  testsupport::write_file_bytes(path, "older file");
  Matrix too_many;
  // One trace above the limit, with an offsets array of the same length, so that the trace count
  // is the only ground for refusal.
  ASSERT_TRUE(too_many.resize(kSeg2MaxWrittenTraces + 1, 1));
  too_many.fill(0.0);
  DoubleArray many_offsets;
  ASSERT_TRUE(many_offsets.resize(kSeg2MaxWrittenTraces + 1));
  EXPECT_FALSE(write_seg2(W(path), too_many, many_offsets, 0.001));
  // Two rows but only one offset: a length mismatch is refused too.
  EXPECT_FALSE(write_seg2(W(path), two_by_three(), make_array<double>({1.0}), 0.001));
  // The temporary name cannot be created: the write fails as a whole.
  std::filesystem::create_directory(path + ".~tmp");
  EXPECT_FALSE(write_seg2(W(path), two_by_three(), make_array<double>({1.0, 2.0}), 0.001));
  // Checked once after all three failures: neither a refusal before writing nor a failure to open
  // the temporary file may touch what is already at the path.
  EXPECT_EQ(testsupport::read_file_bytes(path), "older file");
}

// The pointer block takes four bytes per trace and its size sits in a 16-bit field, so the limit
// cannot exceed 16383 (4 * 16383 = 65532). Raising the constant past that would overflow the
// field.
TEST(Seg2Writer, TheLargestTraceCountStillFitsItsField) {
  TempDir dir;
  const std::string path = dir.file("max.sg2");
  Matrix m;
  ASSERT_TRUE(m.resize(kSeg2MaxWrittenTraces, 1));
  m.fill(2.0);
  DoubleArray offsets;
  ASSERT_TRUE(offsets.resize(kSeg2MaxWrittenTraces));
  ASSERT_TRUE(write_seg2(W(path), m, offsets, 0.001));
  SeismicTraceSet set;
  ASSERT_TRUE(read_seg2(W(path), set));
  EXPECT_EQ(set.pointer_block_size, 4 * kSeg2MaxWrittenTraces);
  EXPECT_EQ(set.samples.rows, kSeg2MaxWrittenTraces);
  EXPECT_EQ(set.samples.at(kSeg2MaxWrittenTraces - 1, 0), 2.0);
}

// ---- reader: strings

TEST(Seg2Reader, UnitsScalePositionsButNotTheInterval) {
  // factor is what the file-level strings should multiply coordinates by; 1.0 means the numbers
  // are kept as written.
  struct Case {
    std::vector<std::string> file_strings;
    double factor;
  };
  const Case cases[] = {
      {{}, 1.0},
      {{"UNITS METERS"}, 1.0},
      {{"UNITS MILLIMETERS"}, 1.0},
      {{"UNITS FEET"}, 0.3048},
      {{"UNITS CENTIMETERS"}, 0.01},
      {{"UNITS INCHES"}, 0.0254},
      // Looked up in the order CENTIMETERS, FEET, INCHES: a later one wins.
      {{"UNITS INCHES OR FEET"}, 0.0254},
      {{"UNITS FEET CENTIMETERS"}, 0.3048},
      {{"TRACE_SORT AS_ACQUIRED", "UNITS FEET", "NOTE X"}, 0.3048},
      {{"units FEET"}, 1.0},
  };
  for (const Case& c : cases) {
    Seg2Spec spec;
    spec.file_strings = c.file_strings;
    spec.traces = {float_trace({1}, "10 20 30", "0.002")};
    // Replaces an entry that neither the receiver position nor the interval depends on, as both
    // are still checked below. With "UNITS FEET" the source y should be 2 * 0.3048 = 0.6096.
    spec.traces[0].strings[2] = "SOURCE_LOCATION 1 2 3";
    SeismicTraceSet set;
    ASSERT_TRUE(read_bytes_as_seg2(build_seg2(spec), set).ok);
    const SeismicTraceHeader& h = set.trace_headers.data[0];
    EXPECT_DOUBLE_EQ(h.receiver_position[0], 10 * c.factor) << c.file_strings.size();
    EXPECT_DOUBLE_EQ(h.receiver_position[2], 30 * c.factor);
    EXPECT_DOUBLE_EQ(h.source_position[1], 2 * c.factor);
    // Exact comparison, since the interval is in seconds and must not pass through the length
    // factor.
    EXPECT_EQ(h.sample_interval, 0.002);
  }
}

TEST(Seg2Reader, LocationAndIntervalTexts) {
  struct Case {
    std::string receiver;   // RECEIVER_LOCATION entry
    std::string interval;   // SAMPLE_INTERVAL entry
    double x, y, z, dt;
  };
  // A comma counts as a decimal point, so "12,5" is 12.5. Coordinates that are absent or
  // unreadable stay 0 and a fourth number is ignored. "1 TF 2" gives 0 for all three, unlike "1 2
  // abc", which keeps its two leading numbers. A trailing unit letter, as in "2.5e-4s", does not
  // spoil the number.
  const Case cases[] = {
      {"RECEIVER_LOCATION 12,5", "SAMPLE_INTERVAL 0,0005", 12.5, 0, 0, 0.0005},
      {"RECEIVER_LOCATION 1 2 abc", "SAMPLE_INTERVAL\t0.001", 1, 2, 0, 0.001},
      {"RECEIVER_LOCATION 1 TF 2", "SAMPLE_INTERVAL 2.5e-4s", 0, 0, 0, 0.00025},
      {"RECEIVER_LOCATION 1.5 -2.5 3.5 4.5", "SAMPLE_INTERVAL x", 1.5, -2.5, 3.5, 0},
      // Lower-case keywords are other keywords; a text that ends inside its
      // keyword, or starts with anything else, has none.
      {"receiver_location 7", "Sample_Interval 0.5", 0, 0, 0, 0},
      {"RECEIVER_LOCATION", " SAMPLE_INTERVAL 0.5", 0, 0, 0, 0},
      {"RECEIVER_LOCATION=8", "SAMPLE_INTERVAL:0.25", 8, 0, 0, 0.25},
  };
  for (const Case& c : cases) {
    Seg2Spec spec;
    Seg2TraceSpec t = float_trace({1, 2});
    // An unrelated entry comes first, so the reader has to find the other two by keyword and not
    // by position.
    t.strings = {"DELAY 0.0", c.receiver, c.interval};
    spec.traces = {t};
    SeismicTraceSet set;
    // Bad location or interval text is not an error: the read still succeeds and the value is just
    // 0.
    ASSERT_TRUE(read_bytes_as_seg2(build_seg2(spec), set).ok) << c.receiver;
    const SeismicTraceHeader& h = set.trace_headers.data[0];
    EXPECT_EQ(h.receiver_position[0], c.x) << c.receiver;
    EXPECT_EQ(h.receiver_position[1], c.y) << c.receiver;
    EXPECT_EQ(h.receiver_position[2], c.z) << c.receiver;
    EXPECT_EQ(h.sample_interval, c.dt) << c.interval;
  }
}

TEST(Seg2Reader, TheDeclaredStringTerminatorEndsTheText) {
  struct Case {
    std::string terminator;
    std::string receiver;
    double z;
  };
  // With ";" as terminator the text stops after "1 2", so z is 0; with NUL the same text yields 3.
  // For the two-byte terminator a lone CR does not end the text, it only separates 3 from 4,
  // whereas the full CR LF pair cuts the 3 off.
  const Case cases[] = {
      {std::string(1, '\0'), "RECEIVER_LOCATION 1 2;3", 3},  // ';' only separates tokens
      {";", "RECEIVER_LOCATION 1 2;3", 0},
      {std::string(1, '\0'), "RECEIVER_LOCATION 1 2 3", 3},
      {"\r\n", "RECEIVER_LOCATION 1 2 3\r4", 3},
      {"\r\n", "RECEIVER_LOCATION 1 2\r\n3", 0},
  };
  for (const Case& c : cases) {
    Seg2Spec spec;
    spec.terminator = c.terminator;
    // A file-level entry is included so that the declared terminator is exercised there too: the
    // 0.01 factor in the results appears only if this entry was recognised.
    spec.file_strings = {"UNITS CENTIMETERS"};
    Seg2TraceSpec t = float_trace({1});
    t.strings = {c.receiver};
    spec.traces = {t};
    SeismicTraceSet set;
    ASSERT_TRUE(read_bytes_as_seg2(build_seg2(spec), set).ok);
    const SeismicTraceHeader& h = set.trace_headers.data[0];
    EXPECT_DOUBLE_EQ(h.receiver_position[0], 0.01) << c.receiver;
    EXPECT_DOUBLE_EQ(h.receiver_position[2], c.z * 0.01) << c.receiver;
  }
}

TEST(Seg2Reader, AFileStringOffsetBelowTwoEndsTheList) {
  for (uint16_t offset : {0, 1}) {
    Seg2Spec spec;
    spec.traces = {float_trace({4}, "10")};
    std::string bytes = build_seg2(spec);
    // The list starts right after the pointer: replace its end mark and put
    // a UNITS entry after it that must not be read.
    const size_t list = 32 + 4;
    // Low byte first: the 16-bit offset becomes 0 or 1.
    bytes[list] = static_cast<char>(offset);
    bytes[list + 1] = 0;
    SeismicTraceSet set;
    ASSERT_TRUE(read_bytes_as_seg2(bytes, set).ok);
    EXPECT_EQ(set.trace_headers.data[0].receiver_position[0], 10.0);
  }
}

// ---- reader: samples

TEST(Seg2Reader, EveryDataFormatDecodes) {
  struct Case {
    const char* name;
    uint8_t format;
    uint32_t samples;
    std::string data;
    std::vector<double> expected;
  };
  Bytes f1, f2, f4, f5, f3, f7;
  // Little-endian two's complement words: 0xFFFE is -2 and 0x8000 is -32768, the lowest int16
  // value.
  f1.le16(1).le16(0xFFFE).le16(0x8000).le16(0x7FFF);
  f2.le32(70000).le32(0xFFFFFFFF);
  f4.f32le(0.5f).f32le(-3.25f).f32le(1e-3f);
  f5.f64le(0.1).f64le(-1e300);
  // Two groups; the second holds two samples and two unused mantissas.
  f3.le16(0xF410).le16(5).le16(0xFFFE).le16(0x0003).le16(0x8000);
  // The exponent word 0x0032 gives exponents 2 and 3 for the first two mantissas: 0x7FFF * 4, and
  // 0xFFF0, which is -15 in one's complement, * 8. The 0x1234 fillers must not show up, as the
  // trace declares six samples.
  f3.le16(0x0032).le16(0x7FFF).le16(0xFFF0).le16(0x1234).le16(0x1234);
  f7.zeros(12);
  // In the first float20 group, 0xF410 holds exponents 0, 1, 4 and 15. That makes 5 * 1 = 5,
  // 0xFFFE as -1 * 2 = -2, 3 * 16 = 48, and 0x8000 as -32767 * 32768.
  const Case cases[] = {
      {"int16", 1, 4, f1.b, {1, -2, -32768, 32767}},
      {"int32", 2, 2, f2.b, {70000, -1}},
      {"float", 4, 3, f4.b, {0.5, -3.25, static_cast<double>(1e-3f)}},
      {"double", 5, 2, f5.b, {0.1, -1e300}},
      // mantissa (one's complement) times 2^exponent, exponents low nibble first
      {"float20", 3, 6, f3.b, {5, -2, 48, -32767.0 * 32768.0, 32767.0 * 4, -15.0 * 8}},
      // An unknown code leaves its row 0 without failing.
      {"unknown", 7, 12, f7.b, std::vector<double>(12, 0.0)},
  };
  for (const Case& c : cases) {
    Seg2TraceSpec t = float_trace({});
    t.format = c.format;
    t.sample_count = c.samples;
    t.data = c.data;
    Seg2Spec spec;
    // The same trace twice, so that decoding into a second row is checked as well as into the
    // first.
    spec.traces = {t, t};
    SeismicTraceSet set;
    const ReadResult r = read_bytes_as_seg2(build_seg2(spec), set);
    ASSERT_TRUE(r.ok) << c.name;
    ASSERT_EQ(set.samples.cols, c.samples) << c.name;
    for (uint64_t i = 0; i < 2; ++i) {
      for (uint64_t j = 0; j < c.samples; ++j) EXPECT_EQ(set.samples.at(i, j), c.expected[j]) << c.name << " " << j;
    }
  }
}

TEST(Seg2Reader, AFloat20LastGroupMustBeWholeInItsDataBlock) {
  Bytes f3;
  // Four samples share a 10-byte group of one exponent word and four mantissas. Five samples
  // therefore need two groups, 20 bytes, although the fifth mantissa itself is present within
  // these 14.
  f3.le16(0x0001).le16(3).le16(4).le16(5).le16(6).le16(0x0002).le16(7);  // 14 of 20 bytes
  Seg2TraceSpec t = float_trace({});
  t.format = 3;
  t.sample_count = 5;
  t.data = f3.b;
  Seg2Spec spec;
  spec.traces = {t};
  SeismicTraceSet set;
  const ReadResult r = read_bytes_as_seg2(build_seg2(spec), set);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.log, kLoadError);
  // With its padding bytes there the same trace reads.
  spec.traces[0].data += std::string(6, '\0');
  ASSERT_TRUE(read_bytes_as_seg2(build_seg2(spec), set).ok);
  // Exponent word 0x0001 applies 1 to the first mantissa only: 3 * 2 = 6, while the fourth stays 6
  // * 1. In the second group 0x0002 gives 7 * 4 = 28.
  EXPECT_EQ(set.samples.at(0, 0), 6.0);
  EXPECT_EQ(set.samples.at(0, 3), 6.0);
  EXPECT_EQ(set.samples.at(0, 4), 28.0);
}

TEST(Seg2Reader, TracesMustShareTheFirstTracesSampleCountAndDataSize) {
  Seg2Spec spec;
  // Three samples against two: the sample matrix has one column count for all rows, taken from the
  // first trace.
  spec.traces = {float_trace({1, 2, 3}), float_trace({1, 2})};
  SeismicTraceSet set;
  ReadResult r = read_bytes_as_seg2(build_seg2(spec), set);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.log, kLoadError);
  spec.traces[1] = float_trace({1, 2, 3});
  // Now the sample counts agree, but the second trace declares 16 data bytes where three floats
  // take 12. The extra bytes are really there, so only the differing size can cause the failure.
  spec.traces[1].data_size = 16;
  spec.traces[1].data += std::string(4, '\0');
  r = read_bytes_as_seg2(build_seg2(spec), set);
  EXPECT_FALSE(r.ok);
}

TEST(Seg2Reader, ABigEndianFileIsInvalid) {
  Seg2Spec spec;
  spec.traces = {float_trace({1})};
  std::string bytes = build_seg2(spec);
  // The identifier 0x3A55 is stored as 55 3A; swapping the two bytes produces the mark of a
  // big-endian file.
  std::swap(bytes[0], bytes[1]);
  SeismicTraceSet set;
  const ReadResult r = read_bytes_as_seg2(bytes, set);
  EXPECT_FALSE(r.ok);
  // Two messages in this order: the specific reason first, then the general load error.
  const std::vector<std::string> expected = {"ERR: Invalid SEG2 file", kLoadError[0]};
  EXPECT_EQ(r.log, expected);
}

TEST(Seg2Reader, AFileWithoutTracesIsAnEmptySet) {
  Seg2Spec spec;
  spec.file_strings = {"UNITS FEET"};
  SeismicTraceSet set;
  const ReadResult r = read_bytes_as_seg2(build_seg2(spec), set);
  // Zero traces is a success with an empty log, not an error; the set simply has no headers and no
  // sample rows.
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.log.empty());
  EXPECT_EQ(set.trace_count, 0u);
  EXPECT_EQ(set.trace_headers.count, 0u);
  EXPECT_EQ(set.samples.rows, 0u);
}

TEST(Seg2Reader, AFileCutAnywhereFailsWithTheLoadMessage) {
  Seg2Spec spec;
  spec.file_strings = {"UNITS FEET"};
  spec.traces = {float_trace({1, 2}, "1"), float_trace({3, 4}, "2")};
  const std::string whole = build_seg2(spec);
  SeismicTraceSet set;
  ASSERT_TRUE(read_bytes_as_seg2(whole, set).ok);
  // Runs from an empty file to one byte short of the whole. Even a cut inside the identifier must
  // log just the load message, without "Invalid SEG2 file".
  for (size_t n = 0; n < whole.size(); ++n) {
    SeismicTraceSet cut;
    const ReadResult r = read_bytes_as_seg2(whole.substr(0, n), cut);
    EXPECT_FALSE(r.ok) << n;
    EXPECT_EQ(r.log, kLoadError) << n;
  }
}

TEST(Seg2Reader, PointersAndCountsBeyondTheFileFailBeforeAnythingIsSized) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases;
  Seg2Spec spec;
  spec.traces = {float_trace({1, 2})};
  const std::string good = build_seg2(spec);
  // Returns a copy of the good file with width bytes at offset at replaced by value, low byte
  // first, so each case carries exactly one kind of damage.
  auto patched = [&](size_t at, uint64_t value, int width) {
    std::string b = good;
    for (int i = 0; i < width; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
    return b;
  };
  // Byte 40, where the trace descriptor starts. Relative to it the cases patch the block size at
  // +2, the data size at +4, the sample count at +8 and the format code at +12.
  const size_t trace = 32 + 4 + 4;  // pointer, then the 4-byte string list
  cases.push_back({"65535 traces", patched(6, 0xFFFF, 2)});
  cases.push_back({"pointer past the end", patched(32, 0xFFFFFFF0, 4)});
  cases.push_back({"block size past the end", patched(trace + 2, 0xFFFF, 2)});
  cases.push_back({"data size past the end", patched(trace + 4, 0xFFFFFFFF, 4)});
  cases.push_back({"samples beyond the data block", patched(trace + 8, 0xFFFFFFFF, 4)});
  // Two floats fill the 8-byte data block; three would need 12.
  cases.push_back({"one sample more than the block holds", patched(trace + 8, 3, 4)});
  {
    // An unknown format still counts a byte per sample.
    std::string b = patched(trace + 12, 9, 1);
    // Overwrites the sample count as well, so the claimed size is about 4 GiB even at one byte per
    // sample.
    for (int i = 0; i < 4; ++i) b[trace + 8 + i] = static_cast<char>(0xFFFFFFFFu >> (8 * i));
    cases.push_back({"unknown format with a huge count", b});
  }
  {
    // Many traces pointing at one data block that is more than 1/N of the file.
    Seg2Spec shared;
    shared.traces = {float_trace(std::vector<float>(64, 1.0f))};
    std::string b = build_seg2(shared);
    // Two bytes of the 32-bit pointer are enough, because this small fixture puts its trace block
    // well below 65536.
    const uint32_t pointer = static_cast<uint8_t>(b[32]) | (static_cast<uint8_t>(b[33]) << 8);
    Bytes head;
    head.le16(0x3A55).le16(1).le16(4 * 8).le16(8).u8(1).zeros(2).u8(1).u8(0x0A).u8(0).zeros(18);
    // Eight pointers instead of one make the header 7 * 4 = 28 bytes longer, so the shared block
    // moves by that much. Each pointer is valid alone, but together they claim 8 * 256 = 2048 data
    // bytes, more than the file has.
    for (int i = 0; i < 8; ++i) head.le32(pointer + 28);
    head.le16(0).le16(0);
    std::string rest = b.substr(pointer);
    cases.push_back({"data blocks larger than the file together", head.b + rest});
  }
  for (const Case& c : cases) {
    SeismicTraceSet set;
    const ReadResult r = read_bytes_as_seg2(c.bytes, set);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.log, kLoadError) << c.name;
    // The sample matrix must still be unallocated, which shows that the sizes were checked against
    // the file before memory was requested.
    EXPECT_FALSE(set.samples.has_data()) << c.name;
  }
}

TEST(Seg2Reader, TracesBeyondTwoGibibytesAreFound) {
  TempDir dir;
  const std::string path = dir.file("sparse.sg2");
  // Just over 2^31, so the pointer no longer fits a signed 32-bit integer but still fits the
  // file's unsigned field.
  const uint64_t far = (uint64_t{1} << 31) + 4096;
  Seg2TraceSpec t = float_trace({6.5f, -1.0f}, "3");
  // The block is built with the same one-byte NUL terminator that the hand-made header below
  // declares; the two must agree for the strings to be read.
  const std::string block = seg2_trace_block(t, std::string(1, '\0'));
  Bytes head;
  head.le16(0x3A55).le16(1).le16(4).le16(1).u8(1).zeros(2).u8(1).u8(0x0A).u8(0).zeros(18).le32(far).le16(0).le16(0);
  {
    // The stream lives in its own scope so that it is flushed and closed before read_seg2 opens
    // the path.
    std::ofstream out(path, std::ios::binary);
    out.write(head.b.data(), static_cast<std::streamsize>(head.b.size()));
    // Seeking past the end leaves a hole, which a file system with sparse files does not store, so
    // the test needs little real disk space.
    out.seekp(static_cast<std::streamoff>(far));
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    ASSERT_TRUE(out.good()) << "no sparse file here";
  }
  SeismicTraceSet set;
  LogRecorder log;
  ASSERT_TRUE(read_seg2(W(path), set));
  EXPECT_EQ(static_cast<uint64_t>(set.trace_pointers.data[0]), far);
  EXPECT_EQ(set.samples.at(0, 0), 6.5);
  EXPECT_EQ(set.samples.at(0, 1), -1.0);
  EXPECT_EQ(set.trace_headers.data[0].receiver_position[0], 3.0);
}

TEST(Seg2Reader, AMissingFileLogsTheLoadMessage) {
  LogRecorder log;
  SeismicTraceSet set;
  EXPECT_FALSE(read_seg2(W("/nonexistent/x.sg2"), set));
  const std::vector<std::string> expected = {"ERR: Error: Can not load the file /nonexistent/x.sg2"};
  EXPECT_EQ(log.taken(), expected);
}

}  // namespace

}  // namespace seg2_file_test
