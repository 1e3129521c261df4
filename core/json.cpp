#include "core/json.h"

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/ascii_text.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/number_print.h"
#include "core/text_buffer.h"
#include "core/text_builder.h"

// A parsed object member. Its number format is released: nothing is ever
// set on a shared object, and a lookup hands out a copy with the default one.
struct JsonSharedObject {
  std::atomic<uint32_t> shares{1};
  JsonValue value;
};

namespace {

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

// The same text added to b, printed in place (a list may hold millions).
void add_number_text(TextBuilder& b, const JsonValue& object, double value) {
  char buf[kPrintBufferSize];
  const int n = std::isfinite(value) ? print_double(buf, value, object.number_spec.view().data(),
                                                    object.number_spec.length(), object.number_type.view().data(),
                                                    object.number_type.length())
                                     : 0;
  if (n > 0) {
    b.add_narrow(buf, n);
  } else {
    b.add(u"null");
  }
}

// The letter after the backslash that stands for c in a written string, or
// 0 when c is written as it is.
char16_t escape_letter(char16_t c) {
  switch (c) {
    case u'"': return u'"';
    case u'\\': return u'\\';
    case u'/': return u'/';
    case 8: return u'b';
    case 12: return u'f';
    case 10: return u'n';
    case 13: return u'r';
    case 9: return u't';
    default: return 0;
  }
}

// The character a backslash and c stand for when read.
char16_t unescaped(char16_t c) {
  switch (c) {
    case u'b': return 8;
    case u'f': return 12;
    case u'n': return 10;
    case u'r': return 13;
    case u't': return 9;
    default: return c;  // quote, slash, backslash and any other character stand for themselves
  }
}

// The escaped characters that for_each hands to its function, between
// quotes when quote is set, made in one block sized by a first pass (long
// strings must not be built in steps).
template <class ForEach>
WString escaped_from(ForEach for_each, bool quote) {
  uint64_t length = quote ? 2 : 0;
  for_each([&](char16_t c) { length += escape_letter(c) != 0 ? 2 : 1; });
  if (length == 0) return WString();
  char16_t* block = alloc_array_uninit<char16_t>(length + 1);
  if (block == nullptr) return WString();
  char16_t* at = block;
  if (quote) *at++ = u'"';
  for_each([&](char16_t c) {
    const char16_t letter = escape_letter(c);
    if (letter != 0) {
      *at++ = u'\\';
      c = letter;
    }
    *at++ = c;
  });
  if (quote) *at++ = u'"';
  *at = u'\0';
  WString out;
  out.adopt(block, length + 1);
  return out;
}

WString escaped(const WString& text, bool quote) {
  const std::u16string_view v = text.view();
  return escaped_from(
      [&](auto add) {
        for (char16_t c : v) add(c);
      },
      quote);
}

WString quoted(const WString& text) { return escaped(text, true); }

// "[]" or the tab-indented element lines; add(i, b) adds element i's text
// to b, false when it could not be made.
template <class AddElement>
WString list_text(uint64_t count, AddElement add) {
  if (count == 0) return text_of(u"[]");
  TextBuilder b;
  b.add(u'[');
  for (uint64_t i = 0; i < count; ++i) {
    b.add(u"\r\n\t");
    if (!add(i, b)) return WString();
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

// The parsed object of member index, or null when the member is a text.
const JsonValue* object_of_member(const JsonValue& object, uint64_t index) {
  if (index >= object.objects.count || object.objects.data[index].shared == nullptr) return nullptr;
  return &object.objects.data[index].shared->value;
}

// A new member name holding the parsed object of share (consumed).
bool store_object_member(JsonValue& into, const WString& name, JsonObjectRef share) {
  WString escaped = escape_json_string(name);
  if (!name.is_empty_text() && escaped.is_empty_text()) return false;
  const int64_t index = find_json_member_index(into, name, false);
  if (index < 0) return false;
  const uint64_t at = static_cast<uint64_t>(index);
  bool ok = into.objects.count > at || into.objects.push_n(JsonObjectRef(), at - into.objects.count + 1);
  if (ok) {
    into.names.data[at] = std::move(escaped);
    into.objects.data[at] = std::move(share);
    return true;
  }
  // Names and values grew for this member alone: take it back out.
  into.names.keep_first(at);
  into.values.keep_first(at);
  return false;
}

// A fresh object holding the members of a shared one, with the default
// number format: the same as reading the object's text again.
JsonValue* copy_of_shared(const JsonValue& shared) {
  JsonValue* copy = alloc_array<JsonValue>(1);
  if (copy == nullptr) return nullptr;
  if (copy->names.assign(shared.names) && copy->values.assign(shared.values) &&
      copy->objects.assign(shared.objects)) {
    return copy;
  }
  free_array(copy);
  return nullptr;
}

// The fixed pieces of the written layout, made once per document.
struct LayoutPieces {
  WString empty = text_of(u"{}"), open = text_of(u"{\r\n"), quote = text_of(u"\""), colon = text_of(u"\": "),
          comma_line = text_of(u",\r\n"), line = text_of(u"\r\n"), close = text_of(u"}");

  // A piece that could not be made would silently drop out of the text.
  bool made() const {
    for (const WString* p : {&empty, &open, &quote, &colon, &comma_line, &line, &close}) {
      if (p->is_empty_text()) return false;
    }
    return true;
  }
};

// The layout of the header, written into one buffer so that nested parsed
// objects are not built as texts of their own first.
bool append_object_text(TextBuffer& out, const LayoutPieces& piece, const JsonValue& object) {
  const uint64_t n = object.names.count;
  if (n == 0) return out.append_copy(piece.empty);
  bool ok = out.append_copy(piece.open);
  for (uint64_t i = 0; i < n && ok; ++i) {
    ok = out.append_copy(piece.quote) && out.append_copy(object.names.data[i]) && out.append_copy(piece.colon);
    const JsonValue* nested = object_of_member(object, i);
    ok = ok && (nested != nullptr ? append_object_text(out, piece, *nested) : out.append_copy(object.values.data[i]));
    ok = ok && out.append_copy(i + 1 < n ? piece.comma_line : piece.line);
  }
  return ok && out.append_copy(piece.close);
}

// The text being read: a WString's characters, and for a member's value
// text read on its own one blank after them that is not stored (it ends a
// number or a literal that would otherwise touch the end).
struct Source {
  const char16_t* data = nullptr;
  uint64_t length = 0;
  bool blank_after = false;

  uint64_t size() const { return length + (blank_after ? 1 : 0); }
  char16_t operator[](uint64_t pos) const { return pos < length ? data[pos] : u' '; }
};

Source source_of(const WString& text, bool blank_after = false) {
  return {text.is_empty_text() ? nullptr : text.data, text.length(), blank_after};
}

bool at_end(const Source& text, uint64_t pos) { return pos >= text.size(); }

bool skip_blanks(const Source& text, uint64_t& pos) {
  while (!at_end(text, pos) && is_blank(text[pos])) ++pos;
  return !at_end(text, pos);
}

// From the opening quote at pos: the position of the closing quote, or the
// size of the text when there is none.
uint64_t closing_quote(const Source& text, uint64_t pos) {
  uint64_t end = pos + 1;
  while (end < text.size() && text[end] != u'"') end += text[end] == u'\\' ? 2 : 1;
  return end < text.size() ? end : text.size();
}

// The characters between the quotes at start - 1 and end, unescaped, in
// one block (long strings must not be built in steps).
bool unescape_range(const Source& text, uint64_t start, uint64_t end, WString& out) {
  out.release();
  if (end == start) return true;
  char16_t* block = alloc_array_uninit<char16_t>(end - start + 1);
  if (block == nullptr) return false;
  uint64_t used = 0;
  for (uint64_t i = start; i < end; ++i) {
    const char16_t c = text[i];
    block[used++] = c == u'\\' ? unescaped(text[++i]) : c;
  }
  block[used] = u'\0';
  out.adopt(block, end - start + 1);
  out.count = used + 1;
  return true;
}

// One quoted string at pos (after blanks); at least one character must
// follow the closing quote.
bool read_string(const Source& text, uint64_t& pos, WString& out) {
  out.release();
  if (!skip_blanks(text, pos) || text[pos] != u'"') return false;
  const uint64_t end = closing_quote(text, pos);
  if (end + 1 >= text.size()) return false;
  if (!unescape_range(text, pos + 1, end, out)) return false;
  pos = end + 1;
  return true;
}

// A string value at pos as a member stores it (escaped again, between
// quotes), made straight from the source without the unescaped text.
bool read_string_as_stored(const Source& text, uint64_t& pos, WString& out) {
  const uint64_t end = closing_quote(text, pos);
  if (end + 1 >= text.size()) return false;
  out = escaped_from(
      [&](auto add) {
        for (uint64_t i = pos + 1; i < end; ++i) add(text[i] == u'\\' ? unescaped(text[++i]) : text[i]);
      },
      true);
  if (out.is_empty_text()) return false;
  pos = end + 1;
  return true;
}

bool parse_value_at(const Source& text, uint64_t& pos, void*& payload, JsonKind& kind, int depth);

// After "{": members up to the closing brace, into `into`.
bool parse_object_body(JsonValue& into, const Source& text, uint64_t& pos, int depth);

// An object member's value straight into a shared object, never through
// a text of its own; pos is at the '{'.
bool parse_object_member(JsonValue& into, const WString& name, const Source& text, uint64_t& pos, int depth) {
  if (depth >= kMaxJsonDepth) return false;
  ++pos;
  JsonObjectRef share;
  share.shared = alloc_array<JsonSharedObject>(1);
  if (share.shared == nullptr) return false;
  JsonValue& object = share.shared->value;
  if (!parse_object_body(object, text, pos, depth + 1)) return false;
  object.number_spec.release();
  object.number_type.release();
  return store_object_member(into, name, std::move(share)) && skip_blanks(text, pos);
}

bool parse_member_at(JsonValue& into, const Source& text, uint64_t& pos, int depth) {
  if (at_end(text, pos) || text[pos] != u'"') return true;
  WString name;
  if (!read_string(text, pos, name)) return false;
  if (!skip_blanks(text, pos) || text[pos] != u':') return false;
  ++pos;
  if (at_end(text, pos) || !skip_blanks(text, pos)) return false;
  if (text[pos] == u'{') return parse_object_member(into, name, text, pos, depth);
  if (text[pos] == u'"' && depth < kMaxJsonDepth) {
    WString value;
    return read_string_as_stored(text, pos, value) && store_member(into, name, std::move(value), false) &&
           skip_blanks(text, pos);
  }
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
  return stored && skip_blanks(text, pos);
}

bool parse_object_body(JsonValue& into, const Source& text, uint64_t& pos, int depth) {
  for (;;) {
    if (!skip_blanks(text, pos)) return false;
    if (text[pos] == u'}') {
      ++pos;
      return true;
    }
    if (!parse_member_at(into, text, pos, depth)) return false;
    if (!skip_blanks(text, pos)) return false;
    const char16_t c = text[pos];
    if (c == u'}') {
      ++pos;
      return true;
    }
    if (c != u',') return false;
    ++pos;
  }
}

bool parse_literal(const Source& text, uint64_t& pos, std::u16string_view word) {
  if (pos + word.size() >= text.size()) return false;  // a character must follow
  for (size_t i = 0; i < word.size(); ++i) {
    if (text[pos + i] != word[i]) return false;
  }
  pos += word.size();
  return true;
}

bool parse_number_at(const Source& text, uint64_t& pos, double& value) {
  const uint64_t start = pos;
  while (!at_end(text, pos) && is_number_char(text[pos])) ++pos;
  if (pos == start || at_end(text, pos)) return false;
  // A number never takes in the blank after the text: its characters are stored ones.
  return parse_double(text_of(std::u16string_view(text.data + start, static_cast<size_t>(pos - start))), value);
}

// Collected list elements of the kind fixed by the first number, boolean
// or string. The arrays grow by doubling from a few slots: most lists are
// short, and a list of millions must not be copied element by element.
struct ListParts {
  JsonKind kind = JsonKind::kNull;
  DoubleArray numbers;
  ByteArray booleans;
  WStringArray strings;
};

constexpr uint64_t kFirstListSlots = 8;

template <class T>
bool push_element(DynArray<T>& list, T value) {
  if (list.count == list.capacity && !list.make_room(list.count < kFirstListSlots ? kFirstListSlots : list.count)) {
    return false;
  }
  return list.append(std::move(value));
}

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
    case JsonKind::kNumber: return push_element(parts.numbers, *item.number());
    case JsonKind::kBoolean: return push_element(parts.booleans, *item.boolean());
    default: return push_element(parts.strings, std::move(*static_cast<WString*>(item.payload)));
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

bool parse_list_at(const Source& text, uint64_t& pos, void*& payload, JsonKind& kind, int depth) {
  ++pos;  // '['
  if (at_end(text, pos)) return false;
  if (text[pos] == u']') {
    ++pos;
    return true;  // an empty list reads as null
  }
  ListParts parts;
  for (;;) {
    JsonItem item;
    if (!parse_value_at(text, pos, item.payload, item.kind, depth)) return false;
    if (!collect_element(parts, item)) return false;
    if (!skip_blanks(text, pos)) return false;
    if (text[pos] == u',') {
      ++pos;
      continue;
    }
    if (text[pos] != u']') return false;
    ++pos;
    if (at_end(text, pos)) return false;
    break;
  }
  bool ok = true;
  switch (parts.kind) {
    case JsonKind::kNumberList: ok = hand_over(std::move(parts.numbers), payload); break;
    case JsonKind::kBooleanList: ok = hand_over(std::move(parts.booleans), payload); break;
    case JsonKind::kStringList: ok = hand_over(std::move(parts.strings), payload); break;
    default: break;  // no element fixed a kind: null
  }
  if (ok) kind = parts.kind;
  return ok;
}

bool parse_value_at(const Source& text, uint64_t& pos, void*& payload, JsonKind& kind, int depth) {
  destroy_json_value(kind, payload);
  if (!skip_blanks(text, pos)) return false;
  if (depth >= kMaxJsonDepth) return false;
  const char16_t c = text[pos];
  if (c == u'"') {
    WString* s = new_payload<WString>();
    if (s == nullptr) return false;
    payload = s;
    kind = JsonKind::kString;
    return read_string(text, pos, *s);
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
  v.objects.release();
  v.number_spec = text_of(u".15");
  v.number_type = text_of(u"g");
}

void JsonValue::destroy_text_buffers(JsonValue& v) noexcept {
  v.names.release();
  v.values.release();
  v.objects.release();
  v.number_spec.release();
  v.number_type.release();
}

bool JsonValue::copy_construct(JsonValue& to, const JsonValue& from) noexcept {
  destroy_text_buffers(to);
  return assign(to, from);
}

bool JsonValue::assign(JsonValue& to, const JsonValue& from) noexcept {
  if (&to == &from) return true;
  const bool ok = to.names.assign(from.names) && to.values.assign(from.values) && to.objects.assign(from.objects) &&
                  to.number_spec.assign(from.number_spec) && to.number_type.assign(from.number_type);
  if (!ok) destroy_text_buffers(to);
  return ok;
}

void JsonValue::set_number_format(JsonValue& v, WString spec, WString type) noexcept {
  v.number_spec = std::move(spec);
  v.number_type = std::move(type);
}

// ---- shares of parsed objects ----

JsonObjectRef& JsonObjectRef::operator=(JsonObjectRef&& other) noexcept {
  if (this != &other) {
    release();
    shared = other.shared;
    other.shared = nullptr;
  }
  return *this;
}

bool JsonObjectRef::assign(const JsonObjectRef& other) noexcept {
  if (other.shared != nullptr) other.shared->shares.fetch_add(1, std::memory_order_relaxed);
  release();
  shared = other.shared;
  return true;
}

void JsonObjectRef::release() noexcept {
  JsonSharedObject* p = shared;
  shared = nullptr;
  if (p != nullptr && p->shares.fetch_sub(1, std::memory_order_acq_rel) == 1) free_array(p);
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
      if (!object.names.data[i].equals(escaped)) continue;
      // The caller stores a text there: a parsed object would hide it.
      if (i < object.objects.count) object.objects.data[i].release();
      return static_cast<int64_t>(i);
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
  return store_member(object, name, list_text(n,
                                                [&](uint64_t i, TextBuilder& b) {
                                                  add_number_text(b, object, values.data[i]);
                                                  return true;
                                                }),
                      reuse);
}

bool set_json_member_text_list(JsonValue& object, const WString& name, const WStringArray& values,
                               bool reuse) noexcept {
  const uint64_t n = values.has_data() ? values.count : 0;
  return store_member(object, name, list_text(n,
                                                [&](uint64_t i, TextBuilder& b) {
                                                  const WString e = quoted(values.data[i]);
                                                  b.add(e.view());
                                                  return !e.is_empty_text();
                                                }), reuse);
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
  return store_member(object, name, list_text(n,
                                                [&](uint64_t i, TextBuilder& b) {
                                                  b.add(values.data[i] != 0 ? u"true" : u"false");
                                                  return true;
                                                }),
                      reuse);
}

bool set_json_member_uint64_list(JsonValue& object, const WString& name, const Int64Array& values,
                                 bool reuse) noexcept {
  const uint64_t n = values.has_data() ? values.count : 0;
  return store_member(object, name, list_text(n,
                                                [&](uint64_t i, TextBuilder& b) {
                                                  const WString e = format_value(values.data[i], u"", u"I64u");
                                                  b.add(e.view());
                                                  return !e.is_empty_text();
                                                }),
                      reuse);
}

WString json_bool_text(bool value) noexcept { return text_of(value ? u"true" : u"false"); }

WString escape_json_string(const WString& text) noexcept { return escaped(text, false); }

WString write_json_value(const JsonValue& object) noexcept {
  const LayoutPieces piece;
  TextBuffer out;
  return piece.made() && append_object_text(out, piece, object) ? out.to_wstring() : WString();
}

// ---- reading ----

bool skip_json_whitespace(const WString& text, uint64_t& pos) noexcept { return skip_blanks(source_of(text), pos); }

bool parse_json_string(const WString& text, uint64_t& pos, WString& out) noexcept {
  return read_string(source_of(text), pos, out);
}

bool parse_json_value(JsonValue&, const WString& text, uint64_t& pos, void*& payload, JsonKind& kind) noexcept {
  return parse_value_at(source_of(text), pos, payload, kind, 0);
}

bool parse_json_members(JsonValue& into, const WString& text, uint64_t& pos) noexcept {
  return parse_member_at(into, source_of(text), pos, 0);
}

bool parse_json_document(JsonValue& into, const WString& text, uint64_t& pos) noexcept {
  const Source source = source_of(text);
  if (text.is_empty_text() || at_end(source, pos)) return false;
  if (!skip_blanks(source, pos) || source[pos] != u'{') return false;
  ++pos;
  return parse_object_body(into, source, pos, 1);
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
  if (const JsonValue* nested = object_of_member(object, index)) {
    payload = copy_of_shared(*nested);
    if (payload == nullptr) return false;
    kind = JsonKind::kObject;
    return true;
  }
  // The blank after the text ends a number or a literal that would touch the end.
  uint64_t pos = 0;
  if (parse_value_at(source_of(object.values.data[index], true), pos, payload, kind, 0)) return true;
  destroy_json_value(kind, payload);
  return false;
}

bool find_json_member(JsonValue& object, const WString& name, JsonItem& item, uint64_t& start) noexcept {
  return find_json_member(object, name, item.kind, item.payload, start);
}
