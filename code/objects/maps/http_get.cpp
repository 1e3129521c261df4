/*
 * Fetches one address by plain HTTP over a POSIX socket and stores the body in a file. The address
 * is split into host, port and request target, a non-blocking socket is connected, the request is
 * sent, and the response is read through SocketSource into TempFile, which takes the target's name
 * once the whole read has succeeded. Waits on the socket use absolute deadlines, so time spent in
 * one step is gone for the next. http_connect hands over an open descriptor, and
 * http_fetch_to_file closes it whatever the outcome. Failures travel back as an HttpGetResult with
 * a status and a message.
 */
#include "code/objects/maps/http_get.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ascii_decimal.h"

namespace {

constexpr size_t kReadBlock = 16 * 1024;


bool host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// Rounds down, so less than one millisecond left counts as none. The upper bound keeps the count
// within the int that poll takes.
int remaining_ms(HttpClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - HttpClock::now()).count();
  if (left <= 0) return 0;
  return left > 1000000 ? 1000000 : static_cast<int>(left);
}

// Waits for events on fd until the deadline; false when the time is up.
bool wait_for(int fd, short events, HttpClock::time_point deadline) {
  for (;;) {
    // Worked out anew on each pass, so a signal that interrupts poll does not restart the full
    // wait.
    const int ms = remaining_ms(deadline);
    if (ms == 0) return false;
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, ms);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}

// Tries one address and returns the connected descriptor, or -1 with result filled in and no
// socket left open. The socket is non-blocking, so connect can return at once with EINPROGRESS and
// the deadline applies to the wait that follows.
int connect_one(const addrinfo* ai, HttpClock::time_point deadline, HttpGetResult& result) {
  const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
  if (fd < 0) {
    result = http_failure(HttpGetStatus::kConnectFailed, std::string("cannot open a socket: ") + std::strerror(errno));
    return -1;
  }
  if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    result = http_failure(HttpGetStatus::kConnectFailed, std::string("cannot connect: ") + std::strerror(errno));
    close(fd);
    return -1;
  }
  if (!wait_for(fd, POLLOUT, deadline)) {
    result = http_failure(HttpGetStatus::kTimedOut, "no connection within the time limit");
    close(fd);
    return -1;
  }
  // A writable socket only says that the attempt has ended; SO_ERROR tells whether it succeeded.
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  if (error != 0) {
    result = http_failure(HttpGetStatus::kConnectFailed, std::string("cannot connect: ") + std::strerror(error));
    close(fd);
    return -1;
  }
  return fd;
}

// Sends first and waits only when the socket takes no more. A short send advances the offset: of
// 200 bytes with 150 accepted, the next call offers the last 50. False covers an expired deadline
// and a socket error alike.
bool send_all(int fd, const std::string& bytes, HttpClock::time_point deadline) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!wait_for(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The response's bytes from the socket, with the deadline on every read.
class SocketSource : public HttpByteSource {
 public:
  SocketSource(int fd, HttpClock::time_point deadline) : fd_(fd), deadline_(deadline) {}

  // Appends at most one block to buffer and returns true as soon as bytes arrive. False means end
  // of stream, an error or an expired wait. A negative wait_cap_ms means no cap besides the
  // deadline.
  bool fill(std::string& buffer, int wait_cap_ms) override {
    const HttpClock::time_point until =
        wait_cap_ms < 0 ? deadline_ : std::min(deadline_, HttpClock::now() + std::chrono::milliseconds(wait_cap_ms));
    char block[kReadBlock];
    for (;;) {
      const ssize_t n = recv(fd_, block, sizeof block, 0);
      if (n > 0) {
        buffer.append(block, static_cast<size_t>(n));
        return true;
      }
      if (n == 0) return false;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      if (!wait_for(fd_, POLLIN, until)) {
        // A cap that runs out first is not a timeout: with 30 s left and a cap of 500 ms, the flag
        // stays false after the half second.
        if (HttpClock::now() >= deadline_) timed_out_ = true;
        return false;
      }
    }
  }
  bool timed_out() const override { return timed_out_; }

 private:
  int fd_;
  HttpClock::time_point deadline_;
  bool timed_out_ = false;
};

// The body's file: a temporary file beside the target that takes the
// target's name only when committed, removed otherwise.
class TempFile : public HttpBodySink {
 public:
  TempFile(const std::string& target, HttpBodySink* observer) : path_(target + ".tmpXXXXXX"), observer_(observer) {
    // mkstemp replaces the six X in path_ with the name it created, so path_ must be a writable
    // buffer and names the real file from here on.
    fd_ = mkstemp(path_.data());
    if (fd_ >= 0) fchmod(fd_, 0644);
  }
  ~TempFile() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(path_.c_str());
  }
  bool ok() const { return fd_ >= 0; }
  bool write(const char* bytes, size_t n) override {
    if (observer_ && !observer_->write(bytes, n)) return false;
    while (n > 0) {
      const ssize_t w = ::write(fd_, bytes, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      bytes += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  // Closes before renaming, because close can still report a failed write. fd_ is cleared first so
  // that the destructor does not close it again, and committed_ is set last so that a failure here
  // still removes the temporary file.
  bool commit(const std::string& target) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return false;
    if (rename(path_.c_str(), target.c_str()) != 0) return false;
    committed_ = true;
    return true;
  }

 private:
  std::string path_;
  HttpBodySink* observer_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

// Fills out only after the checks have passed, so a refused address leaves it unchanged. For
// example, the authority host:8080 followed by ?x=1#top gives the host, port 8080 and the target
// /?x=1.
HttpGetResult parse_http_url(std::string_view url, HttpUrl& out) {
  for (char c : url) {
    // These bytes would split the request line or a header, since the target and the authority are
    // copied into the request as they are.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
      return http_failure(HttpGetStatus::kBadUrl, "the address holds a blank or a control character");
  }
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return http_failure(HttpGetStatus::kBadUrl, "the address has no scheme");
  if (!http_equals_ignoring_case(url.substr(0, scheme_end), "http"))
    return http_failure(HttpGetStatus::kUnsupportedScheme,
                   "unsupported scheme '" + std::string(url.substr(0, scheme_end)) + "' (only http:// is supported)");
  std::string_view rest = url.substr(scheme_end + 3);
  const size_t fragment = rest.find('#');
  if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
  const size_t authority_end = rest.find_first_of("/?");
  const std::string_view authority = rest.substr(0, authority_end);
  std::string_view target = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  if (authority.find('@') != std::string_view::npos)
    return http_failure(HttpGetStatus::kBadUrl, "addresses with user information are not supported");
  std::string_view host = authority, port_text;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return http_failure(HttpGetStatus::kBadUrl, "bad IPv6 address");
    // The lookup needs the IPv6 address without its brackets, while the Host header keeps them.
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return http_failure(HttpGetStatus::kBadUrl, "bad host");
      port_text = after.substr(1);
    }
    for (char c : host) {
      if (!((c >= '0' && c <= '9') || (http_lower(c) >= 'a' && http_lower(c) <= 'f') || c == ':' || c == '.'))
        return http_failure(HttpGetStatus::kBadUrl, "bad IPv6 address");
    }
  } else {
    const size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port_text = authority.substr(colon + 1);
    }
    for (char c : host) {
      if (!host_char(c)) return http_failure(HttpGetStatus::kBadUrl, "bad host");
    }
  }
  if (host.empty()) return http_failure(HttpGetStatus::kBadUrl, "the address has no host");
  uint64_t port = 80;
  // A colon with nothing after it keeps port 80.
  if (!port_text.empty() && (!parse_ascii_decimal(port_text, port) || port == 0 || port > 65535))
    return http_failure(HttpGetStatus::kBadUrl, "bad port");
  out.host.assign(host);
  out.port = static_cast<uint16_t>(port);
  out.host_header.assign(authority);
  // An empty path is "/", and a query alone gets one before it.
  std::string full_target;
  if (target.empty() || target.front() == '?') full_target.push_back('/');
  full_target.append(target);
  out.target = std::move(full_target);
  return HttpGetResult{};
}

