#include "code/seismic/engine/engine_texts.h"

WString load_error_text(const WString& path) noexcept {
  return concat_wstring(wstring_from_utf16(startup_error_load_file), path);
}

WString save_error_text(const WString& path) noexcept {
  return concat_wstring(wstring_from_utf16(startup_error_save_file), path);
}

WString memory_error_text() noexcept { return wstring_from_utf16(startup_error_memory); }

WString bad_parameter_text() noexcept { return wstring_from_utf16(startup_error_bad_parameter); }
