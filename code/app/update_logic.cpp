#include "code/app/update_logic.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "code/i18n/version_texts.h"
#include "core/ascii_text.h"
#include "core/number_parse.h"
#include "core/path.h"

bool version_numbers(const WString& text, Int64Array& numbers) noexcept {
  WString spaced = copy_wstring(text);
  if (!text.is_empty_text() && spaced.is_empty_text()) return false;
  for (uint64_t i = 0; i < spaced.length(); ++i) {
    if (spaced.data[i] == u'.') spaced.data[i] = u' ';
  }
  return parse_int_list(std::move(spaced), numbers);
}

VersionOrder compare_versions(const WString& server_version, const WString& program_version_text) noexcept {
  Int64Array server, program;
  if (!version_numbers(server_version, server) || !version_numbers(program_version_text, program))
    return VersionOrder::malformed;
  const uint64_t n = server.count > program.count ? server.count : program.count;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t s = i < server.count ? static_cast<uint64_t>(server.data[i]) : 0;
    const uint64_t p = i < program.count ? static_cast<uint64_t>(program.data[i]) : 0;
    if (s > p) return VersionOrder::newer;
    if (s < p) return VersionOrder::not_newer;
  }
  return VersionOrder::not_newer;
}

WString update_address(const WString& server, bool nightly, bool archive) noexcept {
  std::u16string_view base = trimmed(server.view());
  if (base.empty()) return WString();
  while (!base.empty() && base.back() == u'/') base.remove_suffix(1);
  std::u16string address(base);
  address += update_file_path(nightly, archive ? UpdateFile::kArchive : UpdateFile::kVersion);
  return wstring_from_utf16(address);
}

WString update_offer_text(const WString& version, bool nightly) noexcept {
  std::u16string text = u"The version ";
  text += version.view();
  if (nightly) text += u" [Nightly]";
  text += u" is available!\r\nDo you want to update?";
  return wstring_from_utf16(text);
}

bool version_text_from_body(std::string_view body, WString& version) noexcept {
  if (body.size() > kMaxVersionBodyBytes) return false;
  // One character per byte, as the program reads every text.
  std::u16string text;
  for (char c : body) text.push_back(static_cast<unsigned char>(c));
  version = wstring_from_utf16(trimmed(text));
  return true;
}

bool archive_entry_name_safe(const WString& name) noexcept {
  const std::u16string_view n = name.view();
  if (n.empty() || n.front() == u'/' || n.front() == u'\\') return false;
  if (n.size() >= 2 && n[1] == u':') return false;
  size_t start = 0;
  for (size_t i = 0; i <= n.size(); ++i) {
    if (i < n.size() && n[i] == u'\0') return false;
    if (i == n.size() || n[i] == u'/' || n[i] == u'\\') {
      const std::u16string_view part = n.substr(start, i - start);
      if (part == u"." || part == u"..") return false;
      start = i + 1;
    }
  }
  return true;
}

