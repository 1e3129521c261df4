/*
 * Builds instrument files byte by byte, writes them to a temporary directory, reads them back and
 * checks the tables, the error text and the warnings. The header helpers and the fixture's record
 * builders produce the bin, binx and rpp layouts, and the file extension decides which reader
 * runs. The early cases cover header variants, record layouts, cut files and electrode order. The
 * later ones encode the same three measurements in each format through a table of functions, so
 * that a rule on bad values, GPS fixes or empty results is checked for the formats side by side. A
 * read's return value, error text and captured warnings are separate results: a read can succeed
 * with a text, and a failed one can leave measurements in the tables.
 */
#include "ert/exchange/instrument_binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/instrument_fixtures.h"

namespace instrument_binary_test {

namespace {

using fixture::Bytes;
using fixture::Measurement;
using fixture::Read;
using fixture::line_measurement;

// Compared as a whole string, so wording and punctuation have to stay as they are. It arrives in
// the error text although the read succeeds.
const char* const kUnexpected =
    "Unexpected type of BIN File, Import can be not correct, please send it to Halvenor for a free upgrade!!!!";

// The bin header of the given format word and record type, with every part
// that variant calls for.
std::string bin_header(uint32_t format, uint8_t type, bool block = false, bool words = false,
                       bool block_list = false) {
  Bytes h;
  // The format word and the type byte come first in each variant. The optional parts follow in the
  // fixed order block, words, block list, and a reader that skips one wrongly takes the first
  // record from the wrong offset.
  h.u32(format).u8(type);
  if (block) h.zeros(1024);
  if (words) h.u32(1).u32(2).u32(3);
  // The list is 260 bytes, a count of 2, then each block as a length and its bytes. The first has
  // 3 bytes and the second has length 0, so an empty block is covered too.
  if (block_list) h.zeros(260).i16(2).i16(3).zeros(3).i16(0);
  return h.b;
}

// Expects quadrupole q to hold measurement m (positions and V, I).
void expect_measurement(const Read& r, uint64_t q, const Measurement& m, const std::string& where) {
  // An ASSERT leaves just this helper. The calling test goes on, but the values of a missing
  // quadrupole are not touched.
  ASSERT_LT(q, r.quadrupoles.count) << where;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r.x(q, k), m.e[k].x) << where << " electrode " << k;
    EXPECT_EQ(r.y(q, k), m.e[k].y) << where << " electrode " << k;
    EXPECT_EQ(r.z(q, k), m.e[k].z) << where << " electrode " << k;
  }
  // Files carry mV and the table holds V, so 120 in the file is 0.12 here. Current passes through
  // unchanged in mA.
  EXPECT_DOUBLE_EQ(r.quadrupoles.voltage.data[q], m.v / 1000) << where;
  EXPECT_DOUBLE_EQ(r.quadrupoles.current.data[q], m.i) << where;
}

TEST(InstrumentBinary, FileThatDoesNotOpenFailsWithItsText) {
  testsupport::TempDir dir;
  Read r;
  // Called directly, because the usual helper writes the file before reading it and this one must
  // not exist. The final 0 is the value index.
  r.ok = read_instrument_binary(progress_root(), wstring_from_narrow(dir.file("missing.bin").c_str()), r.settings,
                                r.electrodes, r.quadrupoles, r.error, r.sorted, 0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error_text(), "Can not open the file");
}

TEST(InstrumentBinary, FormatFollowsTheExtensionWithoutRegardToCase) {
  struct Case {
    const char* path;
    InstrumentFormat format;
  };
  // The last extension of the file name counts: x.bin.rpp is rpp, a dot in a directory name means
  // nothing, and a name without a dot is unknown.
  const Case cases[] = {{"a/b.bin", InstrumentFormat::bin},     {"x.BIN", InstrumentFormat::bin},
                        {"x.BinX", InstrumentFormat::binx},     {"x.rpp", InstrumentFormat::rpp},
                        {"x.txt", InstrumentFormat::unknown},   {"bin", InstrumentFormat::unknown},
                        {"d.bin/x", InstrumentFormat::unknown}, {"x.bin.rpp", InstrumentFormat::rpp}};
  for (const Case& c : cases) EXPECT_EQ(instrument_format_of(wstring_from_narrow(c.path)), c.format) << c.path;
}

TEST(InstrumentBinary, CapitalBinIsReadAndOtherExtensionsReadNothing) {
  testsupport::TempDir dir;
  const std::string bytes = bin_header(0x80000001, 2) + fixture::bin_type2_record(0, 0, 10, 10, 0, 100, 50, 0, 0);
  Read upper;
  fixture::read_file(upper, dir, "DATA.BIN", bytes);
  EXPECT_TRUE(upper.ok);
  EXPECT_EQ(upper.quadrupoles.count, 1u);

  // An unknown extension is no error for the reader. It succeeds with an empty text and stores no
  // electrodes or quadrupoles, even though the bytes are a valid bin file.
  Read other;
  fixture::read_file(other, dir, "data.txt", bytes);
  EXPECT_TRUE(other.ok);
  EXPECT_TRUE(other.error.is_empty_text());
  EXPECT_EQ(other.electrodes.count, 0u);
  EXPECT_EQ(other.quadrupoles.count, 0u);
  // The cable for the import is added even when nothing is read.
  ASSERT_EQ(other.electrodes.cable_names.count, 1u);
  EXPECT_TRUE(other.electrodes.cable_names.data[0].equals(wstring_from_narrow("Cable_1")));
}

TEST(InstrumentBinary, ImportCableTakesTheFirstFreeName) {
  testsupport::TempDir dir;
  Read r;
  // Cable_1 and Cable_3 leave number 2 free. The new name is appended at the end, so the indices
  // of the existing cables do not shift.
  ASSERT_TRUE(r.electrodes.cable_names.resize(2));
  r.electrodes.cable_names.data[0] = wstring_from_narrow("Cable_1");
  r.electrodes.cable_names.data[1] = wstring_from_narrow("Cable_3");
  // A header without records is enough, because the cable does not depend on any measurement.
  fixture::read_file(r, dir, "a.bin", bin_header(0x80000001, 2));
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.electrodes.cable_names.count, 3u);
  EXPECT_TRUE(r.electrodes.cable_names.data[2].equals(wstring_from_narrow("Cable_2")));
}

