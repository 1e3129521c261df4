#pragma once
// Conversions between the solver's texts and std::u16string for test checks.
#include <string>
#include <vector>

#include "core/wstring.h"

inline WString wtext(const std::u16string& s) { return wstring_from_utf16(s); }
inline std::u16string stext(const WString& s) { return std::u16string(s.view()); }
inline std::vector<std::u16string> stexts(const WStringArray& a) {
  std::vector<std::u16string> out;
  for (uint64_t i = 0; i < a.count; ++i) out.push_back(stext(a[i]));
  return out;
}
