/*
 * Turns entries of a parsed JSON parameter document into typed values for the solver. A getter
 * looks its key up with find_item, asks the item which kind it holds, and converts that kind, so
 * that numbers and flags may also be written as strings. Converters answer with a Conversion,
 * which the getters turn into true or false plus, for a value out of range, a printed line naming
 * the key. A plain string given for an integer list takes another path: it is expanded as range
 * text, and items that were skipped or cut short are warned about.
 */
#include "solver/parameter_file.h"

#include <cmath>

#include "core/ascii_text.h"
#include "core/message_log.h"
#include "core/number_scan.h"
#include "core/path.h"
#include "core/text_builder.h"
#include "core/text_file.h"
#include "core/text_file_load.h"
#include "solver/range_text.h"
#include "solver/shell_text.h"

namespace {

// Doubles from 2^63 on no longer fit a signed 64-bit integer.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

bool find_item(JsonValue& document, std::u16string_view key, JsonItem& item) noexcept {
  uint64_t start = 0;
  return find_json_member(document, wstring_from_utf16(key), item, start);
}

// Gives back false so that a caller can print the refusal and fail in one return statement.
bool report_out_of_range(std::u16string_view key) noexcept {
  print_error(concat_wstring(wstring_from_utf16(u"Error: Value out of range in "), wstring_from_utf16(key)));
  return false;
}

bool report_range_too_large(std::u16string_view key, const WString& item) noexcept {
  WString text = concat_wstring(wstring_from_utf16(u"Error: Range too large in "), wstring_from_utf16(key));
  text = concat_wstring(std::move(text), wstring_from_utf16(u": "));
  print_error(concat_wstring(std::move(text), item));
  return false;
}

// Looks past leading blanks, so "  -5" counts as negative; an empty or all-blank text does not.
bool starts_with_minus(std::u16string_view v) noexcept {
  size_t i = 0;
  while (i < v.size() && is_blank(v[i])) ++i;
  return i < v.size() && v[i] == u'-';
}

// Keeps two failures apart: OutOfRange is reported to the user with the key, while NotANumber only
// makes the getter return false without a message.
enum class Conversion : uint8_t { Ok, NotANumber, OutOfRange };

// A JSON number truncated toward zero into an unsigned integer.
Conversion uint_from_number(double d, uint64_t& value) noexcept {
  // The comparisons are negated so that NaN, for which both are false, is refused as well. The
  // lower bound is -1 because truncation follows: -0.5 passes and becomes 0, -1.0 is refused.
  if (!(d > -1.0) || !(d < kTwoPow64)) return Conversion::OutOfRange;
  // The conversion goes through int64_t, which holds only values below 2^63, so the upper half is
  // shifted down and back up: 2^63 + 2048 converts as 2048, then has 2^63 added.
  value = d < kTwoPow63 ? static_cast<uint64_t>(static_cast<int64_t>(d))
                        : static_cast<uint64_t>(static_cast<int64_t>(d - kTwoPow63)) + (uint64_t{1} << 63);
  return Conversion::Ok;
}

Conversion int_from_number(double d, int64_t& value) noexcept {
  // The bounds differ because -2^63 is itself a valid int64_t while 2^63 is one too many. NaN
  // fails the first test.
  if (!(d >= -kTwoPow63) || !(d < kTwoPow63)) return Conversion::OutOfRange;
  value = static_cast<int64_t>(d);
  return Conversion::Ok;
}

Conversion uint_from_text(const WString& text, uint64_t& value) noexcept {
  const std::u16string_view v = text.view();
  // Tested before the scan so that "-5" is reported as out of range instead of failing silently as
  // text that is no number.
  if (starts_with_minus(v)) return Conversion::OutOfRange;
  return scan_uint64(v.data(), v.size(), value) ? Conversion::Ok : Conversion::NotANumber;
}

Conversion int_from_text(const WString& text, int64_t& value) noexcept {
  const std::u16string_view v = text.view();
  return scan_int64(v.data(), v.size(), value) ? Conversion::Ok : Conversion::NotANumber;
}

// Fills values from a number list or a string list with the converters;
// the range text of a plain string is the caller's.
template <class T, class FromNumber, class FromText>
bool convert_list(const JsonItem& item, std::u16string_view key, DynArray<T>& values, FromNumber from_number,
                  FromText from_text) noexcept {
  values.release();
  uint64_t n = 0;
  if (const DoubleArray* numbers = item.number_list()) n = numbers->count;
  if (const WStringArray* texts = item.string_list()) n = texts->count;
  // n is still 0 when the item is neither kind of list, so a wrong kind and an empty list both
  // fail here, with values already emptied.
  if (n == 0 || !values.resize(n)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    Conversion c = item.number_list() ? from_number((*item.number_list())[i], values[i])
                                      : from_text((*item.string_list())[i], values[i]);
    if (c != Conversion::Ok) {
      // One bad element rejects the whole list; releasing it keeps the caller from seeing the
      // elements converted before it.
      values.release();
      return c == Conversion::OutOfRange ? report_out_of_range(key) : false;
    }
  }
  return true;
}

// "1-6" read as n = 1 alone gave 87 quadrupoles for 477 and exit 0: the
// list keeps what the text gives, and each item passed over is named.
void warn_range_items(std::u16string_view key, const RangeTextNotes& notes) noexcept {
  // items and added_nothing run in parallel: entry i of the second tells why item i of the first
  // is listed.
  for (uint64_t i = 0; i < notes.items.count; ++i) {
    const std::u16string_view reason =
        notes.added_nothing[i] != 0 ? u"Warning: Item adding nothing in " : u"Warning: Item read only in part in ";
    TextBuilder text;
    text.add(reason);
    text.add(key);
    text.add(u": ");
    text.add(notes.items[i].view());
    print_message(text.finish());
  }
}

// Range text into a signed list (negative items dropped when not allowed).
bool range_list(const WString& text, std::u16string_view key, bool allow_negative, Int64Array& values) noexcept {
  WString refused;
  RangeTextNotes notes;
  // Warnings are printed only when the expansion succeeded. Too many values gives an error quoting
  // the refused item, and running out of memory returns false with no message from here.
  switch (expand_range_text(text, allow_negative, values, refused, &notes)) {
    case RangeTextResult::Ok:
      warn_range_items(key, notes);
      return true;
    case RangeTextResult::TooManyValues:
      return report_range_too_large(key, refused);
    case RangeTextResult::Memory:
      break;
  }
  return false;
}

}  // namespace

