#include "core/message_log.h"

#include <chrono>
#include <ctime>
#include <initializer_list>
#include <system_error>
#include <utility>

#include "core/alloc.h"
#include "core/text_file.h"

namespace {

constexpr int kWriterPauseMs = 1000;
constexpr int kPauseSliceMs = 10;
constexpr uint64_t kFirstQueueCapacity = 256;

// One text made of the given parts; the empty text when nothing fits.
WString join_parts(std::initializer_list<std::u16string_view> parts) {
  uint64_t total = 0;
  for (auto p : parts) total += p.size();
  WString out;
  if (total == 0 || !out.allocate(total + 1)) return out;
  uint64_t at = 0;
  for (auto p : parts) {
    for (char16_t c : p) out.data[at++] = c;
  }
  out.data[at] = 0;
  return out;
}


// Appends the queued file lines to the log file (under the channel's lock)
// and drops those written; whole tells whether every line reached the file.
// Returns how many were written.
uint64_t append_file_queue(MessageLog& log, bool& whole) {
  whole = true;
  if (log.file_queue.count == 0 || log.log_path.is_empty_text()) return 0;
  // Opening for appending creates the missing folders first.
  TextFile file;
  if (!file.open_append(log.log_path)) {
    whole = false;
    return 0;
  }
  uint64_t written = 0;
  while (written < log.file_queue.count && file.write_text(log.file_queue.lines[written])) ++written;
  whole = file.close() == 0 && written == log.file_queue.count;
  log.file_queue.drop_front(written);
  return written;
}

// Writes the console queue, then the file queue, under the channel's lock.
// Returns whether any line went out.
bool write_pass(MessageLog& log) {
  bool progress = false;
  uint64_t written = 0;
  while (written < log.console_queue.count && write_utf8(log.console, log.console_queue.lines[written].view())) {
    ++written;
  }
  std::fflush(log.console);
  log.console_queue.drop_front(written);
  progress = written != 0;

  bool whole = false;
  return append_file_queue(log, whole) != 0 || progress;
}

// Sleeps between passes; cut short when the channel is closing.
void pause_writer(MessageLog& log) {
  for (int waited = 0; waited < kWriterPauseMs && !log.closing.load(); waited += kPauseSliceMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseSliceMs));
  }
}

void log_writer_thread(MessageLog& log) {
  for (;;) {
    {
      LockHolder hold(log.lock);
      const bool progress = write_pass(log);
      const bool closing = log.closing.load();
      // At exit, file lines with no log file to go to are given up.
      if (closing && log.log_path.is_empty_text()) log.file_queue.clear();
      if (closing && !progress) {
        log.console_queue.clear();
        log.file_queue.clear();
      }
      if (log.console_queue.count == 0 && log.file_queue.count == 0) {
        log.writer_running.store(false);
        return;
      }
    }
    pause_writer(log);
  }
}

// Under the channel's lock.
void start_writer(MessageLog& log) {
  if (log.writer_running.load()) return;
  // A writer that ended has set the flag under this lock and only returns now.
  if (log.writer.joinable()) log.writer.join();
  try {
    log.writer = std::thread(log_writer_thread, std::ref(log));
    log.writer_running.store(true);
  } catch (...) {
    // No thread now: the lines stay queued; the next line or the shutdown writes them.
  }
}


MessageLog& g_log_built = message_log();

}  // namespace

