#pragma once
// Small JSON documents (settings masks, scene files, command parameter
// files). A document is one object, held flat: each member keeps its name
// (escaped) and its value already written as JSON text, so writing is
// concatenation and a lookup parses the member's text again into a typed
// item. An object member read by the parser is the exception: it is kept as
// the parsed object (shared by the copies of the document, never changed
// once stored) and its text is empty, so that reading a document costs one
// pass however deep its objects nest.
//
// Layout written: "{}" for an object without members; otherwise "{" CR LF,
// one line per member at the first column ("name": value, with "," after
// all but the last), each ended by CR LF, then "}" with no line end. A
// nested object's lines also start at the first column. A list is "[]" or
// "[" then, per element, CR LF, a tab and the element ("," after all but
// the last), then CR LF, a tab and "]".
//
// The reader takes a subset: no top-level arrays, no lists of mixed kinds
// (numbers, booleans and strings do not mix; objects, nulls and lists in a
// list are skipped), no \u escapes (a backslash before any other character
// gives that character). "[]" reads as null. A comma before "}" is
// accepted and text after the closing brace is not looked at. Values nest
// at most kMaxJsonDepth deep; deeper documents do not parse.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct JsonItem;
struct JsonSharedObject;

inline constexpr int kMaxJsonDepth = 200;

// One holder's share of a parsed object member; the object is freed with
// its last share. Shares may be taken and dropped from several threads.
struct JsonObjectRef {
  JsonSharedObject* shared = nullptr;

  JsonObjectRef() noexcept = default;
  JsonObjectRef(JsonObjectRef&& other) noexcept : shared(other.shared) { other.shared = nullptr; }
  JsonObjectRef& operator=(JsonObjectRef&& other) noexcept;
  JsonObjectRef(const JsonObjectRef&) = delete;
  JsonObjectRef& operator=(const JsonObjectRef&) = delete;
  ~JsonObjectRef() { release(); }

  // Shares other's object (never fails).
  bool assign(const JsonObjectRef& other) noexcept;
  void release() noexcept;
};

enum class JsonKind : int {
  kObject = 0,       // payload JsonValue
  kUnused = 1,       // never produced
  kNumber = 2,       // payload double
  kBoolean = 3,      // payload uint8_t, 1 or 0
  kNull = 4,         // no payload
  kString = 5,       // payload WString
  kNumberList = 6,   // payload DoubleArray
  kBooleanList = 7,  // payload ByteArray
  kStringList = 8,   // payload WStringArray
};

struct JsonValue {
  WStringArray names;   // escaped, without quotes
  WStringArray values;  // JSON texts, same count as names
  // Parsed object members by member index, for the members whose text is
  // empty; shorter than names when the last members are texts.
  DynArray<JsonObjectRef> objects;
  WString number_spec;  // ".15" by default
  WString number_type;  // "g" by default

  // An empty object with the default number format.
  JsonValue() noexcept;
  JsonValue(JsonValue&&) noexcept = default;
  JsonValue& operator=(JsonValue&&) noexcept = default;
  JsonValue(const JsonValue&) = delete;
  JsonValue& operator=(const JsonValue&) = delete;

  // Removes every member and restores the default number format.
  static void init_text_buffers(JsonValue& v) noexcept;
  // Frees the members and the number format.
  static void destroy_text_buffers(JsonValue& v) noexcept;
  // to becomes a copy of from (members and number format; parsed object
  // members are shared, they never change); false when memory runs out (to
  // is then empty).
  static bool copy_construct(JsonValue& to, const JsonValue& from) noexcept;
  static bool assign(JsonValue& to, const JsonValue& from) noexcept;
  // The spec and type of the number conversion used by later number
  // setters (".15", "g" by default); both are consumed.
  static void set_number_format(JsonValue& v, WString spec, WString type) noexcept;

  // Member iteration (json_members.cpp): frees what item held; when
  // iterator is below the member count and that member's text parses, name
  // receives its stored (escaped) name, item its value, iterator moves on
  // and the result is true. false at the end or on a text that does not parse.
  bool next_member(WString& name, JsonItem& item, uint64_t& iterator) noexcept;
};

// A parsed member value: a kind and a heap payload that the item owns.
// The empty item is kNull with no payload.
struct JsonItem {
  JsonKind kind = JsonKind::kNull;
  void* payload = nullptr;

  JsonItem() noexcept = default;
  JsonItem(const JsonItem&) = delete;
  JsonItem& operator=(const JsonItem&) = delete;
  ~JsonItem();

