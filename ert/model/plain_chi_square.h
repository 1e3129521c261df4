#pragma once
// How well a data set's calculated columns fit its measured ones, each datum
// weighted by its own standard deviation only: the sum of
// ((measured - calculated) / deviation)^2 over the rows not skipped that
// hold a measured value, a calculated value (neither -1) and a positive
// deviation. Unlike the inversion's misfit it carries no robust weights, so
// a sum at most about the count means the data are fitted within their noise.
#include <cstdint>

struct QuadrupoleTable;

struct ChiSquare {
  double sum = 0.0;
  uint64_t count = 0;  // data that took part
};

// Voltages: voltage, calc_voltage and std_voltage.
ChiSquare voltage_chi_square(const QuadrupoleTable& quadrupoles) noexcept;
// IP: ip_voltage, calc_ip_voltage and std_ip_voltage.
ChiSquare ip_chi_square(const QuadrupoleTable& quadrupoles) noexcept;
