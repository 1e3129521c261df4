/*
 * Finds converter plug-ins in a folder, loads them through dlopen and runs their single entry
 * point on an instrument file. Paths from list_converter_files pass through usable_converters,
 * which keeps those that really load. A ConverterLibrary then holds the handle and entry pointer
 * for the conversion itself; load must succeed before convert can do anything. The remaining
 * functions turn a plug-in's name and its reply into text for the user.
 */
#include "code/home/converter_plugins_logic.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "core/ascii_text.h"
#include "core/path.h"
#include "core/utf8_text.h"

bool is_converter_file_name(std::u16string_view name) noexcept {
  return name.size() >= converter_prefix.size() + converter_suffix.size() && name.starts_with(converter_prefix) &&
         name.ends_with(converter_suffix);
}

WString converter_name(const WString& file_name) noexcept {
  const std::u16string_view n = file_name.view();
  const size_t cut = converter_prefix.size() + converter_suffix.size();
  // At 13 units (10 + 3) or fewer nothing lies between prefix and suffix, and the subtraction
  // below could wrap. "Converter_Ares.so" has 17 units, so substr(10, 4) gives "Ares".
  if (n.size() <= cut) return WString();
  return wstring_from_utf16(n.substr(converter_prefix.size(), n.size() - cut));
}

WString converter_file_filter(const WString& name) noexcept {
  std::u16string lower(name.view());
  for (char16_t& c : lower) c = fold_ascii(c);
  std::u16string filter;
  if (lower.find(u"lippmann") != std::u16string::npos) filter += u"Lippmann files (*.tx0)|*.tx0|";
  if (lower.find(u"mpt") != std::u16string::npos) filter += u"MPT files (*.data)|*.data|";
  if (lower.find(u"ares") != std::u16string::npos) filter += u"ARES files (*.3dm)|*.3dm|";
  filter += u"All files (*.*)|*.*";
  return wstring_from_utf16(filter);
}

WString converter_message(const char16_t* buffer) noexcept {
  if (buffer == nullptr) return WString();
  // The bound is tested before the read, so a buffer filled without a NUL is cut at 999 of its
  // 1000 units.
  size_t n = 0;
  while (n < kConverterMessageUnits && buffer[n] != u'\0') ++n;
  return wstring_from_utf16(std::u16string_view(buffer, n));
}

WString converter_failure_text(const WString& name, const WString& file_path, const WString& message) noexcept {
  std::u16string text(name.view());
  text += u"\r\nFile: ";
  text += name_and_extension(normalize_path(file_path)).view();
  text += u"\r\n\r\n";
  text += message.view();
  return wstring_from_utf16(text);
}

WStringArray list_converter_files(const WString& folder) noexcept {
  WStringArray files;
  if (folder.is_empty_text() || folder.view().front() != u'/') return files;
  CharArray utf8;
  if (!path_to_utf8(folder, utf8)) return files;
  DIR* dir = opendir(utf8.data);
  if (dir == nullptr) return files;
  std::u16string base(folder.view());
  if (base.back() != u'/') base.push_back(u'/');
  while (const dirent* entry = readdir(dir)) {
    WString name = wstring_from_utf8(entry->d_name);
    if (!is_converter_file_name(name.view())) continue;
    WString path = wstring_from_utf16(base + std::u16string(name.view()));
    CharArray p;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    if (!path_to_utf8(path, p) || stat(p.data, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files.append(std::move(path));
  }
  closedir(dir);
  return files;
}

bool ConverterLibrary::load(const WString& absolute_path) noexcept {
  unload();
  CharArray utf8;
  if (absolute_path.is_empty_text() || absolute_path.view().front() != u'/' || !path_to_utf8(absolute_path, utf8))
    return false;
  // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a conversion;
  // RTLD_LOCAL keeps one plug-in's symbols from serving another.
  handle_ = dlopen(utf8.data, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // Reading the error text clears it, so it cannot turn up in a later dlerror call.
    dlerror();
    return false;
  }
  entry_ = reinterpret_cast<ConverterEntry>(dlsym(handle_, converter_entry_name));
  if (entry_ == nullptr) {
    unload();
    return false;
  }
  return true;
}

void ConverterLibrary::unload() noexcept {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  // The entry point lies inside the closed library, so it is cleared with the handle and convert
  // then returns false.
  entry_ = nullptr;
}

bool ConverterLibrary::convert(const WString& file_path, WString& message) const noexcept {
  message = WString();
  if (entry_ == nullptr) return false;
  char16_t buffer[kConverterBufferBytes / sizeof(char16_t)] = {};
  const std::u16string path(normalize_path(file_path).view());
  if (entry_(path.c_str(), buffer)) return true;
  message = converter_message(buffer);
  return false;
}

WStringArray usable_converters(const WStringArray& files) noexcept {
  WStringArray usable;
  for (uint64_t i = 0; i < files.count; ++i) {
    // Declared inside the loop, so each trial library is unloaded before the next one is loaded.
    ConverterLibrary library;
    if (library.load(files.data[i])) usable.append(copy_wstring(files.data[i]));
  }
  return usable;
}
