#include "core/json.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "core/ascii_text.h"
#include "core/grow_buffer.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/text_buffer.h"
#include "core/text_builder.h"

namespace {

// Deeper nesting is refused rather than allowed to exhaust the stack.
constexpr int kMaxJsonDepth = 200;

WString text_of(std::u16string_view v) { return wstring_from_utf16(v); }

bool is_number_char(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// A payload of one T on the heap, through the checked allocator.
template <class T>
T* new_payload() noexcept {
  return alloc_array<T>(1);
}

template <class T>
void free_payload(T*& p) noexcept {
  free_array(p);
}

// The text of one number in the object's format; null when the value has
// no JSON form or the format prints nothing.
WString number_text(const JsonValue& object, double value) {
  if (!std::isfinite(value)) return text_of(u"null");
  WString s = format_number(value, object.number_spec.view(), object.number_type.view());
  return s.is_empty_text() ? text_of(u"null") : std::move(s);
}

WString quoted(const WString& text) {
  TextBuilder b;
  b.add(u'"');
  b.add(escape_json_string(text).view());
  b.add(u'"');
  return b.finish();
}

// "[]" or the tab-indented element lines; element(i) gives element i's text.
template <class Element>
WString list_text(uint64_t count, Element element) {
  if (count == 0) return text_of(u"[]");
  TextBuilder b;
  b.add(u'[');
  for (uint64_t i = 0; i < count; ++i) {
    b.add(u"\r\n\t");
    const WString e = element(i);
    if (e.is_empty_text()) return WString();
    b.add(e.view());
    if (i + 1 < count) b.add(u',');
  }
  b.add(u"\r\n\t]");
  return b.finish();
}

// Stores an already built value text under name; a value text that could
// not be built (memory) stores nothing.
bool store_member(JsonValue& object, const WString& name, WString value, bool reuse) {
  if (value.is_empty_text()) return false;
  WString escaped = escape_json_string(name);
  if (!name.is_empty_text() && escaped.is_empty_text()) return false;
  const int64_t index = find_json_member_index(object, name, reuse);
  if (index < 0) return false;
  object.names.data[index] = std::move(escaped);
  object.values.data[index] = std::move(value);
  return true;
}

bool at_end(const WString& text, uint64_t pos) { return pos >= text.length(); }

bool parse_value_at(const WString& text, uint64_t& pos, void*& payload, JsonKind& kind, int depth);

// After "{": members up to the closing brace, into `into`.
bool parse_object_body(JsonValue& into, const WString& text, uint64_t& pos, int depth);

bool parse_member_at(JsonValue& into, const WString& text, uint64_t& pos, int depth) {
  if (at_end(text, pos) || text.data[pos] != u'"') return true;
  WString name;
  if (!parse_json_string(text, pos, name)) return false;
  if (!skip_json_whitespace(text, pos) || text.data[pos] != u':') return false;
  ++pos;
  if (at_end(text, pos) || !skip_json_whitespace(text, pos)) return false;
  JsonItem item;
  if (!parse_value_at(text, pos, item.payload, item.kind, depth)) return false;
  bool stored = true;
  switch (item.kind) {
    case JsonKind::kObject: stored = set_json_member_object(into, name, *item.object()); break;
    case JsonKind::kNumber: stored = set_json_member_number(into, name, *item.number(), false); break;
    case JsonKind::kBoolean: stored = set_json_member_bool(into, name, *item.boolean(), false); break;
    case JsonKind::kNull: stored = set_json_member_null(into, name); break;
    case JsonKind::kString: stored = set_json_member_text(into, name, *item.string()); break;
    case JsonKind::kNumberList: stored = set_json_member_number_list(into, name, *item.number_list(), false); break;
    case JsonKind::kBooleanList: stored = set_json_member_bool_list(into, name, *item.boolean_list()); break;
    case JsonKind::kStringList: stored = set_json_member_text_list(into, name, *item.string_list(), false); break;
    case JsonKind::kUnused: break;
  }
  return stored && skip_json_whitespace(text, pos);
}

bool parse_object_body(JsonValue& into, const WString& text, uint64_t& pos, int depth) {
  for (;;) {
    if (!skip_json_whitespace(text, pos)) return false;
    if (text.data[pos] == u'}') {
      ++pos;
      return true;
    }
    if (!parse_member_at(into, text, pos, depth)) return false;
    if (!skip_json_whitespace(text, pos)) return false;
    const char16_t c = text.data[pos];
    if (c == u'}') {
      ++pos;
      return true;
    }
    if (c != u',') return false;
    ++pos;
  }
}

bool parse_literal(const WString& text, uint64_t& pos, std::u16string_view word) {
  const std::u16string_view v = text.view();
  if (v.substr(static_cast<size_t>(pos), word.size()) != word) return false;
  if (pos + word.size() >= v.size()) return false;  // a character must follow
  pos += word.size();
  return true;
}

bool parse_number_at(const WString& text, uint64_t& pos, double& value) {
  const uint64_t start = pos;
  while (!at_end(text, pos) && is_number_char(text.data[pos])) ++pos;
  if (pos == start || at_end(text, pos)) return false;
  return parse_double(text_of(text.view().substr(static_cast<size_t>(start), static_cast<size_t>(pos - start))),
                      value);
}

// Collected list elements of the kind fixed by the first number, boolean
// or string.
struct ListParts {
  JsonKind kind = JsonKind::kNull;
  GrowBuffer<double> numbers;
  GrowBuffer<uint8_t> booleans;
  GrowBuffer<WString> strings;
};

JsonKind list_kind_of(JsonKind element) {
  switch (element) {
    case JsonKind::kNumber: return JsonKind::kNumberList;
    case JsonKind::kBoolean: return JsonKind::kBooleanList;
    case JsonKind::kString: return JsonKind::kStringList;
    default: return JsonKind::kNull;
  }
}

bool collect_element(ListParts& parts, JsonItem& item) {
  const JsonKind list_kind = list_kind_of(item.kind);
  if (list_kind == JsonKind::kNull) return true;  // objects, nulls and lists are left out
  if (parts.kind == JsonKind::kNull) parts.kind = list_kind;
  if (parts.kind != list_kind) return false;
  switch (item.kind) {
    case JsonKind::kNumber: return parts.numbers.push_double(*item.number());
    case JsonKind::kBoolean: return parts.booleans.push(*item.boolean());
    default: return parts.strings.push_wstring(std::move(*static_cast<WString*>(item.payload)));
  }
}

template <class T>
bool hand_over(DynArray<T> array, void*& payload) {
  DynArray<T>* p = new_payload<DynArray<T>>();
  if (p == nullptr) return false;
  *p = std::move(array);
  payload = p;
  return true;
}

bool parse_list_at(const WString& text, uint64_t& pos, void*& payload, JsonKind& kind, int depth) {
  ++pos;  // '['
  if (at_end(text, pos)) return false;
  if (text.data[pos] == u']') {
    ++pos;
    return true;  // an empty list reads as null
  }
  ListParts parts;
  for (;;) {
    JsonItem item;
    if (!parse_value_at(text, pos, item.payload, item.kind, depth)) return false;
    if (!collect_element(parts, item)) return false;
    if (!skip_json_whitespace(text, pos)) return false;
    if (text.data[pos] == u',') {
      ++pos;
      continue;
    }
    if (text.data[pos] != u']') return false;
    ++pos;
    if (at_end(text, pos)) return false;
    break;
  }
  bool ok = true;
  switch (parts.kind) {
    case JsonKind::kNumberList: ok = hand_over(parts.numbers.used_part(), payload); break;
    case JsonKind::kBooleanList: ok = hand_over(parts.booleans.used_part(), payload); break;
    case JsonKind::kStringList: ok = hand_over(parts.strings.used_part(), payload); break;
    default: break;  // no element fixed a kind: null
  }
  if (ok) kind = parts.kind;
  return ok;
}

bool parse_value_at(const WString& text, uint64_t& pos, void*& payload, JsonKind& kind, int depth) {
  destroy_json_value(kind, payload);
  if (!skip_json_whitespace(text, pos)) return false;
  if (depth >= kMaxJsonDepth) return false;
  const char16_t c = text.data[pos];
  if (c == u'"') {
    WString* s = new_payload<WString>();
    if (s == nullptr) return false;
    payload = s;
    kind = JsonKind::kString;
    return parse_json_string(text, pos, *s);
  }
  if (c == u'{') {
    ++pos;
    JsonValue* object = new_payload<JsonValue>();
    if (object == nullptr) return false;
    payload = object;
    kind = JsonKind::kObject;
    return parse_object_body(*object, text, pos, depth + 1);
  }
  if (c == u'[') return parse_list_at(text, pos, payload, kind, depth + 1);
  if (c == u't' || c == u'f') {
    const bool value = c == u't';
    if (!parse_literal(text, pos, value ? u"true" : u"false")) return false;
    uint8_t* b = new_payload<uint8_t>();
    if (b == nullptr) return false;
    *b = value ? 1 : 0;
    payload = b;
    kind = JsonKind::kBoolean;
    return true;
  }
  if (c == u'n') return parse_literal(text, pos, u"null");
  double value = 0;
  if (!parse_number_at(text, pos, value)) return false;
  double* d = new_payload<double>();
  if (d == nullptr) return false;
  *d = value;
  payload = d;
  kind = JsonKind::kNumber;
  return true;
}

}  // namespace

// ---- the object record ----

JsonValue::JsonValue() noexcept {
  number_spec = text_of(u".15");
  number_type = text_of(u"g");
}

void JsonValue::init_text_buffers(JsonValue& v) noexcept {
  v.names.release();
  v.values.release();
  v.number_spec = text_of(u".15");
  v.number_type = text_of(u"g");
}

void JsonValue::destroy_text_buffers(JsonValue& v) noexcept {
  v.names.release();
  v.values.release();
  v.number_spec.release();
  v.number_type.release();
}

bool JsonValue::copy_construct(JsonValue& to, const JsonValue& from) noexcept {
  destroy_text_buffers(to);
  return assign(to, from);
}

bool JsonValue::assign(JsonValue& to, const JsonValue& from) noexcept {
  if (&to == &from) return true;
  const bool ok = to.names.assign(from.names) && to.values.assign(from.values) &&
                  to.number_spec.assign(from.number_spec) && to.number_type.assign(from.number_type);
  if (!ok) destroy_text_buffers(to);
  return ok;
}

void JsonValue::set_number_format(JsonValue& v, WString spec, WString type) noexcept {
  v.number_spec = std::move(spec);
  v.number_type = std::move(type);
}

// ---- items ----

JsonItem::~JsonItem() { destroy_json_value(kind, payload); }

const JsonValue* JsonItem::object() const noexcept {
  return kind == JsonKind::kObject ? static_cast<const JsonValue*>(payload) : nullptr;
}
const double* JsonItem::number() const noexcept {
  return kind == JsonKind::kNumber ? static_cast<const double*>(payload) : nullptr;
}
const uint8_t* JsonItem::boolean() const noexcept {
  return kind == JsonKind::kBoolean ? static_cast<const uint8_t*>(payload) : nullptr;
}
const WString* JsonItem::string() const noexcept {
  return kind == JsonKind::kString ? static_cast<const WString*>(payload) : nullptr;
}
const DoubleArray* JsonItem::number_list() const noexcept {
  return kind == JsonKind::kNumberList ? static_cast<const DoubleArray*>(payload) : nullptr;
}
const ByteArray* JsonItem::boolean_list() const noexcept {
  return kind == JsonKind::kBooleanList ? static_cast<const ByteArray*>(payload) : nullptr;
}
const WStringArray* JsonItem::string_list() const noexcept {
  return kind == JsonKind::kStringList ? static_cast<const WStringArray*>(payload) : nullptr;
}

void delete_json_object(JsonValue*& object) noexcept { free_payload(object); }
void delete_json_array(WString*& text) noexcept { free_payload(text); }
void delete_json_array(DoubleArray*& list) noexcept { free_payload(list); }
void delete_json_array(ByteArray*& list) noexcept { free_payload(list); }
void delete_json_string_list(WStringArray*& list) noexcept { free_payload(list); }

void destroy_json_value(JsonKind& kind, void*& payload) noexcept {
  switch (kind) {
    case JsonKind::kObject: {
      auto* p = static_cast<JsonValue*>(payload);
      delete_json_object(p);
      break;
    }
    case JsonKind::kNumber: {
      auto* p = static_cast<double*>(payload);
      free_payload(p);
      break;
    }
    case JsonKind::kBoolean: {
      auto* p = static_cast<uint8_t*>(payload);
      free_payload(p);
      break;
    }
    case JsonKind::kString: {
      auto* p = static_cast<WString*>(payload);
      delete_json_array(p);
      break;
    }
    case JsonKind::kNumberList: {
      auto* p = static_cast<DoubleArray*>(payload);
      delete_json_array(p);
      break;
    }
    case JsonKind::kBooleanList: {
      auto* p = static_cast<ByteArray*>(payload);
      delete_json_array(p);
      break;
    }
    case JsonKind::kStringList: {
      auto* p = static_cast<WStringArray*>(payload);
      delete_json_string_list(p);
      break;
    }
    case JsonKind::kUnused:
    case JsonKind::kNull:
      break;
  }
  payload = nullptr;
  kind = JsonKind::kNull;
}

// ---- writing ----

int64_t find_json_member_index(JsonValue& object, const WString& name, bool reuse) noexcept {
  if (reuse) {
    const WString escaped = escape_json_string(name);
    for (uint64_t i = 0; i < object.names.count; ++i) {
      if (object.names.data[i].equals(escaped)) return static_cast<int64_t>(i);
    }
  }
  // Names and values grow together: a failed second append undoes the first.
  if (!object.names.push_back(WString())) return -1;
  if (!object.values.push_back(WString())) {
    object.names.erase_at(object.names.count - 1);
    return -1;
  }
  return static_cast<int64_t>(object.names.count - 1);
}

bool set_json_member_object(JsonValue& object, const WString& name, const JsonValue& value) noexcept {
  return store_member(object, name, write_json_value(value), false);
}

bool set_json_member_integer(JsonValue& object, const WString& name, uint64_t value) noexcept {
  return store_member(object, name, format_value(static_cast<int64_t>(value), u"", u"I64u"), true);
}

bool set_json_member_number(JsonValue& object, const WString& name, double value, bool reuse) noexcept {
  return store_member(object, name, number_text(object, value), reuse);
}

bool set_json_member_number_list(JsonValue& object, const WString& name, const DoubleArray& values,
                                 bool reuse) noexcept {
  const uint64_t n = values.has_data() ? values.count : 0;
  return store_member(object, name, list_text(n, [&](uint64_t i) { return number_text(object, values.data[i]); }),
                      reuse);
}

bool set_json_member_text_list(JsonValue& object, const WString& name, const WStringArray& values,
                               bool reuse) noexcept {
  const uint64_t n = values.has_data() ? values.count : 0;
  return store_member(object, name, list_text(n, [&](uint64_t i) { return quoted(values.data[i]); }), reuse);
}

bool set_json_member_bool(JsonValue& object, const WString& name, uint8_t value, bool reuse) noexcept {
  return store_member(object, name, json_bool_text(value != 0), reuse);
}

bool set_json_member_null(JsonValue& object, const WString& name) noexcept {
  return store_member(object, name, text_of(u"null"), false);
}

bool set_json_member_text(JsonValue& object, const WString& name, const WString& value, bool reuse) noexcept {
  return store_member(object, name, quoted(value), reuse);
}

bool set_json_member_bool_list(JsonValue& object, const WString& name, const ByteArray& values, bool reuse) noexcept {
  const uint64_t n = values.has_data() ? values.count : 0;
  return store_member(object, name, list_text(n, [&](uint64_t i) { return json_bool_text(values.data[i] != 0); }),
                      reuse);
}

bool set_json_member_uint64_list(JsonValue& object, const WString& name, const Int64Array& values,
                                 bool reuse) noexcept {
  const uint64_t n = values.has_data() ? values.count : 0;
  return store_member(object, name, list_text(n, [&](uint64_t i) { return format_value(values.data[i], u"", u"I64u"); }),
                      reuse);
}

WString json_bool_text(bool value) noexcept { return text_of(value ? u"true" : u"false"); }

WString escape_json_string(const WString& text) noexcept {
  TextBuilder b;
  for (char16_t c : text.view()) {
    switch (c) {
      case u'"': b.add(u"\\\""); break;
      case u'\\': b.add(u"\\\\"); break;
      case u'/': b.add(u"\\/"); break;
      case 8: b.add(u"\\b"); break;
      case 12: b.add(u"\\f"); break;
      case 10: b.add(u"\\n"); break;
      case 13: b.add(u"\\r"); break;
      case 9: b.add(u"\\t"); break;
      default: b.add(c); break;
    }
  }
  return b.finish();
}

WString write_json_value(const JsonValue& object) noexcept {
  const uint64_t n = object.names.count;
  if (n == 0) return text_of(u"{}");
  const WString open = text_of(u"{\r\n"), quote = text_of(u"\""), colon = text_of(u"\": "),
                comma_line = text_of(u",\r\n"), line = text_of(u"\r\n"), close = text_of(u"}");
  TextBuffer out;
  bool ok = out.append_copy(open);
  for (uint64_t i = 0; i < n && ok; ++i) {
    ok = out.append_copy(quote) && out.append_copy(object.names.data[i]) && out.append_copy(colon) &&
         out.append_copy(object.values.data[i]) && out.append_copy(i + 1 < n ? comma_line : line);
  }
  ok = ok && out.append_copy(close);
  return ok ? out.to_wstring() : WString();
}

// ---- reading ----

bool skip_json_whitespace(const WString& text, uint64_t& pos) noexcept {
  while (!at_end(text, pos) && is_blank(text.data[pos])) ++pos;
  return !at_end(text, pos);
}

bool parse_json_string(const WString& text, uint64_t& pos, WString& out) noexcept {
  out.release();
  if (!skip_json_whitespace(text, pos) || text.data[pos] != u'"') return false;
  ++pos;
  TextBuilder b;
  for (;;) {
    if (at_end(text, pos)) return false;
    char16_t c = text.data[pos++];
    if (c == u'"') break;
    if (c == u'\\') {
      if (at_end(text, pos)) return false;
      c = text.data[pos++];
      switch (c) {
        case u'b': c = 8; break;
        case u'f': c = 12; break;
        case u'n': c = 10; break;
        case u'r': c = 13; break;
        case u't': c = 9; break;
        default: break;  // quote, slash, backslash and any other character stand for themselves
      }
    }
    b.add(c);
  }
  if (at_end(text, pos) || !b.ok()) return false;
  out = b.finish();
  return true;
}

bool parse_json_value(JsonValue&, const WString& text, uint64_t& pos, void*& payload, JsonKind& kind) noexcept {
  return parse_value_at(text, pos, payload, kind, 0);
}

bool parse_json_members(JsonValue& into, const WString& text, uint64_t& pos) noexcept {
  return parse_member_at(into, text, pos, 0);
}

bool parse_json_document(JsonValue& into, const WString& text, uint64_t& pos) noexcept {
  if (text.is_empty_text() || at_end(text, pos)) return false;
  if (!skip_json_whitespace(text, pos) || text.data[pos] != u'{') return false;
  ++pos;
  return parse_object_body(into, text, pos, 1);
}

bool find_json_member(JsonValue& object, const WString& name, JsonKind& kind, void*& payload,
                      uint64_t& start) noexcept {
  destroy_json_value(kind, payload);
  const WString escaped = escape_json_string(name);
  for (uint64_t i = start; i < object.names.count; ++i) {
    if (!object.names.data[i].equals(escaped)) continue;
    if (!parse_json_member_value(object, i, kind, payload)) return false;
    start = i + 1;
    return true;
  }
  return false;
}

bool parse_json_member_value(JsonValue& object, uint64_t index, JsonKind& kind, void*& payload) noexcept {
  destroy_json_value(kind, payload);
  // The blank ends a number or a literal that would touch the end.
  const WString text = concat_wstring(copy_wstring(object.values.data[index]), text_of(u" "));
  uint64_t pos = 0;
  if (parse_json_value(object, text, pos, payload, kind)) return true;
  destroy_json_value(kind, payload);
  return false;
}

bool find_json_member(JsonValue& object, const WString& name, JsonItem& item, uint64_t& start) noexcept {
  return find_json_member(object, name, item.kind, item.payload, start);
}
