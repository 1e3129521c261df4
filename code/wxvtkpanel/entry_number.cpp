#include "code/wxvtkpanel/entry_number.h"

#include <cmath>

#include "core/number_parse.h"

bool parse_entry_number(WString text, double& value) noexcept {
  double parsed = 0;
  if (!parse_double(std::move(text), parsed) || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}
