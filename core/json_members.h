#pragma once
// Typed reading of JSON document members and the list setters the settings
// savers use. A getter looks from its iterator on for the next member of the
// name (consumed) whose value parses to the getter's kind; a member of that
// name but of another kind is passed over, and a member of that name whose
// text does not parse ends the search. On success the value is stored, the
// iterator rests just past the member read and the result is true; otherwise
// the out-parameter is left as it was. Callers start iterators at 0.
#include <cstdint>

#include "core/json.h"

bool get_json_member_bool(JsonValue& document, WString name, uint8_t& out, uint64_t& iterator) noexcept;
bool get_json_member_number(JsonValue& document, WString name, double& out, uint64_t& iterator) noexcept;
bool get_json_member_text(JsonValue& document, WString name, WString& out, uint64_t& iterator) noexcept;
bool get_json_member_byte_list(JsonValue& document, WString name, ByteArray& out, uint64_t& iterator) noexcept;
bool get_json_member_number_list(JsonValue& document, WString name, DoubleArray& out, uint64_t& iterator) noexcept;
bool get_json_member_object(JsonValue& document, WString name, JsonValue& out, uint64_t& iterator) noexcept;
bool get_json_member_text_list(JsonValue& document, WString name, WStringArray& out, uint64_t& iterator) noexcept;
// The same from the first member on, with an iterator of their own.
bool get_json_member_number_from_start(JsonValue& document, WString name, double& out) noexcept;
bool get_json_member_text_from_start(JsonValue& document, WString name, WString& out) noexcept;

// The member name becomes a list of the values' decimal digits, each read as
// UNSIGNED; an existing member of that name is replaced.
bool write_number_array_text(JsonValue& document, const WString& name, const Int64Array& values) noexcept;
// The member name becomes a list of true/false values (non-zero is true);
// with replace an existing member of that name is overwritten, otherwise a
// new member is always added.
bool set_json_member_byte_list(JsonValue& document, const WString& name, const ByteArray& values,
                               bool replace) noexcept;
