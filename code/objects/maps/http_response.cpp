/*
 * Turns a stream of bytes into one accepted body or a failure. read_http_response reads heads
 * until one is not interim, lets only status 200 go on, and picks a body copier from the framing
 * the head declares. The copiers draw on one Reader buffer, which may already hold body bytes that
 * arrived together with the head, and write through one BoundedSink. Bytes leave the buffer only
 * when they are used, so each step starts exactly where the one before it stopped.
 */
#include "code/objects/maps/http_response.h"

#include <algorithm>
#include <string_view>

#include "core/ascii_decimal.h"

// Compares plain byte values, so the result does not depend on the locale and bytes outside
// 'A'..'Z' come back unchanged.
char http_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool http_equals_ignoring_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (http_lower(a[i]) != http_lower(b[i])) return false;
  }
  return true;
}

HttpGetResult http_failure(HttpGetStatus status, std::string message, int http_status) {
  HttpGetResult r;
  r.status = status;
  r.http_status = http_status;
  r.message = std::move(message);
  return r;
}

namespace {

constexpr size_t kMaxHeaderBytes = 64 * 1024;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

struct ResponseHead {
  int status = 0;
  bool chunked = false;
  bool has_length = false;
  uint64_t length = 0;
};

bool parse_head(std::string_view head, ResponseHead& out) {
  const size_t line_end = head.find('\n');
  const std::string_view status_line = trim(head.substr(0, line_end));
  // "HTTP/1.1 200" is the shortest line that holds a status: 8 bytes of version, a blank, and the
  // code at offsets 9 to 11. Only the major version is checked, so HTTP/1.0 answers pass too.
  if (status_line.size() < 12 || status_line.substr(0, 7) != "HTTP/1.") return false;
  uint64_t status = 0;
  if (!parse_ascii_decimal(status_line.substr(9, 3), status)) return false;
  out.status = static_cast<int>(status);
  // With no line feed there are no header lines, and pos starts at the end so that the loop is
  // skipped.
  size_t pos = line_end == std::string_view::npos ? head.size() : line_end + 1;
  while (pos < head.size()) {
    size_t end = head.find('\n', pos);
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = head.substr(pos, end - pos);
    pos = end + 1;
    const size_t colon = line.find(':');
    // A line without a colon is passed over; it does not make the whole head invalid.
    if (colon == std::string_view::npos) continue;
    const std::string_view name = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    if (http_equals_ignoring_case(name, "content-length")) {
      uint64_t length = 0;
      // Two different lengths leave the body's end in doubt.
      if (!parse_ascii_decimal(value, length) || (out.has_length && length != out.length)) return false;
      out.length = length;
      out.has_length = true;
    } else if (http_equals_ignoring_case(name, "transfer-encoding")) {
      // The last coding decides; only chunked frames the body.
      const size_t comma = value.rfind(',');
      out.chunked = http_equals_ignoring_case(trim(comma == std::string_view::npos ? value : value.substr(comma + 1)),
                                         "chunked");
    }
  }
  return true;
}

// The response's bytes as they arrive, kept until they are used.
struct Reader {
  // Held by reference: the source must outlive the reader.
  HttpByteSource& source;
  std::string buffer;
  bool fill(int wait_cap_ms = -1) { return source.fill(buffer, wait_cap_ms); }
};

// Reads one head (status line and headers, up to the empty line) and leaves
// the bytes after it in the reader's buffer.
HttpGetResult read_head(Reader& reader, ResponseHead& head) {
  for (;;) {
    // The search runs before any fill because a previous read may have left the next head in the
    // buffer, as when an interim answer and the real one arrive together.
    const size_t end = reader.buffer.find("\r\n\r\n");
    if (end != std::string::npos) {
      // One fill can bring the end of the head and exceed the limit at once, so a complete head is
      // measured too, including its empty line.
      if (end + 4 > kMaxHeaderBytes)
        return http_failure(HttpGetStatus::kBadResponse, "the server's answer has an oversized header");
      // end + 2 keeps the CR LF of the last header line and leaves out the empty line.
      if (!parse_head(std::string_view(reader.buffer).substr(0, end + 2), head))
        return http_failure(HttpGetStatus::kBadResponse, "the server's answer is not HTTP");
      reader.buffer.erase(0, end + 4);
      return HttpGetResult{};
    }
    // Stops a head that never ends from growing the buffer further.
    if (reader.buffer.size() > kMaxHeaderBytes)
      return http_failure(HttpGetStatus::kBadResponse, "the server's answer has an oversized header");
    if (!reader.fill()) {
      if (reader.source.timed_out()) return http_failure(HttpGetStatus::kTimedOut, "no answer within the time limit");
      return http_failure(HttpGetStatus::kBadResponse, "the connection ended before an answer arrived");
    }
  }
}

// The sink behind the caller's bound.
class BoundedSink {
 public:
  BoundedSink(HttpBodySink& sink, uint64_t max_bytes) : sink_(sink), left_(max_bytes), max_(max_bytes) {}
  // Tells a refused write from a failed one. Both make write return false, which the copiers
  // report as kWriteFailed; read_http_response looks here to turn that into kTooLarge.
  bool too_large = false;
  bool write(const char* bytes, size_t n) {
    // A piece that would cross the bound is refused whole: with 10 bytes left, a write of 12
    // passes nothing on. Testing before the subtraction keeps the unsigned left_ from wrapping.
    if (n > left_) {
      too_large = true;
      return false;
    }
    left_ -= n;
    // An empty piece succeeds without reaching the sink; the copiers produce one whenever the
    // buffer is empty.
    return n == 0 || sink_.write(bytes, n);
  }
  uint64_t max() const { return max_; }

