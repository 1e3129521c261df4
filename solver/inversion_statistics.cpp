/*
 * Reduces a pair of data vectors and a cell model to printed percent figures, and the measurement
 * groups to one keyed line. inversion_statistics takes three misfits from relative_rms, then walks
 * the cell grid and compares each usable cell with its neighbours, up to 26 of them. The figures
 * are cut to three significant digits before they are logged. print_data_values stands apart: it
 * reads the group vectors of the work record and shares no state with the statistics.
 */
#include "solver/inversion_statistics.h"

#include <cmath>

#include "core/matrix.h"
#include "core/message_log.h"
#include "core/number_format.h"
#include "solver/inversion_vectors.h"

// The scale is the power of ten that brings the magnitude to between 100 and 1000, so a whole t
// holds three digits: 1234.5 gives k = 1, t = 123.45 and the result 1230. Halves round away from
// zero for both signs.
double round_three_digits(double v) noexcept {
  // Zero has no logarithm, and a NaN or infinity must pass through so that the isfinite test in
  // inversion_statistics still sees it.
  if (v == 0.0 || !std::isfinite(v)) return v;
  const double k = std::floor(std::log10(std::fabs(v)) - 2.0);
  const double scale = std::pow(10.0, k);
  const double t = std::fabs(v) / scale;
  const double f = std::floor(t);
  const double r = (t - f < 0.5) ? f : f + 1.0;
  return std::copysign(r * scale, v);
}

namespace {

// The weight is 1 for version 0, |b/s| for version 1 and its square for version 2: b = 10 with s =
// 2 counts 5 or 25 times.
double relative_rms(const DoubleArray& a, const DoubleArray& b, const DoubleArray& s, int version) {
  double num = 0.0, den = 0.0;
  for (uint64_t i = 0; i < a.count; ++i) {
    double g = 0.0;
    // Differences are relative to a, or to b where a is 0; two zeros leave g at 0.
    if (a.data[i] != 0.0)
      g = std::fabs((a.data[i] - b.data[i]) / a.data[i]);
    else if (b.data[i] != 0.0)
      g = std::fabs((a.data[i] - b.data[i]) / b.data[i]);
    double d = 1.0;
    if (version != 0) {
      // A zero scale takes the datum out of both sums instead of dividing by it.
      if (s.data[i] == 0.0) {
        d = 0.0;
      } else {
        const double q = b.data[i] / s.data[i];
        d = version == 1 ? std::fabs(q) : q * q;
      }
    }
    num += g * g * d;
    den += d;
  }
  return den == 0.0 ? 0.0 : round_three_digits(100.0 * std::sqrt(num / den));
}

void print_figure(std::u16string_view label, double value, std::u16string_view unit) {
  print_message(join_texts({label, format_double(value).view(), unit}));
}

}  // namespace

