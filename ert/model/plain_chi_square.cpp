/*
 * Sums squared, noise-weighted residuals over the usable rows of a quadrupole table. The two
 * public functions differ only in the columns they hand to the shared loop.
 */
#include "ert/model/plain_chi_square.h"

#include <cmath>

#include "ert/model/quadrupole_table.h"

namespace {

ChiSquare chi_square_of(const QuadrupoleTable& q, const DoubleArray& measured, const DoubleArray& calculated,
                        const DoubleArray& deviation) noexcept {
  ChiSquare out;
  for (uint64_t i = 0; i < q.count; ++i) {
    // Rows beyond the end of the skip column count as not skipped.
    if (i < q.skip.count && q.skip.data[i] != 0) continue;
    if (i >= measured.count || i >= calculated.count || i >= deviation.count) continue;
    const double o = measured.data[i], c = calculated.data[i], s = deviation.data[i];
    // The negated test also rejects a NaN deviation. An infinite one would add 0 to the sum yet
    // still raise the count.
    if (o == -1.0 || c == -1.0 || !(s > 0.0) || !std::isfinite(s)) continue;
    // Measured 10, calculated 9 and deviation 0.5 give r = 2, which adds 4.
    const double r = (o - c) / s;
    out.sum += r * r;
    ++out.count;
  }
  return out;
}

}  // namespace

ChiSquare voltage_chi_square(const QuadrupoleTable& q) noexcept {
  return chi_square_of(q, q.voltage, q.calc_voltage, q.std_voltage);
}

ChiSquare ip_chi_square(const QuadrupoleTable& q) noexcept {
  return chi_square_of(q, q.ip_voltage, q.calc_ip_voltage, q.std_ip_voltage);
}
