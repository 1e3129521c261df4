/*
 * Compares captions with ASCII case folded, and numbers a base caption until the caller's is_used
 * reports a free one. What counts as taken, case included, rests with that callback.
 */
#include "code/wxvtkpanel/node_names.h"

#include <cstdint>

#include "core/number_format.h"

namespace {

char16_t fold_ascii(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool node_names_match(std::u16string_view a, std::u16string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
  }
  return true;
}

WString make_unique_name(const WString& base, bool always_number,
                         const std::function<bool(const WString&)>& is_used) noexcept {
  if (!always_number && !is_used(base)) return copy_wstring(base);
  const WString prefix = concat_wstring(copy_wstring(base), wstring_from_narrow(" "));
  // A tree holds finitely many items, so a free number is always found.
  for (int64_t n = 1;; ++n) {
    // With "Grid" and "Grid 1" in use, n = 2 gives "Grid 2"; a base of "Grid 1" would become "Grid
    // 1 1".
    WString candidate = concat_wstring(copy_wstring(prefix), format_value(n, u"", u"I64d"));
    if (!is_used(candidate)) return candidate;
  }
}
