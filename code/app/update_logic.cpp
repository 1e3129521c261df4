/*
 * Judges a channel's manifest and puts extracted files in place of the program's own. The body
 * goes to check_update_manifest first; the manifest it fills is what ArchiveDigest::matches later
 * holds the streamed archive against. install_update_files moves files by renaming and notes each
 * move in an InstallStep, so that a failure can be undone in reverse.
 */
#include "code/app/update_logic.h"

#include <sodium.h>

#include <new>
#include <vector>

#include "code/i18n/version_texts.h"
#include "core/ascii_text.h"
#include "core/path.h"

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

bool archive_entry_name_safe(const WString& name) noexcept {
  const std::u16string_view n = name.view();
  if (n.empty() || n.front() == u'/' || n.front() == u'\\') return false;
  if (n.size() >= 2 && n[1] == u':') return false;
  size_t start = 0;
  // i runs one past the end so that the last part is checked too. In "a/../b" the separator at 4
  // closes the part "..", and the name is refused; "a/" passes, its last part being empty.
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

// Takes the renames back in the opposite order to install_one: the new file must leave the target
// name before the backup returns to it, and the backup name must be free before the stash does.
// Moves that never happened are skipped, so a half-done step can be undone as well.
void undo(const InstallStep& s) {
  if (s.installed) rename_file(s.target, s.new_file);
  if (s.target_replaced) rename_file(s.backup, s.target);
  if (!s.stash.is_empty_text()) rename_file(s.stash, s.backup);
}

bool install_one(const WString& program_folder, const WString& new_file, InstallStep& s) {
  s.new_file = copy_wstring(new_file);
  // The folder part of new_file is dropped, so a file from a sub-folder also lands directly in
  // program_folder.
  s.target = concat_wstring(copy_wstring(program_folder), name_and_extension(normalize_path(new_file)));
  s.backup = joined(s.target, u".old");
  if (!path_exists(new_file)) return false;
  if (path_exists(s.backup)) {
    // Kept beside the new file until the whole installation is in.
    WString stash = joined(new_file, u".previous");
    if (!rename_file(s.backup, stash)) return false;
    // Recorded only once the rename has worked; set earlier, it would make undo move a file that
    // is not there.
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
    // Starts at the failed step itself, which may already have moved the old file aside: a failure
    // at i = 2 undoes 2, 1, 0.
    for (uint64_t k = i + 1; k-- > 0;) undo(steps[k]);
    if (failed_file) *failed_file = copy_wstring(files.data[i]);
    return false;
  }
  // The earlier backups are deleted only now, since undo needs them as long as a later file can
  // still fail.
  for (const InstallStep& s : steps) {
    if (!s.stash.is_empty_text()) remove_file(s.stash);
  }
  return true;
}

namespace {

// The key the published manifests are signed with.
constexpr unsigned char kPublisherKey[kUpdateKeyBytes] = {
    0x42, 0x71, 0x78, 0xe0, 0xfc, 0x4d, 0x1b, 0xe2, 0x83, 0x7e, 0x90, 0x12, 0x13, 0x89, 0x3a, 0x5e,
    0xf3, 0x46, 0x99, 0x01, 0x9b, 0x0e, 0x08, 0x93, 0x0f, 0x27, 0x88, 0x91, 0xa5, 0x68, 0x79, 0x1b,
};

}  // namespace

const unsigned char* update_public_key() noexcept { return kPublisherKey; }

ManifestVerdict check_update_manifest(std::string_view body, bool nightly, const WString& running_version,
                                      const unsigned char* public_key, UpdateManifest& manifest) noexcept {
  if (!parse_update_manifest(body, manifest)) return ManifestVerdict::malformed;
  // sodium_init gives 1 when the library is already set up, so only a negative result is a
  // failure. The signature comes before channel and version so that neither decides anything until
  // it has verified.
  if (public_key == nullptr || sodium_init() < 0 ||
      crypto_sign_verify_detached(manifest.signature, reinterpret_cast<const unsigned char*>(body.data()),
                                  manifest.signed_length, public_key) != 0)
    return ManifestVerdict::bad_signature;
  if (manifest.nightly != nightly) return ManifestVerdict::other_channel;
  switch (compare_versions(manifest.version, running_version)) {
    case VersionOrder::newer: return ManifestVerdict::offer;
    case VersionOrder::not_newer: return ManifestVerdict::not_newer;
    case VersionOrder::malformed: break;
  }
  return ManifestVerdict::malformed;
}

struct ArchiveDigest::State {
  crypto_hash_sha256_state sha;
};

ArchiveDigest::ArchiveDigest() noexcept : state_(new (std::nothrow) State) {
  // A failed setup drops the state; add then only counts bytes and matches answers false.
  if (state_ && (sodium_init() < 0 || crypto_hash_sha256_init(&state_->sha) != 0)) state_.reset();
}

ArchiveDigest::~ArchiveDigest() = default;

void ArchiveDigest::add(const char* bytes, size_t n) noexcept {
  size_ += n;
  if (state_) crypto_hash_sha256_update(&state_->sha, reinterpret_cast<const unsigned char*>(bytes), n);
}

bool ArchiveDigest::matches(const UpdateManifest& manifest) noexcept {
  if (!state_) return false;
  unsigned char digest[kUpdateDigestBytes];
  const bool done = crypto_hash_sha256_final(&state_->sha, digest) == 0;
  // Finalising uses up the hash state; with it gone, a second call returns false.
  state_.reset();
  return done && size_ == manifest.archive_size &&
         sodium_memcmp(digest, manifest.archive_sha256, kUpdateDigestBytes) == 0;
}
