/*
 * Runs one child process per object and follows it without blocking. After start, the caller polls
 * two separate ends: read_available drains the pipe and closes it at the end of the output,
 * poll_exit reaps the child. Either may come first, so output can still be waiting after the exit.
 */
#include "code/ert/run/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "core/path.h"

extern char** environ;

ChildProcess::~ChildProcess() {
  if (fd_ >= 0) close(fd_);
  if (pid_ > 0 && !exited_ && !poll_exit()) {
    // Still running: reaped in the background once it ends, so it leaves no
    // zombie and the caller does not wait for it.
    const pid_t pid = pid_;
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
}

bool ChildProcess::start(const WStringArray& args) noexcept {
  // pid_ stays set after the exit, so an object starts one child at most.
  if (pid_ > 0 || args.count == 0) return false;
  try {
    // argv points into these buffers, so they are sized up front and outlive the spawn.
    std::vector<CharArray> utf8(args.count);
    std::vector<char*> argv;
    for (uint64_t i = 0; i < args.count; ++i) {
      if (!path_to_utf8(args.data[i], utf8[i]) || utf8[i].count == 0) return false;
      argv.push_back(utf8[i].data);
    }
    argv.push_back(nullptr);
    int pipe_fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made on descriptor
    // 1 does not inherit the flag.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, the read end would not report end of file.
    close(pipe_fds[1]);
    if (rc != 0) {
      close(pipe_fds[0]);
      return false;
    }
    // The child's writing end is a separate open file, so its writes still block when the pipe is
    // full.
    fcntl(pipe_fds[0], F_SETFL, fcntl(pipe_fds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    fd_ = pipe_fds[0];
    return true;
  } catch (...) {
    return false;
  }
}

ChildProcess::Read ChildProcess::read_available(std::string& out, size_t max) noexcept {
  if (fd_ < 0) return pid_ > 0 ? Read::end : Read::nothing;
  char buffer[65536];
  size_t total = 0;
  while (total < max) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      try {
        out.append(buffer, static_cast<size_t>(n));
      } catch (...) {
        return total > 0 ? Read::data : Read::nothing;
      }
      total += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // End of the output (or a read error, which ends it the same way).
    close(fd_);
    fd_ = -1;
    // Data read just before the end is reported first; the next call then returns end.
    return total > 0 ? Read::data : Read::end;
  }
  return total > 0 ? Read::data : Read::nothing;
}

bool ChildProcess::poll_exit() noexcept {
  if (exited_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  // A waitpid error also counts as exited and leaves exit_code_ at -1.
  exited_ = true;
  if (r == pid_) exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}
