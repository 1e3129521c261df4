#pragma once
// Rayleigh phase velocities of a layered half-space, by mode: the
// independent curves the surface-wave tests build their traces from and
// check the measured velocities against. The dispersion function is the
// fast delta-matrix recursion (compound matrices, no loss of precision in
// thick or fast layers); the modes are its roots, the fundamental the
// slowest. Units: m, m/s, Hz; densities in t/m^3 (only their ratios
// matter).
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace seismic_reference {

struct ElasticLayer {
  double thickness;  // m; ignored for the last entry, the half-space
  double vs, vp, density;
};

using LayeredEarth = std::vector<ElasticLayer>;

// The dispersion function at phase velocity c and wavenumber k; its sign
// changes at every mode. Complex square roots keep the layers where c is
// above a wave speed (cos/sin in place of cosh/sinh) on the same formulas;
// every product used is real there.
inline double rayleigh_dispersion_function(const LayeredEarth& earth, double c, double k) {
  using Complex = std::complex<double>;
  const ElasticLayer& top = earth.front();
  const double g0 = 2.0 - c * c / (top.vs * top.vs);
  const double mu0 = top.density * top.vs * top.vs;
  double x[5] = {2.0 * g0, -g0 * g0, 0.0, 0.0, -4.0};
  for (double& v : x) v *= mu0 * mu0;
  for (size_t i = 0; i + 1 < earth.size(); ++i) {
    const ElasticLayer& a = earth[i];
    const ElasticLayer& b = earth[i + 1];
    const double gamma1 = a.vs * a.vs / (c * c), gamma2 = b.vs * b.vs / (c * c);
    const double epsilon = b.density / a.density;
    const double eta = 2.0 * (gamma1 - epsilon * gamma2);
    const double p = epsilon + eta, pk = p - 1.0, q = 1.0 - eta, qk = q - 1.0;
    const Complex r = std::sqrt(Complex(1.0 - c * c / (a.vp * a.vp)));
    const Complex s = std::sqrt(Complex(1.0 - c * c / (a.vs * a.vs)));
    const Complex ca = std::cosh(k * r * a.thickness), sa = std::sinh(k * r * a.thickness);
    const Complex cb = std::cosh(k * s * a.thickness), sb = std::sinh(k * s * a.thickness);
    const double cbr = cb.real(), sbs = (s * sb).real(), sb_s = (sb / s).real();
    const double car = ca.real(), sar = (r * sa).real(), sa_r = (sa / r).real();
    const double p1 = cbr * x[1] + sbs * x[2], p2 = cbr * x[3] + sbs * x[4];
    const double p3 = sb_s * x[1] + cbr * x[2], p4 = sb_s * x[3] + cbr * x[4];
    const double q1 = car * p1 - sar * p2, q2 = -sa_r * p3 + car * p4;
    const double q3 = car * p3 - sar * p4, q4 = -sa_r * p1 + car * p2;
    const double y1 = pk * x[0] + p * q1, y2 = p * x[0] + pk * q2;
    const double z1 = q * x[0] + qk * q1, z2 = qk * x[0] + q * q2;
    x[0] = qk * y1 + q * y2;
    x[1] = p * y1 + pk * y2;
    x[2] = epsilon * q3;
    x[3] = epsilon * q4;
    x[4] = qk * z1 + q * z2;
  }
  const ElasticLayer& half = earth.back();
  const double r = std::sqrt(1.0 - c * c / (half.vp * half.vp));
  const double s = std::sqrt(1.0 - c * c / (half.vs * half.vs));
  return x[1] + s * x[2] - r * (x[3] + s * x[4]);
}

// Root number mode (0: the slowest, the fundamental) at frequency f: a
// scan upward from half the slowest shear velocity in steps of kScanStep,
// then bisection to 1e-9 m/s. NaN when the earth has fewer roots below the
// half-space's shear velocity (a higher mode below its cut-off frequency).
inline double rayleigh_mode_velocity(const LayeredEarth& earth, double f, int mode) {
  constexpr double kScanStep = 0.25;  // m/s: finer than any two roots of these earths
  double slowest = earth.front().vs;
  for (const ElasticLayer& l : earth) slowest = std::fmin(slowest, l.vs);
  const double omega = 2.0 * 3.14159265358979323846 * f;
  const auto value = [&](double c) { return rayleigh_dispersion_function(earth, c, omega / c); };
  // The offset keeps the scan off the layers' round wave speeds, where the
  // recursion divides by a zero square root.
  double lo = 0.5 * slowest + 0.0137;
  double f_lo = value(lo);
  for (double hi = lo + kScanStep; hi < earth.back().vs; hi += kScanStep) {
    const double f_hi = value(hi);
    if ((f_lo < 0.0) != (f_hi < 0.0) && mode-- == 0) {
      for (int i = 0; i < 200 && hi - lo > 1e-9; ++i) {
        const double mid = 0.5 * (lo + hi), f_mid = value(mid);
        if ((f_mid < 0.0) == (f_lo < 0.0)) {
          lo = mid;
          f_lo = f_mid;
        } else {
          hi = mid;
        }
      }
      return 0.5 * (lo + hi);
    }
    lo = hi;
    f_lo = f_hi;
  }
  return NAN;
}

inline double fundamental_rayleigh_velocity(const LayeredEarth& earth, double f) {
  return rayleigh_mode_velocity(earth, f, 0);
}

}  // namespace seismic_reference
