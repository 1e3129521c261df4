#pragma once
// Walks over every key of the run settings' key list, for tests that check
// the list by round trips: each key's value changed to another valid one,
// values compared whatever their type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ert/model/run_settings.h"

// Calls visit.template operator()<rule, write, mask>(key, a.key, b.key) for
// every key, in list order.
template <class Visit>
void for_each_setting_pair(RunSettings& a, RunSettings& b, Visit&& visit) {
#define BRELITH_VISIT_SETTING(type, key, rule, write, mask, ...) \
  visit.template operator()<KeyRule::rule, KeyWrite::write, KeyMask::mask>(std::string(#key), a.key, b.key);
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_VISIT_SETTING)
#undef BRELITH_VISIT_SETTING
}

// The same over one record: visit.template operator()<rule, write, mask>(key, s.key).
template <class Visit>
void for_each_setting(RunSettings& s, Visit&& visit) {
  for_each_setting_pair(s, s, [&]<KeyRule R, KeyWrite W, KeyMask M, class T>(const std::string& key, Setting<T>& a,
                                                                            Setting<T>&) {
    visit.template operator()<R, W, M>(key, a);
  });
}

inline bool same_value(bool a, bool b) { return a == b; }
inline bool same_value(int64_t a, int64_t b) { return a == b; }
inline bool same_value(uint64_t a, uint64_t b) { return a == b; }
inline bool same_value(double a, double b) { return a == b; }
template <class E>
bool same_value(const DynArray<E>& a, const DynArray<E>& b) {
  if (a.count != b.count) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if constexpr (std::is_same_v<E, WString>) {
      if (!a.data[i].equals(b.data[i])) return false;
    } else if (a.data[i] != b.data[i]) {
      return false;
    }
  }
  return true;
}
inline bool same_value(const Matrix& a, const Matrix& b) {
  return a.rows == b.rows && a.cols == b.cols && same_value<double>(a, b);
}

// A valid value of the key's rule other than the current one (the default,
// in a fresh record). Columns, and entity columns, are stored 0-based.
template <KeyRule R, class T>
T changed_value(const Setting<T>& s) {
  if constexpr (std::is_same_v<T, bool>) {
    return !s.value;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return s.value >= 0 ? s.value + 1 : 4;
  } else if constexpr (std::is_same_v<T, uint64_t>) {
    return s.value + 7;
  } else if constexpr (std::is_same_v<T, double>) {
    // Positive, a valid relaxation factor, and written and read back exactly.
    return s.value == 0.375 ? 0.625 : 0.375;
  } else if constexpr (std::is_same_v<T, DoubleArray>) {
    // Increasing and non-negative; as many elements as before (2 when empty).
    DoubleArray v;
    for (uint64_t i = 0; i < (s.count == 0 ? 2 : s.count); ++i) v.push_back(0.375 * static_cast<double>(i + 1));
    return v;
  } else if constexpr (std::is_same_v<T, Int64Array>) {
    if (s.count == 0) return make_array<int64_t>({3, 5});
    // Keeps boundary codes within 0..2.
    Int64Array v;
    for (uint64_t i = 0; i < s.count; ++i) v.push_back((s.data[i] + 1) % 3);
    return v;
  } else if constexpr (std::is_same_v<T, WStringArray>) {
    WStringArray v;
    v.push_back(wstring_from_utf16(u"Alpha"));
    v.push_back(wstring_from_utf16(u"Beta"));
    return v;
  } else {
    static_assert(std::is_same_v<T, Matrix>);
    // Borehole rows: limits (one x, one y), value, radius; box rows: flat-grid
    // marker, limits, value.
    const std::vector<double> row = R == KeyRule::kBoreholeAnomaly
                                        ? std::vector<double>{1, 1, 3, 3, -5, -1, 50, 0.5}
                                        : std::vector<double>{0, 1, 2, 3, 4, -5, -1, 50};
    Matrix m;
    if (m.resize(1, 8)) {
      for (int c = 0; c < 8; ++c) m.at(0, c) = row[c];
    }
    return m;
  }
}

// Every key of s changed to another valid value, its set flag raised.
inline void change_every_setting(RunSettings& s) {
  for_each_setting(s, [&]<KeyRule R, KeyWrite, KeyMask, class T>(const std::string&, Setting<T>& setting) {
    setting.store(changed_value<R>(setting));
  });
}

// Every key of s against the same key of a fresh record: values equal, set
// flags false.
inline void expect_fresh_settings(RunSettings& s) {
  RunSettings fresh;
  size_t keys = 0;
  for_each_setting_pair(s, fresh, [&]<KeyRule, KeyWrite, KeyMask, class T>(const std::string& key, Setting<T>& a,
                                                                          Setting<T>& b) {
    EXPECT_TRUE(same_value(a.get(), b.get())) << key;
    EXPECT_FALSE(a.set) << key;
    ++keys;
  });
  EXPECT_EQ(keys, 128u);
}
