#pragma once
// What the update server publishes about a version, read without a window
// and without the signature library (the reader is fuzzed on its own):
// version texts as number lists and their order, and the update manifest.
//
// The manifest is the channel's version file ("version_x64.txt"): plain
// text, one character per byte, six lines in this order, each ending with
// LF or CR LF:
//
//   Tormeda update manifest 1
//   version <version text: 1 to 32 printable characters, no blank>
//   channel <release|nightly>
//   size <the archive's length in bytes, decimal, at most kMaxUpdateArchiveBytes>
//   sha256 <the archive's SHA-256, 64 hex digits>
//   signature <Ed25519 signature, 128 hex digits>
//
// The signature is made with the publisher's key over the body's bytes from
// its first byte up to the 's' of "signature" (the first five lines with
// their line ends, exactly as sent); nothing follows the signature's line.
// The first line names the format, so no other signed file (an archive
// starts with "PK") reads as a manifest.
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

// A version text: at most this many bytes; a longer one is no version.
inline constexpr uint64_t kMaxVersionBodyBytes = 256;
// The trimmed text of a body no longer than the bound; false otherwise.
bool version_text_from_body(std::string_view body, WString& version) noexcept;

// The version file (the manifest) is refused unread beyond this length.
inline constexpr uint64_t kMaxUpdateManifestBytes = 1024;
// Archives larger than this are refused unread.
inline constexpr uint64_t kMaxUpdateArchiveBytes = uint64_t{1} << 31;
inline constexpr size_t kUpdateKeyBytes = 32;
inline constexpr size_t kUpdateDigestBytes = 32;
inline constexpr size_t kUpdateSignatureBytes = 64;

struct UpdateManifest {
  WString version;
  bool nightly = false;
  uint64_t archive_size = 0;
  unsigned char archive_sha256[kUpdateDigestBytes] = {};
  unsigned char signature[kUpdateSignatureBytes] = {};
  size_t signed_length = 0;  // the body's first bytes that the signature covers
};

// Reads the manifest's fields; false for anything but the format above
// (the signature is not checked here).
bool parse_update_manifest(std::string_view body, UpdateManifest& manifest) noexcept;
