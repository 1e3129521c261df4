#pragma once
// JSON parameter files of the solver commands: reading the file and taking
// typed values out of the parsed document by key.
//
// Every getter returns false when the key is missing or its value has a kind
// the getter does not take; the target is then left as it was (list getters
// may leave it empty). Values that cannot be held by the target (a negative
// number for an unsigned key, a number beyond the range, a range text asking
// for more than kMaxRangeValues values) are refused with an ERR line.
#include <cstdint>
#include <string_view>

#include "core/dyn_array.h"
#include "core/json.h"
#include "core/wstring.h"

// The whole file as text (load_command_json_file): decoded from UTF-8 after
// a UTF-8 byte-order mark or when every byte is valid UTF-8, one character
// per 2-byte unit after a UTF-16LE mark, one character per byte otherwise.
// false when the file cannot be opened.
bool read_parameter_file(WString& text, const WString& path) noexcept;

// The file read and parsed as one JSON object; false when either fails.
bool load_parameter_document(JsonValue& document, const WString& path) noexcept;

// The first of T F t f 1 0 in the text decides: 1 T t true, 0 F f false;
// false when there is none.
bool parse_bool_text(const WString& text, bool& value) noexcept;

bool get_bool_parameter(JsonValue& document, std::u16string_view key, bool& value) noexcept;
bool get_uint_parameter(JsonValue& document, std::u16string_view key, uint64_t& value) noexcept;
bool get_double_parameter(JsonValue& document, std::u16string_view key, double& value) noexcept;
bool get_string_parameter(JsonValue& document, std::u16string_view key, WString& value) noexcept;
bool get_uint_list_parameter(JsonValue& document, std::u16string_view key, DynArray<uint64_t>& values) noexcept;
bool get_int_list_parameter(JsonValue& document, std::u16string_view key, Int64Array& values) noexcept;
bool get_bool_list_parameter(JsonValue& document, std::u16string_view key, ByteArray& values) noexcept;
