#pragma once
// Turning text into numbers: single tokens, number lists and words. The
// conversions are those of scanf in the C locale ('.' decimal separator, no
// grouping) without the C library's extras ("inf", "nan", hex are refused);
// see core/number_scan.h for the scanners underneath.
//
// A WString or WStringArray taken BY VALUE is consumed (pass std::move(x) or
// a temporary). Output arrays are emptied first; a single-token out value is
// written only on success.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

// Single tokens: leading white space is skipped, reading stops at the first
// character that cannot continue the number, the rest is ignored ("12abc"
// gives 12, "2.7" as an integer gives 2). False when no number starts the
// token, and for an empty token.
bool parse_double(WString token, double& value) noexcept;
// parse_double of a copy of the text, refusing a result that is not finite
// (a literal beyond the double range); value written only on success.
bool parse_finite_double(const WString& text, double& value) noexcept;
bool parse_int64(WString token, int64_t& value) noexcept;
// A leading '-' negates modulo 2^64: "-1" gives UINT64_MAX.
bool parse_uint64(WString token, uint64_t& value) noexcept;
// Any text: text takes the token over unchanged; always true.
bool parse_wstring_token(WString token, WString& text) noexcept;

// Number lists. Tokens are the runs of the characters "0123456789eE.,i+-TF";
// every other character separates them (so ',' and '.' stay inside a token,
// and 'T', 'F', 'i' make a token fail). False at the first token that does
// not convert, with the list empty; a text without tokens gives an empty
// list and true.
bool parse_int_list(WString text, Int64Array& values) noexcept;      // unsigned values
bool parse_double_list(WString text, DoubleArray& values) noexcept;
bool parse_int64_tokens(WString text, Int64Array& values) noexcept;  // signed values

// Number rows: the words of the text (cut as split_whitespace cuts them),
// each read whole as one number, so that a word like "L1", "1,5", "0x10" or
// "1;2" is no number. False at the first such word, with the list empty; a
// text without words gives an empty list and true.
bool parse_double_words(WString text, DoubleArray& values) noexcept;
bool parse_uint64_words(WString text, Int64Array& values) noexcept;  // unsigned values, as parse_int_list

// The words of the text, separated by blank, tab, CR and LF (other control
// characters belong to the words). Always true (false only when memory runs
// out, with words empty).
bool split_whitespace(WString text, WStringArray& words) noexcept;

// Every element parsed as a number into values (one per element); false at
// the first element that does not parse. The string array is consumed.
bool parse_double_values(WStringArray strings, DoubleArray& values) noexcept;
bool parse_uint64_values(WStringArray strings, Int64Array& values) noexcept;
