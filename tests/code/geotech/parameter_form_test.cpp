// The parameter form's rules: the "ID Vendita" pattern, the derived soil
// classes at their boundaries and the rounded resin rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/geotech/job_parameters.h"
#include "code/geotech/parameter_form.h"

namespace parameter_form_test {

namespace {

WString w(const std::u16string& s) {
  WString t;
  t.from_wide_text(s.c_str());
  return t;
}

TEST(ParameterForm, IdVenditaPattern) {
  // The accepted form is four digits, an underscore and six digits.
  for (const std::u16string good : {u"0000_000000", u"1234_567890"}) EXPECT_TRUE(is_valid_id_vendita(w(good)));
  // These break one part of the pattern each: the separator, the length of either digit group, a
  // letter among the digits, nothing at all, a last character that is no digit, and a missing
  // underscore.
  for (const std::u16string bad : {u"0000-000000", u"000_000000", u"0000_0000000", u"00a0_000000", u"",
                                   u"0000_00000x", u"0000_00000 ", u"00000000000"})
    EXPECT_FALSE(is_valid_id_vendita(w(bad))) << std::string(bad.begin(), bad.end());
}

TEST(ParameterForm, DerivedClassesAtTheirBoundaries) {
  const double nan = std::nan("");
  // Index 0 stands for a negative or NaN input. From 0 upwards a boundary belongs to the higher
  // grade: 4.99 gives 1 and 5 gives 2, and the last grade has no upper end.
  const std::vector<std::pair<double, uint64_t>> grades = {{-1, 0}, {nan, 0}, {0, 1},    {4.99, 1}, {5, 2},
                                                           {14.9, 2}, {15, 3}, {39.9, 3}, {40, 4},  {1e9, 4}};
  for (const auto& [ip, grade] : grades) EXPECT_EQ(plasticity_grade_index(ip), grade) << ip;
  const std::vector<std::pair<double, uint64_t>> categories = {
      {-0.01, 0}, {nan, 0}, {0, 1}, {0.09, 1}, {0.1, 2}, {1.5, 3}, {2.5, 4}, {6, 5}, {7.99, 5}, {8, 6}};
  for (const auto& [b, category] : categories) EXPECT_EQ(soil_category_index(b), category) << b;
  // The index goes into the text table without an offset, so the order of the texts and the
  // returned numbers must change together.
  EXPECT_EQ(std::u16string(plasticity_grades.texts[plasticity_grade_index(5)]), u"Mediamente Plastico");
  EXPECT_EQ(std::u16string(plasticity_grades.texts[plasticity_grade_index(40)]), u"Molto Plastico");
  EXPECT_EQ(std::u16string(gtr_soil_categories.texts[soil_category_index(8)]), u"Sol très argileux");
  EXPECT_EQ(std::u16string(gtr_soil_categories.texts[soil_category_index(7.99)]), u"Sol argileux");
}

TEST(ParameterForm, ResinRowsRoundToOneDecimalAndZeroExtensionsGiveZero) {
  struct Case {
    double total, zone, final_ext, max_ext;
    ArticleResinRows expected;
  };
  // Halves round away from zero, so 10.25 gives 10.3 and -0.25 gives -0.3. The rows per metre
  // divide the rounded weight and are then rounded again: 4.05 becomes 4.1, 4.1 / 2 = 2.05 becomes
  // 2.1, whereas the raw 4.05 / 2 = 2.025 would give 2.0. The total is divided by the final
  // extension, the zone weight by the maximum one.
  const std::vector<Case> cases = {
      {10.25, 4.05, 3, 2, {10.3, 3.4, 4.1, 2.1}},
      {10, 4, 0, 0, {10, 0, 4, 0}},
      {0, 0, 5, 5, {0, 0, 0, 0}},
      {-0.25, 0, 1, 1, {-0.3, -0.3, 0, 0}},
  };
  for (const Case& c : cases) {
    const ArticleResinRows r = article_resin_rows(c.total, c.zone, c.final_ext, c.max_ext);
    EXPECT_DOUBLE_EQ(r.total_kg, c.expected.total_kg);
    EXPECT_DOUBLE_EQ(r.kg_per_m, c.expected.kg_per_m);
    EXPECT_DOUBLE_EQ(r.zone_kg, c.expected.zone_kg);
    EXPECT_DOUBLE_EQ(r.zone_kg_per_m, c.expected.zone_kg_per_m);
  }
}

}  // namespace

}  // namespace parameter_form_test
