#include "core/abort_request.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "core/path.h"
#include "core/process_clock.h"
#include "core/safe_write.h"
#include "core/text_file.h"

namespace {

constexpr int64_t kLeftoverMarginMs = 1000;

// The entry itself (a link as a link), or with through set what it leads to.
bool look(const WString& path, struct stat64& st, bool through = false) {
  CharArray utf8;
  return path_to_utf8(path, utf8) && (through ? stat64(utf8.data, &st) : lstat64(utf8.data, &st)) == 0;
}

bool is_request(const struct stat64& st) { return S_ISREG(st.st_mode) && st.st_size <= kLargestAbortRequest; }

int64_t milliseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

}  // namespace

bool is_abort_request(const WString& path) noexcept {
  struct stat64 st {};
  return look(path, st) && is_request(st);
}

bool remove_abort_request(const WString& path) noexcept {
  // Looked at and removed in the folder the walk holds: a folder or a link
  // that took the name meanwhile stays.
  return remove_small_file_by_link_rule(path, kLargestAbortRequest);
}

bool abort_request_predates_process(const WString& path, const WString& clock_file) noexcept {
  struct stat64 request {}, clock {};
  if (!look(path, request) || !is_request(request)) return false;
  timespec now {};
  if (!clock_file.is_empty_text() && look(clock_file, clock, true) && clock.st_dev == request.st_dev) {
    now = clock.st_mtim;
  } else if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
    return false;
  }
  const int64_t request_age = milliseconds(now) - milliseconds(request.st_mtim);
  return request_age > process_age_ms() + kLeftoverMarginMs;
}