TEST(InstrumentBinary, BinHeaderVariantsPlaceTheRecordsWhereTheyAre) {
  // The header parts and the record layout vary independently, and the extension length follows
  // from the record type and the layout together: layout 2 has 16 bytes after a type 3 record but
  // 20 after a type 11 one.
  struct Case {
    const char* name;
    uint32_t format;
    uint8_t type;
    bool block, words, block_list;
    int16_t layout;
    size_t record_bytes;  // 280 or 248
    size_t extension;     // bytes after each record
  };
  const Case cases[] = {
      {"type 3, old format word", 0x80000002, 3, true, false, false, 2, 280, 16},
      {"type 3, three words", 0x80000003, 3, true, true, false, 2, 280, 16},
      {"type 4, three-words flag", 0x01000007, 4, true, true, false, 3, 280, 24},
      {"type 9, layout 4 has no extension", 0x80000003, 9, true, true, false, 4, 280, 0},
      {"type 8, block list, layout 3", 0x80000004, 8, true, false, true, 3, 280, 28},
      {"type 11, block list, layout 2", 0x80000004, 11, true, false, true, 2, 280, 20},
      {"type 5, short records", 0x80000002, 5, true, false, false, 0, 248, 0},
      {"type 5, long records", 0x80000003, 5, true, true, false, 2, 280, 16},
      {"type 8, old layout 1", 0x80000002, 8, true, false, false, 1, 280, 0},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    Measurement m1 = line_measurement(1, 120, 30);
    Measurement m2 = line_measurement(7, -80, 45);
    // Values off the line in y and z show an axis that is swapped or read from the wrong offset.
    m2.e[1].y = 2.5;
    m2.e[3].z = -1.5;
    std::string bytes = bin_header(c.format, c.type, c.block, c.words, c.block_list);
    for (const Measurement* m : {&m1, &m2}) {
      // The extension is filled with 0x55 and not with zeros, so a reader that skips too few or
      // too many bytes finds garbage in the second record instead of plausible values.
      bytes += fixture::bin_record(*m, c.layout, c.record_bytes) + std::string(c.extension, '\x55');
    }
    Read r;
    fixture::read_file(r, dir, "h.bin", bytes);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.error_text(), "") << c.name;
    ASSERT_EQ(r.quadrupoles.count, 2u) << c.name;
    expect_measurement(r, 0, m1, c.name);
    expect_measurement(r, 1, m2, c.name);
    // The lines stand at x 1 to 4 and 7 to 10 and share nothing.
    EXPECT_EQ(r.electrodes.count, 8u) << c.name;
  }
}

TEST(InstrumentBinary, Type2RecordsFollowTheHeaderByFormatWord) {
  struct Case {
    uint32_t format;
    bool block;
  };
  // The first two have no 1024-byte block and the last two have one. 0x7FFFFFFF shows that the
  // word is compared as unsigned: as a signed number it would exceed 0x80000002 and seem to call
  // for the block.
  const Case cases[] = {{0x80000001, false}, {0x7FFFFFFF, false}, {0x80000002, true}, {0x80000004, true}};
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    std::string bytes = bin_header(c.format, 2, c.block, false, c.format == 0x80000004);
    // Array code 4 places A and B at -3 and 3 and M and N at -1 and 1. The last value is a
    // deviation of 4 percent on 250 mV, which gives 0.25 * 0.04 = 0.01 V.
    bytes += fixture::bin_type2_record(4, 3, 1, 0, 0, 250, 20, 0, 4);
    Read r;
    fixture::read_file(r, dir, "t.bin", bytes);
    ASSERT_TRUE(r.ok) << std::hex << c.format;
    ASSERT_EQ(r.quadrupoles.count, 1u) << std::hex << c.format;
    EXPECT_EQ(r.x(0, 0), -3.0);
    EXPECT_EQ(r.x(0, 3), 1.0);
    EXPECT_DOUBLE_EQ(r.quadrupoles.std_voltage.data[0], 0.25 * 0.04);
  }
}

TEST(InstrumentBinary, Type2ArrayCodesGiveTheElectrodePositions) {
  // A marker in the expected positions for an electrode at infinity, equal to the single-precision
  // sentinel.
  const double R = static_cast<double>(99999.99f);
  struct Case {
    int8_t code;
    float p1, p2, p3, p4;
    double x[4];
    double y;
  };
  // Each code combines the four parameters differently. Code 0 with 10, 20, 5, 1 gives A = 10 - 5,
  // B = 10, M = 20, N = 20 + 5 and y = 1. Code 5 with 10, 3, 1, 9 is centred on 10: A and B at 10
  // -/+ 3, M and N at 10 -/+ 1, y = 9. In code 3 the sum 10.0f + 0.1f is formed in single
  // precision before it is widened, which the exact comparison relies on.
  const Case cases[] = {
      {0, 10, 20, 5, 1, {5, 10, 20, 25}, 1},
      {0, 20, 10, 5, 1, {25, 20, 10, 5}, 1},  // p2 < p1 turns the array round
      {1, 10, 20, 5, 2, {10, R, 20, 25}, 2},
      {2, 10, 20, 5, 3, {10, R, 20, R}, 3},
      {3, 10, 0, 0.1f, 4, {-4, 4, 10, static_cast<double>(10.0f + 0.1f)}, 0},
      {4, 6, 2, 7, 0, {-6, 6, -2, 2}, 7},
      {5, 10, 3, 1, 9, {7, 13, 9, 11}, 9},
      {6, 2, 8, 0, 0, {-3, 3, -1, 1}, 8},
      {7, 10, 2, 6, 0, {7, 13, 9, 11}, 6},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    Read r;
    fixture::read_file(r, dir, "c.bin",
                       bin_header(0x80000001, 2) + fixture::bin_type2_record(c.code, c.p1, c.p2, c.p3, c.p4, 100, 10, 0, 0));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.quadrupoles.count, 1u) << int(c.code);
    for (int k = 0; k < 4; ++k) {
      // Only the remote flag is checked here. A remote row's y is its order within the measurement
      // and not a position.
      if (c.x[k] == R) {
        EXPECT_EQ(r.electrodes.remote.data[r.row(0, k)], 1) << int(c.code) << " electrode " << k;
      } else {
        EXPECT_EQ(r.x(0, k), c.x[k]) << int(c.code) << " electrode " << k;
        EXPECT_EQ(r.y(0, k), c.y) << int(c.code) << " electrode " << k;
      }
      EXPECT_EQ(r.z(0, k), 0.0);
    }
  }
}

TEST(InstrumentBinary, ShortRecordsWithAGpsKindAreTakenAsTheyStand) {
  // The 248-byte layout ends before the position: nothing to place it by.
  Measurement m = line_measurement(3);
  m.kind = 12;
  testsupport::TempDir dir;
  Read r;
  // Type 5 with this format word selects the 248-byte record, although the record's kind is a GPS
  // one.
  fixture::read_file(r, dir, "s.bin", bin_header(0x80000002, 5, true) + fixture::bin_record(m, 0, 248));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.quadrupoles.count, 1u);
  expect_measurement(r, 0, m, "short record");
}

