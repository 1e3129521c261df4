#pragma once
// Electrodes and texts for the mesh-step page tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "support/small_survey.h"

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
  std::vector<testsupport::SurveyElectrode> rows;
  for (const ElectrodeSpot& s : spots) rows.push_back({.x = s.x, .y = s.y, .remote = s.remote});
  ASSERT_TRUE(testsupport::fill_survey_electrodes(electrodes, {u"Line"}, rows));
}
