/*
 * Downloads one http address into a file over a non-blocking socket. http_get_to_file parses the
 * address, connects, and lets http_fetch_to_file send the request and copy the body. Waits on the
 * socket go through poll against a fixed end time, not a fresh allowance per step. The body is
 * written to a temporary file beside the target and renamed onto it only when complete, so a
 * failed transfer leaves an earlier file in place. Failures come back as an HttpGetResult with a
 * status and a message.
 */
#include "code/objects/http_get.h"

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

namespace {

// Limits the buffer while the end of a head or chunk line is being sought. The test comes between
// reads, so the buffer can pass the limit by up to one kReadBlock.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kReadBlock = 16 * 1024;

// http_status stays 0 unless given; http_fetch_to_file fills in 200 for the body copiers, which do
// not know it.
HttpGetResult failure(HttpGetStatus status, std::string message, int http_status = 0) {
  HttpGetResult r;
  r.status = status;
  r.http_status = http_status;
  r.message = std::move(message);
  return r;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

int remaining_ms(HttpClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - HttpClock::now()).count();
  // A negative timeout would make poll wait forever, so a passed deadline becomes 0, which
  // wait_for takes as time up. The cap below keeps the cast within int.
  if (left <= 0) return 0;
  return left > 1000000 ? 1000000 : static_cast<int>(left);
}

// Waits for events on fd until the deadline; false when the time is up.
bool wait_for(int fd, short events, HttpClock::time_point deadline) {
  for (;;) {
    const int ms = remaining_ms(deadline);
    if (ms == 0) return false;
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, ms);
    // True does not mean success: poll also wakes for errors and hang-ups, so the caller learns
    // the outcome from its next call on the socket.
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}

// Returns a connected socket the caller must close, or -1 with the reason in result and the socket
// already closed.
int connect_one(const addrinfo* ai, HttpClock::time_point deadline, HttpGetResult& result) {
  const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
  if (fd < 0) {
    result = failure(HttpGetStatus::kConnectFailed, std::string("cannot open a socket: ") + std::strerror(errno));
    return -1;
  }
  if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
  // A non-blocking connect normally reports EINPROGRESS and goes on in the background.
  if (errno != EINPROGRESS) {
    result = failure(HttpGetStatus::kConnectFailed, std::string("cannot connect: ") + std::strerror(errno));
    close(fd);
    return -1;
  }
  if (!wait_for(fd, POLLOUT, deadline)) {
    result = failure(HttpGetStatus::kTimedOut, "no connection within the time limit");
    close(fd);
    return -1;
  }
  int error = 0;
  socklen_t size = sizeof error;
  // A writable socket only says that the attempt is over. SO_ERROR says how: 0 for connected,
  // otherwise an errno such as ECONNREFUSED.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  if (error != 0) {
    result = failure(HttpGetStatus::kConnectFailed, std::string("cannot connect: ") + std::strerror(error));
    close(fd);
    return -1;
  }
  return fd;
}

bool send_all(int fd, const std::string& bytes, HttpClock::time_point deadline) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // Without MSG_NOSIGNAL, sending on a connection the server has closed would raise SIGPIPE,
    // which ends the process by default. A partial send moves sent forward and the loop continues
    // from there.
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

// The bytes of the response as they arrive, with the deadline on every read.
class ResponseReader {
 public:
  ResponseReader(int fd, HttpClock::time_point deadline) : fd_(fd), deadline_(deadline) {}

  // Appends what arrives next to buffer_; false at the end of the
  // connection, on an error or when the time is up (timed_out set).
  bool fill() {
    char block[kReadBlock];
    for (;;) {
      // recv is tried first; poll is needed only when no data is waiting.
      const ssize_t n = recv(fd_, block, sizeof block, 0);
      if (n > 0) {
        buffer_.append(block, static_cast<size_t>(n));
        return true;
      }
      if (n == 0) return false;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      if (!wait_for(fd_, POLLIN, deadline_)) {
        timed_out = true;
        return false;
      }
    }
  }

  // Received but not yet used bytes. One read can bring the end of the head together with the
  // start of the body, so the buffer has to outlive each parsing step.
  std::string buffer_;
  bool timed_out = false;

 private:
  int fd_;
  HttpClock::time_point deadline_;
};

