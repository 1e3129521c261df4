#pragma once
// Electrodes and texts for the mesh-step page tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/wstring.h"
#include "ert/model/electrode_table.h"

inline WString text_of(std::u16string_view s) { return wstring_from_utf16(s); }
inline std::u16string str(const WString& s) { return std::u16string(s.view()); }

// Electrodes at the given (x, y) on one cable "Line", numbered from 0, at
// terrain elevation 0.
struct ElectrodeSpot {
  double x;
  double y;
  bool remote = false;
};
inline void fill_electrodes(ElectrodeTable& electrodes, std::initializer_list<ElectrodeSpot> spots) {
  electrodes.clear();
  electrodes.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
  int64_t id = 0;
  for (const ElectrodeSpot& s : spots) {
    ElectrodeRow row;
    row.x = s.x;
    row.y = s.y;
    row.remote = s.remote ? 1 : 0;
    row.electrode_id = id++;
    ASSERT_TRUE(add_electrode(electrodes, row));
  }
}