// Encodes one line as UTF-8 (lone surrogates become U+FFFD) and writes it in
// blocks; false when fewer bytes went out than were meant to.
bool write_utf8(std::FILE* out, std::u16string_view text) noexcept {
  char block[1024];
  size_t used = 0;
  auto flush_block = [&]() {
    const bool ok = std::fwrite(block, 1, used, out) == used;
    used = 0;
    return ok;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (used + 4 > sizeof block && !flush_block()) return false;
    if (c < 0x80) {
      block[used++] = static_cast<char>(c);
    } else if (c < 0x800) {
      block[used++] = static_cast<char>(0xC0 | (c >> 6));
      block[used++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      block[used++] = static_cast<char>(0xE0 | (c >> 12));
      block[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      block[used++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      block[used++] = static_cast<char>(0xF0 | (c >> 18));
      block[used++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      block[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      block[used++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return flush_block();
}

WString local_log_time_stamp() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return log_time_stamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

bool LineQueue::push(WString line) noexcept {
  if (count == capacity) {
    const uint64_t grown = capacity == 0 ? kFirstQueueCapacity : capacity * 2;
    WString* block = alloc_array<WString>(grown);
    if (block == nullptr) return false;
    for (uint64_t i = 0; i < count; ++i) block[i] = std::move(lines[i]);
    free_array(lines);
    lines = block;
    capacity = grown;
  }
  lines[count++] = std::move(line);
  return true;
}

void LineQueue::drop_front(uint64_t n) noexcept {
  if (n == 0) return;
  for (uint64_t i = n; i < count; ++i) lines[i - n] = std::move(lines[i]);
  for (uint64_t i = count - n; i < count; ++i) lines[i].release();
  count -= n;
}

void LineQueue::clear() noexcept {
  free_array(lines);
  count = 0;
  capacity = 0;
}

MessageLog::~MessageLog() { shutdown_message_log(*this); }

MessageLog& message_log() noexcept {
  static MessageLog log;
  return log;
}

WString log_time_stamp(int year, int month, int day, int hour, int minute, int second) noexcept {
  char text[64];
  std::snprintf(text, sizeof text, "[%04d/%02d/%02d %02d:%02d:%02d] ", year, month, day, hour, minute, second);
  return wstring_from_narrow(text);
}

void queue_log_lines(MessageLog& log, const WString& console_line, const WString& file_line) noexcept {
  WString console_copy = copy_wstring(console_line);
  WString file_copy = copy_wstring(file_line);
  LockHolder hold(log.lock);
  bool queued = false;
  if (!console_copy.is_empty_text()) queued = log.console_queue.push(std::move(console_copy)) || queued;
  if (!file_copy.is_empty_text()) queued = log.file_queue.push(std::move(file_copy)) || queued;
  if (queued) start_writer(log);
}

void print_message(MessageLog& log, const WString& text) noexcept {
  const WString stamp = local_log_time_stamp();
  const WString console_line = join_parts({u"LOG: ", stamp.view(), text.view(), u"\r\n"});
  const WString file_line = join_parts({stamp.view(), text.view(), u"\r\n"});
  queue_log_lines(log, console_line, file_line);
}

void print_error(MessageLog& log, const WString& text) noexcept {
  const WString console_line = join_parts({u"ERR: ", text.view(), u"\r\n"});
  const WString file_line = join_parts({text.view(), u"\r\n"});
  queue_log_lines(log, console_line, file_line);
}

void print_labelled_message(MessageLog& log, const WString& key, const WString& text) noexcept {
  const WString console_line = join_parts({key.view(), u": ", text.view(), u"\r\n"});
  queue_log_lines(log, console_line, WString());
}

void print_message(const WString& text) noexcept { print_message(message_log(), text); }
void print_error(const WString& text) noexcept { print_error(message_log(), text); }
void print_labelled_message(const WString& key, const WString& text) noexcept {
  print_labelled_message(message_log(), key, text);
}
void print_message(std::u16string_view text) noexcept { print_message(message_log(), wstring_from_utf16(text)); }
void print_error(std::u16string_view text) noexcept { print_error(message_log(), wstring_from_utf16(text)); }
void print_labelled_message(std::u16string_view key, std::u16string_view text) noexcept {
  print_labelled_message(message_log(), wstring_from_utf16(key), wstring_from_utf16(text));
}

bool set_log_file_path(MessageLog& log, const WString& path) noexcept {
  LockHolder hold(log.lock);
  log.log_path.assign(path);
  if (log.log_path.is_empty_text()) return true;
  TextFile file;
  const bool created = file.open_write(log.log_path);
  return file.close() == 0 && created;
}

bool flush_log_file(MessageLog& log) noexcept {
  LockHolder hold(log.lock);
  bool whole = false;
  append_file_queue(log, whole);
  return whole;
}

void shutdown_message_log(MessageLog& log) noexcept {
  log.closing.store(true);
  for (;;) {
    {
      LockHolder hold(log.lock);
      if (log.log_path.is_empty_text()) log.file_queue.clear();
      if (!log.writer_running.load()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseSliceMs));
  }
  if (log.writer.joinable()) log.writer.join();
  {
    // Lines left by a writer that could not be started get one last pass.
    LockHolder hold(log.lock);
    write_pass(log);
    log.console_queue.clear();
    log.file_queue.clear();
  }
  log.closing.store(false);
}