TEST(InstrumentBinary, UnknownArrayCodeLeavesOneElectrodeAndNoQuadrupole) {
  testsupport::TempDir dir;
  Read r;
  fixture::read_file(r, dir, "c.bin",
                     bin_header(0x80000001, 2) + fixture::bin_type2_record(0, 10, 20, 1, 0, 100, 50, 0, 0) +
                         fixture::bin_type2_record(9, 1, 2, 3, 4, 100, 10, 0, 0));
  EXPECT_TRUE(r.ok);
  // The first record has code 0 and gives x 9, 10, 20 and 21. The second, with code 9, adds a
  // single row and no quadrupole, so the table ends with 4 + 1 electrodes.
  EXPECT_EQ(r.electrodes.count, 5u);
  EXPECT_EQ(r.quadrupoles.count, 1u);
}

TEST(InstrumentBinary, IgnoredRecordsAreSkipped) {
  testsupport::TempDir dir;
  // Placed at x 50, away from the kept line, so that an electrode of the ignored record would
  // raise the count below.
  Measurement skipped = line_measurement(50);
  skipped.ignore = true;
  const Measurement kept = line_measurement(0);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The ignored record comes first in each file. The reader therefore has to step over its full
  // length, extension included, to find the kept one.
  const Case cases[] = {
      {"b.bin", bin_header(0x80000003, 3, true, true) + fixture::bin_record(skipped, 2) + std::string(16, '\0') +
                    fixture::bin_record(kept, 2) + std::string(16, '\0')},
      {"b.bin", bin_header(0x80000001, 2) + fixture::bin_type2_record(0, 40, 50, 5, 0, 1, 1, 0, 0, true) +
                    fixture::bin_type2_record(0, 1, 2, 1, 0, 100, 50, 0, 0)},
      {"b.binx", fixture::binx_header(2) + fixture::binx_record(skipped, 4) + fixture::binx_record(kept, 4)},
  };
  for (const Case& c : cases) {
    Read r;
    fixture::read_file(r, dir, c.name, c.bytes);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.quadrupoles.count, 1u) << c.name;
    // Four rows and not eight: an ignored record stages none of its electrodes.
    EXPECT_EQ(r.electrodes.count, 4u) << c.name;
  }
}

TEST(InstrumentBinary, BinFailuresAndShortEndsGiveTheirTexts) {
  const std::string full = fixture::bin_record(line_measurement(0), 2);
  const std::string ext(16, '\0');
  const std::string type2 = fixture::bin_type2_record(0, 0, 10, 10, 0, 100, 50, 0, 0);
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    const char* text;
    uint64_t quadrupoles;
  };
  // Where a file ends decides the result. A cut inside the fixed part of a full record ends the
  // read with success, while a cut inside its extension, or inside a type 2 record, is a bad file.
  // The measurements before the cut stay in either case. Faults in the header keep nothing. An
  // unsupported record type fails once there is a record to read, so type 10 without records
  // succeeds.
  const Case cases[] = {
      {"empty file", "", false, "Bad File", 0},
      {"no record type", Bytes().u32(0x80000002).b, false, "Bad File", 0},
      {"header block cut", bin_header(0x80000002, 3).append(1000, '\0'), false, "Bad File", 0},
      {"three words cut", bin_header(0x80000003, 3, true) + std::string(8, '\0'), false, "Bad File", 0},
      {"block list cut", bin_header(0x80000004, 8, true) + std::string(200, '\0'), false, "Bad File", 0},
      {"negative block count", bin_header(0x80000004, 8, true) + Bytes().zeros(260).i16(-1).b + full + ext, false,
       "Bad File", 0},
      {"negative block length", bin_header(0x80000004, 8, true) + Bytes().zeros(260).i16(1).i16(-4).b, false,
       "Bad File", 0},
      {"block past the end", bin_header(0x80000004, 8, true) + Bytes().zeros(260).i16(1).i16(30000).zeros(10).b,
       false, "Bad File", 0},
      {"huge block count", bin_header(0x80000004, 8, true) + Bytes().zeros(260).i16(32767).b, false, "Bad File", 0},
      {"full record cut", bin_header(0x80000002, 3, true) + full + ext + full.substr(0, 100), true, "", 1},
      {"extension cut", bin_header(0x80000002, 3, true) + full + ext + full + ext.substr(0, 10), false, "Bad File", 1},
      {"type-2 record cut", bin_header(0x80000001, 2) + type2 + type2.substr(0, 69), false, "Bad File", 1},
      {"record type 1", bin_header(0x80000003, 1, true, true) + type2, false, "File Sub-Format not Supported", 0},
      {"record type 10", bin_header(0x80000003, 10, true, true) + full, false, "File Sub-Format not Supported", 0},
      {"record type 10 without records", bin_header(0x80000003, 10, true, true), true, "", 0},
      {"record type 0", bin_header(0x80000001, 0) + full, false, "File Sub-Format not Supported", 0},
      {"record type 12", bin_header(0x80000003, 12) + full, false, "File Sub-Format not Supported", 0},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    Read r;
    fixture::read_file(r, dir, "f.bin", c.bytes);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    EXPECT_EQ(r.error_text(), c.text) << c.name;
    EXPECT_EQ(r.quadrupoles.count, c.quadrupoles) << c.name;
  }
}

TEST(InstrumentBinary, UnexpectedOldLayoutWarnsAndReadsOn) {
  struct Case {
    uint32_t format;
    uint8_t type;
    int16_t layout;
    bool warns;
  };
  // Layout 1 is accepted for type 8 with the format word 0x80000002 but draws the text with
  // 0x80000003. Layout 0 is accepted for the short type 5 records and draws it for type 8. The
  // high layout 7 passes without a word, the negative one does not.
  const Case cases[] = {
      {0x80000002, 8, 1, false}, {0x80000003, 8, 1, true}, {0x80000002, 5, 0, false},
      {0x80000002, 8, 0, true},  {0x80000002, 3, -1, true}, {0x80000002, 3, 7, false},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    // Follows the rule the reader applies: type 5 with the format word 0x80000002 has short
    // records, the other combinations here have long ones.
    const size_t length = (c.type == 5 && c.format == 0x80000002) ? 248 : 280;
    const std::string rec = fixture::bin_record(line_measurement(0), c.layout, length);
    Read r;
    // The two records stand back to back. None of these layouts has an extension, and a reader
    // that skipped one would run past the end in the second record.
    fixture::read_file(r, dir, "w.bin", bin_header(c.format, c.type, true, c.format == 0x80000003) + rec + rec);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.error_text(), c.warns ? kUnexpected : "") << c.format << " " << c.layout;
    // The two records are identical, yet both count: repeated measurements are not merged, only
    // their electrodes are.
    EXPECT_EQ(r.quadrupoles.count, 2u);
  }
}

