#pragma once
// Vector pieces of the inversion: residuals, the few element-wise formulas
// its loop and its inner solve are built from, and the texts of its keyed
// lines. Vectors hold one value per measurement group (data, weights,
// residuals) or one per model cell (parameters, updates, gradients).
// Element-wise operations run over the length of their first operand.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/dyn_array.h"
#include "core/wstring.h"

// r[i] = (o[i] - c[i]) * w[i], r sized to o. "Error: Memory" and false
// when r cannot be sized.
bool weighted_residual(const DoubleArray& o, const DoubleArray& c, const DoubleArray& w, DoubleArray& r) noexcept;

// Sum of a[i] * b[i] in index order; 0 for an empty a.
double dot(const DoubleArray& a, const DoubleArray& b) noexcept;

// out = a + s * b (out sized to a; out may be a). false when out cannot be sized.
bool add_scaled(const DoubleArray& a, double s, const DoubleArray& b, DoubleArray& out) noexcept;

// out[i] = a[i] * b[i] (out sized to a; out may be a).
bool multiply_elements(const DoubleArray& a, const DoubleArray& b, DoubleArray& out) noexcept;

// Every value as "%15lf" followed by a tab, without the last tab. A width of
// "DEF" means "15" with the type "f"; a type of "DEF" means "f".
WString format_value_list(const DoubleArray& values, std::u16string_view width, std::u16string_view type) noexcept;

// A real number in a 15-character field with six decimals.
WString fixed15(double value) noexcept;
// An unsigned decimal without padding.
WString count_text(uint64_t value) noexcept;
// The pieces joined (an empty text when memory runs out).
WString join_texts(std::initializer_list<std::u16string_view> pieces) noexcept;
