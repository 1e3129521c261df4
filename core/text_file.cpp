#include "core/text_file.h"

#include "core/utf8_text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/alloc.h"
#include "core/folder_files.h"
#include "core/grow_buffer.h"
#include "core/path.h"
#include "core/position_index.h"
#include "core/progress_node.h"
#include "core/report.h"

namespace {

constexpr uint64_t kWriteTextChunk = 4096;
// write_text_file hands its bytes to the stream in blocks of this size.
constexpr uint64_t kFileChunk = 1000;
// Block size of the line reader; even, so that 16-bit units never straddle.
constexpr uint64_t kReadBlock = 64 * 1024;

constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCr = 0x0D;

unsigned char to_byte(char16_t c) { return c < 256 ? static_cast<unsigned char>(c) : 0; }

// Writes the characters as bytes in blocks of `chunk`; false at the first
// block that does not go out whole.
bool write_chars(FILE* file, std::u16string_view text, uint64_t chunk) {
  unsigned char bytes[kWriteTextChunk];
  while (!text.empty()) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk, text.size()));
    for (size_t i = 0; i < n; ++i) bytes[i] = to_byte(text[i]);
    if (std::fwrite(bytes, 1, n, file) != n) return false;
    text.remove_prefix(n);
  }
  return true;
}

}  // namespace

