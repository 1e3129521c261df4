/*
 * Checks identifier text, grades two soil values into list positions and works out rounded resin
 * amounts, using nothing but the arguments given.
 */
#include "code/geotech/parameter_form.h"

#include <cmath>

#include "code/geotech/job_parameters.h"

namespace {
constexpr uint64_t kIdLength = 11;
constexpr uint64_t kIdSeparator = 4;

// A zero extension yields 0 instead of a division by zero.
double per_unit(double kg, double extension) { return extension == 0 ? 0 : round_one_decimal(kg / extension); }
}  // namespace

bool is_valid_id_vendita(const WString& text) noexcept {
  const std::u16string_view v = text.view();
  if (v.size() != kIdLength) return false;
  for (uint64_t i = 0; i < kIdLength; ++i) {
    const char16_t c = v[i];
    if (i == kIdSeparator ? c != u'_' : (c < u'0' || c > u'9')) return false;
  }
  return true;
}

uint64_t plasticity_grade_index(double ip) noexcept {
  // Written as a negation so that NaN gives 0 too, like negative values. Upper bounds are
  // exclusive: 15 gives 3.
  if (!(ip >= 0)) return 0;
  if (ip < 5) return 1;
  if (ip < 15) return 2;
  if (ip < 40) return 3;
  return 4;
}

uint64_t soil_category_index(double blue) noexcept {
  if (!(blue >= 0)) return 0;
  if (blue < 0.1) return 1;
  if (blue < 1.5) return 2;
  if (blue < 2.5) return 3;
  if (blue < 6) return 4;
  if (blue < 8) return 5;
  return 6;
}

ArticleResinRows article_resin_rows(double total_kg, double zone_kg, double final_extension,
                                    double max_subsidence_extension) noexcept {
  // Rounding comes before the division, so the quotient agrees with the total shown beside it:
  // 1.04 kg over 0.5 gives 2.0, not 2.1.
  const double total = round_one_decimal(total_kg);
  const double zone = round_one_decimal(zone_kg);
  return ArticleResinRows{total, per_unit(total, final_extension), zone, per_unit(zone, max_subsidence_extension)};
}
