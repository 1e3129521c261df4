#include "code/wxvtkpanel/save_file_type.h"

#include <string_view>

#include "core/path.h"

namespace {

// Calls visit(type, pattern) for the pattern of each "description|pattern"
// entry of a wildcard, types counted from 0.
template <class Visit>
void visit_patterns(std::u16string_view text, Visit visit) {
  size_t start = 0;
  int type = 0;
  for (bool pattern = false; start <= text.size(); pattern = !pattern) {
    const size_t bar = text.find(u'|', start);
    const std::u16string_view field = text.substr(start, bar == std::u16string_view::npos ? bar : bar - start);
    start = bar == std::u16string_view::npos ? text.size() + 1 : bar + 1;
    if (pattern) visit(type++, field);
  }
}

bool is_all_files(std::u16string_view pattern) { return pattern == u"*.*" || pattern == u"*"; }

// "ext" of a pattern "*.ext"; empty for any other pattern.
std::u16string_view plain_extension(std::u16string_view pattern) {
  const bool plain = pattern.size() > 2 && pattern.substr(0, 2) == u"*." &&
                     pattern.find_first_of(u"*?;. ", 2) == std::u16string_view::npos;
  return plain ? pattern.substr(2) : std::u16string_view();
}

}  // namespace

WString single_file_type_extension(const WString& wildcard) noexcept {
  int types = 0;
  std::u16string_view extension;
  visit_patterns(wildcard.view(), [&](int, std::u16string_view pattern) {
    if (is_all_files(pattern)) return;
    ++types;
    extension = plain_extension(pattern);
  });
  return types == 1 ? wstring_from_utf16(extension) : WString();
}

WString chosen_file_type_extension(const WString& wildcard, int chosen) noexcept {
  std::u16string_view extension;
  visit_patterns(wildcard.view(), [&](int type, std::u16string_view pattern) {
    if (type == chosen) extension = plain_extension(pattern.substr(0, pattern.find(u';')));
  });
  if (extension.empty()) return single_file_type_extension(wildcard);
  return wstring_from_utf16(extension);
}

WString path_with_file_type(const WString& path, const WString& extension) noexcept {
  // A name with any dot (an extension of its own, a trailing dot) is kept.
  WString out = copy_wstring(path);
  if (!extension.is_empty_text() && name_and_extension(path).view().find(u'.') == std::u16string_view::npos)
    change_file_extension(out, copy_wstring(extension));
  return out;
}