bool TextFile::open_mode(const WString& path, const char* mode) noexcept {
  close();
  if (path.is_empty_text()) return false;
  CharArray utf8;
  if (!path_to_utf8(path, utf8)) return false;
  // Only a regular file is read: a device never ends and a pipe blocks the
  // open itself, so the path is looked at before it is opened. Nothing is
  // written into a pipe or a socket either.
  const bool reading = mode[0] == 'r';
  struct stat64 st {};
  if (reading && (stat64(utf8.data, &st) != 0 || !S_ISREG(st.st_mode))) return false;
  if (!reading && stat64(utf8.data, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return false;
  FILE* f = fopen64(utf8.data, mode);
  if (f == nullptr) return false;
  // A folder opens as a stream here but is not a file.
  if (fstat64(fileno(f), &st) != 0 || S_ISDIR(st.st_mode) || (reading && !S_ISREG(st.st_mode))) {
    std::fclose(f);
    return false;
  }
  file = f;
  is_open = 1;
  size = -1;
  return true;
}

bool TextFile::open_read(const WString& path) noexcept { return open_mode(path, "rb"); }

bool TextFile::open_write(const WString& path) noexcept {
  close();
  if (!links_allow_writing(path)) return false;
  create_directory_path(path);  // a failure shows in the open
  return open_mode(path, "wb");
}

bool TextFile::open_append(const WString& path) noexcept {
  close();
  if (!links_allow_writing(path)) return false;
  create_directory_path(path);
  return open_mode(path, "ab");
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
// Links followed at the target before giving up, as the kernel's limit.
constexpr int kMostLinks = 40;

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

// Where a replacing writer of a target puts its temporaries.
struct TemporaryPlace {
  WString folder;  // the target's folder as in the target's path ("" or ending in '/')
  WString stem;
};

TemporaryPlace temporary_place(const WString& target, size_t longest_ending) {
  return {file_folder(target), temporary_stem(name_and_extension(target), longest_ending)};
}

WString in_place(const TemporaryPlace& at, WString after_stem, const char* ending) {
  WString name = concat_wstring(copy_wstring(at.stem), std::move(after_stem));
  return concat_wstring(concat_wstring(copy_wstring(at.folder), std::move(name)), wstring_from_narrow(ending));
}

// The ending's dot is the marker's.
WString plain_temporary(const TemporaryPlace& at, const char* ending) {
  return in_place(at, wstring_from_utf16(kMarker), ending[0] == '.' ? ending + 1 : ending);
}

WString tagged_temporary(const TemporaryPlace& at, uint64_t tag, const char* ending) {
  return in_place(at, tag_text(kMarker, tag), ending);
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

// Removes the path when it is a regular file last written more than a day
// ago. Two saves may meet one leftover: the remover holds a lock on the
// file and removes the name only while it still leads to that file, so a
// save that removed it first and made its own temporary there keeps it.
void remove_if_stale(const WString& path, std::time_t now) {
  CharArray utf8;
  if (!path_to_utf8(path, utf8)) return;
  const int fd = open(utf8.data, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat64 held {}, named {};
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat64(fd, &held) == 0 && S_ISREG(held.st_mode) &&
      now - held.st_mtime > kStaleTemporarySeconds && lstat64(utf8.data, &named) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
    unlink(utf8.data);
  }
  ::close(fd);
}

// Crash leftovers of this target: its plain temporary and its tagged ones
// with this ending. Any other name, however much it looks like a
// temporary, may be a user's file or another target's and stays.
void remove_stale_temporaries(const TemporaryPlace& at, const char* ending) {
  const std::time_t now = std::time(nullptr);
  remove_if_stale(plain_temporary(at, ending), now);
  WStringArray names;
  if (!folder_file_names(at.folder, ending, names)) return;
  for (uint64_t i = 0; i < names.count; ++i) {
    if (!is_tagged_name(names.data[i].view(), at.stem.view())) continue;
    WString full = concat_wstring(copy_wstring(at.folder), copy_wstring(names.data[i]));
    remove_if_stale(concat_wstring(std::move(full), wstring_from_narrow(ending)), now);
  }
}

// The permission bits a temporary is created with: those of the file it
// replaces (a private project's bytes are never readable by others, not
// even while written or after a crash), the usual ones for a new file; the
// umask applies, set ids never.
mode_t creation_mode(const WString& target) {
  CharArray utf8;
  struct stat64 st {};
  if (!path_to_utf8(target, utf8) || stat64(utf8.data, &st) != 0 || !S_ISREG(st.st_mode)) return 0666;
  return st.st_mode & 0777;
}

// Creates the file exclusively; -1 with errno set when it cannot be made.
int create_exclusive(const WString& path, mode_t mode) {
  CharArray utf8;
  if (!path_to_utf8(path, utf8)) {
    errno = EINVAL;
    return -1;
  }
  return open(utf8.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// true when the name is taken by something other than a regular file (a
// folder, a link). A name gone again is no such thing: its writer has just
// renamed its temporary away.
bool names_other_than_file(const WString& path) {
  CharArray utf8;
  struct stat64 st {};
  return !path_to_utf8(path, utf8) || (lstat64(utf8.data, &st) == 0 && !S_ISREG(st.st_mode));
}

// The kernel's rule for links in shared folders: in a folder that is
// sticky and writable by all, a link is followed only when the follower or
// the folder's owner made it, so that no one can lead another user's save
// to a file of a third.
bool may_follow_link(const char* folder, const struct stat64& link) {
  struct stat64 st {};
  if (stat64(folder, &st) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (st.st_mode & kShared) != kShared || link.st_uid == geteuid() || link.st_uid == st.st_uid;
}

// A path being walked part by part, as bytes: the parts already walked
// (no link among them, so ".." is their textual parent) and those to come.
struct PathWalk {
  static constexpr size_t kRoom = 2 * PATH_MAX;
  char done[kRoom];
  size_t done_size = 0;
  char rest[kRoom];
  size_t rest_size = 0;
  size_t at = 0;  // the next byte of rest

  void up() {
    const std::string_view d(done, done_size);
    const size_t slash = d.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? d : d.substr(slash + 1);
    if (d == "/") return;
    if (d.empty() || last == "..") {
      add("..");
      return;
    }
    done_size = slash == std::string_view::npos ? 0 : slash == 0 ? 1 : slash;
    done[done_size] = 0;
  }
  bool add(std::string_view part) {
    const bool slash = done_size > 0 && done[done_size - 1] != '/';
    if (done_size + slash + part.size() >= kRoom) return false;
    if (slash) done[done_size++] = '/';
    std::memcpy(done + done_size, part.data(), part.size());
    done_size += part.size();
    done[done_size] = 0;
    return true;
  }
  // The link's text in place of the part just walked, the parts after it kept.
  bool replace_with(std::string_view target) {
    const std::string_view tail(rest + at, rest_size - at);
    char joined[kRoom];
    if (target.size() + 1 + tail.size() >= kRoom) return false;
    std::memcpy(joined, target.data(), target.size());
    joined[target.size()] = '/';
    std::memcpy(joined + target.size() + 1, tail.data(), tail.size());
    rest_size = target.size() + 1 + tail.size();
    std::memcpy(rest, joined, rest_size);
    at = 0;
    if (target.front() == '/') {
      done[0] = '/';
      done[1] = 0;
      done_size = 1;
    }
    return true;
  }
};

// Whether every link met on the way to path's folder (the part before its
// last '/'), walked as the kernel resolves it, may be followed: a link
// planted as a folder of the path leads a write as far as one planted at
// its name. A part that does not exist is walked as the folder the writer
// will make of it. false too for a walk too long to hold.
bool folders_follow_link_rule(const char* path) {
  const char* last = std::strrchr(path, '/');
  if (last == nullptr) return true;
  PathWalk w;
  w.rest_size = static_cast<size_t>(last - path);
  if (w.rest_size >= PathWalk::kRoom) return false;
  std::memcpy(w.rest, path, w.rest_size);
  if (path[0] == '/') w.add("/");
  w.done[w.done_size] = 0;
  for (int hops = 0; w.at < w.rest_size;) {
    while (w.at < w.rest_size && w.rest[w.at] == '/') ++w.at;
    const size_t start = w.at;
    while (w.at < w.rest_size && w.rest[w.at] != '/') ++w.at;
    const std::string_view part(w.rest + start, w.at - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      w.up();
      continue;
    }
    const size_t before = w.done_size;
    if (!w.add(part)) return false;
    struct stat64 st {};
    if (lstat64(w.done, &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    char target[PATH_MAX];
    const ssize_t n = readlink(w.done, target, sizeof target);
    w.done_size = before;
    w.done[before] = 0;
    if (!may_follow_link(before == 0 ? "." : w.done, st)) return false;
    // The kernel gives up there too, and the write fails.
    if (++hops > kMostLinks || n <= 0 || static_cast<size_t>(n) >= sizeof target) return true;
    if (!w.replace_with(std::string_view(target, static_cast<size_t>(n)))) return false;
  }
  return true;
}

// The file a link at path leads to, link by link as the kernel follows
// them: the link stays a link and its file is the one replaced. path itself
// when it is no link, or when its links lead nowhere (the save then puts a
// file in the link's place). false for a link the kernel's rule would not
// follow, at the name or as a folder on the way.
bool file_behind_links(const WString& path, WString& file) {
  WString at = copy_wstring(path);
  for (int hop = 0; hop < kMostLinks; ++hop) {
    CharArray utf8, folder;
    struct stat64 st {};
    if (!path_to_utf8(at, utf8)) break;
    if (!folders_follow_link_rule(utf8.data)) return false;
    if (lstat64(utf8.data, &st) != 0) break;
    if (!S_ISLNK(st.st_mode)) {
      file = std::move(at);
      return true;
    }
    const WString where = file_folder(at);
    if (!path_to_utf8(where.is_empty_text() ? wstring_from_utf16(u"./") : copy_wstring(where), folder)) break;
    if (!may_follow_link(folder.data, st)) return false;
    char target[PATH_MAX];
    const ssize_t n = readlink(utf8.data, target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target) break;
    WString next = wstring_from_utf8(std::string_view(target, static_cast<size_t>(n)));
    if (!next.has_data()) break;
    at = target[0] == '/' ? std::move(next) : concat_wstring(copy_wstring(where), std::move(next));
  }
  file = copy_wstring(path);
  return true;
}

void report_refused_link(const WString& path) {
  report_error(concat_wstring(wstring_from_utf16(u"Error: Not following a link another user made in a shared folder: "),
                              copy_wstring(path)));
}

}  // namespace

bool links_allow_writing(const WString& path) noexcept {
  WString file;
  return file_behind_links(path, file);
}

bool refuse_link_of_another_user(const WString& path) noexcept {
  if (links_allow_writing(path)) return false;
  report_refused_link(path);
  return true;
}

namespace {

// The temporary takes the permissions of the file it replaces as they are
// when it takes its place (they may have changed while it was written).
// Set ids are never copied onto this writer's file; a filesystem that
// refuses keeps the permissions it was created with.
void keep_permissions(int fd, const WString& target) {
  CharArray utf8;
  struct stat64 st {};
  if (!path_to_utf8(target, utf8) || stat64(utf8.data, &st) != 0 || !S_ISREG(st.st_mode)) return;
  (void)fchmod(fd, st.st_mode & 0777);
}

}  // namespace

bool TextFile::open_replacing(const WString& path) noexcept { return open_replacing(path, ".tmp"); }

bool TextFile::open_replacing(const WString& path, const char* ending) noexcept {
  return open_replacing(path, ending, std::strlen(ending));
}

bool TextFile::open_replacing(const WString& path, const char* ending, size_t longest_ending) noexcept {
  close();
  CharArray utf8;
  if (path.is_empty_text() || !path_to_utf8(path, utf8)) return false;
  WString replaced;
  if (!file_behind_links(path, replaced)) {
    report_refused_link(path);
    return false;
  }
  struct stat64 st {};
  if (stat64(utf8.data, &st) == 0 && !S_ISREG(st.st_mode)) {
    // A device takes the bytes directly; a pipe would block the open until
    // someone reads, and a folder holds no bytes.
    return S_ISCHR(st.st_mode) && open_write(path);
  }
  if (!create_directory_path(path)) return false;
  const TemporaryPlace at = temporary_place(replaced, longest_ending);
  remove_stale_temporaries(at, ending);
  const mode_t mode = creation_mode(replaced);
  WString temp = plain_temporary(at, ending);
  int fd = create_exclusive(temp, mode);
  // Another writer's file holds the plain name: this writer takes a name of
  // its own. Anything else in the way (a folder) means the place is unusable.
  for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < kTemporaryAttempts; ++attempt) {
    if (attempt == 0 && names_other_than_file(temp)) break;
    temp = tagged_temporary(at, random_tag(), ending);
    fd = create_exclusive(temp, mode);
  }
  if (fd < 0) return false;
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr || fstat64(fd, &st) != 0) {
    if (f != nullptr) std::fclose(f); else ::close(fd);
    remove_file(temp);
    return false;
  }
  file = f;
  is_open = 1;
  size = -1;
  temporary = std::move(temp);
  target = std::move(replaced);
  temporary_device = static_cast<uint64_t>(st.st_dev);
  temporary_inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool TextFile::temporary_is_own(const WString& temp) const noexcept {
  CharArray utf8;
  struct stat64 st {};
  return path_to_utf8(temp, utf8) && lstat64(utf8.data, &st) == 0 &&
         static_cast<uint64_t>(st.st_dev) == temporary_device && static_cast<uint64_t>(st.st_ino) == temporary_inode;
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
    keep_permissions(fileno(f.file), f.target);
    WString temp = std::exchange(f.temporary, WString());  // close() would remove it
    ok = f.close_synced() && ok;
    f.temporary = std::move(temp);
  }
  // Then the names, back to back. A name that no longer leads to this
  // writer's bytes (a cleanup took them, another file took the name) is
  // never put in the target's place.
  for (size_t i = 0; ok && i < count; ++i) {
    TextFile& f = files[i];
    if (f.temporary.is_empty_text()) continue;
    ok = f.temporary_is_own(f.temporary) && rename_file(f.temporary, f.target);
    // Renamed, the name is free for another writer's file, which may even
    // get this file's inode number once that is replaced in turn.
    if (ok) f.temporary = WString();
  }
  for (size_t i = 0; i < count; ++i) {
    TextFile& f = files[i];
    if (!f.temporary.is_empty_text() && f.temporary_is_own(f.temporary)) remove_file(f.temporary);
    f.temporary = WString();
    f.target = WString();
  }
  return ok;
}

int TextFile::close() noexcept {
  if (!is_open) return 0;
  const int result = std::fclose(file);
  file = nullptr;
  is_open = 0;
  size = -1;
  if (!temporary.is_empty_text()) {
    if (temporary_is_own(temporary)) remove_file(temporary);
    temporary = WString();
    target = WString();
  }
  return result;
}

bool TextFile::close_synced() noexcept {
  if (!is_open) return false;
  const bool synced = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  return close() == 0 && synced;
}

bool TextFile::write_text(const WString& text) noexcept {
  if (!is_open) return false;
  return write_chars(file, text.view(), kWriteTextChunk);
}

uint64_t TextFile::read_bytes(void* buffer, uint64_t n) noexcept {
  if (!is_open || n == 0) return 0;
  size_t bytes = 0;
  if (!checked_byte_size(n, 1, bytes)) return 0;
  return std::fread(buffer, 1, bytes, file);
}

bool TextFile::read8(uint8_t* buffer) noexcept { return read_bytes(buffer, 8) == 8; }

int64_t TextFile::measure_size() noexcept {
  if (!is_open) return -1;
  if (size != -1) return size;
  const int64_t position = ftello64(file);
  if (position < 0 || fseeko64(file, 0, SEEK_END) != 0) return -1;
  size = ftello64(file);
  fseeko64(file, position, SEEK_SET);
  return size;
}

bool TextFile::seek(int64_t position) noexcept {
  return is_open && fseeko64(file, position, SEEK_SET) == 0;
}

int64_t TextFile::get_position() noexcept {
  if (!is_open) return 0;
  const int64_t position = ftello64(file);
  return position < 0 ? 0 : position;
}

bool TextFile::write_raw(const void* bytes, uint64_t n) noexcept {
  if (!is_open) return false;
  size_t length = 0;
  if (!checked_byte_size(n, 1, length)) return false;
  return n == 0 || std::fwrite(bytes, 1, length, file) == length;
}

void TextFile::detect_encoding(bool& is_utf16, uint64_t& mark_length) noexcept {
  is_utf16 = false;
  mark_length = 0;
  if (!is_open) return;
  const int64_t n = measure_size();
  unsigned char head[3] = {};
  if (n > 3) {
    if (read_bytes(head, 3) == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) mark_length = 3;
    seek(0);
  }
  if (mark_length == 0) {
    if (n < 3 || n % 2 != 0) return;
    if (read_bytes(head, 2) == 2 && head[0] == 0xFF && head[1] == 0xFE) {
      is_utf16 = true;
      mark_length = 2;
    }
    seek(0);
    if (mark_length == 0) return;
  }
  seek(static_cast<int64_t>(mark_length));
}

namespace {

// Reads a file in blocks and hands every unit (1 or 2 bytes) to the line
// logic: on_char(bytes, n, unit size) for runs of ordinary units, on_lf()
// for line feeds (the unit 0x000A in 16-bit files). Stops early when a
// callback returns false.
template <class OnChar, class OnLf>
bool for_each_unit(TextFile& f, unsigned char* block, uint64_t unit, OnChar on_char, OnLf on_lf) {
  for (;;) {
    uint64_t got = f.read_bytes(block, kReadBlock);
    if (got == 0) return true;
    got -= got % unit;  // a lone last byte of a 16-bit file is no unit
    if (unit == 1) {
      // Runs between LFs go to on_char in one piece for speed.
      const unsigned char* p = block;
      const unsigned char* end = block + got;
      while (p < end) {
        const auto* lf = static_cast<const unsigned char*>(std::memchr(p, kLf, static_cast<size_t>(end - p)));
        const unsigned char* stop = lf ? lf : end;
        if (stop > p && !on_char(p, static_cast<uint64_t>(stop - p), uint64_t{1})) return false;
        if (lf == nullptr) break;
        if (!on_lf()) return false;
        p = lf + 1;
      }
    } else {
      for (uint64_t i = 0; i < got; i += 2) {
        if (utf16le_unit(block + i) == kLf) {
          if (!on_lf()) return false;
        } else if (!on_char(block + i, uint64_t{1}, uint64_t{2})) {
          return false;
        }
      }
    }
  }
}

}  // namespace

bool open_text_for_reading(TextFile& f, WString path, uint64_t& unit, uint64_t& mark) noexcept {
  unit = 1;
  mark = 0;
  const WString clean = normalize_path(path);
  path.release();
  if (clean.is_empty_text() || !f.open_read(clean)) return false;
  bool is_utf16 = false;
  f.detect_encoding(is_utf16, mark);
  unit = is_utf16 ? 2 : 1;
  return true;
}

namespace {

// read_text_lines on a file already opened by open_text_for_reading. A
// line growing past longest characters stops the read with too_long set.
bool read_open_text_lines(TextFile& f, uint64_t unit, LineEnds ends, TextLineVisitor visit, void* context,
                          uint64_t longest = UINT64_MAX, bool* too_long = nullptr) noexcept {
  unsigned char* block = alloc_array_uninit<unsigned char>(kReadBlock);
  if (block == nullptr) return false;

  // The line being collected; it grows by doubling.
  char16_t* line = nullptr;
  uint64_t used = 0, capacity = 0;
  bool short_of_memory = false;
  auto room_for = [&](uint64_t n) {
    if (capacity - used >= n) return true;
    uint64_t grown = capacity == 0 ? 256 : capacity;
    while (grown - used < n) grown *= 2;
    char16_t* bigger = alloc_array_uninit<char16_t>(grown);
    if (bigger == nullptr) return !(short_of_memory = true);
    if (used != 0) std::memcpy(bigger, line, used * sizeof(char16_t));
    free_array(line);
    line = bigger;
    capacity = grown;
    return true;
  };
  auto end_line = [&] {
    uint64_t n = used;
    if (ends == LineEnds::kLf) {
      while (n > 0 && line[n - 1] == kCr) --n;
    }
    used = 0;
    return visit(context, std::u16string_view(line, n));
  };
  const bool whole = for_each_unit(
      f, block, unit,
      [&](const unsigned char* bytes, uint64_t n, uint64_t unit_size) {
        if (n > longest - used && ends == LineEnds::kLf) {
          if (too_long != nullptr) *too_long = true;
          return false;
        }
        if (!room_for(n)) return false;
        for (uint64_t i = 0; i < n; ++i) {
          const char16_t c = unit_size == 2 ? utf16le_unit(bytes + 2 * i) : bytes[i];
          if (ends == LineEnds::kCrOrLf && c == kCr) {
            if (!end_line()) return false;
            continue;
          }
          line[used++] = c;
        }
        return true;
      },
      end_line);
  if (whole) end_line();
  free_array(line);
  free_array(block);
  return !short_of_memory;
}

}  // namespace

bool read_text_lines(WString path, LineEnds ends, TextLineVisitor visit, void* context) noexcept {
  TextFile f;
  uint64_t unit = 1, mark = 0;
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;
  return read_open_text_lines(f, unit, ends, visit, context);
}

bool read_text_lines(ProgressNode& progress, WString path, LineEnds ends, TextLineVisitor visit,
                     void* context) noexcept {
  TextFile f;
  uint64_t unit = 1, mark = 0;
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;
  const int64_t size = f.measure_size();
  if (progress_run_aborted(progress) || !start_progress_steps(progress, size > 0 ? static_cast<uint64_t>(size) : 1)) {
    return false;
  }
  // The bytes of a line are its characters and its LF; the CRs dropped
  // before an LF are not counted, so the figure runs a little behind.
  constexpr uint64_t kStepBytes = uint64_t{1} << 20;
  struct Counted {
    ProgressNode& progress;
    TextLineVisitor visit;
    void* context;
    uint64_t unit;
    uint64_t total;
    uint64_t bytes = 0;
    uint64_t reported = 0;
    bool aborted = false;
  } counted{progress, visit, context, unit, size > 0 ? static_cast<uint64_t>(size) : 1};
  const TextLineVisitor count = [](void* c, std::u16string_view line) noexcept {
    Counted& k = *static_cast<Counted*>(c);
    k.bytes += (line.size() + 1) * k.unit;
    if (k.bytes - k.reported >= kStepBytes) {
      k.reported = k.bytes;
      if (progress_run_aborted(k.progress)) return !(k.aborted = true);
      set_progress_step(k.progress, std::min(k.bytes, k.total));
    }
    return k.visit(k.context, line);
  };
  const bool read = read_open_text_lines(f, unit, ends, count, &counted);
  return read && !counted.aborted && !progress_run_aborted(progress);
}

bool read_text_file_lines(WStringArray& lines, WString path) noexcept {
  return read_text_file_lines(lines, std::move(path), TextDecoding::kOneCharPerByte);
}

bool read_text_file_lines(WStringArray& lines, WString path, TextDecoding decoding) noexcept {
  lines.release();
  TextFile f;
  uint64_t unit = 1, mark = 0;
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;

  unsigned char* block = alloc_array_uninit<unsigned char>(kReadBlock);
  if (block == nullptr) return false;

  // First pass: the number of lines and the longest line, so that the
  // second pass stores every line without growing anything.
  uint64_t line_feeds = 0, run = 0, longest = 0;
  for_each_unit(
      f, block, unit,
      [&](const unsigned char*, uint64_t n, uint64_t) {
        run += n;
        return true;
      },
      [&] {
        ++line_feeds;
        longest = std::max(longest, run);
        run = 0;
        return true;
      });
  longest = std::max(longest, run);

  char16_t* line = alloc_array_uninit<char16_t>(longest + 1);
  bool ok = line != nullptr && lines.resize(line_feeds + 1) && f.seek(static_cast<int64_t>(mark));
  uint64_t used = 0, stored = 0;
  // Stores the collected characters less their trailing CRs.
  auto store = [&] {
    while (used > 0 && line[used - 1] == kCr) --used;
    if (stored == lines.count) return false;  // the file grew between the passes
    WString& out = lines.data[stored++];
    out = wstring_from_utf16(std::u16string_view(line, used));
    const bool stored_ok = used == 0 || out.has_data();
    used = 0;
    return stored_ok;
  };
  if (ok) {
    ok = for_each_unit(
        f, block, unit,
        [&](const unsigned char* bytes, uint64_t n, uint64_t unit_size) {
          if (n > longest - used) return false;  // the file changed between the passes
          for (uint64_t i = 0; i < n; ++i) line[used + i] = unit_size == 2 ? utf16le_unit(bytes + 2 * i) : bytes[i];
          used += n;
          return true;
        },
        store);
    ok = ok && store();
  }
  free_array(line);
  free_array(block);
  // LF is never part of a longer UTF-8 sequence: the file is valid UTF-8
  // exactly when each of its lines is.
  if (ok && decoding == TextDecoding::kCommandFile && unit == 1) ok = decode_command_file_text(lines.data, stored, mark != 0);
  if (!ok) lines.release();
  return ok;
}

bool read_text_file_lines_until(WStringArray& lines, WString path, TextDecoding decoding, TextLineVisitor is_last,
                                void* context) noexcept {
  bool too_long = false;
  return read_text_file_lines_until(lines, std::move(path), decoding, is_last, context, UINT64_MAX, too_long);
}

bool read_text_file_lines_until(WStringArray& lines, WString path, TextDecoding decoding, TextLineVisitor is_last,
                                void* context, uint64_t longest, bool& too_long) noexcept {
  too_long = false;
  lines.release();
  TextFile f;
  uint64_t unit = 1, mark = 0;
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;
  struct Collect {
    WStringArray& lines;
    TextLineVisitor is_last;
    void* context;
    bool stored = true;
  } collect{lines, is_last, context};
  const TextLineVisitor keep = [](void* c, std::u16string_view line) noexcept {
    Collect& k = *static_cast<Collect*>(c);
    WString text = wstring_from_utf16(line);
    if ((!line.empty() && !text.has_data()) || !k.lines.append(std::move(text))) return k.stored = false;
    return !k.is_last(k.context, line);
  };
  bool ok = read_open_text_lines(f, unit, LineEnds::kLf, keep, &collect, longest, &too_long) && collect.stored &&
            !too_long;
  if (ok && decoding == TextDecoding::kCommandFile && unit == 1) {
    ok = decode_command_file_text(lines.data, lines.count, mark != 0);
  }
  if (!ok) lines.release();
  return ok;
}

namespace {

// Copies the open file from into to, every occurrence of the bytes name
// written as replacement instead; true when all was read and written.
bool copy_renaming(TextFile& from, TextFile& to, std::string_view name, std::string_view replacement) noexcept {
  const size_t n = name.size();
  char* block = alloc_array_uninit<char>(kReadBlock + n);
  if (block == nullptr || n == 0) {
    free_array(block);
    return false;
  }
  size_t held = 0;
  bool ok = true;
  for (bool end = false; ok && !end;) {
    const uint64_t got = from.read_bytes(block + held, kReadBlock);
    end = got == 0;
    held += static_cast<size_t>(got);
    // A name may straddle the bytes not yet read: the last n - 1 wait.
    const size_t safe = end ? held : (held >= n ? held - (n - 1) : 0);
    const std::string_view bytes(block, held);
    size_t pos = 0;
    for (size_t found = bytes.find(name); ok && found != std::string_view::npos && found < safe;
         found = bytes.find(name, pos)) {
      ok = to.write_raw(block + pos, found - pos) && to.write_raw(replacement.data(), replacement.size());
      pos = found + n;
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

// Creates a staged file of this writer's, empty. The prefix is this
// writer's while it holds the first staged file: anything else under the
// name is a crash's leftover and makes room.
bool create_staged(const WString& path, mode_t mode) noexcept {
  int fd = create_exclusive(path, mode);
  if (fd < 0 && errno == EEXIST && !names_other_than_file(path) && remove_file(path)) fd = create_exclusive(path, mode);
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
  // The other staged files a crash left (open_replacing removes the first).
  const TemporaryPlace at = temporary_place(first, longest);
  for (size_t i = 1; i < count; ++i) remove_stale_temporaries(at, endings[i]);
  TextFile staged;
  if (!staged.open_replacing(first, endings[0], longest) || staged.temporary.is_empty_text()) return false;
  const WString prefix = staged.temporary.left_part(staged.temporary.length() - std::strlen(extensions[0]));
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
    ok = create_staged(staged_files[made], creation_mode(target_files[made]) | kOwnerReadWrite);
  }
  CharArray staged_name, real_name;
  ok = ok && name_bytes(prefix, staged_name) && name_bytes(path, real_name) && write(context, prefix);
  TextFile targets[kMostFiles];
  for (size_t i = 0; ok && i < count; ++i) {
    TextFile from;
    // A file left empty is one the writer did not write.
    ok = from.open_read(staged_files[i]) && from.measure_size() > 0 && targets[i].open_replacing(target_files[i]) &&
         copy_renaming(from, targets[i], std::string_view(staged_name.data, staged_name.count - 1),
                       std::string_view(real_name.data, real_name.count - 1));
  }
  // Every file whole on the disk before the first one takes its name.
  ok = ok && TextFile::commit_all(targets, count);
  // The first staged file holds the prefix for this writer: it goes last.
  for (size_t i = 1; i < made; ++i) remove_file(staged_files[i]);
  staged.close();
  return ok;
}

bool write_text_file(WString text, WString path) noexcept {
  // The replacing writer makes the missing folders, once it knows the links on the way may be followed.
  return write_file_replacing(path, [&](TextFile& f) { return write_chars(f.file, text.view(), kFileChunk); });
}

namespace {

// Writes the mark and the 16-bit units little-endian, kFileChunk bytes at a
// time; false at the first block that does not go out whole.
bool write_utf16_units(FILE* file, std::u16string_view text) {
  unsigned char bytes[kFileChunk];
  size_t n = 0;
  bytes[n++] = 0xFF;
  bytes[n++] = 0xFE;
  for (const char16_t c : text) {
    if (n + 2 > kFileChunk) {
      if (std::fwrite(bytes, 1, n, file) != n) return false;
      n = 0;
    }
    bytes[n++] = static_cast<unsigned char>(c & 0xFF);
    bytes[n++] = static_cast<unsigned char>(c >> 8);
  }
  return n == 0 || std::fwrite(bytes, 1, n, file) == n;
}

}  // namespace

bool write_utf16_text_file(WString text, WString path) noexcept {
  return write_file_replacing(path, [&](TextFile& f) { return write_utf16_units(f.file, text.view()); });
}

bool write_utf8_text_file(WString text, WString path) noexcept {
  // The UTF-8 encoder of paths serves: it refuses NUL characters, which no
  // text document can hold either.
  CharArray bytes;
  if (!path_to_utf8(text, bytes)) return false;
  const size_t n = static_cast<size_t>(bytes.count - 1);
  return write_file_replacing(path, [&](TextFile& f) { return n == 0 || std::fwrite(bytes.data, 1, n, f.file) == n; });
}
