#pragma once
// PositionIndex: finds the first position of a value among many without a
// scan. The values stay with the caller, who hashes them and tells whether
// the value at a position is the one sought; the index holds only positions,
// in an open-addressing table of slots (position + 1, 0 = free) kept at most
// half full. The first position of equal values wins: the caller adds a
// position only when find did not see its value yet.
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/dyn_array.h"

struct PositionIndex {
  static constexpr uint64_t kFirstSlots = 64;

  Int64Array slots;
  uint64_t filled = 0;

  // Room for one more position. A grown table is filled again from the old
  // one, hash_of(position) giving each position's hash. false, with the
  // index unchanged, when memory runs short.
  template <class HashOf>
  bool reserve_one(HashOf hash_of) noexcept {
    if (slots.count != 0 && (filled + 1) * 2 <= slots.count) return true;
    PositionIndex grown;
    if (!grown.slots.resize(slots.count == 0 ? kFirstSlots : 2 * slots.count)) return false;
    grown.slots.fill(0);
    for (uint64_t s = 0; s < slots.count; ++s) {
      if (slots.data[s] == 0) continue;
      const uint64_t p = static_cast<uint64_t>(slots.data[s] - 1);
      grown.add(hash_of(p), p);
    }
    *this = std::move(grown);
    return true;
  }

  // After reserve_one.
  void add(uint64_t hash, uint64_t position) noexcept {
    const uint64_t mask = slots.count - 1;
    uint64_t s = hash & mask;
    while (slots.data[s] != 0) s = (s + 1) & mask;
    slots.data[s] = static_cast<int64_t>(position + 1);
    ++filled;
  }

  // The position whose value matches (is_it(position) true), or -1.
  template <class IsIt>
  int64_t find(uint64_t hash, IsIt is_it) const noexcept {
    if (slots.count == 0) return -1;
    const uint64_t mask = slots.count - 1;
    for (uint64_t s = hash & mask; slots.data[s] != 0; s = (s + 1) & mask) {
      const uint64_t p = static_cast<uint64_t>(slots.data[s] - 1);
      if (is_it(p)) return static_cast<int64_t>(p);
    }
    return -1;
  }
};

// Hashes for the index: 64-bit mixes of a number's bits and of 16-bit text.
inline uint64_t mix_hash(uint64_t h) noexcept {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

// A real compared with ==: -0 and +0 hash alike (a NaN equals nothing, so
// callers leave NaN values out of the index).
inline uint64_t real_hash(double v) noexcept {
  if (v == 0) v = 0;
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof v);
  __builtin_memcpy(&bits, &v, sizeof bits);
  return mix_hash(bits);
}

// Text fed piece by piece hashes as the pieces joined would.
struct TextHash {
  uint64_t h = 0xCBF29CE484222325ULL;
  void add(std::u16string_view text) noexcept {
    for (char16_t c : text) h = (h ^ c) * 0x100000001B3ULL;
  }
  uint64_t value() const noexcept { return mix_hash(h); }
};
