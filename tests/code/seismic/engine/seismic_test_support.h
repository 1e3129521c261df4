#pragma once
// Helpers of the seismic engine tests: texts, a recorder of the program
// log, and byte builders for the trace-file fixtures (every fixture is made
// byte by byte here, never read from outside).
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "code/seismic/engine/seismic_grid.h"
#include "core/program_log.h"
#include "core/wstring.h"
#include "support/test_support.h"

namespace seismic_test {

inline WString W(const std::string& s) { return wstring_from_narrow(s.c_str()); }

inline std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out += static_cast<char>(c);
  return out;
}

// Records the program log's lines while it lives ("ERR: text", "LOG: text").
class LogRecorder {
 public:
  LogRecorder() {
    lines().clear();
    previous_ = set_program_log_sink(&record);
  }
  ~LogRecorder() { set_program_log_sink(previous_); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<std::string> taken() const {
    std::lock_guard<std::mutex> hold(mutex());
    return lines();
  }

 private:
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static void record(ProgramLogKind kind, const WString& text) {
    std::lock_guard<std::mutex> hold(mutex());
    lines().push_back((kind == ProgramLogKind::error ? "ERR: " : "LOG: ") + narrow(text));
  }
  ProgramLogSink previous_ = nullptr;
};

// A reader's result on a fixture and the log lines it wrote, with the
// fixture's path shown as <path>.
struct ReadResult {
  bool ok = false;
  std::vector<std::string> log;
};

// Writes bytes to a fresh file named name and calls read(path as WString).
template <class Read>
ReadResult read_fixture(const std::string& bytes, const std::string& name, Read read) {
  testsupport::TempDir dir;
  const std::string path = dir.file(name);
  testsupport::write_file_bytes(path, bytes);
  LogRecorder log;
  ReadResult r;
  r.ok = read(W(path));
  r.log = log.taken();
  for (std::string& line : r.log) {
    const size_t at = line.find(path);
    if (at != std::string::npos) line.replace(at, path.size(), "<path>");
  }
  return r;
}

// Little- and big-endian byte strings.
struct Bytes {
  std::string b;
  Bytes& u8(uint64_t v) {
    b += static_cast<char>(v & 0xFF);
    return *this;
  }
  Bytes& le16(uint64_t v) { return u8(v).u8(v >> 8); }
  Bytes& le32(uint64_t v) { return le16(v).le16(v >> 16); }
  Bytes& be16(uint64_t v) { return u8(v >> 8).u8(v); }
  Bytes& be32(uint64_t v) { return be16(v >> 16).be16(v); }
  Bytes& f32le(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return le32(bits);
  }
  Bytes& f64le(double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    return le32(bits).le32(bits >> 32);
  }
  Bytes& text(const std::string& s) {
    b += s;
    return *this;
  }
  Bytes& zeros(uint64_t n) {
    b.append(n, '\0');
    return *this;
  }
};

// ---- SEG-2 fixtures

struct Seg2TraceSpec {
  uint8_t format = 4;
  uint32_t sample_count = 0;
  std::string data;                  // the data block
  std::vector<std::string> strings;  // entry texts of the trace descriptor
  int64_t data_size = -1;            // -1: the size of data
};

struct Seg2Spec {
  std::vector<std::string> file_strings;
  std::vector<Seg2TraceSpec> traces;
  std::string terminator = std::string(1, '\0');  // 1 or 2 characters
};

// One standard entry: offset, text, terminator.
inline void seg2_entry(Bytes& out, const std::string& text, const std::string& terminator) {
  out.le16(2 + text.size() + terminator.size()).text(text).text(terminator);
}

inline void seg2_end_list(Bytes& out, uint64_t start) {
  out.zeros(2);
  while ((out.b.size() - start) % 4 != 0) out.zeros(1);
}

inline std::string seg2_trace_block(const Seg2TraceSpec& t, const std::string& terminator) {
  Bytes strings;
  for (const std::string& s : t.strings) seg2_entry(strings, s, terminator);
  seg2_end_list(strings, 0);
  const uint64_t data_size = t.data_size < 0 ? t.data.size() : static_cast<uint64_t>(t.data_size);
  Bytes out;
  out.le16(0x4422).le16(32 + strings.b.size()).le32(data_size).le32(t.sample_count).u8(t.format).zeros(19);
  out.text(strings.b).text(t.data);
  return out.b;
}

inline std::string build_seg2(const Seg2Spec& spec) {
  const uint64_t n = spec.traces.size();
  Bytes strings;
  for (const std::string& s : spec.file_strings) seg2_entry(strings, s, spec.terminator);
  seg2_end_list(strings, 0);
  std::vector<std::string> blocks;
  for (const Seg2TraceSpec& t : spec.traces) blocks.push_back(seg2_trace_block(t, spec.terminator));
  Bytes out;
  out.le16(0x3A55).le16(1).le16(4 * n).le16(n);
  out.u8(spec.terminator.size()).text(spec.terminator).zeros(2 - spec.terminator.size());
  out.u8(1).u8(0x0A).u8(0).zeros(18);
  uint64_t position = 32 + 4 * n + strings.b.size();
  for (const std::string& block : blocks) {
    out.le32(position);
    position += block.size();
  }
  out.text(strings.b);
  for (const std::string& block : blocks) out.text(block);
  return out.b;
}

// A trace of 32-bit float samples with the standard strings.
inline Seg2TraceSpec float_trace(const std::vector<float>& samples, const std::string& receiver = "0",
                                 const std::string& interval = "0.0005") {
  Seg2TraceSpec t;
  t.format = 4;
  t.sample_count = static_cast<uint32_t>(samples.size());
  Bytes data;
  for (float f : samples) data.f32le(f);
  t.data = data.b;
  t.strings = {"RECEIVER_LOCATION " + receiver, "SAMPLE_INTERVAL " + interval, "SOURCE_LOCATION 0 0 0"};
  return t;
}

// ---- grids

// A regular grid of cx x cy x cz cells of hx x hy x hz from the origin,
// every cell at vp. false when it cannot be allocated.
inline bool regular_grid(SeismicGrid& g, uint64_t cx, uint64_t cy, uint64_t cz, double hx, double hy, double hz,
                         double vp) {
  if (!g.allocate(cx + 1, cy + 1, cz + 1, cx, cy, cz)) return false;
  for (uint64_t k = 0; k <= cz; ++k)
    for (uint64_t j = 0; j <= cy; ++j)
      for (uint64_t i = 0; i <= cx; ++i) {
        const uint64_t n = g.node_index(i, j, k);
        g.nodes.at(n, 0) = hx * static_cast<double>(i);
        g.nodes.at(n, 1) = hy * static_cast<double>(j);
        g.nodes.at(n, 2) = hz * static_cast<double>(k);
      }
  for (uint64_t k = 0; k < cz; ++k)
    for (uint64_t j = 0; j < cy; ++j)
      for (uint64_t i = 0; i < cx; ++i)
        for (unsigned t = 0; t < 8; ++t)
          g.cells.at(g.cell_index(i, j, k), t) =
              static_cast<double>(g.node_index(i + (t & 1u), j + ((t >> 1) & 1u), k + ((t >> 2) & 1u)));
  g.vp.fill(vp);
  return true;
}

}  // namespace seismic_test