TEST(InstrumentBinary, ValueIndexChoosesTheIpWindowExceptInType2Records) {
  Measurement m = line_measurement(0);
  m.m = 11;
  // Each window holds its own value, so the result shows which one was taken. Index 1 is the first
  // window, so index 3 gives 102 and index 20 gives 119.
  for (int w = 0; w < 20; ++w) m.windows[w] = 100 + w;
  const std::string bin = bin_header(0x80000002, 3, true) + fixture::bin_record(m, 2) + std::string(16, '\0');
  const std::string binx = fixture::binx_header(1) + fixture::binx_record(m, 7);
  const std::string rpp = fixture::rpp_record(m, 10003);
  const std::string type2 = bin_header(0x80000001, 2) + fixture::bin_type2_record(0, 0, 10, 10, 0, 100, 50, 11, 0);
  struct Case {
    const char* name;
    const std::string* bytes;
    uint64_t value_index;
    double chargeability;
  };
  // Indices 0 and 21 lie outside the twenty windows and fall back to the record's own
  // chargeability, 11. A type 2 record gives 11 even for index 3.
  const Case cases[] = {
      {"a.bin", &bin, 3, 102},   {"a.binx", &binx, 3, 102},   {"a.rpp", &rpp, 3, 102},   {"b.bin", &type2, 3, 11},
      {"a.bin", &bin, 21, 11},   {"a.binx", &binx, 21, 11},   {"a.rpp", &rpp, 0, 11},    {"a.binx", &binx, 20, 119},
      {"a.rpp", &rpp, 1, 100},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    Read r;
    fixture::read_file(r, dir, c.name, *c.bytes, c.value_index);
    ASSERT_TRUE(r.ok) << c.name;
    ASSERT_EQ(r.quadrupoles.count, 1u) << c.name;
    // IP = -(Vv m) / 1000 with Vv = 0.1 V.
    EXPECT_NEAR(r.quadrupoles.ip_voltage.data[0], -0.1 * c.chargeability / 1000, 1e-15)
        << c.name << " index " << c.value_index;
  }
}

TEST(InstrumentBinary, BinxRecordVersionsAreReadWithTheirOwnLayouts) {
  testsupport::TempDir dir;
  // Version 13 is the last one read here; version 14 is refused in the failure cases below.
  for (uint32_t v = 0; v <= 13; ++v) {
    for (uint32_t format : {1u, 6u}) {
      Measurement m1 = line_measurement(0, 321, 12);
      m1.dev1 = 2;
      m1.dev2 = 3;
      m1.m = 8;
      Measurement m2 = line_measurement(2, 77, 5);
      m2.e[2].y = 1.25;
      m2.e[0].z = -3;
      // The two records differ in the last argument, so their lengths can differ. The second comes
      // out right only if the reader used up the first one to its last byte.
      const std::string bytes =
          fixture::binx_header(2, format) + fixture::binx_record(m1, v, 3) + fixture::binx_record(m2, v, 0);
      Read r;
      fixture::read_file(r, dir, "v.binx", bytes);
      ASSERT_TRUE(r.ok) << "version " << v << ": " << r.error_text();
      ASSERT_EQ(r.quadrupoles.count, 2u) << "version " << v;
      expect_measurement(r, 0, m1, "version " + std::to_string(v));
      expect_measurement(r, 1, m2, "version " + std::to_string(v));
      // Two percent of 321 mV is 0.321 * 0.02 V. The second deviation belongs to the
      // chargeability: 3 percent of 8 is 0.24, and the IP deviation is -(0.321 * 0.24) / 1000.
      EXPECT_DOUBLE_EQ(r.quadrupoles.std_voltage.data[0], 0.321 * 0.02);
      EXPECT_DOUBLE_EQ(r.quadrupoles.std_ip_voltage.data[0], -(0.321 * 8 * 0.03) / 1000);
    }
  }
}

// A version-11 record without its value count and the 40 values after it.
std::string without_window_tail(const std::string& record) { return record.substr(0, record.size() - 4 - 320); }

TEST(InstrumentBinary, BinxFailuresGiveTheirTexts) {
  const Measurement m = line_measurement(0);
  // Version 11 is used because its record ends in a value count followed by values. The last case
  // cuts that tail off and puts its own count in its place.
  const std::string rec = fixture::binx_record(m, 11, 2);
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
    uint64_t quadrupoles;
  };
  // The length and counts close to the 32-bit limit are far larger than the bytes after them, and
  // must end as a bad file instead of a wrapped offset or a huge allocation. The header announces
  // how many records follow, so three announced and two present is a failure here, whereas a bin
  // file simply ends. A failure in a later record keeps those before it.
  const Case cases[] = {
      {"second record of version 14", fixture::binx_header(2) + rec + fixture::binx_record(line_measurement(5), 14),
       "Unsupported binx file format", 1},
      {"header cut", fixture::binx_header(1).substr(0, 20), "Bad File", 0},
      {"short block cut", Bytes().u32(6).u8(0).u8(0).u16(0).b, "Bad File", 0},
      {"text past the end", Bytes().u32(1).u8(0).u32(0xFFFFFFF0u).zeros(40).b, "Bad File", 0},
      {"text list count past the end", Bytes().u32(1).u8(0).text("").text("").u32(0x7FFFFFFFu).zeros(40).b,
       "Bad File", 0},
      {"record cut", fixture::binx_header(2) + rec + rec.substr(0, rec.size() - 1), "Bad File", 1},
      {"more records announced", fixture::binx_header(3) + rec + rec, "Bad File", 2},
      {"window count past the end",
       fixture::binx_header(1) + without_window_tail(fixture::binx_record(m, 11, 0)) +
           Bytes().u32(0xFFFFFFFFu).zeros(400).b,
       "Bad File", 0},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    Read r;
    fixture::read_file(r, dir, "f.binx", c.bytes);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error_text(), c.text) << c.name;
    // Checked on failure too: the measurements before the bad record remain in the table although
    // the read returns false.
    EXPECT_EQ(r.quadrupoles.count, c.quadrupoles) << c.name;
  }
}

TEST(InstrumentBinary, RppRecordsAreWholeBlocksOf4096Bytes) {
  Measurement m = line_measurement(0, 250, 40);
  m.dev1 = 4;
  struct Case {
    size_t bytes;
    uint64_t quadrupoles;
  };
  // A part of a record alone keeps nothing: the file fails (FileThatKeepsNoMeasurementFails).
  const Case cases[] = {{4096, 1}, {8191, 1}, {8192, 2}, {0, 0}};
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    std::string bytes;
    while (bytes.size() < c.bytes) bytes += fixture::rpp_record(m, 10003);
    // Trims the last block to the wanted size, so 8191 bytes are one whole record and one that
    // lacks its final byte.
    bytes.resize(c.bytes);
    ErrorCapture capture;
    Read r;
    fixture::read_file(r, dir, "r.rpp", bytes);
    EXPECT_TRUE(r.ok) << c.bytes;
    ASSERT_EQ(r.quadrupoles.count, c.quadrupoles) << c.bytes;
    if (c.quadrupoles != 0) {
      expect_measurement(r, 0, m, "rpp");
      // dev1 is a percentage: 4 percent of 0.25 V.
      EXPECT_DOUBLE_EQ(r.quadrupoles.std_voltage.data[0], 0.25 * 0.04);
    }
  }
}

