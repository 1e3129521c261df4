/*
 * Reads JSON members by name and expected kind, and forwards two list writes to the general
 * setters. The typed getters share one search loop and differ only in the kind they ask for and in
 * how they store the payload: numbers and flags are copied out, while text, lists and objects are
 * moved out of the parsed item. The caller's iterator carries the position from one call to the
 * next.
 */
#include "core/json_members.h"

#include <utility>

namespace {

// The payload of an item of kind T, taken over by the caller.
template <class T>
T&& take(JsonItem& item) noexcept {
  // The cast is unchecked, so the item's kind must already have been compared. Nothing moves here:
  // the result refers into the payload, and the assignment in the store callback does the moving
  // while the item is still alive.
  return std::move(*static_cast<T*>(item.payload));
}

// The first member from iterator on named name whose kind is wanted; store
// takes its payload.
template <class Store>
bool get_member_of_kind(JsonValue& document, const WString& name, JsonKind wanted, uint64_t& iterator,
                        Store store) noexcept {
  JsonItem item;
  // The search runs on a copy, so a failed one leaves the caller's iterator unchanged. With
  // members a = 1 and a = "x", asking for text from 0 passes over the number, stores "x" and sets
  // the iterator to 2.
  uint64_t at = iterator;
  while (find_json_member(document, name, item, at)) {
    if (item.kind != wanted) continue;
    store(item);
    iterator = at;
    return true;
  }
  return false;
}

}  // namespace

bool JsonValue::next_member(WString& name, JsonItem& item, uint64_t& iterator) noexcept {
  // Frees the previous member's payload, so one item can serve a whole loop; it must therefore
  // hold a valid kind and payload on entry.
  destroy_json_value(item.kind, item.payload);
  if (iterator >= names.count || !parse_json_member_value(*this, iterator, item.kind, item.payload)) return false;
  name = copy_wstring(names.data[iterator]);
  // Reached only after a successful parse, so a value that does not parse keeps the iterator on
  // its member.
  ++iterator;
  return true;
}

bool get_json_member_bool(JsonValue& document, WString name, uint8_t& out, uint64_t& iterator) noexcept {
  return get_member_of_kind(document, name, JsonKind::kBoolean, iterator,
                            [&](JsonItem& item) { out = *item.boolean(); });
}

bool get_json_member_number(JsonValue& document, WString name, double& out, uint64_t& iterator) noexcept {
  return get_member_of_kind(document, name, JsonKind::kNumber, iterator,
                            [&](JsonItem& item) { out = *item.number(); });
}

bool get_json_member_text(JsonValue& document, WString name, WString& out, uint64_t& iterator) noexcept {
  return get_member_of_kind(document, name, JsonKind::kString, iterator,
                            [&](JsonItem& item) { out = take<WString>(item); });
}

bool get_json_member_byte_list(JsonValue& document, WString name, ByteArray& out, uint64_t& iterator) noexcept {
  return get_member_of_kind(document, name, JsonKind::kBooleanList, iterator,
                            [&](JsonItem& item) { out = take<ByteArray>(item); });
}

bool get_json_member_number_list(JsonValue& document, WString name, DoubleArray& out, uint64_t& iterator) noexcept {
  return get_member_of_kind(document, name, JsonKind::kNumberList, iterator,
                            [&](JsonItem& item) { out = take<DoubleArray>(item); });
}

bool get_json_member_object(JsonValue& document, WString name, JsonValue& out, uint64_t& iterator) noexcept {
  return get_member_of_kind(document, name, JsonKind::kObject, iterator,
                            [&](JsonItem& item) { out = take<JsonValue>(item); });
}

bool get_json_member_text_list(JsonValue& document, WString name, WStringArray& out, uint64_t& iterator) noexcept {
  return get_member_of_kind(document, name, JsonKind::kStringList, iterator,
                            [&](JsonItem& item) { out = take<WStringArray>(item); });
}

bool get_json_member_number_from_start(JsonValue& document, WString name, double& out) noexcept {
  // The position is dropped on return, so repeated calls find the same member again.
  uint64_t iterator = 0;
  return get_json_member_number(document, std::move(name), out, iterator);
}

bool get_json_member_text_from_start(JsonValue& document, WString name, WString& out) noexcept {
  uint64_t iterator = 0;
  return get_json_member_text(document, std::move(name), out, iterator);
}

bool write_number_array_text(JsonValue& document, const WString& name, const Int64Array& values) noexcept {
  return set_json_member_uint64_list(document, name, values, true);
}

bool set_json_member_byte_list(JsonValue& document, const WString& name, const ByteArray& values,
                               bool replace) noexcept {
  return set_json_member_bool_list(document, name, values, replace);
}
