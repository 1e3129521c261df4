#pragma once
// Strict unsigned decimals for machine-written fields (HTTP headers, update
// manifests): ASCII digits only, no sign, no blanks, no locale.
#include <cstdint>
#include <string_view>

// 1 to 18 digits and nothing else, so that the value always fits 64 bits;
// false otherwise (out unchanged).
constexpr bool parse_ascii_decimal(std::string_view s, uint64_t& out) noexcept {
  if (s.empty() || s.size() > 18) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  out = v;
  return true;
}
