#pragma once
// A small HTTP/1.1 client for plain "http://" addresses over POSIX sockets:
// one GET per connection ("Connection: close"), bodies sent with a
// Content-Length, in chunks, or up to the end of the connection. No TLS, no
// redirects, no proxies: a tile or test tile either arrives in one 200
// response or not at all.
//
// The body goes to a temporary file beside the target that takes the
// target's name only after a complete 200 response, so a reader never sees
// a partial file; on every failure the temporary file is removed and an
// existing target is left as it was.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "code/objects/maps/http_response.h"

struct HttpUrl {
  std::string host;    // name or address; an IPv6 address without brackets
  uint16_t port = 80;
  std::string target;  // path and query, starting with '/'
  std::string host_header;  // host[:port] as the Host header carries it
};

using HttpClock = std::chrono::steady_clock;

// Splits an address of the form http://host[:port][/path][?query][#fragment]
// (scheme case-insensitive, fragment dropped, empty path "/"). Addresses with
// user information, blanks or control characters are refused, so nothing
// from the address can change the request's lines.
HttpGetResult parse_http_url(std::string_view url, HttpUrl& out);

// Opens a TCP connection before deadline; the socket, or -1 with result set.
int http_connect(const HttpUrl& url, HttpClock::time_point deadline, HttpGetResult& result);

// Sends the GET on the connected socket fd (closed on return) and stores the
// body at path (UTF-8) as described above, everything before deadline. A
// body longer than max_body_bytes is not stored (kTooLarge); neither is one
// longer than its announced length (kBadResponse). observer, when given,
// sees every byte of the body as it is written (a digest taken on the way).
HttpGetResult http_fetch_to_file(int fd, const HttpUrl& url, const std::string& path, HttpClock::time_point deadline,
                                 uint64_t max_body_bytes, HttpBodySink* observer = nullptr);

// Both steps: connect within connect_ms, the whole transfer within total_ms.
HttpGetResult http_get_to_file(std::string_view url, const std::string& path, int connect_ms, int total_ms,
                               uint64_t max_body_bytes);
