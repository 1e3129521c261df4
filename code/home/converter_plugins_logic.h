#pragma once
// Data-converter plug-ins: shared libraries "Converter_*.so" directly in the
// program folder, each exporting
//   extern "C" bool ConverterToData(const char16_t* path, char16_t* message);
// path is the instrument file (NUL-terminated UTF-16); message is a buffer of
// 2000 bytes, zeroed before the call, into which a failing converter may
// write a NUL-terminated UTF-16 text. Finding, naming, loading and calling
// them, and the texts shown about them. Toolkit-free.
#include <cstddef>
#include <string_view>

#include "core/dyn_array.h"
#include "core/wstring.h"

inline constexpr char converter_entry_name[] = "ConverterToData";
inline constexpr std::u16string_view converter_prefix = u"Converter_";
inline constexpr std::u16string_view converter_suffix = u".so";
inline constexpr size_t kConverterBufferBytes = 2000;
inline constexpr size_t kConverterMessageUnits = 999;

using ConverterEntry = bool (*)(const char16_t* path, char16_t* message);

// "Converter_" + anything + ".so" (case as written).
bool is_converter_file_name(std::u16string_view name) noexcept;
// The file name without "Converter_" and ".so"; empty for a name of 13
// characters or fewer.
WString converter_name(const WString& file_name) noexcept;
// The chooser filter: "Lippmann files (*.tx0)|*.tx0|", "MPT files
// (*.data)|*.data|" and "ARES files (*.3dm)|*.3dm|" when the name holds
// "lippmann", "mpt" or "ares" (A to Z compared without case), in that
// order, then always "All files (*.*)|*.*".
WString converter_file_filter(const WString& name) noexcept;
// The converter's message: up to its first NUL, at most 999 units.
WString converter_message(const char16_t* buffer) noexcept;
// name + "\r\n" + "File: " + the file's name and extension + "\r\n\r\n" +
// message.
WString converter_failure_text(const WString& name, const WString& file_path, const WString& message) noexcept;

// The plug-in files directly in folder (absolute, ending with '/'), regular
// files only, as absolute paths in listing order. A relative folder gives
// none: plug-ins are loaded only by absolute path.
WStringArray list_converter_files(const WString& folder) noexcept;

// One loaded plug-in (symbols bound at load); unloaded by the destructor.
class ConverterLibrary {
 public:
  ConverterLibrary() = default;
  ~ConverterLibrary() { unload(); }
  ConverterLibrary(const ConverterLibrary&) = delete;
  ConverterLibrary& operator=(const ConverterLibrary&) = delete;
  // false for a relative path, a file that does not load, or one without
  // the entry point (then nothing stays loaded).
  bool load(const WString& absolute_path) noexcept;
  void unload() noexcept;
  // Zeroes the buffer, calls the entry point with the path (normalised);
  // false with the converter's message when it failed.
  bool convert(const WString& file_path, WString& message) const noexcept;

 private:
  void* handle_ = nullptr;
  ConverterEntry entry_ = nullptr;
};

// The listed files that load and export the entry point, in list order.
WStringArray usable_converters(const WStringArray& files) noexcept;
