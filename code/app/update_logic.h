#pragma once
// What the update check computes without a window: version texts as number
// lists and their order, the server addresses of a channel, the offer text,
// which archive entries may be written, the installation of the extracted
// files over the program's own (each replaced file kept as ".old", every
// step undone when one fails) and the archive's signature. Toolkit-free.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/dyn_array.h"
#include "core/wstring.h"

// "3.0.1" gives 3, 0, 1: every '.' becomes a blank, then parse_int_list.
// false when a token does not convert (the list is then empty).
bool version_numbers(const WString& text, Int64Array& numbers) noexcept;

enum class VersionOrder : uint8_t { newer, not_newer, malformed };
// The shorter list is padded with zeros; components compare as unsigned
// numbers from the first.
VersionOrder compare_versions(const WString& server_version, const WString& program_version_text) noexcept;

// The settings key of the update server ("http://host[:port]"); empty or
// missing: no server configured.
inline constexpr char16_t settings_key_update_server[] = u"UpdateServer";
// server + "/Tormeda/Updates/" + channel + file; a '/' ending the server
// address is not doubled. Empty when the server is empty.
WString update_address(const WString& server, bool nightly, bool archive) noexcept;

// "The version " + version + " [Nightly]" (nightly only) + " is
// available!\r\n" + "Do you want to update?".
WString update_offer_text(const WString& version, bool nightly) noexcept;

// The version file's body: at most this many bytes; a longer body is no
// version.
inline constexpr uint64_t kMaxVersionBodyBytes = 256;
// The trimmed text of a body no longer than the bound; false otherwise.
bool version_text_from_body(std::string_view body, WString& version) noexcept;

// An archive entry may be written below the update folder: not empty, not
// absolute (no leading '/' or '\', no drive letter), no "." or ".." part,
// no NUL. Both separators count.
bool archive_entry_name_safe(const WString& name) noexcept;

// The entry names of a zip archive as its central directory stores them
// (one character per byte), before any reader tidies them. false for a file
// that is not a zip archive this reader understands (ZIP64 included), or
// whose directory runs past its end.
bool read_zip_entry_names(const WString& archive_path, WStringArray& names) noexcept;

// Installs files (each a path in the update folder) into program_folder
// (ending with '/'): the file of the same name there becomes name + ".old"
// (an earlier ".old" is replaced), then the new file takes its place. When
// a step fails, every file installed so far goes back to the update folder,
// the replaced files get their names back and the earlier ".old" files
// return, so the program folder ends as it was; failed_file then names the
// file that could not be installed. Returns true when every file is in.
bool install_update_files(const WString& program_folder, const WStringArray& files, WString* failed_file = nullptr) noexcept;

// Ed25519 detached signatures over the whole archive (the signature file:
// the 64 signature bytes). The public key the program carries, and a seam
// through which tests put their own in its place (nullptr restores it).
inline constexpr size_t kUpdateKeyBytes = 32;
inline constexpr size_t kUpdateSignatureBytes = 64;
const unsigned char* update_public_key() noexcept;
void set_update_public_key_for_tests(const unsigned char* key) noexcept;
// Archives larger than this are refused unread.
inline constexpr uint64_t kMaxUpdateArchiveBytes = uint64_t{1} << 31;
// true only when the signature file holds exactly one signature and it
// verifies the archive's bytes with the key.
bool verify_update_signature(const WString& archive_path, const WString& signature_path,
                             const unsigned char* public_key) noexcept;
