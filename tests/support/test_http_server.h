#pragma once
// A small HTTP server on 127.0.0.1 for the tests of the programs that fetch
// tiles: it listens on a free port, answers every connection on a thread of
// its own from a handler the test supplies, and records what was asked and
// how many requests it was serving at once. Nothing but 127.0.0.1 is used.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpTestResponse {
  int status = 200;
  std::string body;
  bool chunked = false;          // body sent in two chunks instead of with a Content-Length
  bool send_length = true;       // without it (and not chunked) the body ends with the connection
  int64_t claimed_length = -1;   // a Content-Length other than the body's size (a body cut short)
  int delay_ms = 0;              // pause before the answer
  size_t pause_after = 0;        // with pause_ms: bytes of the body sent before a pause
  int pause_ms = 0;
  bool never_answer = false;     // keep the connection open without a byte until the client leaves
};

class TestHttpServer {
 public:
  using Handler = std::function<HttpTestResponse(const std::string& target)>;

  explicit TestHttpServer(Handler handler);
  // Stops listening, ends the waits of open connections and joins every thread.
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" + target.
  std::string url(const std::string& target) const;

  int request_count() const { return requests_.load(); }
  int max_concurrent() const { return max_active_.load(); }
  std::vector<std::string> targets() const;

 private:
  void accept_loop();
  void serve(int fd);
  bool sleep_unless_stopped(int ms) const;

  Handler handler_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> active_{0};
  std::atomic<int> max_active_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

// A port of 127.0.0.1 on which nothing listens (bound, then closed), for a
// refused connection.
uint16_t closed_local_port();

}  // namespace testsupport