TEST(InstrumentBinary, RppNumberPairsExistFromRecordVersion10004) {
  testsupport::TempDir dir;
  const Measurement m = line_measurement(0);
  Read r;
  // The record of version 10003 is built with the numbers 5 and 6, but its layout has no place for
  // a pair. The pair arrays are therefore shorter than the quadrupole table and their index is not
  // a quadrupole index: entry 0 belongs to the second record.
  fixture::read_file(r, dir, "p.rpp",
                     fixture::rpp_record(m, 10003, 5, 6) + fixture::rpp_record(m, 10004, 7, 8) +
                         fixture::rpp_record(m, 20000, -1, 9));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.quadrupoles.count, 3u);
  ASSERT_EQ(r.pairs.first.count, 2u);
  ASSERT_EQ(r.pairs.second.count, 2u);
  EXPECT_EQ(r.pairs.first.data[0], 7);
  EXPECT_EQ(r.pairs.second.data[0], 8);
  // A negative number is kept as it is and does not mark the pair as missing.
  EXPECT_EQ(r.pairs.first.data[1], -1);
  EXPECT_EQ(r.pairs.second.data[1], 9);
}

TEST(InstrumentBinary, ElectrodesAreOrderedByInstrumentNumberAsUnsigned) {
  Measurement m = line_measurement(0);
  // Read as unsigned, -2 is 4294967294 and sorts after 40. A signed comparison would put it first.
  const int32_t numbers[4] = {7, 3, -2, 40};
  for (int k = 0; k < 4; ++k) m.e[k].number = numbers[k];
  testsupport::TempDir dir;
  Read r;
  fixture::read_file(r, dir, "n.binx", fixture::binx_header(1) + fixture::binx_record(m, 5));
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.sorted);
  ASSERT_EQ(r.electrodes.count, 4u);
  // Rows by number 3, 7, 40, -2: x 1, 0, 3, 2.
  const double x[4] = {1, 0, 3, 2};
  // Sorting moves the rows, so the quadrupole's row numbers have to be rewritten with them; the
  // next check looks the positions up through those numbers.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.electrodes.x.data[k], x[k]);
  // The quadrupole still names A at x 0, B at 1, M at 2, N at 3.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.x(0, k), static_cast<double>(k));
}

TEST(InstrumentBinary, RepeatedInstrumentNumbersLeaveTheFileOrder) {
  testsupport::TempDir dir;
  Read r;
  fixture::read_file(r, dir, "o.bin",
                     bin_header(0x80000002, 3, true) + fixture::bin_record(line_measurement(0), 2) + std::string(16, '\0'));
  ASSERT_TRUE(r.ok);
  // Without distinct numbers there is no order to sort by. The flag tells the caller that the rows
  // stand as they came from the file.
  EXPECT_FALSE(r.sorted);  // four electrodes numbered -1
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.electrodes.x.data[k], static_cast<double>(k));
}

TEST(InstrumentBinary, MeasurementsBeforeAFailureStay) {
  testsupport::TempDir dir;
  Measurement a = line_measurement(0);
  // The numbers fall from 10 to 7, so a successful read would have reversed the rows.
  for (int k = 0; k < 4; ++k) a.e[k].number = 10 - k;
  Read r;
  // The header announces two records and the second consists of two stray bytes.
  fixture::read_file(r, dir, "s.binx", fixture::binx_header(2) + fixture::binx_record(a, 3) + "xx");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.quadrupoles.count, 1u);
  EXPECT_EQ(r.electrodes.count, 4u);
  // The electrodes are not sorted after a failed read, even though their numbers are distinct.
  EXPECT_FALSE(r.sorted);
}

TEST(InstrumentBinary, AllocationFailuresNeverLeaveAQuadrupoleWithoutItsElectrodes) {
  std::string bytes = fixture::binx_header(40);
  for (int i = 0; i < 40; ++i) {
    Measurement m = line_measurement(2.0 * i);
    // The number equals the electrode's x, so an electrode shared by neighbouring lines has the
    // same number in both and is stored once.
    for (int k = 0; k < 4; ++k) m.e[k].number = 2 * i + k;
    bytes += fixture::binx_record(m, 9);
  }
  testsupport::TempDir dir;
  const std::string path = dir.file("m.binx");
  // Written before any allocation is made to fail, so that the failures fall inside the read.
  testsupport::write_file_bytes(path, bytes);
  for (int k = 1; k <= 40; ++k) {
    ErrorCapture errors;
    Read r;
    alloc_fail_nth(k);
    // The result is not checked by itself, because a failed allocation may or may not end the
    // read. What must hold in either case is that the tables fit together.
    r.ok = read_instrument_binary(progress_root(), wstring_from_narrow(path.c_str()), r.settings, r.electrodes,
                                  r.quadrupoles, r.error, r.sorted, 0);
    alloc_fail_nth(0);
    const uint64_t n = r.electrodes.count;
    // Columns of different length would mean that a failure stopped the table while it was half
    // grown.
    EXPECT_EQ(r.electrodes.x.count, n) << k;
    EXPECT_EQ(r.electrodes.electrode_id.count, n) << k;
    EXPECT_EQ(r.quadrupoles.voltage.count, r.quadrupoles.count) << k;
    for (uint64_t q = 0; q < r.quadrupoles.count; ++q) {
      for (int e = 0; e < 4; ++e) ASSERT_LT(r.row(q, e), n) << "failure " << k;
    }
    if (r.ok && r.quadrupoles.count == 40) {
      EXPECT_EQ(n, 82u);
    }
  }
}

// What each format makes of measurements, in file order.
using Encode = std::string (*)(std::span<const Measurement>);

