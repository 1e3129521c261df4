#pragma once
// Version texts of the desktop program and the locations of the update files
// on the update server (whose host is a setting of the installation).
#include <cstddef>

inline constexpr char16_t program_version[] = u"3.0";  // shown after "Version "; compared by the update check
inline constexpr char16_t seismic_project_format_version[] = u"0.2";  // written after "#version_number= "

inline constexpr char16_t update_path_prefix[] = u"/Tormeda/Updates/";
inline constexpr char16_t update_version_file[] = u"version_x64.txt";
inline constexpr char16_t update_archive_file[] = u"Tormeda_x64.zip";
// The channel stands between the prefix and the file name.
inline constexpr char16_t update_channel_release[] = u"";
inline constexpr char16_t update_channel_nightly[] = u"Nightly/";

// A text joined at compile time; N counts the terminating NUL.
template <size_t N>
struct JoinedText {
  char16_t text[N];
  constexpr const char16_t* c_str() const { return text; }
};

template <size_t A, size_t B, size_t C>
constexpr JoinedText<A + B + C - 2> join_texts(const char16_t (&a)[A], const char16_t (&b)[B],
                                               const char16_t (&c)[C]) {
  JoinedText<A + B + C - 2> out{};
  size_t n = 0;
  for (size_t i = 0; i + 1 < A; ++i) out.text[n++] = a[i];
  for (size_t i = 0; i + 1 < B; ++i) out.text[n++] = b[i];
  for (size_t i = 0; i + 1 < C; ++i) out.text[n++] = c[i];
  out.text[n] = u'\0';
  return out;
}

// The paths the update check asks the server for: prefix + channel + file.
inline constexpr auto update_version_path_release =
    join_texts(update_path_prefix, update_channel_release, update_version_file);
inline constexpr auto update_version_path_nightly =
    join_texts(update_path_prefix, update_channel_nightly, update_version_file);
inline constexpr auto update_archive_path_release =
    join_texts(update_path_prefix, update_channel_release, update_archive_file);
inline constexpr auto update_archive_path_nightly =
    join_texts(update_path_prefix, update_channel_nightly, update_archive_file);

enum class UpdateFile { kVersion, kArchive };

inline constexpr const char16_t* update_file_path(bool nightly, UpdateFile file) {
  if (file == UpdateFile::kVersion) {
    return nightly ? update_version_path_nightly.c_str() : update_version_path_release.c_str();
  }
  return nightly ? update_archive_path_nightly.c_str() : update_archive_path_release.c_str();
}
