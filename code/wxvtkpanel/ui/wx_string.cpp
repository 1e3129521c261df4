/*
 * Converts text between UTF-16 and the toolkit's string one code point at a time, joining
 * surrogate pairs on the way in and splitting them on the way out.
 */
#include "code/wxvtkpanel/ui/wx_string.h"

#include <string>

wxString to_wx_string(std::u16string_view text) {
  wxString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c == 0) break;
    // An unpaired surrogate fails this test and is passed on as it is.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.append(wxUniChar(c));
  }
  return out;
}

wxString to_wx_string(WString text) { return to_wx_string(text.view()); }

WString from_wx_string(wxString text) {
  std::u16string out;
  out.reserve(text.length());
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
    uint32_t c = static_cast<uint32_t>((*it).GetValue());
    if (c == 0) break;
    if (c >= 0x10000) {
      // 0x1F600 leaves 0xF600, whose halves 0x3D and 0x200 give 0xD83D 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  WString result = wstring_from_utf16(out);
  if (result.count == 0) result.from_wide_text(u"");
  return result;
}
