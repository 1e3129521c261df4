#include "code/wxvtkpanel/save_file_type.h"

#include <string_view>

#include "core/path.h"

WString single_file_type_extension(const WString& wildcard) noexcept {
  const std::u16string_view text = wildcard.view();
  int types = 0;
  std::u16string_view extension;
  // Entries are "description|pattern" pairs: every second field a pattern.
  size_t start = 0;
  for (bool pattern = false; start <= text.size(); pattern = !pattern) {
    const size_t bar = text.find(u'|', start);
    const std::u16string_view field = text.substr(start, bar == std::u16string_view::npos ? bar : bar - start);
    start = bar == std::u16string_view::npos ? text.size() + 1 : bar + 1;
    if (!pattern || field == u"*.*" || field == u"*") continue;
    ++types;
    const bool single = field.size() > 2 && field.substr(0, 2) == u"*." &&
                        field.find_first_of(u"*?;. ", 2) == std::u16string_view::npos;
    extension = single ? field.substr(2) : std::u16string_view();
  }
  return types == 1 ? wstring_from_utf16(extension) : WString();
}

WString path_with_file_type(const WString& path, const WString& extension) noexcept {
  // A name with any dot (an extension of its own, a trailing dot) is kept.
  WString out = copy_wstring(path);
  if (!extension.is_empty_text() && name_and_extension(path).view().find(u'.') == std::u16string_view::npos)
    change_file_extension(out, copy_wstring(extension));
  return out;
}
