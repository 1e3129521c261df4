#include "solver/range_text.h"

#include <string_view>

#include "core/ascii_text.h"
#include "core/number_scan.h"

namespace {

// One item, read into start, magnitude of the step toward end, and count.
struct RangeItem {
  int64_t start = 0;
  uint64_t step = 1;  // magnitude; direction from `up`
  bool up = true;
  uint64_t count = 0;    // 0: the item adds nothing
  bool partial = false;  // text of the item was passed over
};

uint64_t magnitude(int64_t v) noexcept {
  return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// Pieces of the item up to the first empty one, parsed as integers; false
// when a piece does not parse or is refused. partial: a piece had more
// after its number ("1-6" reads 1), or pieces after the third or after an
// empty one were passed over.
bool read_pieces(std::u16string_view item, bool allow_negative, int64_t pieces[3], int& n, bool& partial) noexcept {
  n = 0;
  partial = false;
  size_t at = 0;
  while (at <= item.size()) {
    size_t colon = item.find(u':', at);
    if (colon == std::u16string_view::npos) colon = item.size();
    const std::u16string_view piece = item.substr(at, colon - at);
    if (piece.empty()) {
      partial = partial || colon < item.size();
      break;
    }
    int64_t v = 0;
    if (!scan_int64(piece.data(), piece.size(), v)) return false;
    if (!allow_negative && v < 0) return false;
    // A whole signed number has the sign and digits of a whole unsigned one.
    uint64_t whole = 0;
    if (!scan_whole_uint64(piece.data(), piece.size(), whole) || n >= 3) partial = true;
    if (n < 3) pieces[n] = v;
    ++n;
    at = colon + 1;
  }
  if (n > 3) n = 3;
  return n > 0;
}

RangeItem read_item(std::u16string_view item, bool allow_negative) noexcept {
  RangeItem r;
  int64_t p[3] = {0, 0, 0};
  int n = 0;
  if (!read_pieces(item, allow_negative, p, n, r.partial)) return r;
  r.start = p[0];
  if (n == 1) {
    r.count = 1;
    return r;
  }
  const int64_t end = n == 2 ? p[1] : p[2];
  r.up = p[0] < end;
  r.step = n == 2 || p[1] == 0 ? 1 : magnitude(p[1]);
  // The distance of two 64-bit integers always fits in 64 unsigned bits.
  const uint64_t distance = r.up ? static_cast<uint64_t>(end) - static_cast<uint64_t>(p[0])
                                 : static_cast<uint64_t>(p[0]) - static_cast<uint64_t>(end);
  r.count = distance / r.step + 1;  // distance / 1 + 1 overflows only for the full range
  if (r.count == 0) r.count = UINT64_MAX;
  return r;
}

// Calls f(item) for every blank-separated item of the text.
template <class F>
void for_each_item(std::u16string_view text, F&& f) noexcept {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const size_t begin = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > begin) f(text.substr(begin, i - begin));
  }
}

}  // namespace

RangeTextResult expand_range_text(const WString& text, bool allow_negative, Int64Array& values, WString& refused_item,
                                  RangeTextNotes* notes) noexcept {
  values.release();
  const std::u16string_view v = text.view();
  uint64_t total = 0;
  bool too_many = false;
  bool noted = true;
  for_each_item(v, [&](std::u16string_view item) {
    if (too_many) return;
    const RangeItem r = read_item(item, allow_negative);
    if (notes != nullptr && (r.count == 0 || r.partial)) {
      noted = noted && notes->items.append(wstring_from_utf16(item)) && notes->added_nothing.push_back(r.count == 0);
    }
    if (r.count > kMaxRangeValues - total) {
      too_many = true;
      refused_item = wstring_from_utf16(item);
      return;
    }
    total += r.count;
  });
  if (too_many) return RangeTextResult::TooManyValues;
  if (!noted) return RangeTextResult::Memory;
  if (total == 0) return RangeTextResult::Ok;
  if (!values.resize(total)) return RangeTextResult::Memory;
  uint64_t at = 0;
  for_each_item(v, [&](std::u16string_view item) {
    const RangeItem r = read_item(item, allow_negative);
    // Steps stay between start and end, so the unsigned sums never leave
    // the signed range.
    uint64_t value = static_cast<uint64_t>(r.start);
    for (uint64_t k = 0; k < r.count; ++k) {
      values[at++] = static_cast<int64_t>(value);
      value = r.up ? value + r.step : value - r.step;
    }
  });
  return RangeTextResult::Ok;
}