std::string as_bin(std::span<const Measurement> ms) {
  std::string b = bin_header(0x80000003, 9, true, true);  // layout 4: no extension
  for (const Measurement& m : ms) b += fixture::bin_record(m, 4);
  return b;
}
// Electrodes x0 - 1, x0, x0 + 2, x0 + 3 (array code 0) at y of A.
std::string as_type2(std::span<const Measurement> ms) {
  std::string b = bin_header(0x80000001, 2);
  for (const Measurement& m : ms) {
    // Array code 0 with x0, x0 + 2 and 1 leaves B at x0 and M at x0 + 2. M thus stands where the
    // other encoders put it, which lets one check on M serve all of them. A NaN in x or y of A
    // passes through the casts.
    const float x0 = static_cast<float>(m.e[0].x);
    b += fixture::bin_type2_record(0, x0, x0 + 2, 1, static_cast<float>(m.e[0].y), m.v, m.i, m.m, m.dev1);
  }
  return b;
}
std::string as_binx(std::span<const Measurement> ms) {
  // The header has to announce the exact number of records, or the reader asks for more than there
  // are.
  std::string b = fixture::binx_header(static_cast<uint32_t>(ms.size()));
  for (const Measurement& m : ms) b += fixture::binx_record(m, 13);
  return b;
}
std::string as_rpp(std::span<const Measurement> ms) {
  std::string b;
  for (const Measurement& m : ms) b += fixture::rpp_record(m, 10003);
  return b;
}
// Measurements on a GPS track, placed after the read.
std::string as_binx_on_track(std::span<const Measurement> ms) {
  std::string b = fixture::binx_header(static_cast<uint32_t>(ms.size()));
  for (size_t k = 0; k < ms.size(); ++k) {
    // Copied because the span is read-only and the kind and the position are set here for each
    // record.
    Measurement m = ms[k];
    m.kind = kGpsRecordKind12;
    m.lat = 45;
    // One degree of longitude is taken as 78847 m at latitude 45, so record k stands k * 25 m east
    // of the first.
    m.lon = 7 + static_cast<double>(k) * 25.0 / 78847.0;  // 25 m apart
    b += fixture::binx_record(m, 13);
  }
  return b;
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A record whose value, or a value derived from it, is not a finite number
// is left out with a warning naming the file and the record: a NaN would be
// saved as a reading of 0, an infinity as a cell that no load takes. The
// records around it are read, and no electrode of it remains.
TEST(InstrumentBinary, NonFiniteRecordsAreLeftOutWithAWarningInEveryFormat) {
  struct Format {
    const char* file;
    Encode encode;
    bool doubles;  // 64-bit values: positions carry z, derived values can overflow
    bool on_track;
  };
  // The two bin encodings are not marked as doubles, so spoils that rely on values near 1e308 or
  // on z are not applied to them. The GPS file is marked as on a track, since its placement
  // overrides the x of the records.
  const Format formats[] = {{"f.bin", as_bin, false, false},
                            {"t2.bin", as_type2, false, false},
                            {"f.binx", as_binx, true, false},
                            {"f.rpp", as_rpp, true, false},
                            {"gps.binx", as_binx_on_track, true, true}};
  struct Spoil {
    const char* name;
    void (*apply)(Measurement&);
    bool needs_doubles;
    bool position;  // GPS placement sets its own positions
  };
  // Each entry damages one measurement in one way. The second deviation needs a chargeability of 5
  // beside it, and the two range cases use finite values whose quotient or product exceeds a
  // double.
  const Spoil spoils[] = {
      {"V nan", [](Measurement& m) { m.v = kNan; }, false, false},
      {"V inf", [](Measurement& m) { m.v = kInf; }, false, false},
      {"I nan", [](Measurement& m) { m.i = kNan; }, false, false},
      {"I -inf", [](Measurement& m) { m.i = -kInf; }, false, false},
      {"IP nan", [](Measurement& m) { m.m = kNan; }, false, false},
      {"deviation nan", [](Measurement& m) { m.dev1 = kNan; }, false, false},
      {"x of A nan", [](Measurement& m) { m.e[0].x = kNan; }, false, true},
      {"y inf", [](Measurement& m) { m.e[0].y = kInf; }, false, true},
      {"z nan", [](Measurement& m) { m.e[3].z = kNan; }, true, true},
      {"second deviation nan", [](Measurement& m) { m.m = 5, m.dev2 = kNan; }, true, false},
      {"R past range", [](Measurement& m) { m.v = 1e308, m.i = 1e-300; }, true, false},
      {"IP past range", [](Measurement& m) { m.v = 1e308, m.m = 1e300; }, true, false},
  };
  testsupport::TempDir dir;
  for (const Format& f : formats) {
    for (const Spoil& s : spoils) {
      if ((s.needs_doubles && !f.doubles) || (s.position && f.on_track)) continue;
      const std::string where = std::string(f.file) + ", " + s.name;
      Measurement ms[3] = {line_measurement(0), line_measurement(10), line_measurement(20)};
      // The middle record is spoilt, so the reader has to go on after it and the warning has to
      // name record 2.
      s.apply(ms[1]);
      ErrorCapture capture;
      Read r;
      fixture::read_file(r, dir, f.file, f.encode(std::span<const Measurement>(ms)));
      EXPECT_TRUE(r.ok) << where;
      EXPECT_EQ(r.error_text(), "") << where;
      ASSERT_EQ(r.quadrupoles.count, 2u) << where;
      EXPECT_EQ(r.electrodes.count, 8u) << where;
      for (uint64_t q = 0; q < 2; ++q) {
        EXPECT_EQ(r.quadrupoles.voltage.data[q], 0.1) << where;
        EXPECT_EQ(r.quadrupoles.current.data[q], 50) << where;
      }
      if (!f.on_track) {
        // Quadrupole 1 is now the third measurement, whose M stands at 20 + 2.
        EXPECT_EQ(r.x(1, 2), 22) << where;
      }
      const std::string warning = "Warning: Skipped record 2 during import because a value is not a finite number: " +
                                  dir.file(f.file) + "\r\n";
      const std::string text = capture.text();
      EXPECT_NE(text.find(warning), std::string::npos) << where << ": " << text;
      // Searches again from just behind the first hit, so a second warning for the same record
      // fails the test.
      EXPECT_EQ(text.find("Warning", text.find(warning) + 1), std::string::npos) << where << ": " << text;
    }
  }
}

// A GPS fix that is not a finite number, or lies off the globe, is a
// missing fix: it is interpolated over the track like a fix at (0, 0), its
// record is read, and the records after it keep their places (an infinite
// fix kept made every later distance infinite and left the good records
// out; a latitude of -95 laid electrodes 4,425 km south).
TEST(InstrumentBinary, ImpossibleGpsFixIsAMissingFixInEveryTrackFormat) {
  struct Format {
    const char* file;
    Encode encode;
    bool packed;  // ddmm.mmmm positions
  };
  const Format formats[] = {{"gps.binx", as_binx, false}, {"gps.bin", as_bin, true}};
  // Whole degrees, which ddmm.mmmm holds as 100 times the value; the fix's
  // other part stays.
  constexpr double kKeep = 1234.5;
  struct Spoil {
    const char* name;
    double lat, lon;
  };
  // The kept marker 1234.5 equals none of the spoilt values, so comparing with it tells which part
  // of the fix to replace. The finite entries lie outside 90 degrees of latitude or 180 of
  // longitude, and each one is bad in one part while the other stays on the track.
  const Spoil spoils[] = {{"latitude inf", kInf, kKeep},       {"latitude -inf", -kInf, kKeep},
                          {"longitude inf", kKeep, kInf},      {"longitude -inf", kKeep, -kInf},
                          {"both inf", kInf, -kInf},           {"latitude nan", kNan, kKeep},
                          {"latitude 1e300", 1e300, kKeep},    {"latitude -95", -95, kKeep},
                          {"latitude 200", 200, kKeep},        {"longitude 400", kKeep, 400},
                          {"longitude -181", kKeep, -181}};
  // 25 m apart along an east-west track.
  const auto lay_on_track = [](Measurement (&ms)[3], bool packed) {
    for (int k = 0; k < 3; ++k) {
      ms[k].kind = kGpsRecordKind12;
      const double lat = 45, lon = 7 + k * 25.0 / 78847.0;
      // Packed positions are degrees times 100 plus minutes. Latitude 45 becomes 4500, and the
      // part of the longitude beyond 7 degrees is multiplied by 60 to give minutes after 700.
      ms[k].lat = packed ? lat * 100 : lat;
      ms[k].lon = packed ? 700 + (lon - 7) * 60 : lon;
    }
  };
  testsupport::TempDir dir;
  for (const Format& f : formats) {
    Measurement clean[3] = {line_measurement(0), line_measurement(0), line_measurement(0)};
    lay_on_track(clean, f.packed);
    // The undamaged file is read in the same format first, so the damaged one is compared with the
    // reader's own placement and not with positions worked out by hand.
    Read reference;
    fixture::read_file(reference, dir, f.file, f.encode(std::span<const Measurement>(clean)));
    ASSERT_TRUE(reference.ok) << f.file;
    ASSERT_EQ(reference.quadrupoles.count, 3u) << f.file;
    for (const Spoil& s : spoils) {
      // The bad fix is tried as the first, middle and last record, because a fix at either end has
      // a neighbour on one side only.
      for (int bad = 0; bad < 3; ++bad) {
        const std::string where = std::string(f.file) + ", " + s.name + ", record " + std::to_string(bad + 1);
        Measurement ms[3] = {line_measurement(0), line_measurement(0), line_measurement(0)};
        lay_on_track(ms, f.packed);
        const double scale = f.packed ? 100 : 1;
        // Scaled like the good fixes, so latitude -95 is written as -9500 in the packed form and
        // still means -95 degrees.
        if (s.lat != kKeep) ms[bad].lat = s.lat * scale;
        if (s.lon != kKeep) ms[bad].lon = s.lon * scale;
        ErrorCapture capture;
        Read r;
        fixture::read_file(r, dir, f.file, f.encode(std::span<const Measurement>(ms)));
        EXPECT_TRUE(r.ok) << where;
        EXPECT_EQ(r.error_text(), "") << where;
        // A missing fix is filled in silently. A warning here would mean that the record was left
        // out or that its fix was taken as it stands.
        EXPECT_EQ(capture.text().find("Warning"), std::string::npos) << where << ": " << capture.text();
        ASSERT_EQ(r.quadrupoles.count, 3u) << where;
        // The missing fix lands where the track puts it: within a grid step
        // (0.2 m) and the single-precision positions of the bin form.
        for (uint64_t q = 0; q < 3; ++q) {
          for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(r.x(q, k), reference.x(q, k), 1.0) << where << " quadrupole " << q << " electrode " << k;
            EXPECT_NEAR(r.y(q, k), reference.y(q, k), 1.0) << where << " quadrupole " << q << " electrode " << k;
          }
        }
      }
    }
  }
}

