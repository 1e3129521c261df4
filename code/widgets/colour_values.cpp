/*
 * Converts transparencies and colours between the widget's values, the numbers kept in a record
 * and the fractions VTK takes. The functions share no state. A saved colour list passes channel by
 * channel through one clamp, so the values colour_record_list writes read back unchanged.
 */
#include "code/widgets/colour_values.h"

#include <cmath>

namespace {

constexpr double kVtkChannelDivisor = 256.0;

uint8_t clamp_record_channel(double value) noexcept {
  // Infinity ends here too and gives 0, not 255. The cast below then sees only values strictly
  // between 0 and 255, so 254.9 becomes 254.
  if (!std::isfinite(value) || value <= 0) return 0;
  if (value >= 255) return 255;
  return static_cast<uint8_t>(value);
}

}  // namespace

int64_t transparency_record_number(double value) noexcept {
  const double percent = std::round(value * 100.0);
  return std::isfinite(percent) ? static_cast<int64_t>(percent) : 0;
}

double transparency_from_record(double number) noexcept { return number / 100.0; }

double opacity_of_transparency(double transparency) noexcept { return 1.0 - transparency; }

uint8_t colour_channel(uint64_t value) noexcept { return value > 254 ? 255 : static_cast<uint8_t>(value); }

double vtk_colour_channel(uint8_t channel) noexcept { return channel / kVtkChannelDivisor; }

double vtk_inverse_colour_channel(uint8_t channel) noexcept { return 1.0 - channel / kVtkChannelDivisor; }

bool colour_from_record(const DoubleArray& list, ColourRgb& colour) noexcept {
  if (list.count != 3 || list.data == nullptr) return false;
  colour.red = clamp_record_channel(list.data[0]);
  colour.green = clamp_record_channel(list.data[1]);
  colour.blue = clamp_record_channel(list.data[2]);
  return true;
}

Int64Array colour_record_list(const ColourRgb& colour) noexcept {
  Int64Array list;
  if (!list.resize(3)) return list;
  list.data[0] = colour.red;
  list.data[1] = colour.green;
  list.data[2] = colour.blue;
  return list;
}
