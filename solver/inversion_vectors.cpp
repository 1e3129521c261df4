/*
 * Supplies the element-wise arithmetic and the text pieces that the inversion's other parts share.
 * The functions keep no state, and the vector ones take their length from the first operand, so
 * the other inputs must be at least as long.
 */
#include "solver/inversion_vectors.h"

#include "core/message_log.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/text_builder.h"

bool weighted_residual(const DoubleArray& o, const DoubleArray& c, const DoubleArray& w, DoubleArray& r) noexcept {
  // A failed resize counts only when there is something to store, so an empty o succeeds.
  if (!r.resize(o.count) && o.count != 0) {
    print_error(message_text(msg_error_memory));
    return false;
  }
  for (uint64_t i = 0; i < o.count; ++i) r.data[i] = (o.data[i] - c.data[i]) * w.data[i];
  return true;
}

double dot(const DoubleArray& a, const DoubleArray& b) noexcept {
  double s = 0.0;
  for (uint64_t i = 0; i < a.count; ++i) s += a.data[i] * b.data[i];
  return s;
}

bool add_scaled(const DoubleArray& a, double s, const DoubleArray& b, DoubleArray& out) noexcept {
  // When out is a itself it already has the right size, and the loop reads each element before
  // overwriting it.
  if (&out != &a && !out.resize(a.count) && a.count != 0) return false;
  for (uint64_t i = 0; i < a.count; ++i) out.data[i] = a.data[i] + s * b.data[i];
  return true;
}

bool multiply_elements(const DoubleArray& a, const DoubleArray& b, DoubleArray& out) noexcept {
  if (&out != &a && !out.resize(a.count) && a.count != 0) return false;
  for (uint64_t i = 0; i < a.count; ++i) out.data[i] = a.data[i] * b.data[i];
  return true;
}

WString format_value_list(const DoubleArray& values, std::u16string_view width, std::u16string_view type) noexcept {
  const bool def_width = width == u"DEF";
  const std::u16string_view w = def_width ? std::u16string_view(u"15") : width;
  // A DEF width overrides the type as well: DEF with "e" still formats as "f".
  const std::u16string_view t = (def_width || type == u"DEF") ? std::u16string_view(u"f") : type;
  TextBuilder out;
  for (uint64_t i = 0; i < values.count; ++i) {
    const WString piece = format_number(values.data[i], w, t);
    out.add(piece.view());
    out.add(u'\t');
  }
  // Removes the tab that the loop put after the last value.
  out.drop_last();
  return out.finish();
}

WString fixed15(double value) noexcept { return format_number(value, u"15", u"f"); }

// The signed cast only carries the bits; the I64u type asks for them as unsigned.
WString count_text(uint64_t value) noexcept { return format_value(static_cast<int64_t>(value), u"", u"I64u"); }

WString join_texts(std::initializer_list<std::u16string_view> pieces) noexcept {
  TextBuilder out;
  for (std::u16string_view p : pieces) out.add(p);
  return out.finish();
}
