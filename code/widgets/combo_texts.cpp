/*
 * Shortens long item texts for display and picks the item nearest to a saved text, so a text equal
 * to no item still selects one.
 */
#include "code/widgets/combo_texts.h"

#include "ert/exchange/profile_order.h"

WString shorten_combo_text(const WString& text) noexcept {
  const uint64_t n = text.length();
  if (n <= kComboShownMax) return copy_wstring(text);
  WString out = text.left_part(kComboShownEnd);
  out = concat_wstring(std::move(out), wstring_from_narrow("..."));
  return concat_wstring(std::move(out), text.right(kComboShownEnd));
}

int64_t closest_combo_item(const WStringArray& items, const WString& stored) noexcept {
  WString wanted = copy_wstring(stored);
  wanted.lower_ascii();
  int64_t best = -1;
  uint64_t best_distance = 0;
  for (uint64_t i = 0; i < items.count; ++i) {
    WString item = copy_wstring(items.data[i]);
    item.lower_ascii();
    const uint64_t d = edit_distance(std::move(item), copy_wstring(wanted));
    // The first item is taken whatever its distance; after that only a smaller one wins, so
    // distances 3, 1, 1 give index 1.
    if (best < 0 || d < best_distance) {
      best = static_cast<int64_t>(i);
      best_distance = d;
    }
  }
  return best;
}
