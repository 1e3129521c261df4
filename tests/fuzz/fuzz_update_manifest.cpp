// Update manifests (the channel's version file): any bytes must read
// without a crash or a sanitizer report; a manifest that reads keeps its
// fields within their bounds, and its version orders against the program's.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "code/app/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  UpdateManifest m;
  if (parse_update_manifest(body, m)) {
    if (size > kMaxUpdateManifestBytes || m.signed_length == 0 || m.signed_length >= size) std::abort();
    if (m.version.view().empty() || m.archive_size > kMaxUpdateArchiveBytes) std::abort();
    compare_versions(m.version, wstring_from_narrow("3.0"));
  }
  // Any text as a version, as a plain version file would give it.
  WString version;
  if (version_text_from_body(body, version)) compare_versions(version, wstring_from_narrow("3.0.1"));
  return 0;
}