bool read_parameter_file(WString& text, const WString& path) noexcept {
  return load_command_json_file(text, copy_wstring(path));
}

bool load_parameter_document(JsonValue& document, const WString& path) noexcept {
  WString text;
  if (!read_parameter_file(text, path)) return false;
  JsonValue::init_text_buffers(document);
  uint64_t pos = 0;
  return parse_json_document(document, text, pos);
}

// Scans for the first deciding character and ignores the rest: "off" is false at its first f,
// while "on" holds none of the six, so the call fails and value keeps its old content.
bool parse_bool_text(const WString& text, bool& value) noexcept {
  for (char16_t c : text.view()) {
    if (c == u'1' || c == u'T' || c == u't') {
      value = true;
      return true;
    }
    if (c == u'0' || c == u'F' || c == u'f') {
      value = false;
      return true;
    }
  }
  return false;
}

bool get_bool_parameter(JsonValue& document, std::u16string_view key, bool& value) noexcept {
  JsonItem item;
  if (!find_item(document, key, item)) return false;
  if (const uint8_t* b = item.boolean()) {
    value = *b != 0;
    return true;
  }
  if (const WString* s = item.string()) return parse_bool_text(*s, value);
  return false;
}

bool get_uint_parameter(JsonValue& document, std::u16string_view key, uint64_t& value) noexcept {
  JsonItem item;
  if (!find_item(document, key, item)) return false;
  // Converts into a local, so the caller's value, often a preset default, changes only on success.
  // A boolean or a list matches neither test below and leaves c at NotANumber.
  uint64_t v = 0;
  Conversion c = Conversion::NotANumber;
  if (const double* d = item.number()) c = uint_from_number(*d, v);
  if (const WString* s = item.string()) c = uint_from_text(*s, v);
  if (c == Conversion::OutOfRange) return report_out_of_range(key);
  if (c != Conversion::Ok) return false;
  value = v;
  return true;
}

bool get_double_parameter(JsonValue& document, std::u16string_view key, double& value) noexcept {
  JsonItem item;
  if (!find_item(document, key, item)) return false;
  if (const double* d = item.number()) {
    value = *d;
    return true;
  }
  if (const WString* s = item.string()) {
    const std::u16string_view v = s->view();
    return scan_double(v.data(), v.size(), value);
  }
  return false;
}

bool get_string_parameter(JsonValue& document, std::u16string_view key, WString& value) noexcept {
  JsonItem item;
  if (!find_item(document, key, item)) return false;
  const WString* s = item.string();
  if (s == nullptr) return false;
  WString copy = copy_wstring(*s);
  // An empty copy of a text that is not empty means the copy failed; this is checked before value
  // is replaced. A text that really is empty is accepted.
  if (!s->is_empty_text() && copy.is_empty_text()) return false;
  value = std::move(copy);
  return true;
}

bool get_uint_list_parameter(JsonValue& document, std::u16string_view key, DynArray<uint64_t>& values) noexcept {
  JsonItem item;
  if (!find_item(document, key, item)) return false;
  if (const WString* s = item.string()) {
    Int64Array signed_values;
    values.release();
    if (!range_list(*s, key, false, signed_values)) return false;
    // Range text that yields no values is a success with an empty list, unlike an empty JSON list,
    // which convert_list refuses.
    if (!signed_values.has_data()) return true;
    if (!values.resize(signed_values.count)) return false;
    // The range text was expanded with negatives disallowed, so the cast keeps each number as it
    // is.
    for (uint64_t i = 0; i < values.count; ++i) values[i] = static_cast<uint64_t>(signed_values[i]);
    return true;
  }
  return convert_list(item, key, values, uint_from_number, uint_from_text);
}

bool get_int_list_parameter(JsonValue& document, std::u16string_view key, Int64Array& values) noexcept {
  JsonItem item;
  if (!find_item(document, key, item)) return false;
  // Negative items are kept here, in contrast to the unsigned getter, and the expansion writes
  // straight into values.
  if (const WString* s = item.string()) return range_list(*s, key, true, values);
  return convert_list(item, key, values, int_from_number, int_from_text);
}

bool get_bool_list_parameter(JsonValue& document, std::u16string_view key, ByteArray& values) noexcept {
  JsonItem item;
  if (!find_item(document, key, item)) return false;
  values.release();
  // An empty flag list counts as failure, as does a failed copy.
  if (const ByteArray* flags = item.boolean_list()) return values.assign(*flags) && values.has_data();
  const WStringArray* texts = item.string_list();
  if (texts == nullptr || !texts->has_data() || !values.resize(texts->count)) return false;
  for (uint64_t i = 0; i < texts->count; ++i) {
    bool b = false;
    // Every string must contain a deciding character; ["T", "on"] fails at its second element and
    // leaves values empty.
    if (!parse_bool_text((*texts)[i], b)) {
      values.release();
      return false;
    }
    values[i] = b ? 1 : 0;
  }
  return true;
}