bool inversion_statistics(const DoubleArray& a, const DoubleArray& b, const DoubleArray& s, const MeshModel& mesh,
                          const DoubleArray& m) noexcept {
  const double misfits[3] = {relative_rms(a, b, s, 1), relative_rms(a, b, s, 2), relative_rms(a, b, s, 0)};
  print_figure(u"Data RMS (weighted, version 1)= ", misfits[0], u" perc");
  print_figure(u"Data RMS (weighted, version 2)= ", misfits[1], u" perc");
  print_figure(u"Data RMS (standard formulation)= ", misfits[2], u" perc");

  uint64_t cx = 0, cy = 0, cz = 0;
  // With fewer than four nodes along an axis the cell counts stay 0, the loops do not run and both
  // roughness figures print as 0.
  if (mesh.node_count_x >= 4 && mesh.node_count_y >= 4 && mesh.node_count_z >= 4) {
    cx = mesh.model_cells_x(), cy = mesh.model_cells_y(), cz = mesh.model_cells_z();
  }
  double sum_s = 0.0, sum_t = 0.0;
  uint64_t f = 0;
  for (uint64_t x = 0; x < cx; ++x)
    for (uint64_t y = 0; y < cy; ++y)
      for (uint64_t z = 0; z < cz; ++z) {
        const uint64_t c = x + cx * (y + cy * z);
        double px, py, pz;
        // A zero cell value is skipped because the changes below are divided by it.
        if (c >= m.count || m.data[c] == 0.0 || !element_centroid(mesh, c, px, py, pz)) continue;
        double sc = 0.0, tc = 0.0;
        uint64_t lc = 0;
        for (int dz = -1; dz <= 1; ++dz)
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              if (dx == 0 && dy == 0 && dz == 0) continue;
              if ((dx < 0 && x == 0) || (dx > 0 && x + 1 >= cx) || (dy < 0 && y == 0) || (dy > 0 && y + 1 >= cy) ||
                  (dz < 0 && z == 0) || (dz > 0 && z + 1 >= cz))
                continue;
              // A step of -1 wraps as unsigned and the addition wraps back to x - 1; the border
              // test above must come first.
              const uint64_t n = (x + static_cast<uint64_t>(dx)) +
                                 cx * ((y + static_cast<uint64_t>(dy)) + cy * (z + static_cast<uint64_t>(dz)));
              double qx, qy, qz;
              if (n >= m.count || !element_centroid(mesh, n, qx, qy, qz)) continue;
              const double q = (m.data[n] - m.data[c]) / m.data[c];
              const double d = std::sqrt((px - qx) * (px - qx) + (py - qy) * (py - qy) + (pz - qz) * (pz - qz));
              sc += std::fabs(q);
              tc += std::fabs(q / d);
              ++lc;
            }
        if (lc == 0) continue;
        // Averaging per cell first gives a corner cell with 7 neighbours the same say as an inner
        // one with 26.
        sum_s += sc / static_cast<double>(lc);
        sum_t += tc / static_cast<double>(lc);
        ++f;
      }
  const double v = f == 0 ? 0.0 : round_three_digits(100.0 * sum_s / static_cast<double>(f));
  const double vd = f == 0 ? 0.0 : round_three_digits(100.0 * sum_t / static_cast<double>(f));
  print_figure(u"Model smoothness variability = ", v, u" perc");
  print_figure(u"Model smoothness variability (distance normalized)= ", vd, u" perc/m");
  return std::isfinite(misfits[0]) && std::isfinite(misfits[1]) && std::isfinite(misfits[2]);
}

namespace {

bool all_unset(const DoubleArray& a) {
  for (uint64_t i = 0; i < a.count; ++i)
    if (a.data[i] != -1.0) return false;
  return true;
}

}  // namespace

bool print_data_values(const RunSettings& settings, ForwardWorkRecord& work) noexcept {
  const DoubleArray& v = work.group_v;
  const DoubleArray& ip = work.group_ip;
  const DoubleArray& cv = work.group_calc_v;
  const DoubleArray& cip = work.group_calc_ip;
  const uint64_t n = v.count;
  Matrix table;
  if (n != 0 && !table.resize(n, 4)) return true;
  // Entries not filled below keep -1, the mark for no value.
  for (uint64_t i = 0; i < table.count; ++i) table.data[i] = -1.0;
  const bool has_ip = !all_unset(ip), has_calc_ip = !all_unset(cip);
  for (uint64_t r = 0; r < n; ++r) {
    table.data[r] = v.data[r];
    if (r < cv.count) table.data[r + 2 * n] = cv.data[r];
    // The table is stored column by column, so r + n is the IP column; ip = -0.02 at v = 2 with a
    // scale of 1000 gives 10.
    if (has_ip && r < ip.count) table.data[r + n] = -settings.data_ip_scale * (ip.data[r] / v.data[r]);
    if (has_calc_ip && r < cip.count && r < cv.count)
      table.data[r + 3 * n] = -settings.data_ip_scale * (cip.data[r] / cv.data[r]);
  }
  WString text = format_matrix(table);
  for (uint64_t i = 0; i < text.length(); ++i)
    if (text.data[i] == u'\r' || text.data[i] == u'\n') text.data[i] = u'\t';
  // Every row ends in a line end, so the last row too is followed by two tabs.
  if (n != 0) text = concat_wstring(std::move(text), wstring_from_utf16(u"\t\t"));
  print_labelled_message(u"IDP", text.view());
  return true;
}
