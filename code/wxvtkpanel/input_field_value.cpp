/*
 * Moves one dialog field between its stored value and its text, with kind choosing the member
 * used. parse_text reads numbers and flags into a local, tests them and assigns last, so a refused
 * edit leaves the field as it was; format_text gives the text for the current value.
 */
#include "code/wxvtkpanel/input_field_value.h"

#include "code/wxvtkpanel/entry_number.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/path.h"

namespace {

template <class T>
bool within_bounds(const InputFieldValue& f, T value, T min, T max) noexcept {
  // With a minimum of 0 and min_inclusive false, 0 is refused and 0.5 passes. While has_min is
  // false the stored minimum is ignored, whatever it holds.
  if (f.has_min && !(f.min_inclusive ? value >= min : value > min)) return false;
  if (f.has_max && !(f.max_inclusive ? value <= max : value < max)) return false;
  return true;
}

bool is_excluded(const InputFieldValue& f, const WString& text) noexcept {
  for (uint64_t k = 0; k < f.excluded_texts.count; ++k)
    if (f.excluded_texts.data[k].equals(text)) return true;
  return false;
}

}  // namespace

InputFieldValue::InputFieldValue() noexcept : file_filter(wstring_from_utf16(u"All files (*.*)|*.*")) {}

bool InputFieldValue::set_bool(bool value) noexcept {
  if (kind != kFieldBool) return false;
  bool_value = value;
  return true;
}

// has_min and min_inclusive are shared by the number kinds, but only real_min is set here: on an
// integer field this call would switch on that kind's own minimum instead.
void InputFieldValue::set_real_min(double min, bool inclusive) noexcept {
  real_min = min;
  min_inclusive = inclusive;
  has_min = true;
}

WString InputFieldValue::get_text() const noexcept {
  WString copy;
  copy.assign(text_value);
  return copy;
}

WString InputFieldValue::format_text() const noexcept {
  WString text;
  switch (kind) {
    case kFieldBool: return wstring_from_utf16(bool_value ? u"T" : u"F");
    case kFieldUnsigned: return format_double(static_cast<double>(unsigned_value));
    case kFieldSigned: return format_double(static_cast<double>(signed_value));
    case kFieldReal: return format_double(real_value);
    case kFieldRestrictedText:
    case kFieldChoice: text.assign(text_value); return text;
    case kFieldFilePath: text.assign(path_value); return text;
    default: return text;
  }
}

bool InputFieldValue::parse_text(WString text) noexcept {
  switch (kind) {
    case kFieldBool: {
      uint8_t flag = 0;
      if (!parse_bool_token(std::move(text), flag)) return false;
      bool_value = flag != 0;
      return true;
    }
    case kFieldUnsigned: {
      int64_t v = 0;
      // The sign is tested before the cast, because -1 as uint64_t would become
      // 18446744073709551615 and pass any minimum.
      if (!parse_entry_integer(std::move(text), v) || v < 0 ||
          !within_bounds(*this, static_cast<uint64_t>(v), unsigned_min, unsigned_max))
        return false;
      unsigned_value = static_cast<uint64_t>(v);
      return true;
    }
    case kFieldSigned: {
      int64_t v = 0;
      if (!parse_entry_integer(std::move(text), v) || !within_bounds(*this, v, signed_min, signed_max)) return false;
      signed_value = v;
      return true;
    }
    case kFieldReal: {
      double v = 0;
      if (!parse_entry_number(std::move(text), v) || !within_bounds(*this, v, real_min, real_max)) return false;
      real_value = v;
      return true;
    }
    case kFieldRestrictedText:
      // The test reads text, so it must come before the move.
      if (is_excluded(*this, text)) return false;
      text_value = std::move(text);
      return true;
    case kFieldFilePath:
      path_value = normalize_path(text);
      return true;
    case kFieldChoice:
      text_value = std::move(text);
      return true;
    default:
      return false;
  }
}