 private:
  HttpBodySink& sink_;
  uint64_t left_;
  uint64_t max_;
};

HttpGetResult cut_short(const Reader& reader) {
  if (reader.source.timed_out())
    return http_failure(HttpGetStatus::kTimedOut, "the transfer did not end within the time limit");
  return http_failure(HttpGetStatus::kBadResponse, "the connection ended before the whole body arrived");
}

HttpGetResult write_failed() { return http_failure(HttpGetStatus::kWriteFailed, "cannot write the file"); }

// Takes exactly length bytes and leaves the rest in the buffer, where copy_chunked looks for the
// closing CR LF and more_than_announced for surplus bytes. With length 10 and 4 bytes buffered,
// the first pass writes 4; if the next fill brings 8, the second writes 6 and leaves 2.
HttpGetResult copy_counted(Reader& reader, BoundedSink& sink, uint64_t length) {
  uint64_t written = 0;
  for (;;) {
    const uint64_t take = std::min<uint64_t>(reader.buffer.size(), length - written);
    if (!sink.write(reader.buffer.data(), static_cast<size_t>(take))) return write_failed();
    written += take;
    reader.buffer.erase(0, static_cast<size_t>(take));
    // Tested before the fill, so an empty or fully buffered body returns without waiting for bytes
    // that may not come.
    if (written == length) return HttpGetResult{};
    if (!reader.fill()) return cut_short(reader);
  }
}

HttpGetResult copy_to_end(Reader& reader, BoundedSink& sink) {
  for (;;) {
    if (!sink.write(reader.buffer.data(), reader.buffer.size())) return write_failed();
    reader.buffer.clear();
    // Without a declared length only the end of the stream marks the end of the body, so a fill
    // that brings nothing is success here unless the time ran out.
    if (!reader.fill()) return reader.source.timed_out() ? cut_short(reader) : HttpGetResult{};
  }
}

// One line of the chunked framing ("size[;extensions]" or the CR LF after a
// chunk), taken from the buffer.
bool take_line(Reader& reader, std::string& line) {
  for (;;) {
    const size_t end = reader.buffer.find("\r\n");
    if (end != std::string::npos) {
      line.assign(reader.buffer, 0, end);
      reader.buffer.erase(0, end + 2);
      return true;
    }
    // The size matters only while no CR LF has been found; it keeps an endless line from filling
    // memory.
    if (reader.buffer.size() > kMaxHeaderBytes || !reader.fill()) return false;
  }
}

HttpGetResult copy_chunked(Reader& reader, BoundedSink& sink) {
  std::string line;
  for (;;) {
    if (!take_line(reader, line)) return cut_short(reader);
    // Without a semicolon find gives npos and substr keeps the whole line; "1A;x=1" gives "1A".
    const std::string_view size_text = trim(std::string_view(line).substr(0, line.find(';')));
    // Fifteen hex digits are at most 60 bits, so the sum below cannot overflow 64 bits.
    if (size_text.empty() || size_text.size() > 15) return http_failure(HttpGetStatus::kBadResponse, "bad chunk size");
    uint64_t size = 0;
    for (char c : size_text) {
      const char l = http_lower(c);
      int digit = l >= '0' && l <= '9' ? l - '0' : (l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1);
      if (digit < 0) return http_failure(HttpGetStatus::kBadResponse, "bad chunk size");
      // "1a" is 1 after the first digit and 1 * 16 + 10 = 26 after the second.
      size = size * 16 + static_cast<uint64_t>(digit);
    }
    // The last chunk: the body is whole; trailers are not needed.
    if (size == 0) return HttpGetResult{};
    // Every chunk goes through the same sink, so the bound covers their sum and not each one
    // alone.
    HttpGetResult r = copy_counted(reader, sink, size);
    if (r.status != HttpGetStatus::kOk) return r;
    // The CR LF that closes every chunk.
    if (!take_line(reader, line) || !line.empty()) return http_failure(HttpGetStatus::kBadResponse, "bad chunk framing");
  }
}

// After a body of announced length the connection ends ("Connection: close"
// was asked for); a byte more is a server sending what it did not announce.
bool more_than_announced(Reader& reader) {
  // Bytes already buffered settle the question without waiting. Otherwise a fill that brings
  // nothing, for whatever reason, counts as no surplus.
  return !reader.buffer.empty() || reader.fill(kHttpEndOfBodyGraceMs);
}

std::string bound_text(uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

}  // namespace

HttpGetResult read_http_response(HttpByteSource& source, HttpBodySink& sink, uint64_t max_body_bytes) {
  Reader reader{source, {}};
  ResponseHead head;
  HttpGetResult r = read_head(reader, head);
  // Interim answers (100 Continue and the like) precede the real one.
  while (r.status == HttpGetStatus::kOk && head.status >= 100 && head.status < 200) {
    // parse_head sets only the fields it finds, so without this reset a length from the interim
    // head would carry over.
    head = ResponseHead{};
    r = read_head(reader, head);
  }
  if (r.status != HttpGetStatus::kOk) return r;
  if (head.status != 200)
    return http_failure(HttpGetStatus::kHttpError, "the server answered with status " + std::to_string(head.status),
                   head.status);
  if (head.has_length && head.length > max_body_bytes)
    return http_failure(HttpGetStatus::kTooLarge,
                   "the server announced a body of " + bound_text(head.length) + ", more than the limit of " +
                       bound_text(max_body_bytes),
                   200);
  BoundedSink bounded(sink, max_body_bytes);
  // Chunked is tested first, so a length sent alongside it does not frame the body.
  if (head.chunked) {
    r = copy_chunked(reader, bounded);
  } else if (head.has_length) {
    r = copy_counted(reader, bounded, head.length);
    if (r.status == HttpGetStatus::kOk && more_than_announced(reader))
      r = http_failure(HttpGetStatus::kBadResponse,
                  "the server sent more than the " + bound_text(head.length) + " it announced");
  } else {
    r = copy_to_end(reader, bounded);
  }
  if (bounded.too_large)
    r = http_failure(HttpGetStatus::kTooLarge, "the body runs past the limit of " + bound_text(bounded.max()));
  // The copiers' failures carry status 0, but a 200 head has arrived by now, so the code is set
  // for failures as well.
  r.http_status = 200;
  return r;
}
