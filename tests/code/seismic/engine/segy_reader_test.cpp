// SEG-Y reading on fixtures built byte by byte.
#include "code/seismic/engine/segy_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "seismic_test_support.h"
#include "support/test_support.h"

namespace segy_reader_test {

namespace {

using namespace seismic_test;
using testsupport::TempDir;

// Builds SEG-Y files in memory and checks what read_segy decodes, what it passes over and when it
// fails. A SegySpec holds the header fields and, separately, the sample bytes of each trace;
// build_segy writes out both, and read_segy_bytes hands the result to the reader as a fixture
// file. Nothing ties the header counts to the trace data, so a test can make headers that promise
// more or fewer traces than follow.
struct SegySpec {
  int n = 1;
  int samples = 1;
  int format = 1;
  int interval_us = 500;
  int extended = 0;
  std::vector<std::string> trace_data;  // sample bytes of each trace
};

std::string build_segy(const SegySpec& spec) {
  Bytes out;
  out.b.append(3200, 'C');
  Bytes binary;
  // Three 32-bit numbers fill bytes 0 to 11, so the trace count lands at byte 12 of the binary
  // header, the interval at 16, the samples per trace at 20 and the format at 24. Reordering these
  // calls moves the fields.
  binary.be32(11).be32(22).be32(33);
  binary.be16(spec.n).be16(0).be16(spec.interval_us).be16(0).be16(spec.samples).be16(0).be16(spec.format);
  // Padding to 304 puts the extended header count at bytes 304 and 305; 94 more zeros complete the
  // 400-byte header.
  binary.zeros(304 - binary.b.size());
  binary.be16(spec.extended).zeros(94);
  out.text(binary.b);
  for (int e = 0; e < spec.extended; ++e) out.b.append(3200, 'E');
  // Loops over the data given and not over spec.n, which lets the two disagree. A trace header is
  // 4 + 24 + 2 + 210 = 240 bytes and begins with the 1-based trace number.
  for (size_t t = 0; t < spec.trace_data.size(); ++t) {
    Bytes header;
    header.be32(t + 1).zeros(24).be16(0x0102).zeros(240 - 30);
    out.text(header.b).text(spec.trace_data[t]);
  }
  return out.b;
}

ReadResult read_segy_bytes(const std::string& bytes, SegyData& data) {
  return read_fixture(bytes, "in.sgy", [&](WString path) { return read_segy(std::move(path), data); });
}

int32_t header_i32(const SegyData& d, uint64_t t, uint64_t offset) {
  int32_t v = 0;
  std::memcpy(&v, d.trace_headers.data[t].bytes + offset, 4);
  return v;
}

TEST(SegyReader, EveryDecodedFormat) {
  struct Case {
    int format;
    std::string bytes;  // one trace's samples
    std::vector<double> expected;
  };
  // The strings carry explicit lengths because a plain literal would end at its first zero byte.
  // In format 1, C2 76 A0 00 has the sign bit set, exponent 0x42 - 64 = 2 and fraction 0x76A000 /
  // 2^24, which gives -118.625. Format 5 is IEEE, and format 8 is a signed byte, so 80 is -128.
  const Case cases[] = {
      {1, std::string("\xC2\x76\xA0\x00\x41\x10\x00\x00\x00\x00\x00\x00", 12), {-118.625, 1.0, 0.0}},
      {2, std::string("\xFF\xFF\xFF\xFF\x00\x01\x00\x00", 8), {-1, 65536}},
      {3, std::string("\xFF\xFE\x7F\xFF", 4), {-2, 32767}},
      {5, std::string("\x3F\xC0\x00\x00\xC0\x20\x00\x00", 8), {1.5, -2.5}},
      {8, std::string("\x80\x7F\x00", 3), {-128, 127, 0}},
  };
  for (const Case& c : cases) {
    SegySpec spec;
    spec.n = 2;
    spec.format = c.format;
    spec.samples = static_cast<int>(c.expected.size());
    spec.trace_data = {c.bytes, c.bytes};
    SegyData data;
    ASSERT_TRUE(read_segy_bytes(build_segy(spec), data).ok) << c.format;
    ASSERT_EQ(data.trace_samples.count, 2u);
    for (uint64_t t = 0; t < 2; ++t) {
      ASSERT_EQ(data.trace_samples.data[t].count, c.expected.size());
      for (size_t j = 0; j < c.expected.size(); ++j) {
        EXPECT_EQ(data.trace_samples.data[t].data[j], c.expected[j]) << c.format << " " << j;
      }
    }
    // Headers in machine order.
    EXPECT_EQ(data.binary_i16(kSegyTraceCountOffset), 2);
    EXPECT_EQ(data.binary_i16(kSegySampleIntervalOffset), 500);
    EXPECT_EQ(header_i32(data, 1, 0), 2);
  }
}

TEST(SegyReader, ExtendedTextualHeadersAreSkipped) {
  SegySpec spec;
  spec.extended = 2;
  spec.format = 3;
  spec.samples = 1;
  spec.trace_data = {std::string("\x00\x07", 2)};
  const std::string bytes = build_segy(spec);
  ASSERT_EQ(bytes.size(), 3200u + 400u + 6400u + 240u + 2u);
  SegyData data;
  ASSERT_TRUE(read_segy_bytes(bytes, data).ok);
  EXPECT_EQ(header_i32(data, 0, 0), 1);
  EXPECT_EQ(data.trace_samples.data[0].data[0], 7.0);
}

TEST(SegyReader, AFileEndingInsideTheLastTraceKeepsZerosThere) {
  SegySpec spec;
  spec.n = 2;
  spec.format = 3;
  spec.samples = 3;
  spec.trace_data = {std::string("\x00\x01\x00\x02\x00\x03", 6), std::string("\x00\x04\x00\x05\x00", 5)};
  SegyData data;
  ASSERT_TRUE(read_segy_bytes(build_segy(spec), data).ok);
  const DoubleArray& last = data.trace_samples.data[1];
  ASSERT_EQ(last.count, 3u);
  EXPECT_EQ(last.data[0], 4.0);
  EXPECT_EQ(last.data[1], 5.0);
  EXPECT_EQ(last.data[2], 0.0);  // cut inside the sample
  // Ending exactly after the last sample reads it.
  spec.trace_data[1] = std::string("\x00\x04\x00\x05\x00\x06", 6);
  // Reads into the same SegyData again, so the new samples must replace the old ones, the last of
  // which was 0.
  ASSERT_TRUE(read_segy_bytes(build_segy(spec), data).ok);
  EXPECT_EQ(data.trace_samples.data[1].data[2], 6.0);
}

TEST(SegyReader, SkippedFormatsAdvanceByTheirSampleSizes) {
  struct Case {
    int format;
    size_t width;
  };
  for (const Case& c : {Case{4, 4}, Case{6, 8}, Case{7, 3}}) {
    SegySpec spec;
    spec.n = 3;
    spec.format = c.format;
    spec.samples = 2;
    // The filler is nonzero, so the zeros expected below show that the samples were passed over,
    // not decoded. A trace of format 7 takes 240 + 2 * 3 = 246 bytes; a wrong width would misplace
    // the next trace number.
    spec.trace_data.assign(3, std::string(2 * c.width, '\x11'));
    SegyData data;
    ASSERT_TRUE(read_segy_bytes(build_segy(spec), data).ok) << c.format;
    for (uint64_t t = 0; t < 3; ++t) {
      EXPECT_EQ(header_i32(data, t, 0), static_cast<int32_t>(t + 1)) << c.format;
      EXPECT_EQ(data.trace_samples.data[t].data[0], 0.0);
      EXPECT_EQ(data.trace_samples.data[t].data[1], 0.0);
    }
  }
}

TEST(SegyReader, BadCountsFormatsAndCutsFail) {
  struct Case {
    const char* name;
    SegySpec spec;
    size_t cut;  // bytes taken from the end
  };
  std::vector<Case> cases;
  SegySpec negative_traces;
  negative_traces.n = -1;
  cases.push_back({"negative trace count", negative_traces, 0});
  SegySpec negative_samples;
  negative_samples.samples = -3;
  negative_samples.trace_data = {""};
  cases.push_back({"negative sample count", negative_samples, 0});
  SegySpec many;
  many.n = 32767;
  many.samples = 32767;
  // The header promises 32767 * 32767 samples, about 8.6 GB as doubles, but a single 4-byte trace
  // follows.
  many.trace_data = {std::string(4, '\0')};
  cases.push_back({"more traces than the file holds", many, 0});
  SegySpec format9;
  format9.format = 9;
  format9.trace_data = {std::string(4, '\0')};
  cases.push_back({"format 9", format9, 0});
  SegySpec format0 = format9;
  format0.format = 0;
  cases.push_back({"format 0", format0, 0});
  SegySpec two;
  two.n = 2;
  two.trace_data = {std::string(4, '\0'), std::string(4, '\0')};
  // A trace here is 240 + 4 = 244 bytes, so taking off 245 removes the second trace and one byte
  // of the first one's sample. Unlike a cut in the samples of the last trace, this must fail.
  cases.push_back({"cut inside the first trace", two, 4 + 240 + 1});
  cases.push_back({"cut inside the last header", two, 4 + 1});
  cases.push_back({"cut inside the binary header", two, 2 * 244 + 10});
  SegySpec extended = two;
  extended.extended = 3;
  cases.push_back({"cut inside the extended headers", extended, 2 * 244 + 3200});
  for (const Case& c : cases) {
    std::string bytes = build_segy(c.spec);
    bytes.resize(bytes.size() - c.cut);
    SegyData data;
    const ReadResult r = read_segy_bytes(bytes, data);
    EXPECT_FALSE(r.ok) << c.name;
    // These failures are silent: the result alone tells of them, whereas a missing file also logs
    // a line.
    EXPECT_TRUE(r.log.empty()) << c.name;
  }
}

TEST(SegyReader, ZeroTracesReadAndAMissingFileLogs) {
  SegySpec spec;
  spec.n = 0;
  SegyData data;
  ASSERT_TRUE(read_segy_bytes(build_segy(spec), data).ok);
  EXPECT_EQ(data.trace_samples.count, 0u);
  LogRecorder log;
  EXPECT_FALSE(read_segy(W("/nonexistent/a.sgy"), data));
  const std::vector<std::string> expected = {"ERR: Error: Can not load the file /nonexistent/a.sgy"};
  EXPECT_EQ(log.taken(), expected);
}

// The count is a 16-bit field: a file of more traces reads the counted ones
// and says that the rest stays unread.
TEST(SegyReader, TracesBeyondTheCountAreToldOfNotRead) {
  const std::string kTold = "LOG: Warning: The file holds more traces than the ";
  const std::string kRest = " its header counts, the rest is not read: <path>";
  struct Case {
    const char* name;
    int n;
    size_t traces;
    size_t extra_bytes;  // after the last trace
    std::vector<std::string> log;
  };
  // A trace takes 240 + 1 = 241 bytes, so 240 extra bytes are one short of another trace and bring
  // no warning. 32767 is the largest signed 16-bit count, hence the 32768 traces in the last case.
  const Case cases[] = {
      {"one whole trace beyond the count", 2, 3, 0, {kTold + "2" + kRest}},
      {"every trace counted", 3, 3, 0, {}},
      {"less than a trace beyond the count", 2, 2, 240, {}},
      {"a count of 0 before a whole trace", 0, 1, 0, {kTold + "0" + kRest}},
      {"the largest count before more traces", 32767, 32768, 0, {kTold + "32767" + kRest}},
  };
  for (const Case& c : cases) {
    SegySpec spec;
    spec.n = c.n;
    spec.format = 8;
    spec.samples = 1;
    spec.trace_data.assign(c.traces, std::string(1, '\x05'));
    const std::string bytes = build_segy(spec) + std::string(c.extra_bytes, '\0');
    SegyData data;
    const ReadResult r = read_segy_bytes(bytes, data);
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(data.trace_samples.count, static_cast<uint64_t>(c.n)) << c.name;
    // With a count of 0, n - 1 would index before the array.
    if (c.n > 0) {
      EXPECT_EQ(data.trace_samples.data[c.n - 1].data[0], 5.0) << c.name;
    }
    EXPECT_EQ(r.log, c.log) << c.name;
  }
}

}  // namespace

}  // namespace segy_reader_test