namespace {

uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool read_at(FILE* f, uint64_t offset, unsigned char* out, size_t n) {
  return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

}  // namespace

bool read_zip_entry_names(const WString& archive_path, WStringArray& names) noexcept {
  names.release();
  CharArray utf8;
  if (!path_to_utf8(archive_path, utf8) || utf8.count <= 1) return false;
  FILE* f = std::fopen(utf8.data, "rb");
  if (f == nullptr) return false;
  struct Closer {
    FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(f);
  if (end < 22) return false;
  // The end record lies in the last 22 + 65535 bytes (its comment at most).
  const uint64_t size = static_cast<uint64_t>(end);
  const uint64_t tail_size = size < 22 + 65535 ? size : 22 + 65535;
  std::vector<unsigned char> tail(tail_size);
  if (!read_at(f, size - tail_size, tail.data(), tail.size())) return false;
  uint64_t record = UINT64_MAX;
  for (uint64_t i = tail_size - 22 + 1; i-- > 0;) {
    if (le32(&tail[i]) == 0x06054b50u) {
      record = i;
      break;
    }
  }
  if (record == UINT64_MAX) return false;
  const unsigned char* eocd = &tail[record];
  const uint32_t entries = le16(eocd + 10);
  const uint64_t directory_size = le32(eocd + 12), directory_offset = le32(eocd + 16);
  if (entries == 0xFFFF || directory_size == 0xFFFFFFFFu || directory_offset == 0xFFFFFFFFu) return false;
  if (directory_offset + directory_size > size) return false;
  std::vector<unsigned char> directory(directory_size);
  if (!read_at(f, directory_offset, directory.data(), directory.size())) return false;
  uint64_t at = 0;
  for (uint32_t e = 0; e < entries; ++e) {
    if (at + 46 > directory.size() || le32(&directory[at]) != 0x02014b50u) return false;
    const uint64_t name_length = le16(&directory[at + 28]);
    const uint64_t skip = 46 + name_length + le16(&directory[at + 30]) + le16(&directory[at + 32]);
    if (at + skip > directory.size()) return false;
    std::u16string name;
    for (uint64_t i = 0; i < name_length; ++i) name.push_back(directory[at + 46 + i]);
    if (!names.append(wstring_from_utf16(name))) return false;
    at += skip;
  }
  return true;
}

namespace {

WString joined(const WString& a, std::u16string_view b) {
  return concat_wstring(copy_wstring(a), wstring_from_utf16(b));
}

// What one installed file changed, so that it can be undone.
struct InstallStep {
  WString new_file;  // where the file came from (in the update folder)
  WString target;
  WString backup;
  WString stash;      // where the earlier backup waits; empty when there was none
  bool target_replaced = false;
  bool installed = false;
};

void undo(const InstallStep& s) {
  if (s.installed) rename_file(s.target, s.new_file);
  if (s.target_replaced) rename_file(s.backup, s.target);
  if (!s.stash.is_empty_text()) rename_file(s.stash, s.backup);
}

bool install_one(const WString& program_folder, const WString& new_file, InstallStep& s) {
  s.new_file = copy_wstring(new_file);
  s.target = concat_wstring(copy_wstring(program_folder), name_and_extension(normalize_path(new_file)));
  s.backup = joined(s.target, u".old");
  if (!path_exists(new_file)) return false;
  if (path_exists(s.backup)) {
    // Kept beside the new file until the whole installation is in.
    WString stash = joined(new_file, u".previous");
    if (!rename_file(s.backup, stash)) return false;
    s.stash = std::move(stash);
  }
  if (path_exists(s.target)) {
    if (!rename_file(s.target, s.backup)) return false;
    s.target_replaced = true;
  }
  if (!rename_file(new_file, s.target)) return false;
  s.installed = true;
  return true;
}

}  // namespace

bool install_update_files(const WString& program_folder, const WStringArray& files, WString* failed_file) noexcept {
  std::vector<InstallStep> steps(files.count);
  for (uint64_t i = 0; i < files.count; ++i) {
    if (install_one(program_folder, files.data[i], steps[i])) continue;
    for (uint64_t k = i + 1; k-- > 0;) undo(steps[k]);
    if (failed_file) *failed_file = copy_wstring(files.data[i]);
    return false;
  }
  for (const InstallStep& s : steps) {
    if (!s.stash.is_empty_text()) remove_file(s.stash);
  }
  return true;
}

namespace {

// The key the published archives are signed with.
constexpr unsigned char kPublisherKey[kUpdateKeyBytes] = {
    0x42, 0x71, 0x78, 0xe0, 0xfc, 0x4d, 0x1b, 0xe2, 0x83, 0x7e, 0x90, 0x12, 0x13, 0x89, 0x3a, 0x5e,
    0xf3, 0x46, 0x99, 0x01, 0x9b, 0x0e, 0x08, 0x93, 0x0f, 0x27, 0x88, 0x91, 0xa5, 0x68, 0x79, 0x1b,
};
std::atomic<const unsigned char*> test_key{nullptr};

// The whole file, when it is a regular file of at most max_bytes.
bool read_whole_file(const WString& path, uint64_t max_bytes, std::vector<unsigned char>& bytes) {
  CharArray utf8;
  if (!path_to_utf8(path, utf8) || utf8.count <= 1) return false;
  const int fd = open(utf8.data, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= max_bytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t r = read(fd, bytes.data() + got, bytes.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    // A file that grew or shrank while it was read is not the one signed.
    unsigned char extra = 0;
    ok = got == bytes.size() && read(fd, &extra, 1) == 0;
  }
  close(fd);
  return ok;
}

}  // namespace

const unsigned char* update_public_key() noexcept {
  const unsigned char* key = test_key.load();
  return key ? key : kPublisherKey;
}

void set_update_public_key_for_tests(const unsigned char* key) noexcept { test_key.store(key); }

bool verify_update_signature(const WString& archive_path, const WString& signature_path,
                             const unsigned char* public_key) noexcept {
  if (public_key == nullptr || sodium_init() < 0) return false;
  std::vector<unsigned char> signature, archive;
  try {
    if (!read_whole_file(signature_path, kUpdateSignatureBytes, signature) ||
        signature.size() != kUpdateSignatureBytes)
      return false;
    if (!read_whole_file(archive_path, kMaxUpdateArchiveBytes, archive)) return false;
  } catch (...) {
    return false;
  }
  return crypto_sign_verify_detached(signature.data(), archive.data(), archive.size(), public_key) == 0;
}