int http_connect(const HttpUrl& url, HttpClock::time_point deadline, HttpGetResult& result) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string port = std::to_string(url.port);
  const int rc = getaddrinfo(url.host.c_str(), port.c_str(), &hints, &list);
  if (rc != 0 || list == nullptr) {
    result = http_failure(HttpGetStatus::kResolveFailed, "cannot find host '" + url.host + "': " + gai_strerror(rc));
    return -1;
  }
  int fd = -1;
  for (const addrinfo* ai = list; ai != nullptr && fd < 0; ai = ai->ai_next) {
    fd = connect_one(ai, deadline, result);
    // The deadline is shared by the whole list, so once it has passed the remaining addresses are
    // not tried.
    if (result.status == HttpGetStatus::kTimedOut) break;
  }
  freeaddrinfo(list);
  // Clears the failure that an earlier address may have left.
  if (fd >= 0) result = HttpGetResult{};
  return fd;
}

HttpGetResult http_fetch_to_file(int fd, const HttpUrl& url, const std::string& path,
                                 HttpClock::time_point deadline, uint64_t max_body_bytes, HttpBodySink* observer) {
  // Closes the descriptor on every return path, so the caller must not close it.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  const std::string request = "GET " + url.target + " HTTP/1.1\r\nHost: " + url.host_header +
                              "\r\nUser-Agent: Tormeda-downloader\r\nAccept: */*\r\nConnection: close\r\n\r\n";
  if (!send_all(fd, request, deadline)) return http_failure(HttpGetStatus::kBadResponse, "cannot send the request");
  TempFile file(path, observer);
  if (!file.ok()) return http_failure(HttpGetStatus::kWriteFailed, "cannot create a file beside '" + path + "'");
  SocketSource source(fd, deadline);
  HttpGetResult r = read_http_response(source, file, max_body_bytes);
  // Leaving without commit makes the TempFile destructor delete the partial body.
  if (r.status != HttpGetStatus::kOk) return r;
  if (!file.commit(path)) return http_failure(HttpGetStatus::kWriteFailed, "cannot store the file '" + path + "'", 200);
  return r;
}

HttpGetResult http_get_to_file(std::string_view url, const std::string& path, int connect_ms, int total_ms,
                               uint64_t max_body_bytes) {
  HttpUrl parsed;
  HttpGetResult r = parse_http_url(url, parsed);
  if (r.status != HttpGetStatus::kOk) return r;
  const auto start = HttpClock::now();
  const auto total_deadline = start + std::chrono::milliseconds(total_ms);
  // The connect limit cannot outlast the total: 10000 ms to connect with 5000 ms in total leaves
  // 5000 ms for both.
  const auto connect_deadline = std::min(total_deadline, start + std::chrono::milliseconds(connect_ms));
  const int fd = http_connect(parsed, connect_deadline, r);
  if (fd < 0) return r;
  return http_fetch_to_file(fd, parsed, path, total_deadline, max_body_bytes);
}
