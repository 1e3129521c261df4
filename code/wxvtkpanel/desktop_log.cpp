/*
 * Formats log lines and writes them to standard output and, while a path is set, to the desktop
 * log file. log_message and log_error go through append_to_log_file, whereas write_log_line and
 * write_keyed_line only print, under a lock of their own. RunLog::start picks or adopts the path
 * that later messages use, and RunLog::end clears it and removes the file.
 */
#include "code/wxvtkpanel/desktop_log.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "core/message_log.h"
#include "core/path.h"
#include "core/recursive_lock.h"
#include "core/text_file.h"

namespace {

RecursiveLock& desktop_log_lock() {
  static RecursiveLock lock;
  return lock;
}

// Separate from the desktop lock, so a library line need not wait for a log file to be opened and
// written.
RecursiveLock& library_log_lock() {
  static RecursiveLock lock;
  return lock;
}

// Read and replaced under the desktop log's lock.
WString& desktop_log_path() {
  static WString path;
  return path;
}

WString joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (auto p : parts) out += p;
  return wstring_from_utf16(out);
}

void print_line(const WString& line) {
  write_utf8(stdout, line.view());
  // Output to a pipe or file is buffered in blocks; flushing makes each line appear at once.
  std::fflush(stdout);
}

std::u16string ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

}  // namespace

void set_log_file_path(WString path) {
  LockHolder hold(desktop_log_lock());
  desktop_log_path() = std::move(path);
}

WString desktop_log_file_path() {
  LockHolder hold(desktop_log_lock());
  // A copy, since another thread may replace the path once the lock is released.
  return copy_wstring(desktop_log_path());
}

WString log_message_line(const WString& stamp, const WString& text) {
  return joined({u"LOG: ", stamp.view(), text.view(), u"\r\n"});
}

WString log_error_line(const WString& text) { return joined({u"ERR: ", text.view(), u"\r\n"}); }

WString keyed_line(const WString& key, const WString& text) {
  return joined({key.view(), u": ", text.view(), u"\r\n"});
}

void append_to_log_file(const WString& line) {
  // Callers such as log_message already hold this lock, so it must be recursive. A file that can't
  // be opened is passed over and the line is still printed.
  LockHolder hold(desktop_log_lock());
  const WString& path = desktop_log_path();
  if (!path.is_empty()) {
    TextFile file;
    if (file.open_append(path)) {
      file.write_text(line);
      file.close();
    }
  }
  print_line(line);
}

void log_message(WString text) {
  // Taken before the time stamp is made, so stamps follow the order of the lines.
  LockHolder hold(desktop_log_lock());
  append_to_log_file(log_message_line(local_log_time_stamp(), text));
}

void log_error(WString text) {
  LockHolder hold(desktop_log_lock());
  append_to_log_file(log_error_line(text));
}

void log_message(std::u16string_view text) { log_message(wstring_from_utf16(text)); }
void log_error(std::u16string_view text) { log_error(wstring_from_utf16(text)); }

void write_log_line(WString text) {
  LockHolder hold(library_log_lock());
  print_line(log_message_line(local_log_time_stamp(), text));
}

void write_keyed_line(WString key, WString text) {
  LockHolder hold(library_log_lock());
  print_line(keyed_line(key, text));
}

WString desktop_log_file_name(const WString& folder, int year, int month, int day, uint64_t n) {
  // Large enough for any arguments: three ints of up to 11 characters, 20 digits for n and the
  // fixed text need 63 bytes with the terminator.
  char name[64];
  std::snprintf(name, sizeof name, "Log/%04d%02d%02d_%llu.log", year, month, day,
                static_cast<unsigned long long>(n));
  return joined({folder.view(), ascii(name)});
}

const WString& RunLog::start(const WString& data_folder) {
  // A second start keeps its path, and a path set elsewhere is adopted before a new one is chosen.
  if (path_.is_empty_text()) path_ = desktop_log_file_path();
  if (path_.is_empty_text() && !data_folder.is_empty_text()) {
    path_ = next_desktop_log_path(data_folder);
    set_log_file_path(copy_wstring(path_));
  }
  return path_;
}

void RunLog::end() {
  if (path_.is_empty_text()) return;
  // Cleared before the file is removed, so a later message does not create it again; a path set by
  // someone else in the meantime stays.
  if (desktop_log_file_path().equals(path_)) set_log_file_path(WString());
  if (path_exists(path_)) remove_file(path_);
  path_ = WString();
}

WString next_desktop_log_path(const WString& folder) {
  // Returns the first free number but does not create the file, so the name stays free until a
  // line is written.
  for (uint64_t n = 1;; ++n) {
    // The date is taken again for every try: a start around midnight moves on to the new day.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    WString path = desktop_log_file_name(folder, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, n);
    if (!path_exists(path)) return path;
  }
}
