#include "code/wxvtkpanel/nodes/node_names.h"

#include <cstdint>

#include "core/number_format.h"

WString make_unique_name(const WString& base, bool always_number,
                         const std::function<bool(const WString&)>& is_used) noexcept {
  if (!always_number && !is_used(base)) return copy_wstring(base);
  const WString prefix = concat_wstring(copy_wstring(base), wstring_from_narrow(" "));
  // A tree holds finitely many items, so a free number is always found.
  for (int64_t n = 1;; ++n) {
    WString candidate = concat_wstring(copy_wstring(prefix), format_value(n, u"", u"I64d"));
    if (!is_used(candidate)) return candidate;
  }
}