// length counts only when has_length is set, and http_fetch_to_file lets chunked take precedence
// over it.
struct ResponseHead {
  int status = 0;
  bool chunked = false;
  bool has_length = false;
  uint64_t length = 0;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool parse_decimal(std::string_view s, uint64_t& out) {
  // Eighteen digits stay below 10^18, so the sum cannot overflow uint64_t. On false, out may hold
  // a partial number, which the callers discard.
  if (s.empty() || s.size() > 18) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

bool parse_head(std::string_view head, ResponseHead& out) {
  const size_t line_end = head.find('\n');
  const std::string_view status_line = trim(head.substr(0, line_end));
  // "HTTP/1.1 200" is exactly 12 characters, with the code at 9 to 11, so the length test
  // guarantees a full substr(9, 3). A reason phrase after it is ignored.
  if (status_line.size() < 12 || status_line.substr(0, 7) != "HTTP/1.") return false;
  uint64_t status = 0;
  if (!parse_decimal(status_line.substr(9, 3), status)) return false;
  out.status = static_cast<int>(status);
  size_t pos = line_end == std::string_view::npos ? head.size() : line_end + 1;
  while (pos < head.size()) {
    size_t end = head.find('\n', pos);
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = head.substr(pos, end - pos);
    pos = end + 1;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    if (equals_ignoring_case(name, "content-length")) {
      if (!parse_decimal(value, out.length)) return false;
      out.has_length = true;
    } else if (equals_ignoring_case(name, "transfer-encoding")) {
      // The last coding decides; only chunked frames the body.
      const size_t comma = value.rfind(',');
      // So "gzip, chunked" sets the flag and "chunked, gzip" does not.
      out.chunked = equals_ignoring_case(trim(comma == std::string_view::npos ? value : value.substr(comma + 1)),
                                         "chunked");
    }
  }
  return true;
}

// Reads one head (status line and headers, up to the empty line) and leaves
// the bytes after it in the reader's buffer.
HttpGetResult read_head(ResponseReader& reader, ResponseHead& head) {
  for (;;) {
    // The search starts at the front after every read, so an end mark split between two reads is
    // still found.
    const size_t end = reader.buffer_.find("\r\n\r\n");
    if (end != std::string::npos) {
      // end + 2 keeps the last header's line break; the erase of end + 4 also drops the empty
      // line, so the buffer then starts at the body.
      if (!parse_head(std::string_view(reader.buffer_).substr(0, end + 2), head))
        return failure(HttpGetStatus::kBadResponse, "the server's answer is not HTTP");
      reader.buffer_.erase(0, end + 4);
      return HttpGetResult{};
    }
    if (reader.buffer_.size() > kMaxHeaderBytes)
      return failure(HttpGetStatus::kBadResponse, "the server's answer has an oversized header");
    if (!reader.fill()) {
      if (reader.timed_out) return failure(HttpGetStatus::kTimedOut, "no answer within the time limit");
      return failure(HttpGetStatus::kBadResponse, "the connection ended before an answer arrived");
    }
  }
}

// Owns the temporary file: unless commit succeeds, the destructor deletes it, so the caller's
// early returns need no cleanup. left_ is one budget for the whole body, shared by all chunks.
class TempFile {
 public:
  TempFile(const std::string& target, uint64_t max_bytes) : path_(target + ".tmpXXXXXX"), left_(max_bytes) {
    // mkstemp writes the unique name over the six X in path_ itself. Staying beside the target
    // keeps both names on one file system, as rename requires.
    fd_ = mkstemp(path_.data());
    // mkstemp makes the file accessible to its owner alone; 0644 lets others read it.
    if (fd_ >= 0) fchmod(fd_, 0644);
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(path_.c_str());
  }
  bool ok() const { return fd_ >= 0; }
  bool too_large = false;
  bool write(const char* bytes, size_t n) {
    // Checked before writing: with 10 bytes left, a block of 11 is refused whole.
    if (n > left_) {
      too_large = true;
      return false;
    }
    left_ -= n;
    while (n > 0) {
      const ssize_t w = ::write(fd_, bytes, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      bytes += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  bool commit(const std::string& target) {
    const int fd = fd_;
    // Cleared first so that the destructor does not close the same number again. close can report
    // a late write error, so the rename waits for its result.
    fd_ = -1;
    if (close(fd) != 0) return false;
    if (rename(path_.c_str(), target.c_str()) != 0) return false;
    committed_ = true;
    return true;
  }

 private:
  std::string path_;
  uint64_t left_;
  int fd_ = -1;
  bool committed_ = false;
};

HttpGetResult cut_short(const ResponseReader& reader) {
  if (reader.timed_out) return failure(HttpGetStatus::kTimedOut, "the transfer did not end within the time limit");
  return failure(HttpGetStatus::kBadResponse, "the connection ended before the whole body arrived");
}

// Copies exactly length bytes and leaves any surplus buffered, such as the line break after a
// chunk. With length 10 and 4 bytes buffered, the first pass writes 4 and the loop reads on for
// the other 6.
HttpGetResult copy_counted(ResponseReader& reader, TempFile& file, uint64_t length) {
  uint64_t written = 0;
  for (;;) {
    const uint64_t take = std::min<uint64_t>(reader.buffer_.size(), length - written);
    if (!file.write(reader.buffer_.data(), take)) return failure(HttpGetStatus::kWriteFailed, "cannot write the file");
    written += take;
    reader.buffer_.erase(0, take);
    // Tested before the next read, so a length of 0 or a finished body does not wait for bytes
    // that may not come.
    if (written == length) return HttpGetResult{};
    if (!reader.fill()) return cut_short(reader);
  }
}

HttpGetResult copy_to_end(ResponseReader& reader, TempFile& file) {
  for (;;) {
    if (!file.write(reader.buffer_.data(), reader.buffer_.size()))
      return failure(HttpGetStatus::kWriteFailed, "cannot write the file");
    reader.buffer_.clear();
    if (!reader.fill()) return reader.timed_out ? cut_short(reader) : HttpGetResult{};
  }
}

// One line of the chunked framing ("size[;extensions]" or the CR LF after a
// chunk), taken from the buffer.
bool take_line(ResponseReader& reader, std::string& line) {
  for (;;) {
    const size_t end = reader.buffer_.find("\r\n");
    if (end != std::string::npos) {
      line.assign(reader.buffer_, 0, end);
      reader.buffer_.erase(0, end + 2);
      return true;
    }
    if (reader.buffer_.size() > kMaxHeaderBytes || !reader.fill()) return false;
  }
}

HttpGetResult copy_chunked(ResponseReader& reader, TempFile& file) {
  std::string line;
  for (;;) {
    if (!take_line(reader, line)) return cut_short(reader);
    const std::string_view size_text = trim(std::string_view(line).substr(0, line.find(';')));
    // Fifteen hex digits stay below 2^60, so size cannot overflow. For "1A;x" the loop gives 1 *
    // 16 + 10 = 26.
    if (size_text.empty() || size_text.size() > 15) return failure(HttpGetStatus::kBadResponse, "bad chunk size");
    uint64_t size = 0;
    for (char c : size_text) {
      const char l = lower(c);
      int digit = l >= '0' && l <= '9' ? l - '0' : (l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1);
      if (digit < 0) return failure(HttpGetStatus::kBadResponse, "bad chunk size");
      size = size * 16 + static_cast<uint64_t>(digit);
    }
    // The last chunk: the body is whole; trailers are not needed.
    if (size == 0) return HttpGetResult{};
    HttpGetResult r = copy_counted(reader, file, size);
    if (r.status != HttpGetStatus::kOk) return r;
    // The CR LF that closes every chunk.
    if (!take_line(reader, line) || !line.empty()) return failure(HttpGetStatus::kBadResponse, "bad chunk framing");
  }
}

}  // namespace

// Writes out only at the end, so a refused address leaves it untouched. With "host:8080?a=1#top"
// after the scheme, the host is "host", the port 8080, the Host header "host:8080" and the target
// "/?a=1".
HttpGetResult parse_http_url(std::string_view url, HttpUrl& out) {
  // Parts of the address go into the request text, where a line break would begin a new header.
  for (char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
      return failure(HttpGetStatus::kBadUrl, "the address holds a blank or a control character");
  }
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return failure(HttpGetStatus::kBadUrl, "the address has no scheme");
  if (!equals_ignoring_case(url.substr(0, scheme_end), "http"))
    return failure(HttpGetStatus::kUnsupportedScheme,
                   "unsupported scheme '" + std::string(url.substr(0, scheme_end)) + "' (only http:// is supported)");
  std::string_view rest = url.substr(scheme_end + 3);
  // A fragment is never sent to a server. It is cut before the authority is taken, because '#' is
  // not among the characters that end it below.
  const size_t fragment = rest.find('#');
  if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
  const size_t authority_end = rest.find_first_of("/?");
  const std::string_view authority = rest.substr(0, authority_end);
  std::string_view target = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  if (authority.find('@') != std::string_view::npos)
    return failure(HttpGetStatus::kBadUrl, "addresses with user information are not supported");
  std::string_view host = authority, port_text;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return failure(HttpGetStatus::kBadUrl, "bad IPv6 address");
    // getaddrinfo wants the address without brackets; host_header keeps them, as HTTP requires.
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return failure(HttpGetStatus::kBadUrl, "bad host");
      port_text = after.substr(1);
    }
    for (char c : host) {
      if (!((c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.'))
        return failure(HttpGetStatus::kBadUrl, "bad IPv6 address");
    }
  } else {
    const size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port_text = authority.substr(colon + 1);
    }
    for (char c : host) {
      if (!host_char(c)) return failure(HttpGetStatus::kBadUrl, "bad host");
    }
  }
  if (host.empty()) return failure(HttpGetStatus::kBadUrl, "the address has no host");
  uint64_t port = 80;
  // An empty port, as in "host:", keeps 80. The range test must precede the cast to uint16_t,
  // which would turn 65616 into 80.
  if (!port_text.empty() && (!parse_decimal(port_text, port) || port == 0 || port > 65535))
    return failure(HttpGetStatus::kBadUrl, "bad port");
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
    result = failure(HttpGetStatus::kResolveFailed, "cannot find host '" + url.host + "': " + gai_strerror(rc));
    return -1;
  }
  int fd = -1;
  // Addresses are tried in turn until one connects. They share one deadline, so after a timeout
  // there is no time left for the rest.
  for (const addrinfo* ai = list; ai != nullptr && fd < 0; ai = ai->ai_next) {
    fd = connect_one(ai, deadline, result);
    if (result.status == HttpGetStatus::kTimedOut) break;
  }
  freeaddrinfo(list);
  // An address that failed earlier has left its error in result.
  if (fd >= 0) result = HttpGetResult{};
  return fd;
}

HttpGetResult http_fetch_to_file(int fd, const HttpUrl& url, const std::string& path,
                                 HttpClock::time_point deadline, uint64_t max_body_bytes) {
  // Takes over fd and closes it on every way out, so the caller must not close it.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  // Connection: close asks the server to end the connection after its answer, which is how
  // copy_to_end finds the end of the body.
  const std::string request = "GET " + url.target + " HTTP/1.1\r\nHost: " + url.host_header +
                              "\r\nUser-Agent: Tormeda-downloader\r\nAccept: */*\r\nConnection: close\r\n\r\n";
  if (!send_all(fd, request, deadline)) return failure(HttpGetStatus::kBadResponse, "cannot send the request");
  ResponseReader reader(fd, deadline);
  ResponseHead head;
  HttpGetResult r = read_head(reader, head);
  // Interim answers (100 Continue and the like) precede the real one.
  while (r.status == HttpGetStatus::kOk && head.status >= 100 && head.status < 200) {
    // parse_head sets only the fields it meets, so a reused head would carry old values into the
    // next answer.
    head = ResponseHead{};
    r = read_head(reader, head);
  }
  if (r.status != HttpGetStatus::kOk) return r;
  // Redirects are not followed; the caller finds their status in http_status.
  if (head.status != 200)
    return failure(HttpGetStatus::kHttpError, "the server answered with status " + std::to_string(head.status),
                   head.status);
  // Refuses a body announced as too long before any file is made. A body of unknown length is held
  // to the limit by TempFile as it arrives.
  if (head.has_length && head.length > max_body_bytes)
    return failure(HttpGetStatus::kTooLarge, "the body is longer than expected", 200);
  TempFile file(path, max_body_bytes);
  if (!file.ok()) return failure(HttpGetStatus::kWriteFailed, "cannot create a file beside '" + path + "'", 200);
  // Chunked comes first because a Content-Length sent beside it does not describe the framing.
  if (head.chunked) {
    r = copy_chunked(reader, file);
  } else if (head.has_length) {
    r = copy_counted(reader, file, head.length);
  } else {
    r = copy_to_end(reader, file);
  }
  // The copiers report every failed write as kWriteFailed; this flag tells a spent budget from a
  // disk error.
  if (file.too_large) r = failure(HttpGetStatus::kTooLarge, "the body is longer than expected");
  r.http_status = 200;
  if (r.status != HttpGetStatus::kOk) return r;
  if (!file.commit(path)) return failure(HttpGetStatus::kWriteFailed, "cannot store the file '" + path + "'", 200);
  return r;
}

HttpGetResult http_get_to_file(std::string_view url, const std::string& path, int connect_ms, int total_ms,
                               uint64_t max_body_bytes) {
  HttpUrl parsed;
  HttpGetResult r = parse_http_url(url, parsed);
  if (r.status != HttpGetStatus::kOk) return r;
  const auto start = HttpClock::now();
  const auto total_deadline = start + std::chrono::milliseconds(total_ms);
  // Both limits count from the same start, so connecting uses up part of total_ms. With connect_ms
  // 5000 and total_ms 3000, connecting also has to end by 3000.
  const auto connect_deadline = std::min(total_deadline, start + std::chrono::milliseconds(connect_ms));
  const int fd = http_connect(parsed, connect_deadline, r);
  if (fd < 0) return r;
  return http_fetch_to_file(fd, parsed, path, total_deadline, max_body_bytes);
}
