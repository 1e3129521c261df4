/*
 * Turns a Measurement into the bytes of one record in the bin, binx or rpp layout, which tests
 * join into whole files as plain strings. The bin and binx builders append fields through Bytes,
 * so a field's offset follows from what was written before it, while rpp_record puts values at
 * fixed offsets in a zeroed block. The layouts do not all store the same fields, so a value set in
 * a Measurement may be absent from the record. read_file takes such bytes through a real file to
 * the reader and collects the results in a Read, whose accessors go from quadrupole and role to
 * coordinates.
 */
#pragma once
// Byte fixtures of instrument files, built field by field in little-endian
// order, and a reader wrapper for the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/exchange/instrument_binary.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "tests/support/test_support.h"

namespace fixture {

// Each writer returns the object itself, so a chain of calls reads in file order.
struct Bytes {
  std::string b;

  Bytes& raw(const void* p, size_t n) {
    b.append(static_cast<const char*>(p), n);
    return *this;
  }
  template <class T>
  Bytes& le(T v) {
    // The argument's type alone sets the field width, which is why the named wrappers exist: le(0)
    // would write an int, u16(0) writes two bytes.
    uint8_t tmp[sizeof(T)];
    std::memcpy(tmp, &v, sizeof(T));  // the test host is little-endian
    return raw(tmp, sizeof(T));
  }
  Bytes& u8(uint8_t v) { return le(v); }
  Bytes& u16(uint16_t v) { return le(v); }
  Bytes& i16(int16_t v) { return le(v); }
  Bytes& u32(uint32_t v) { return le(v); }
  Bytes& i32(int32_t v) { return le(v); }
  Bytes& f32(float v) { return le(v); }
  Bytes& f64(double v) { return le(v); }
  Bytes& zeros(size_t n) {
    b.append(n, '\0');
    return *this;
  }
  Bytes& text(const std::string& s) {
    // A 4-byte length, then the characters without a terminator: "bc" takes 6 bytes.
    u32(static_cast<uint32_t>(s.size()));
    b += s;
    return *this;
  }
  Bytes& append(const std::string& s) {
    b += s;
    return *this;
  }
  size_t size() const { return b.size(); }
};

struct Electrode {
  double x = 0, y = 0, z = 0;
  // Stored by the binx and rpp builders; the bin records have no place for it.
  int32_t number = -1;
};

// One measurement as the tests write it.
struct Measurement {
  // In the order A, B, M, N, the same roles that Read::row takes.
  Electrode e[4];
  double v = 100;   // mV
  double i = 50;    // mA
  double m = 0;     // chargeability
  double windows[20] = {};
  double dev1 = 0, dev2 = 0;
  // Only bin_record writes these.
  double q[3] = {0, 0, 0};
  int16_t kind = 0;
  double lat = 0, lon = 0;
  bool ignore = false;
};

// Electrodes at x = x0, x0 + 1, ... along y = 0.
inline Measurement line_measurement(double x0, double v = 100, double i = 50) {
  Measurement m;
  for (int k = 0; k < 4; ++k) m.e[k].x = x0 + k;
  m.v = v;
  m.i = i;
  return m;
}

// A 280-byte bin record (the first `length` bytes of it).
inline std::string bin_record(const Measurement& m, int16_t layout, size_t length = 280) {
  Bytes r;
  // These fields fill 16 bytes. Coordinates follow grouped by axis, not by electrode: the four x
  // at 16, y at 32 and z at 48. Values are narrowed to float, so one such as 0.1 does not read
  // back exactly equal to the double.
  r.i16(m.kind).i16(layout).zeros(10).i16(m.ignore ? 1 : 0);
  for (int k = 0; k < 4; ++k) r.f32(static_cast<float>(m.e[k].x));
  for (int k = 0; k < 4; ++k) r.f32(static_cast<float>(m.e[k].y));
  for (int k = 0; k < 4; ++k) r.f32(static_cast<float>(m.e[k].z));
  r.f32(0).f32(static_cast<float>(m.v)).f32(static_cast<float>(m.i)).f32(0).f32(static_cast<float>(m.m));
  r.f32(static_cast<float>(m.dev1));
  for (double q : m.q) r.f32(static_cast<float>(q));
  r.zeros(68);
  // The windows start at 168 (100 bytes up to the q values plus 68 zeros) and end at 248; the last
  // line adds 32 to reach 280.
  for (double w : m.windows) r.f32(static_cast<float>(w));
  r.zeros(16).f32(static_cast<float>(m.lat)).f32(static_cast<float>(m.lon)).zeros(8);
  // A shorter length gives a cut-off record; one above 280 still gives 280 bytes.
  return r.b.substr(0, length);
}

// A 70-byte type-2 bin record.
inline std::string bin_type2_record(int8_t code, float p1, float p2, float p3, float p4, double v, double i,
                                    double m, double dev, bool ignore = false) {
  Bytes r;
  // The first 8 bytes: ignore sits at offset 6 and the code at 7. The cast keeps the bits of a
  // negative code, so -1 is stored as 0xFF.
  r.i16(0).u32(0).u8(ignore ? 1 : 0).u8(static_cast<uint8_t>(code));
  r.f32(p1).f32(p2).f32(p3).f32(p4).zeros(22).f32(0);
  r.f32(static_cast<float>(v)).f32(static_cast<float>(i)).f32(0).f32(static_cast<float>(m)).f32(static_cast<float>(dev));
  return r.b;
}

// A binx header announcing `count` records.
inline std::string binx_header(uint32_t count, uint32_t format = 1) {
  Bytes h;
  h.u32(format).u8(0);
  // Format 6 puts 7 more bytes before the first text, which moves the record count at the end from
  // offset 44 to 51.
  if (format == 6) h.u8(0).u16(0).u16(0).u16(0);
  h.text("site").text("operator");
  h.u32(2).text("a").text("bc");
  h.u32(0);
  // Only announced: the caller appends the records, and nothing here ties their number to count.
  h.u32(count);
  return h.b;
}

// A binx measurement record of version v, written in field order.
inline std::string binx_record(const Measurement& m, uint32_t v, uint32_t extra_values = 0) {
  Bytes r;
  // The version comes first because the conditions below make the layout depend on it. Some fields
  // exist only up to a version, others only from one on, so a changed condition shifts everything
  // after it.
  r.u32(v).zeros(16 + 8 + 8);
  r.f64(m.v).f64(m.i).f64(m.m);
  for (double w : m.windows) r.f64(w);
  r.zeros(16).f64(m.dev1).f64(m.dev2).zeros(8 + 20 + 3200);
  r.text("note").u32(0);
  // Four bytes before version 3, eight from then on.
  if (v < 3) r.u32(0); else r.f64(0);
  r.i16(m.kind).zeros(8 + 16 + 92 + 1 + 8 + 9 + 4 + 1).text("x").zeros(40 + 8 + 8 + 3 + 16);
  for (int b = 0; b < 5; ++b) {
    // Five blocks are written for four electrodes; the fifth holds zeros and number -1. A block
    // has 50 bytes, or 51 from version 5 on.
    const Electrode e = b < 4 ? m.e[b] : Electrode{};
    r.f64(e.x).f64(e.y).f64(e.z).f64(0).u32(0).u16(0).u32(0).u32(0).i32(e.number);
    if (v >= 5) r.u8(0);
  }
  r.zeros(10 + 16).u8(m.ignore ? 1 : 0).f64(m.lat).f64(m.lon).zeros(2 + 12);
  // Version 1 has a fixed 56 bytes here; later versions have two length-prefixed texts, 6 + 7 = 13
  // bytes.
  if (v == 1) r.zeros(56); else r.text("t1").text("t22");
  r.zeros(24 + 1);
  if (v < 9) r.zeros(48);
  r.zeros(24);
  if (v >= 3) r.u32(0);
  r.zeros(1 + 8 + 3 + 24 + 2 + 16);
  if (v >= 3) r.zeros(5 + 4 + 4 + 12 + 1 + 4);
  if (v >= 3 && v <= 5) r.u32(0);
  if (v >= 4) r.zeros(4 + 6 + 4 + 6);
  if (v >= 6) r.zeros(8);
  if (v >= 7) r.u32(0);
  if (v >= 8) r.zeros(10);
  if (v >= 10) r.zeros(28);
  if (v >= 11) {
    // The count must match the 8-byte values after it: 2 extra values make 1 + 4 + 16 + 320 = 341
    // bytes. Below version 11 extra_values has no effect.
    r.u8(0).u32(extra_values).zeros(8 * static_cast<size_t>(extra_values)).zeros(320);
  }
  if (v >= 12) r.zeros(16);
  if (v >= 13) r.u8(0);
  return r.b;
}

// A 4096-byte rpp record; V and I are stored 1000 times larger.
inline std::string rpp_record(const Measurement& m, uint32_t version, int32_t first = 0, int32_t second = 0) {
  std::string r(4096, '\0');
  // Overwrites in place, so the record keeps its size and fields not put stay zero. The width is
  // that of the argument's type: an int32_t fills 4 bytes, a double 8.
  auto put = [&](size_t at, auto v) { std::memcpy(&r[at], &v, sizeof v); };
  put(0, version);
  put(296, first);
  put(592, second);
  for (int k = 0; k < 4; ++k) {
    // Blocks of 40 bytes at 328, 368, 408 and 448, with the number in the last 4 bytes of each.
    const size_t at = 328 + 40 * static_cast<size_t>(k);
    put(at, m.e[k].x);
    put(at + 8, m.e[k].y);
    put(at + 16, m.e[k].z);
    put(at + 36, m.e[k].number);
  }
  put(616, m.v * 1000);
  put(624, m.i * 1000);
  put(632, m.m);
  for (int w = 0; w < 20; ++w) put(640 + 8 * static_cast<size_t>(w), m.windows[w]);
  put(816, m.dev1);
  put(824, m.dev2);
  return r;
}

// What one read produced.
struct Read {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  WString error;
  bool sorted = false;
  bool ok = false;
  InstrumentNumberPairs pairs;

