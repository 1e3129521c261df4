#include "core/safe_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/alloc.h"
#include "core/path.h"
#include "core/position_index.h"
#include "core/report.h"
#include "core/text_file.h"
#include "core/utf8_text.h"

namespace {

// A descriptor with one holder, closed when it goes.
struct HeldFd {
  int fd = -1;
  HeldFd() noexcept = default;
  explicit HeldFd(int f) noexcept : fd(f) {}
  HeldFd(const HeldFd&) = delete;
  HeldFd& operator=(const HeldFd&) = delete;
  HeldFd& operator=(HeldFd&& other) noexcept {
    reset(std::exchange(other.fd, -1));
    return *this;
  }
  ~HeldFd() { reset(); }
  void reset(int f = -1) noexcept {
    if (fd >= 0) ::close(fd);
    fd = f;
  }
  int release() noexcept { return std::exchange(fd, -1); }
};

// A folder on the way is held, not read: search rights are all it needs.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Links followed before giving up, as the kernel's limit.
constexpr int kMostLinks = 40;
// Looks at one name before giving up while others keep changing it.
constexpr int kLookAgain = 8;

// The kernel's rule for links in shared folders: in a folder that is
// sticky and writable by all, a link is followed only when the follower or
// the folder's owner made it, so that no one can lead another user's save
// to a file of a third.
bool may_follow_link(int folder, const struct stat64& link) {
  struct stat64 st {};
  if (fstat64(folder, &st) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (st.st_mode & kShared) != kShared || link.st_uid == geteuid() || link.st_uid == st.st_uid;
}

// The parts of a path still to walk, as bytes; a link met on the way puts
// its text in place of the part it was.
struct PartsToWalk {
  static constexpr size_t kRoom = 2 * PATH_MAX;
  char text[kRoom];
  size_t size = 0;
  size_t at = 0;     // the next byte
  size_t start = 0;  // the part just read

  bool set(std::string_view s) {
    if (s.size() >= kRoom) return false;
    std::memcpy(text, s.data(), s.size());
    size = s.size();
    at = 0;
    return true;
  }
  // The next part; last when no '/' follows it.
  std::string_view next(bool& last) {
    while (at < size && text[at] == '/') ++at;
    start = at;
    while (at < size && text[at] != '/') ++at;
    last = at == size;
    return {text + start, at - start};
  }
  void again() { at = start; }
  bool replace_with(std::string_view link) {
    const std::string_view tail(text + at, size - at);  // empty or from the '/' after the part
    if (link.size() + tail.size() >= kRoom) return false;
    char joined[kRoom];
    std::memcpy(joined, link.data(), link.size());
    std::memcpy(joined + link.size(), tail.data(), tail.size());
    size = link.size() + tail.size();
    std::memcpy(text, joined, size);
    at = start = 0;
    return true;
  }
};

// Where a walk ended: the folder that holds the file, held open, and the
// file's name in it.
struct Place {
  HeldFd folder;
  char name[NAME_MAX + 1] = {};
  bool exists = false;
  struct stat64 st {};  // the entry's, when it exists
  WString text;         // the file's path as the links at its name give it
};

enum class Walked : uint8_t { kFound, kMissing, kRefused, kFailed };

struct WalkRules {
  bool make_folders;
  bool follow_last;         // a link at the name is followed, else it is the entry
  bool keep_dangling_link;  // a link at the name leading nowhere is itself the place
};

bool copy_name(std::string_view part, char (&name)[NAME_MAX + 1]) {
  if (part.size() > NAME_MAX) return false;
  std::memcpy(name, part.data(), part.size());
  name[part.size()] = 0;
  return true;
}

// Walks path as the kernel resolves it, from folders held open: every link
// is judged where it is met (kRefused when the rule forbids it) and its
// text walked in its place. A missing folder is made (make_folders; never
// behind a link at the name), or else walked as the folder a writer would
// make of it, and then the walk ends kMissing. A name that changes between
// the look and the step is looked at again.
Walked walk(const WString& path, WalkRules rules, Place& out) {
  CharArray utf8;
  PartsToWalk parts;
  if (path.is_empty_text() || !path_to_utf8(path, utf8) || !parts.set(utf8.data)) return Walked::kFailed;
  HeldFd at(open(utf8.data[0] == '/' ? "/" : ".", kFolderFlags));
  if (at.fd < 0) return Walked::kFailed;
  WString text = copy_wstring(path);
  // The first link at the name: the place when its links lead nowhere.
  HeldFd link_folder;
  char link_name[NAME_MAX + 1] = {};
  bool behind_last_link = false;
  uint64_t to_make = 0;  // folders below at that are not there
  int hops = 0, looks = 0;
  const auto end_at_link = [&]() {
    if (!behind_last_link || link_folder.fd < 0) return Walked::kMissing;
    out.folder = std::move(link_folder);
    std::memcpy(out.name, link_name, sizeof link_name);
    out.exists = false;
    out.text = copy_wstring(path);
    return Walked::kFound;
  };
  for (;;) {
    bool last = false;
    const std::string_view part = parts.next(last);
    if (last && (part.empty() || part == "." || part == "..")) return Walked::kFailed;  // a folder
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (to_make > 0) {
        --to_make;
        continue;
      }
      HeldFd up(openat(at.fd, "..", kFolderFlags));
      if (up.fd < 0) return Walked::kFailed;
      at = std::move(up);
      continue;
    }
    if (to_make > 0) {
      if (last) return end_at_link();
      ++to_make;
      continue;
    }
    char name[NAME_MAX + 1];
    if (!copy_name(part, name)) return Walked::kFailed;
    struct stat64 st {};
    const bool found = fstatat64(at.fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!found && errno != ENOENT) return Walked::kFailed;
    if (found && S_ISLNK(st.st_mode) && (!last || rules.follow_last)) {
      if (!may_follow_link(at.fd, st)) return Walked::kRefused;
      char target[PATH_MAX];
      const ssize_t n = readlinkat(at.fd, name, target, sizeof target);
      // The kernel gives up there too, and the write fails.
      if (++hops > kMostLinks || n <= 0 || static_cast<size_t>(n) >= sizeof target) return Walked::kFailed;
      const std::string_view link(target, static_cast<size_t>(n));
      if (last) {
        if (!behind_last_link && rules.keep_dangling_link) {
          link_folder.reset(fcntl(at.fd, F_DUPFD_CLOEXEC, 0));
          std::memcpy(link_name, name, sizeof name);
        }
        behind_last_link = true;
        WString next = wstring_from_utf8(link);
        if (!next.has_data()) return Walked::kFailed;
        text = target[0] == '/' ? std::move(next) : concat_wstring(file_folder(text), std::move(next));
      }
      if (!parts.replace_with(link)) return Walked::kFailed;
      if (target[0] == '/') {
        at.reset(open("/", kFolderFlags));
        if (at.fd < 0) return Walked::kFailed;
      }
      continue;
    }
    if (last) {
      if (!found && behind_last_link && rules.keep_dangling_link) return end_at_link();
      out.folder = std::move(at);
      std::memcpy(out.name, name, sizeof name);
      out.exists = found;
      out.st = st;
      out.text = std::move(text);
      return Walked::kFound;
    }
    if (found) {
      if (!S_ISDIR(st.st_mode)) return Walked::kFailed;
      HeldFd inner(openat(at.fd, name, kFolderFlags));
      if (inner.fd >= 0) {
        at = std::move(inner);
        looks = 0;
        continue;
      }
      // Taken by something else since it was looked at.
      if ((errno != ELOOP && errno != ENOENT && errno != ENOTDIR) || ++looks >= kLookAgain) return Walked::kFailed;
      parts.again();
      continue;
    }
    if (!rules.make_folders || behind_last_link) {
      ++to_make;
      continue;
    }
    // Made here or by another meanwhile: either way the name is looked at
    // again, as a link may have taken it.
    if ((mkdirat(at.fd, name, 0777) != 0 && errno != EEXIST) || ++looks >= kLookAgain) return Walked::kFailed;
    parts.again();
  }
}

// Opens the place's file for writing without following a link there; a
// pipe, a socket or a folder is refused (the open never waits for a pipe's
// reader), a device is opened.
FILE* open_place(const Place& p, int flags, const char* mode) {
  const int fd = openat(p.folder.fd, p.name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, 0666);
  if (fd < 0) return nullptr;
  struct stat64 st {};
  const int status = fcntl(fd, F_GETFL);
  if (fstat64(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISDIR(st.st_mode) || status < 0 ||
      fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = EINVAL;
    return nullptr;
  }
  FILE* f = fdopen(fd, mode);
  if (f == nullptr) ::close(fd);
  return f;
}

void report_refused_link(const WString& path) {
  report_error(concat_wstring(wstring_from_utf16(u"Error: Not following a link another user made in a shared folder: "),
                              copy_wstring(path)));
}

// The walk of a writer: nothing is made when a link on the way is refused,
// and the links are judged again as the folders are made.
Walked walk_to_write(const WString& path, WalkRules rules, Place& out) {
  Place looked;
  if (walk(path, {false, rules.follow_last, false}, looked) == Walked::kRefused) return Walked::kRefused;
  return walk(path, rules, out);
}

}  // namespace

bool links_allow_writing(const WString& path) noexcept {
  Place p;
  return walk(path, {false, true, false}, p) != Walked::kRefused;
}

bool refuse_link_of_another_user(const WString& path) noexcept {
  if (links_allow_writing(path)) return false;
  report_refused_link(path);
  return true;
}

FILE* open_for_writing_by_link_rule(const WString& path, bool append) noexcept {
  for (int look = 0; look < kLookAgain; ++look) {
    Place p;
    if (walk_to_write(path, {true, true, false}, p) != Walked::kFound) return nullptr;
    FILE* f = open_place(p, O_CREAT | (append ? O_APPEND : O_TRUNC), append ? "ab" : "wb");
    // A link that took the name after the look is judged on the next.
    if (f != nullptr || errno != ELOOP) return f;
  }
  return nullptr;
}

bool remove_small_file_by_link_rule(const WString& path, int64_t largest) noexcept {
  Place p;
  return walk(path, {false, false, false}, p) == Walked::kFound && p.exists && S_ISREG(p.st.st_mode) &&
         p.st.st_size <= largest && unlinkat(p.folder.fd, p.name, 0) == 0;
}

namespace {

// A temporary of the replacing writer is "<stem>.~<ending without its
// dot>" or, while another writer holds that name, "<stem>.~<16 hex
// digits><ending>", beside the target; the stem is the target's name
// (temporary_stem). The marker ".~" after a whole file name tells the
// program's own temporaries from a user's files named like temporaries
// ("p.data.tmp"), which the cleanup never takes. One older than a day
// belongs to no running save: a crash left it.
constexpr std::time_t kStaleTemporarySeconds = 24 * 60 * 60;
constexpr char16_t kMarker[] = u".~";
constexpr size_t kMarkerBytes = std::size(kMarker) - 1;
constexpr size_t kTagDigits = 16;
constexpr size_t kTagBytes = kMarkerBytes + kTagDigits;
constexpr size_t kHashBytes = 1 + kTagDigits;  // the tilde and the digits
// The longest file name a folder takes, in bytes.
constexpr size_t kLongestName = NAME_MAX;
// Names tried before giving up; a clash of two random tags is already rare.
constexpr int kTemporaryAttempts = 8;
// Block size of the copy of staged files.
constexpr uint64_t kCopyBlock = 64 * 1024;

uint64_t random_tag() {
  uint64_t tag = 0;
  if (getrandom(&tag, sizeof tag, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof tag)) return tag;
  // No entropy yet: the process, the time and a counter still differ per writer.
  static std::atomic<uint64_t> counter{0};
  timespec t {};
  clock_gettime(CLOCK_REALTIME, &t);
  tag = static_cast<uint64_t>(getpid()) << 40 ^ static_cast<uint64_t>(t.tv_nsec) ^
        static_cast<uint64_t>(t.tv_sec) << 20 ^ counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL;
  return tag;
}

// lead, then the value as 16 lower-case hex digits.
WString tag_text(std::u16string_view lead, uint64_t value) {
  char16_t digits[kTagDigits];
  for (size_t i = 0; i < kTagDigits; ++i) digits[i] = u"0123456789abcdef"[(value >> (4 * (kTagDigits - 1 - i))) & 0xF];
  return concat_wstring(wstring_from_utf16(lead), wstring_from_utf16(std::u16string_view(digits, kTagDigits)));
}

bool is_surrogate_pair(std::u16string_view v, size_t i) {
  return i + 1 < v.size() && v[i] >= 0xD800 && v[i] <= 0xDBFF && v[i + 1] >= 0xDC00 && v[i + 1] <= 0xDFFF;
}

// The start of the temporaries' names: the target's name, or, when a tagged
// temporary would pass the longest name a folder takes, the longest
// beginning of it that leaves room, "~" and 16 hex digits of a hash of the
// whole name, so that two long names sharing a beginning keep temporaries
// of their own. longest_ending: the bytes of the longest ending that follows.
WString temporary_stem(const WString& name, size_t longest_ending) {
  const std::u16string_view v = name.view();
  if (path_utf8_size(v) + kTagBytes + longest_ending <= kLongestName) return copy_wstring(name);
  const size_t fixed = kHashBytes + kTagBytes + longest_ending;
  const uint64_t room = fixed < kLongestName ? kLongestName - fixed : 0;
  size_t end = 0;
  for (uint64_t used = 0; end < v.size();) {
    const size_t step = is_surrogate_pair(v, end) ? 2 : 1;
    used += path_utf8_size(v.substr(end, step));
    if (used > room) break;
    end += step;
  }
  TextHash hash;
  hash.add(v);
  return concat_wstring(wstring_from_utf16(v.substr(0, end)), tag_text(u"~", hash.value()));
}

WString name_after_stem(const WString& stem, WString after_stem, const char* ending) {
  return concat_wstring(concat_wstring(copy_wstring(stem), std::move(after_stem)), wstring_from_narrow(ending));
}

// The ending's dot is the marker's.
WString plain_temporary(const WString& stem, const char* ending) {
  return name_after_stem(stem, wstring_from_utf16(kMarker), ending[0] == '.' ? ending + 1 : ending);
}

WString tagged_temporary(const WString& stem, uint64_t tag, const char* ending) {
  return name_after_stem(stem, tag_text(kMarker, tag), ending);
}

// A name without its ending that is the stem, the marker and 16 hex digits.
bool is_tagged_name(std::u16string_view name, std::u16string_view stem) {
  if (name.size() != stem.size() + kTagBytes || !name.starts_with(stem) ||
      name.substr(stem.size(), kMarkerBytes) != kMarker) {
    return false;
  }
  return std::all_of(name.end() - kTagDigits, name.end(),
                     [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// The entries below live in a folder held open (the temporary's, which is
// the target's): their names are never walked again.

// Removes the entry when it is a regular file last written more than a day
// ago. Two saves may meet one leftover: the remover holds a lock on the
// file and removes the name only while it still leads to that file, so a
// save that removed it first and made its own temporary there keeps it.
void remove_if_stale(int folder, const char* name, std::time_t now) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat64 held {}, named {};
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat64(fd, &held) == 0 && S_ISREG(held.st_mode) &&
      now - held.st_mtime > kStaleTemporarySeconds && fstatat64(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
    unlinkat(folder, name, 0);
  }
  ::close(fd);
}

// Crash leftovers of this target: its plain temporary and its tagged ones
// with this ending. Any other name, however much it looks like a
// temporary, may be a user's file or another target's and stays.
void remove_stale_temporaries(int folder, const WString& stem, const char* ending) {
  const std::time_t now = std::time(nullptr);
  CharArray plain;
  if (path_to_utf8(plain_temporary(stem, ending), plain)) remove_if_stale(folder, plain.data, now);
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = listed < 0 ? nullptr : fdopendir(listed);
  if (d == nullptr) {
    if (listed >= 0) ::close(listed);
    return;
  }
  const std::string_view end(ending);
  // 64-bit entries: a 32-bit build's readdir stops at an inode number it cannot hold.
  while (const dirent64* e = readdir64(d)) {
    const std::string_view name(e->d_name);
    if (name.size() <= end.size() || !name.ends_with(end)) continue;
    const WString base = wstring_from_utf8(name.substr(0, name.size() - end.size()));
    if (is_tagged_name(base.view(), stem.view())) remove_if_stale(folder, e->d_name, now);
  }
  closedir(d);
}

// Creates the file exclusively; -1 with errno set when it cannot be made.
int create_exclusive(int folder, const WString& name, mode_t mode) {
  CharArray utf8;
  if (!path_to_utf8(name, utf8)) {
    errno = EINVAL;
    return -1;
  }
  return openat(folder, utf8.data, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool look_at(int folder, const WString& name, struct stat64& st) {
  CharArray utf8;
  return folder >= 0 && path_to_utf8(name, utf8) && fstatat64(folder, utf8.data, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool remove_entry(int folder, const WString& name) {
  CharArray utf8;
  return path_to_utf8(name, utf8) && unlinkat(folder, utf8.data, 0) == 0;
}

// true when the name is taken by something other than a regular file (a
// folder, a link). A name gone again is no such thing: its writer has just
// renamed its temporary away.
bool names_other_than_file(int folder, const WString& name) {
  struct stat64 st {};
  CharArray utf8;
  return !path_to_utf8(name, utf8) || (look_at(folder, name, st) && !S_ISREG(st.st_mode));
}

// The temporary takes the permissions of the file it replaces as they are
// when it takes its place (they may have changed while it was written).
// Set ids are never copied onto this writer's file; a filesystem that
// refuses keeps the permissions it was created with.
void keep_permissions(int fd, int folder, const WString& target) {
  struct stat64 st {};
  if (look_at(folder, name_and_extension(target), st) && S_ISREG(st.st_mode)) (void)fchmod(fd, st.st_mode & 0777);
}

}  // namespace

bool TextFile::open_replacing(const WString& path) noexcept { return open_replacing(path, ".tmp"); }

bool TextFile::open_replacing(const WString& path, const char* ending) noexcept {
  return open_replacing(path, ending, std::strlen(ending));
}

bool TextFile::open_replacing(const WString& path, const char* ending, size_t longest_ending) noexcept {
  close();
  Place at;
  const Walked walked = walk_to_write(path, {true, true, true}, at);
  if (walked == Walked::kRefused) report_refused_link(path);
  if (walked != Walked::kFound) return false;
  if (at.exists && !S_ISREG(at.st.st_mode)) {
    // A device takes the bytes directly; a pipe would block the open until
    // someone reads, and a folder holds no bytes.
    return S_ISCHR(at.st.st_mode) && adopt(open_place(at, 0, "wb"));
  }
  const WString stem = temporary_stem(name_and_extension(at.text), longest_ending);
  remove_stale_temporaries(at.folder.fd, stem, ending);
  // A private project's bytes are never readable by others, not even while
  // written or after a crash; the umask applies, set ids never.
  const mode_t mode = at.exists ? at.st.st_mode & 0777 : 0666;
  WString name = plain_temporary(stem, ending);
  int fd = create_exclusive(at.folder.fd, name, mode);
  // Another writer's file holds the plain name: this writer takes a name of
  // its own. Anything else in the way (a folder) means the place is unusable.
  for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < kTemporaryAttempts; ++attempt) {
    if (attempt == 0 && names_other_than_file(at.folder.fd, name)) break;
    name = tagged_temporary(stem, random_tag(), ending);
    fd = create_exclusive(at.folder.fd, name, mode);
  }
  if (fd < 0) return false;
  struct stat64 st {};
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr || fstat64(fd, &st) != 0) {
    if (f != nullptr) std::fclose(f); else ::close(fd);
    remove_entry(at.folder.fd, name);
    return false;
  }
  adopt(f);
  temporary = concat_wstring(file_folder(at.text), std::move(name));
  target = std::move(at.text);
  folder = at.folder.release();
  temporary_device = static_cast<uint64_t>(st.st_dev);
  temporary_inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

WString TextFile::writer_name() const noexcept {
  if (temporary.is_empty_text() || folder < 0) return copy_wstring(temporary);
  char held[32];
  std::snprintf(held, sizeof held, "/proc/self/fd/%d/", folder);
  struct stat64 named {}, open {};
  // Without the system's folder of open files the name as walked serves.
  if (stat64(held, &named) != 0 || fstat64(folder, &open) != 0 || named.st_dev != open.st_dev ||
      named.st_ino != open.st_ino) {
    return copy_wstring(temporary);
  }
  return concat_wstring(wstring_from_narrow(held), name_and_extension(temporary));
}

bool TextFile::temporary_is_own(const WString& temp) const noexcept {
  struct stat64 st {};
  return look_at(folder, name_and_extension(temp), st) && static_cast<uint64_t>(st.st_dev) == temporary_device &&
         static_cast<uint64_t>(st.st_ino) == temporary_inode;
}

void TextFile::drop_temporary() noexcept {
  if (!temporary.is_empty_text() && temporary_is_own(temporary)) remove_entry(folder, name_and_extension(temporary));
  temporary = WString();
  target = WString();
  if (folder >= 0) ::close(folder);
  folder = -1;
}

bool TextFile::commit() noexcept { return commit_all(this, 1); }

bool TextFile::commit_all(TextFile* files, size_t count) noexcept {
  // Every file's bytes on the disk first; the temporaries stay named.
  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    TextFile& f = files[i];
    if (f.temporary.is_empty_text()) {
      ok = f.close() == 0 && ok;
      continue;
    }
    keep_permissions(fileno(f.file), f.folder, f.target);
    // close() would remove the temporary and let its folder go.
    WString temp = std::exchange(f.temporary, WString());
    WString target = std::exchange(f.target, WString());
    const int held = std::exchange(f.folder, -1);
    ok = f.close_synced() && ok;
    f.temporary = std::move(temp);
    f.target = std::move(target);
    f.folder = held;
  }
  // Then the names, back to back, in the folder held since the open. A name
  // that no longer leads to this writer's bytes (a cleanup took them,
  // another file took the name) is never put in the target's place.
  for (size_t i = 0; ok && i < count; ++i) {
    TextFile& f = files[i];
    if (f.temporary.is_empty_text()) continue;
    CharArray from, to;
    ok = f.temporary_is_own(f.temporary) && path_to_utf8(name_and_extension(f.temporary), from) &&
         path_to_utf8(name_and_extension(f.target), to) && renameat(f.folder, from.data, f.folder, to.data) == 0;
    // Renamed, the name is free for another writer's file, which may even
    // get this file's inode number once that is replaced in turn.
    if (ok) f.temporary = WString();
  }
  for (size_t i = 0; i < count; ++i) files[i].drop_temporary();
  return ok;
}

namespace {

// A text a writer put in its files that the copy writes otherwise.
struct Renaming {
  std::string_view from, to;
};

// Copies the open file from into to, every occurrence of a renaming's from
// written as its to instead (the one met first, so the longer of two
// starting at one byte when it is listed first); true when all was read
// and written.
bool copy_renaming(TextFile& from, TextFile& to, const Renaming* renamings, size_t count) noexcept {
  size_t longest = 0;
  for (size_t i = 0; i < count; ++i) longest = std::max(longest, renamings[i].from.size());
  char* block = alloc_array_uninit<char>(kCopyBlock + longest);
  if (block == nullptr || longest == 0) {
    free_array(block);
    return false;
  }
  size_t held = 0;
  bool ok = true;
  for (bool end = false; ok && !end;) {
    const uint64_t got = from.read_bytes(block + held, kCopyBlock);
    end = got == 0;
    held += static_cast<size_t>(got);
    // A text may straddle the bytes not yet read: the last longest - 1 wait.
    const size_t safe = end ? held : (held >= longest ? held - (longest - 1) : 0);
    const std::string_view bytes(block, held);
    size_t pos = 0;
    while (ok) {
      size_t found = std::string_view::npos;
      const Renaming* met = nullptr;
      for (size_t i = 0; i < count; ++i) {
        const size_t at = renamings[i].from.empty() ? std::string_view::npos : bytes.find(renamings[i].from, pos);
        if (at < found) {
          found = at;
          met = &renamings[i];
        }
      }
      if (met == nullptr || found >= safe) break;
      ok = to.write_raw(block + pos, found - pos) && to.write_raw(met->to.data(), met->to.size());
      pos = found + met->from.size();
    }
    const size_t written = std::max(pos, safe);
    ok = ok && to.write_raw(block + pos, written - pos);
    std::memmove(block, block + written, held - written);
    held -= written;
  }
  free_array(block);
  return ok && std::ferror(from.file) == 0;
}

// The file name of a path as the bytes a writer given the path puts in files.
bool name_bytes(const WString& path, CharArray& bytes) noexcept {
  return path_to_utf8(name_and_extension(path), bytes) && bytes.count > 1;
}

// A staged file that a writer opens by name has its target's bits and the
// owner's read and write, which the writer and the copy need (the target's
// own temporary takes the target's exact bits).
constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;

// The permission bits of a staged file: its target's (looked at through
// its links, as the replacing writer does), the usual ones for a new file.
mode_t staged_mode(const WString& target) {
  CharArray utf8;
  struct stat64 st {};
  if (!path_to_utf8(target, utf8) || stat64(utf8.data, &st) != 0 || !S_ISREG(st.st_mode)) return 0666;
  return st.st_mode & 0777;
}

// Creates a staged file of this writer's, empty, in the first staged
// file's folder. The prefix is this writer's while it holds the first
// staged file: anything else under the name is a crash's leftover and
// makes room.
bool create_staged(int folder, const WString& name, mode_t mode) noexcept {
  int fd = create_exclusive(folder, name, mode);
  if (fd < 0 && errno == EEXIST && !names_other_than_file(folder, name) && remove_entry(folder, name)) {
    fd = create_exclusive(folder, name, mode);
  }
  return fd >= 0 && ::close(fd) == 0;
}

}  // namespace

bool write_files_replacing_by_prefix(const WString& path, const char* const* extensions, size_t count,
                                     PrefixWriter write, void* context) noexcept {
  constexpr size_t kMostFiles = 4;
  if (count == 0 || count > kMostFiles || path.is_empty_text()) return false;
  const WString folder = file_folder(path);
  if (!folder.is_empty_text() && !path_exists(folder)) return false;
  // The staging prefix is this writer's own: its first file is a temporary
  // of the replacing writer, created exclusively, with room in its name for
  // the longest of the endings.
  constexpr size_t kLongestEnding = 32;
  char endings[kMostFiles][kLongestEnding];
  size_t longest = 0;
  for (size_t i = 0; i < count; ++i) {
    const int n = std::snprintf(endings[i], kLongestEnding, ".tmp%s", extensions[i]);
    if (n < 0 || n >= static_cast<int>(kLongestEnding)) return false;
    longest = std::max(longest, static_cast<size_t>(n));
  }
  const WString first = concat_wstring(copy_wstring(path), wstring_from_narrow(extensions[0]));
  TextFile staged;
  if (!staged.open_replacing(first, endings[0], longest) || staged.temporary.is_empty_text()) return false;
  // The other staged files a crash left (open_replacing removed the first).
  const WString stem = temporary_stem(name_and_extension(staged.target), longest);
  for (size_t i = 1; i < count; ++i) remove_stale_temporaries(staged.folder, stem, endings[i]);
  // The writer and the copy reach the staged files through the folder held.
  const WString named = staged.writer_name();
  const WString prefix = named.left_part(named.length() - std::strlen(extensions[0]));
  WString staged_files[kMostFiles], target_files[kMostFiles];
  for (size_t i = 0; i < count; ++i) {
    const WString ext = wstring_from_narrow(extensions[i]);
    staged_files[i] = concat_wstring(copy_wstring(prefix), copy_wstring(ext));
    target_files[i] = concat_wstring(copy_wstring(path), copy_wstring(ext));
  }
  // Every staged file is there with its target's bits before the writer
  // opens it by name, which keeps them.
  struct stat64 st {};
  if (fstat64(fileno(staged.file), &st) == 0) (void)fchmod(fileno(staged.file), (st.st_mode & 0777) | kOwnerReadWrite);
  bool ok = true;
  size_t made = 1;
  for (; ok && made < count; made += ok ? 1 : 0) {
    ok = create_staged(staged.folder, name_and_extension(staged_files[made]),
                       staged_mode(target_files[made]) | kOwnerReadWrite);
  }
  // A writer may put the prefix it was given into its files, whole or its
  // file name: either turns back into path's.
  CharArray staged_name, real_name, staged_prefix, real_prefix;
  ok = ok && name_bytes(prefix, staged_name) && name_bytes(path, real_name) && path_to_utf8(prefix, staged_prefix) &&
       path_to_utf8(path, real_prefix) && write(context, prefix);
  const Renaming renamings[] = {
      {std::string_view(staged_prefix.data, ok ? staged_prefix.count - 1 : 0),
       std::string_view(real_prefix.data, ok ? real_prefix.count - 1 : 0)},
      {std::string_view(staged_name.data, ok ? staged_name.count - 1 : 0),
       std::string_view(real_name.data, ok ? real_name.count - 1 : 0)},
  };
  TextFile targets[kMostFiles];
  for (size_t i = 0; ok && i < count; ++i) {
    TextFile from;
    // A file left empty is one the writer did not write.
    ok = from.open_read(staged_files[i]) && from.measure_size() > 0 && targets[i].open_replacing(target_files[i]) &&
         copy_renaming(from, targets[i], renamings, std::size(renamings));
  }
  // Every file whole on the disk before the first one takes its name.
  ok = ok && TextFile::commit_all(targets, count);
  // The first staged file holds the prefix for this writer: it goes last.
  for (size_t i = 1; i < made; ++i) remove_entry(staged.folder, name_and_extension(staged_files[i]));
  staged.close();
  return ok;
}
