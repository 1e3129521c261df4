/*
 * Reads the manifest strictly from top to bottom and puts version texts in order.
 * parse_update_manifest walks the body through Lines, whose position moves past each line it hands
 * out, and gathers the values in a local manifest that reaches the caller only when the last check
 * has passed. compare_versions works apart from that, on the number lists made by version_numbers.
 */
#include "code/app/update_manifest.h"

#include <string>

#include "core/ascii_decimal.h"
#include "core/ascii_text.h"
#include "core/number_parse.h"

bool version_numbers(const WString& text, Int64Array& numbers) noexcept {
  WString spaced = copy_wstring(text);
  // An empty copy of a text that is not empty means the copy failed; it must not pass as a version
  // without numbers.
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
  // With the shorter list padded, "3.1" beats "3.0.9" at the second number, while "3.0" and
  // "3.0.0" stay equal to the end and count as not_newer.
  const uint64_t n = server.count > program.count ? server.count : program.count;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t s = i < server.count ? static_cast<uint64_t>(server.data[i]) : 0;
    const uint64_t p = i < program.count ? static_cast<uint64_t>(program.data[i]) : 0;
    if (s > p) return VersionOrder::newer;
    if (s < p) return VersionOrder::not_newer;
  }
  return VersionOrder::not_newer;
}

bool version_text_from_body(std::string_view body, WString& version) noexcept {
  if (body.size() > kMaxVersionBodyBytes) return false;
  // One character per byte, as the program reads every text.
  std::u16string text;
  // The cast keeps bytes from 0x80 up at 128 to 255; a signed char would be sign-extended to
  // 0xFF80 and above.
  for (char c : body) text.push_back(static_cast<unsigned char>(c));
  version = wstring_from_utf16(trimmed(text));
  return true;
}

namespace {

constexpr size_t kMaxManifestVersionBytes = 32;

// The manifest's lines one by one, each without its line end.
class Lines {
 public:
  explicit Lines(std::string_view body) : body_(body) {}
  size_t position() const { return at_; }
  // The next line, which must end with LF (a CR before it is dropped).
  bool next(std::string_view& line) {
    const size_t end = body_.find('\n', at_);
    if (end == std::string_view::npos) return false;
    line = body_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at_ = end + 1;
    return true;
  }
  // "name value": the value after exactly one blank.
  bool field(std::string_view name, std::string_view& value) {
    std::string_view line;
    // The length test refuses an empty value and also keeps line[name.size()] in range. For "size
    // 42" the blank is at 4 and the value starts at 5; a second blank would become part of the
    // value.
    if (!next(line) || line.size() <= name.size() + 1 || line.substr(0, name.size()) != name ||
        line[name.size()] != ' ')
      return false;
    value = line.substr(name.size() + 1);
    return true;
  }

 private:
  std::string_view body_;
  size_t at_ = 0;
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool hex_bytes(std::string_view text, unsigned char* out, size_t n) {
  if (text.size() != 2 * n) return false;
  for (size_t i = 0; i < n; ++i) {
    const int high = hex_digit(text[2 * i]), low = hex_digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

bool version_field(std::string_view text) {
  if (text.empty() || text.size() > kMaxManifestVersionBytes) return false;
  for (char c : text) {
    // Bytes from 0x80 up fail here whether char is signed (below ' ') or unsigned (above '~').
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

bool parse_update_manifest(std::string_view body, UpdateManifest& manifest) noexcept {
  if (body.size() > kMaxUpdateManifestBytes) return false;
  Lines lines(body);
  std::string_view line, version, channel, size, digest, signature;
  if (!lines.next(line) || line != "Tormeda update manifest 1") return false;
  if (!lines.field("version", version) || !version_field(version)) return false;
  if (!lines.field("channel", channel) || (channel != "release" && channel != "nightly")) return false;
  if (!lines.field("size", size) || !lines.field("sha256", digest)) return false;
  UpdateManifest m;
  // Taken before the signature's line is read, so it counts the five signed lines with their line
  // ends, CR included.
  m.signed_length = lines.position();
  if (!parse_ascii_decimal(size, m.archive_size) || m.archive_size > kMaxUpdateArchiveBytes) return false;
  if (!hex_bytes(digest, m.archive_sha256, kUpdateDigestBytes)) return false;
  if (!lines.field("signature", signature) || !hex_bytes(signature, m.signature, kUpdateSignatureBytes)) return false;
  // The signature does not cover bytes after its own line, so a body that has some is refused.
  if (lines.position() != body.size()) return false;
  m.nightly = channel == "nightly";
  if (!version_text_from_body(version, m.version)) return false;
  manifest = std::move(m);
  return true;
}