  // The payload when the item is of that kind, else null.
  const JsonValue* object() const noexcept;
  const double* number() const noexcept;
  const uint8_t* boolean() const noexcept;
  const WString* string() const noexcept;
  const DoubleArray* number_list() const noexcept;
  const ByteArray* boolean_list() const noexcept;
  const WStringArray* string_list() const noexcept;
};

// Free one heap payload and null the pointer.
void delete_json_object(JsonValue*& object) noexcept;
void delete_json_array(WString*& text) noexcept;
void delete_json_array(DoubleArray*& list) noexcept;
void delete_json_array(ByteArray*& list) noexcept;
void delete_json_string_list(WStringArray*& list) noexcept;
// Frees the payload by its kind; the pointer becomes null and the kind kNull.
void destroy_json_value(JsonKind& kind, void*& payload) noexcept;

// ---- writing ----

// With reuse, the index of the first member whose stored name equals the
// escaped name (a parsed object held there is dropped: the caller stores a
// value text); otherwise (or when there is none) a new empty member is
// appended and its index returned. -1 when appending fails.
int64_t find_json_member_index(JsonValue& object, const WString& name, bool reuse) noexcept;

// Setters: store the escaped name and the value text at the member index;
// false only when no index could be had (memory). Numbers use the object's
// number format; a number that has no JSON text (NaN, infinity) is written
// as null so that the document stays readable.
bool set_json_member_object(JsonValue& object, const WString& name, const JsonValue& value) noexcept;
bool set_json_member_integer(JsonValue& object, const WString& name, uint64_t value) noexcept;  // reuses
bool set_json_member_number(JsonValue& object, const WString& name, double value, bool reuse) noexcept;
bool set_json_member_number_list(JsonValue& object, const WString& name, const DoubleArray& values,
                                 bool reuse) noexcept;
bool set_json_member_text_list(JsonValue& object, const WString& name, const WStringArray& values,
                               bool reuse) noexcept;
bool set_json_member_bool(JsonValue& object, const WString& name, uint8_t value, bool reuse) noexcept;
bool set_json_member_null(JsonValue& object, const WString& name) noexcept;
bool set_json_member_text(JsonValue& object, const WString& name, const WString& value, bool reuse = false) noexcept;
bool set_json_member_bool_list(JsonValue& object, const WString& name, const ByteArray& values,
                               bool reuse = false) noexcept;
// A list of the elements' decimal digits, each read as UNSIGNED.
bool set_json_member_uint64_list(JsonValue& object, const WString& name, const Int64Array& values,
                                 bool reuse) noexcept;

WString json_bool_text(bool value) noexcept;
// Quote, backslash and '/' get a backslash; characters 8, 12, 10, 13, 9
// become \b \f \n \r \t; everything else is copied.
WString escape_json_string(const WString& text) noexcept;
// The object's text in the layout above.
WString write_json_value(const JsonValue& object) noexcept;

// ---- reading ----

// Parses one object starting at pos and appends its members to into
// (the caller empties into with init_text_buffers and sets pos to 0).
// pos ends just after the closing brace.
bool parse_json_document(JsonValue& into, const WString& text, uint64_t& pos) noexcept;
// One member; succeeds without consuming anything when the character at
// pos is not a quote.
bool parse_json_members(JsonValue& into, const WString& text, uint64_t& pos) noexcept;
// One value at pos into (kind, payload), freeing what they held before.
bool parse_json_value(JsonValue& context, const WString& text, uint64_t& pos, void*& payload,
                      JsonKind& kind) noexcept;
// One quoted string; at least one character must follow the closing quote.
bool parse_json_string(const WString& text, uint64_t& pos, WString& out) noexcept;
// Skips blanks, tabs, CRs and LFs; false when the end of the text is reached.
bool skip_json_whitespace(const WString& text, uint64_t& pos) noexcept;

// From member index start on, the first member named name, parsed into
// (kind, payload) (freed first). On success start becomes the member's
// index + 1, so calling again finds the next member of that name. false
// when no member matches or its value does not parse.
bool find_json_member(JsonValue& object, const WString& name, JsonKind& kind, void*& payload,
                      uint64_t& start) noexcept;
// The same into an item.
bool find_json_member(JsonValue& object, const WString& name, JsonItem& item, uint64_t& start) noexcept;
// The value text of member index (below the member count) parsed into
// (kind, payload), which are freed first; false when it does not parse.
bool parse_json_member_value(JsonValue& object, uint64_t index, JsonKind& kind, void*& payload) noexcept;