// A file every record of which is left out is not an import: the read
// fails with a text, after the warning of every record, instead of a
// success that stores nothing. A file without records still reads.
TEST(InstrumentBinary, FileWhoseEveryRecordIsLeftOutFails) {
  struct Format {
    const char* file;
    Encode encode;
  };
  const Format formats[] = {{"f.bin", as_bin},   {"t2.bin", as_type2},          {"f.binx", as_binx},
                            {"f.rpp", as_rpp},   {"gps.binx", as_binx_on_track}};
  struct Case {
    const char* name;
    int records;  // of the three, the first ones are written
    void (*apply)(Measurement&);
    int left_out;
  };
  const Case cases[] = {
      {"every V nan", 3, [](Measurement& m) { m.v = kNan; }, 3},
      {"one record, I inf", 1, [](Measurement& m) { m.i = kInf; }, 1},
  };
  testsupport::TempDir dir;
  for (const Format& f : formats) {
    for (const Case& c : cases) {
      const std::string where = std::string(f.file) + ", " + c.name;
      Measurement ms[3] = {line_measurement(0), line_measurement(10), line_measurement(20)};
      // All three are spoilt, whatever number of them is written.
      for (Measurement& m : ms) c.apply(m);
      // The span takes just the leading records, so the encoder's header announces that many.
      const std::string bytes = f.encode(std::span<const Measurement>(ms, static_cast<size_t>(c.records)));
      ErrorCapture capture;
      Read r;
      fixture::read_file(r, dir, f.file, bytes);
      EXPECT_FALSE(r.ok) << where;
      EXPECT_EQ(r.error_text(), "No valid measurement in the file") << where;
      EXPECT_EQ(r.quadrupoles.count, 0u) << where;
      const std::string text = capture.text();
      // The failure does not replace the warnings: each dropped record is still named by its own
      // number.
      for (int k = 1; k <= c.left_out; ++k) {
        const std::string warning = "Warning: Skipped record " + std::to_string(k) +
                                    " during import because a value is not a finite number: " + dir.file(f.file);
        EXPECT_NE(text.find(warning), std::string::npos) << where << ": " << text;
      }
    }
  }
  // No record at all differs from no valid record. Nothing was dropped, so the read succeeds with
  // an empty text.
  Read empty;
  fixture::read_file(empty, dir, "empty.binx", fixture::binx_header(0));
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.error_text(), "");
}

