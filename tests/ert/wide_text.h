#pragma once
// Narrow test texts to WString and back (one byte per character).
#include <string>

#include "core/wstring.h"

namespace widetext {

inline WString wide(const std::string& s) { return wstring_from_narrow(s.c_str()); }

inline std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out += static_cast<char>(c);
  return out;
}

}  // namespace widetext
