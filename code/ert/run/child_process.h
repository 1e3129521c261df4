#pragma once
// A child program started from an argument vector (never through a shell),
// with its standard output on a pipe that is read without blocking; its
// standard input and error are the null device. Arguments and the program
// path cross to the system as UTF-8.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "core/wstring.h"

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts args[0] with args (the program path is used as given, no search
  // along PATH). false when it cannot be started (missing, not executable,
  // no pipe).
  bool start(const WStringArray& args) noexcept;
  bool started() const noexcept { return pid_ > 0; }

  enum class Read { nothing, data, end };
  // Appends what the child has written so far (up to max bytes) to out.
  // end once the child closed its output and everything was read.
  Read read_available(std::string& out, size_t max = 1 << 20) noexcept;
  bool output_ended() const noexcept { return fd_ < 0 && pid_ > 0; }

  // true once the child has exited (it is then reaped); exit_code then
  // holds its exit status (128 + signal for a signal).
  bool poll_exit() noexcept;
  bool exited() const noexcept { return exited_; }
  int exit_code() const noexcept { return exit_code_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool exited_ = false;
  int exit_code_ = -1;
};
