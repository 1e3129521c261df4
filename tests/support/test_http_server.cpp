#include "support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace testsupport {
namespace {

int bound_socket(uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("test server: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    throw std::runtime_error("test server: cannot bind 127.0.0.1");
  }
  socklen_t size = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  port = ntohs(addr.sin_port);
  return fd;
}

bool send_all(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    const ssize_t w = send(fd, bytes, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

TestHttpServer::TestHttpServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = bound_socket(port_);
  if (listen(listen_fd_, 64) != 0) throw std::runtime_error("test server: cannot listen");
  acceptor_ = std::thread([this] { accept_loop(); });
}

TestHttpServer::~TestHttpServer() {
  stop_.store(true);
  acceptor_.join();
  close(listen_fd_);
  for (std::thread& t : workers_) t.join();
}

std::string TestHttpServer::url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<std::string> TestHttpServer::targets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_;
}

bool TestHttpServer::sleep_unless_stopped(int ms) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (stop_.load()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void TestHttpServer::accept_loop() {
  while (!stop_.load()) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Only this thread adds workers; the destructor joins them after it ended.
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

void TestHttpServer::serve(int fd) {
  std::string request;
  char block[4096];
  while (request.find("\r\n\r\n") == std::string::npos && !stop_.load()) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = recv(fd, block, sizeof block, 0);
    if (n <= 0) {
      close(fd);
      return;
    }
    request.append(block, static_cast<size_t>(n));
  }
  if (stop_.load()) {
    close(fd);
    return;
  }
  const size_t start = request.find(' ') + 1;
  const std::string target = request.substr(start, request.find(' ', start) - start);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    targets_.push_back(target);
  }
  requests_.fetch_add(1);
  const int now_active = active_.fetch_add(1) + 1;
  int seen = max_active_.load();
  while (now_active > seen && !max_active_.compare_exchange_weak(seen, now_active)) {
  }
  const HttpTestResponse r = handler_(target);
  if (r.never_answer) {
    // Until the client gives up (its end of the connection closes) or the server stops.
    while (!stop_.load()) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && recv(fd, block, sizeof block, 0) <= 0) break;
    }
  } else if (sleep_unless_stopped(r.delay_ms)) {
    // A request counts as served from its arrival until its answer starts:
    // the client may start its next request as soon as the body is whole.
    active_.fetch_sub(1);
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    head += "Content-Type: image/png\r\nConnection: close\r\n";
    if (r.chunked) {
      head += "Transfer-Encoding: chunked\r\n\r\n";
      const size_t half = r.body.size() / 2;
      char size_line[32];
      std::string body;
      std::snprintf(size_line, sizeof size_line, "%zx\r\n", half);
      body += size_line + r.body.substr(0, half) + "\r\n";
      std::snprintf(size_line, sizeof size_line, "%zx;ext=1\r\n", r.body.size() - half);
      body += size_line + r.body.substr(half) + "\r\n0\r\n\r\n";
      if (send_all(fd, head.data(), head.size())) send_all(fd, body.data(), body.size());
    } else {
      if (r.send_length) {
        const int64_t length = r.claimed_length >= 0 ? r.claimed_length : static_cast<int64_t>(r.body.size());
        head += "Content-Length: " + std::to_string(length) + "\r\n";
      }
      head += "\r\n";
      const size_t first = r.pause_ms > 0 ? std::min(r.pause_after, r.body.size()) : r.body.size();
      if (send_all(fd, head.data(), head.size()) && send_all(fd, r.body.data(), first) &&
          sleep_unless_stopped(r.pause_ms))
        send_all(fd, r.body.data() + first, r.body.size() - first);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
    return;
  }
  active_.fetch_sub(1);
  shutdown(fd, SHUT_WR);
  close(fd);
}

uint16_t closed_local_port() {
  uint16_t port = 0;
  const int fd = bound_socket(port);
  close(fd);
  return port;
}

}  // namespace testsupport
