#pragma once
// Reading one HTTP/1.1 response: status line, headers, and a body framed by
// a Content-Length, in chunks, or up to the end of the connection. No
// sockets here: the bytes come from a source and the body goes to a sink, so
// the same reader serves the tile downloader, the update check and the fuzz
// target.
//
// The body never exceeds the caller's bound: an announced length beyond it
// is refused before a byte of the body is taken, and a body that streams
// past it is cut off at the bound. A body that runs past its own announced
// length is refused too (a server that sends more than it said is not sent
// what was asked).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class HttpGetStatus : uint8_t {
  kOk,
  kBadUrl,             // not an address this client can send safely
  kUnsupportedScheme,  // anything but http://
  kResolveFailed,
  kConnectFailed,      // refused or unreachable
  kTimedOut,           // connect or whole transfer over its time
  kHttpError,          // a status other than 200
  kBadResponse,        // not HTTP, a body cut short or longer than announced
  kWriteFailed,        // the file could not be written or renamed
  kTooLarge,           // the body is longer than the caller's bound
};

struct HttpGetResult {
  HttpGetStatus status = HttpGetStatus::kOk;
  int http_status = 0;  // the response's status code when one arrived
  std::string message;  // one line for people, empty on success
};

// Where the response's bytes come from.
class HttpByteSource {
 public:
  virtual ~HttpByteSource() = default;
  // Appends the bytes that arrive next to buffer. false at the end of the
  // stream, on an error, when the time is up (timed_out() is then true) or,
  // with wait_cap_ms >= 0, when nothing arrived within that many ms.
  virtual bool fill(std::string& buffer, int wait_cap_ms = -1) = 0;
  virtual bool timed_out() const { return false; }
};

// Where the body's bytes go; false stops the reading (kWriteFailed).
class HttpBodySink {
 public:
  virtual ~HttpBodySink() = default;
  virtual bool write(const char* bytes, size_t n) = 0;
};

// How long the reader waits after a counted body for the end of the
// connection, to see whether the server sends more than it announced.
inline constexpr int kHttpEndOfBodyGraceMs = 1000;

// Reads the response from source. On a 200 answer the body goes to sink, at
// most max_body_bytes of it; any other status is kHttpError and nothing
// reaches the sink. On a failure the sink may hold a part of the body: the
// caller discards it.
HttpGetResult read_http_response(HttpByteSource& source, HttpBodySink& sink, uint64_t max_body_bytes);

// A failed result with its line for people.
HttpGetResult http_failure(HttpGetStatus status, std::string message, int http_status = 0);

// Small text steps shared with the address parser: ASCII case folding.
char http_lower(char c) noexcept;
bool http_equals_ignoring_case(std::string_view a, std::string_view b) noexcept;