  std::string error_text() const {
    std::string s;
    // Keeps one byte per UTF-16 unit, so only ASCII messages come out unchanged.
    for (char16_t c : error.view()) s += static_cast<char>(c);
    return s;
  }
  // Electrode row of role k (0..3 = A, B, M, N) of quadrupole q.
  uint64_t row(uint64_t q, int k) const { return static_cast<uint64_t>(quadrupoles.electrodes.at(q, k)); }
  // Goes through row(), which casts the stored index to unsigned; a role stored as -1 has no
  // electrode row and must not be asked for.
  double x(uint64_t q, int k) const { return electrodes.x.data[row(q, k)]; }
  double y(uint64_t q, int k) const { return electrodes.y.data[row(q, k)]; }
  double z(uint64_t q, int k) const { return electrodes.z.data[row(q, k)]; }
};

// Writes bytes to a file of that name in dir and reads it.
inline void read_file(Read& r, const testsupport::TempDir& dir, const std::string& name, const std::string& bytes,
                      uint64_t value_index = 0) {
  const std::string path = dir.file(name);
  testsupport::write_file_bytes(path, bytes);
  // Nothing in r is reset first, so a second call with the same Read hands the reader the tables
  // left by the first. A failed read shows in r.ok and does not stop the test.
  r.ok = read_instrument_binary(progress_root(), wstring_from_narrow(path.c_str()), r.settings, r.electrodes,
                                r.quadrupoles, r.error, r.sorted, value_index, &r.pairs);
}

}  // namespace fixture
