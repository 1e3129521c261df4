#pragma once
// The desktop program's two line logs. Toolkit-free: any thread may write.
//
//   desktop log:  "LOG: [YYYY/MM/DD hh:mm:ss] text" CR LF, "ERR: text" CR LF,
//                 appended to the log file (when its path is set) and printed
//                 to standard output, a whole line at a time under its lock;
//   library log:  "LOG: [stamp] text" CR LF and "KEY: text" CR LF, what the
//                 shared library reports in the desktop build; standard
//                 output only, never a file.
#include <string_view>

#include "core/wstring.h"

// Sets the desktop log file (set once at start-up; lines before it go to
// standard output only).
void set_log_file_path(WString path);
WString desktop_log_file_path();

void log_message(WString text);
void log_error(WString text);
void log_message(std::u16string_view text);
void log_error(std::u16string_view text);
// A finished line (with its line end) to the log file, then to standard
// output. A file that cannot be opened loses the line silently.
void append_to_log_file(const WString& line);

void write_log_line(WString text);
void write_keyed_line(WString key, WString text);

// The line texts.
WString log_message_line(const WString& stamp, const WString& text);
WString log_error_line(const WString& text);
WString keyed_line(const WString& key, const WString& text);

// folder + "Log/" + YYYYMMDD + "_" + n + ".log"; folder ends with '/'.
WString desktop_log_file_name(const WString& folder, int year, int month, int day, uint64_t n);
// The first such path of today (n from 1) that does not exist yet.
WString next_desktop_log_path(const WString& folder);

// This run's log file, the one owner of it: start-up starts it (the log
// file of desktop_log_file_path), the normal end of the program (the Home
// node's) ends it, which removes the file; after a crash it stays for the
// user. The program's services keep one.
class RunLog {
 public:
  // The log file already in use, or a new one in data_folder's Log/ (none
  // while data_folder is empty); its path ("" for none).
  const WString& start(const WString& data_folder);
  // Closes and removes the file started; nothing when none was.
  void end();

 private:
  WString path_;
};
