#pragma once
// Collects what the program's message channel prints while it lives.
#include <cstdio>
#include <string>

#include "core/message_log.h"

class ErrorCapture {
 public:
  ErrorCapture() {
    shutdown_message_log(message_log());
    file_ = std::tmpfile();
    saved_ = message_log().console;
    message_log().console = file_;
  }
  ~ErrorCapture() {
    shutdown_message_log(message_log());
    message_log().console = saved_;
    std::fclose(file_);
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  // Every console line written so far (waits for the writer).
  std::string text() {
    shutdown_message_log(message_log());
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) out.append(buf, n);
    std::fseek(file_, 0, SEEK_END);
    return out;
  }

 private:
  std::FILE* file_ = nullptr;
  std::FILE* saved_ = nullptr;
};
