#pragma once
// What the update check computes without a window: the server addresses of
// a channel, the offer text, the signed manifest's verdict, the archive's
// digest, which archive entries may be written, and the installation of the
// extracted files over the program's own (each replaced file kept as
// ".old", every step undone when one fails). Toolkit-free.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "code/app/update_manifest.h"
#include "code/app/zip_directory.h"
#include "code/wxvtkpanel/settings/setting.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

// The update server ("http://host[:port]"); empty or missing: no server
// configured.
inline constexpr ProgramSetting<WString> setting_update_server{u"UpdateServer", u"update check"};
// server + "/Tormeda/Updates/" + channel + file; a '/' ending the server
// address is not doubled. Empty when the server is empty.
WString update_address(const WString& server, bool nightly, bool archive) noexcept;

// "The version " + version + " [Nightly]" (nightly only) + " is
// available!\r\n" + "Do you want to update?".
WString update_offer_text(const WString& version, bool nightly) noexcept;

// An archive entry may be written below the update folder: not empty, not
// absolute (no leading '/' or '\', no drive letter), no "." or ".." part,
// no NUL. Both separators count.
bool archive_entry_name_safe(const WString& name) noexcept;

// Installs files (each a path in the update folder) into program_folder
// (ending with '/'): the file of the same name there becomes name + ".old"
// (an earlier ".old" is replaced), then the new file takes its place. When
// a step fails, every file installed so far goes back to the update folder,
// the replaced files get their names back and the earlier ".old" files
// return, so the program folder ends as it was; failed_file then names the
// file that could not be installed. Returns true when every file is in.
bool install_update_files(const WString& program_folder, const WStringArray& files, WString* failed_file = nullptr) noexcept;

// The key the published manifests are signed with (Ed25519); an update
// check is given it (tests give their own).
const unsigned char* update_public_key() noexcept;

// What a channel's version file allows, checked before any offer.
enum class ManifestVerdict : uint8_t {
  offer,          // signed, for this channel, newer than the running program
  not_newer,      // signed and for this channel, but not newer: never a rollback
  malformed,      // not a manifest, or a version text that does not convert
  bad_signature,  // not signed with the key
  other_channel,  // signed for the other channel
};
ManifestVerdict check_update_manifest(std::string_view body, bool nightly, const WString& running_version,
                                      const unsigned char* public_key, UpdateManifest& manifest) noexcept;

// The archive's SHA-256, taken piece by piece as the archive streams to
// disk, and its length.
class ArchiveDigest {
 public:
  ArchiveDigest() noexcept;
  ~ArchiveDigest();
  ArchiveDigest(const ArchiveDigest&) = delete;
  ArchiveDigest& operator=(const ArchiveDigest&) = delete;
  void add(const char* bytes, size_t n) noexcept;
  // true when the bytes added are exactly the manifest's archive; once only.
  bool matches(const UpdateManifest& manifest) noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
  uint64_t size_ = 0;
};