// A short track (five points or fewer) cannot outvote a glitch: a fix that
// lies 1000 m or more from every fix before it is placed as it stands, with
// a warning naming the record and the file, instead of laying electrodes a
// thousand kilometres away without a word. Fixes close together say nothing.
TEST(InstrumentBinary, FarGpsFixOfAShortTrackIsWarnedAbout) {
  struct Format {
    const char* file;
    Encode encode;
    bool packed;
  };
  const Format formats[] = {{"gps.binx", as_binx, false}, {"gps.bin", as_bin, true}};
  struct Case {
    const char* name;
    double second_lat;  // whole degrees; the others at 45
    int far_record;     // 0: no warning
  };
  // Latitude 54 is nine degrees from 45, and at about 111 km a degree that is roughly 1000 km.
  // Equal latitudes give the case without a warning.
  const Case cases[] = {{"1000 km north", 54, 2}, {"on the track", 45, 0}};
  testsupport::TempDir dir;
  for (const Format& f : formats) {
    for (const Case& c : cases) {
      const std::string where = std::string(f.file) + ", " + c.name;
      Measurement ms[3] = {line_measurement(0), line_measurement(0), line_measurement(0)};
      for (int k = 0; k < 3; ++k) {
        ms[k].kind = kGpsRecordKind12;
        const double lat = k == 1 ? c.second_lat : 45;
        // About 400 m apart along the parallel: k 0.3 minutes east.
        ms[k].lat = f.packed ? lat * 100 : lat;
        // 0.3 minutes are 0.005 degrees, so both forms describe the same track. Record 3 lies some
        // 800 m from record 1, under the 1000 m limit, and draws no warning although record 2
        // before it is far away.
        ms[k].lon = f.packed ? 700 + k * 0.3 : 7 + k * 0.005;
      }
      ErrorCapture capture;
      Read r;
      fixture::read_file(r, dir, f.file, f.encode(std::span<const Measurement>(ms)));
      EXPECT_TRUE(r.ok) << where;
      // The far record is kept. The warning asks for a check of the positions and takes nothing
      // out.
      EXPECT_EQ(r.quadrupoles.count, 3u) << where;
      const std::string text = capture.text();
      if (c.far_record == 0) {
        EXPECT_EQ(text.find("Warning"), std::string::npos) << where << ": " << text;
        continue;
      }
      const std::string warning = "Warning: The GPS fix of record " + std::to_string(c.far_record) +
                                  " lies 1000 m or more from every fix before it, check the electrode positions "
                                  "imported from: " +
                                  dir.file(f.file) + "\r\n";
      EXPECT_NE(text.find(warning), std::string::npos) << where << ": " << text;
      // One warning in all: the record after the far one must not be named as well.
      EXPECT_EQ(text.find("Warning", text.find(warning) + 1), std::string::npos) << where << ": " << text;
    }
  }
}

// Whatever drops every record of a file (values not finite, ignore flags,
// electrodes that coincide in the file or after the GPS placement, a file
// that holds part of one record) the import keeps nothing: the read fails
// instead of a success that stores no data. A file that ends inside a
// record keeps the records before it, and the cut one is named in a
// warning instead of vanishing without a word.
TEST(InstrumentBinary, FileThatKeepsNoMeasurementFailsAndACutRecordIsNamed) {
  Measurement m_at_a[2] = {line_measurement(0), line_measurement(10)};
  // Two coinciding electrodes are enough to drop a quadrupole; here M takes the position of A
  // while B and N stay apart.
  for (Measurement& m : m_at_a) m.e[2] = m.e[0];
  Measurement ignored[2] = {line_measurement(0), line_measurement(10)};
  for (Measurement& m : ignored) m.ignore = true;
  // One x for every electrode: the grid step is 2e7 m and all snap together.
  Measurement one_x[2] = {line_measurement(0), line_measurement(0)};
  for (Measurement& m : one_x) {
    for (fixture::Electrode& e : m.e) e.x = 5;
  }
  Measurement three[3] = {line_measurement(0), line_measurement(10), line_measurement(20)};
  const std::string bin = as_bin(three);
  const std::string rpp = as_rpp(three);
  // The final true sets the ignore flag of the type 2 record.
  const std::string type2 = fixture::bin_type2_record(0, 0, 10, 10, 0, 100, 50, 0, 0, true);
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    uint64_t kept;   // 0: the read fails
    int cut_record;  // named in a warning; 0: no warning
  };
  // The bin encoding has no extension, so its last 280 bytes are the third record. The half record
  // is 140 of those bytes behind a fresh header. An rpp file has no header, so its first 2048
  // bytes are already half a record. Cutting one byte from three records is treated like cutting a
  // hundred: two are kept and record 3 is named.
  const Case cases[] = {
      {"bin, every M at A", "f.bin", as_bin(m_at_a), 0, 0},
      {"binx, every M at A", "f.binx", as_binx(m_at_a), 0, 0},
      {"rpp, every M at A", "f.rpp", as_rpp(m_at_a), 0, 0},
      {"bin, every record ignored", "f.bin", as_bin(ignored), 0, 0},
      {"binx, every record ignored", "f.binx", as_binx(ignored), 0, 0},
      {"type-2 bin, every record ignored", "t2.bin", bin_header(0x80000001, 2) + type2 + type2, 0, 0},
      {"type-2 bin, unknown array code", "t2.bin",
       bin_header(0x80000001, 2) + fixture::bin_type2_record(9, 1, 2, 3, 4, 100, 10, 0, 0), 0, 0},
      {"gps binx, electrodes merged on the track", "gps.binx", as_binx_on_track(one_x), 0, 0},
      {"bin, half a record", "f.bin", bin_header(0x80000003, 9, true, true) + bin.substr(bin.size() - 280, 140), 0,
       1},
      {"rpp, half a record", "f.rpp", rpp.substr(0, 2048), 0, 1},
      {"bin, cut in the third record", "f.bin", bin.substr(0, bin.size() - 100), 2, 3},
      {"bin, one byte short", "f.bin", bin.substr(0, bin.size() - 1), 2, 3},
      {"rpp, cut in the third record", "f.rpp", rpp.substr(0, rpp.size() - 1000), 2, 3},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    ErrorCapture capture;
    Read r;
    fixture::read_file(r, dir, c.file, c.bytes);
    // Success depends on whether a measurement was kept. A cut record after two good ones leaves a
    // successful read with a warning, while the same cut with nothing before it is a failure.
    EXPECT_EQ(r.ok, c.kept != 0) << c.name;
    EXPECT_EQ(r.error_text(), c.kept != 0 ? "" : "No valid measurement in the file") << c.name;
    ASSERT_EQ(r.quadrupoles.count, c.kept) << c.name;
    // The second measurement is compared in full, which shows that the cut behind it did not
    // disturb its values.
    if (c.kept != 0) expect_measurement(r, 1, three[1], c.name);
    const std::string text = capture.text();
    if (c.cut_record == 0) {
      // Records that are ignored or have coinciding electrodes are dropped without a warning, so
      // the error text of the failed read is the one sign of them.
      EXPECT_EQ(text.find("Warning"), std::string::npos) << c.name << ": " << text;
    } else {
      const std::string warning = "Warning: Skipped record " + std::to_string(c.cut_record) +
                                  " during import because the file ends inside it: " + dir.file(c.file) + "\r\n";
      EXPECT_NE(text.find(warning), std::string::npos) << c.name << ": " << text;
    }
  }
}

}  // namespace

}  // namespace instrument_binary_test
