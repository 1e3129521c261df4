#pragma once
// The solver's message channel. Every message becomes up to two lines: a
// console line for standard output (the protocol the desktop program reads)
// and a file line for the log file. Printers only build and queue the lines;
// a writer thread, started on demand, writes them and ends when both queues
// are empty. Texts are written as they are, never used as a format.
//
//   message:   console "LOG: [YYYY/MM/DD hh:mm:ss] text" CR LF, file "[...] text" CR LF
//   error:     console "ERR: text" CR LF, file "text" CR LF
//   keyed:     console "KEY: text" CR LF, no file line
//
// Keys of the keyed lines: FME IPT IDP IIT IDR ISP IRW IZL GSN PRG.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "core/recursive_lock.h"
#include "core/wstring.h"

// Lines waiting for one output, oldest first.
struct LineQueue {
  LineQueue() noexcept = default;
  ~LineQueue() { clear(); }
  LineQueue(const LineQueue&) = delete;
  LineQueue& operator=(const LineQueue&) = delete;

  WString* lines = nullptr;
  uint64_t count = 0;
  uint64_t capacity = 0;

  // Takes the line over; false (line dropped) when the queue cannot grow.
  bool push(WString line) noexcept;
  // Removes the first n lines, keeping the order of the rest.
  void drop_front(uint64_t n) noexcept;
  void clear() noexcept;
};

struct MessageLog {
  MessageLog() noexcept = default;
  // Lets a running writer finish and joins it (shutdown_message_log).
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  RecursiveLock lock;
  LineQueue console_queue;
  LineQueue file_queue;
  // True from the moment a writer is requested until it finds both queues
  // empty; tested and set under the lock.
  std::atomic<bool> writer_running{false};
  // Set at shutdown: the writer stops retrying lines it cannot write.
  std::atomic<bool> closing{false};
  std::thread writer;
  // The log file; empty until the paths are set. Read and replaced under the lock.
  WString log_path;
  // Where console lines go; standard output for the program's channel.
  std::FILE* console = stdout;
};

// The program's channel, built during static start-up.
MessageLog& message_log() noexcept;

void print_message(MessageLog& log, const WString& text) noexcept;
void print_error(MessageLog& log, const WString& text) noexcept;
void print_labelled_message(MessageLog& log, const WString& key, const WString& text) noexcept;
// The same on the program's channel.
void print_message(const WString& text) noexcept;
void print_error(const WString& text) noexcept;
void print_labelled_message(const WString& key, const WString& text) noexcept;
// Conveniences for literal texts and keys (ASCII or UTF-16).
void print_message(std::u16string_view text) noexcept;
void print_error(std::u16string_view text) noexcept;
void print_labelled_message(std::u16string_view key, std::u16string_view text) noexcept;

// Queues a copy of each line that is not empty and starts a writer when none runs.
void queue_log_lines(MessageLog& log, const WString& console_line, const WString& file_line) noexcept;

// Replaces the log file path under the channel's lock and empties the file
// (creating its folders). An empty path empties the path only. false when
// the file cannot be created or emptied (the path is kept all the same).
bool set_log_file_path(MessageLog& log, const WString& path) noexcept;
// Writes the queued file lines to the log file now instead of in the
// writer's next pass; true when every one reached the file (also when
// nothing waits or there is no log file). A full disk is false.
bool flush_log_file(MessageLog& log) noexcept;

// Before the program ends: waits until every queued line is written, drops
// file lines that have no log file to go to, and joins the writer. Lines
// that cannot be written at all are given up after one last attempt.
void shutdown_message_log(MessageLog& log) noexcept;

// "[YYYY/MM/DD hh:mm:ss] " for a local time.
WString log_time_stamp(int year, int month, int day, int hour, int minute, int second) noexcept;
// The stamp of the local time now (thread-safe).
WString local_log_time_stamp() noexcept;

// Encodes the text as UTF-8 (lone surrogates become U+FFFD) and writes it;
// false when fewer bytes went out than were meant to.
bool write_utf8(std::FILE* out, std::u16string_view text) noexcept;
