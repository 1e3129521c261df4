/*
 * Turns a value-list text into numbers. The text is cut into tokens, which Expander takes one by
 * one: marks set flags, and the flags decide whether the next number is a step, a count, a ratio,
 * a range end or a plain value. Each range starts from last, the value reached so far. With mode 2
 * or more the result is sorted without duplicates; otherwise it keeps its order and loses values
 * outside the data range.
 */
#include "code/widgets/value_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ascii_text.h"
#include "core/number_parse.h"

namespace {

// Counts above this are summed in closed form: the loop would never end.
constexpr int64_t kLongestSummedSeries = 1000000;

// The three marks are padded with blanks first, so "cmin#30 cmax" gives the tokens cmin, #, 30 and
// cmax.
std::vector<std::u16string> split_tokens(std::u16string_view text) {
  std::u16string spaced;
  for (char16_t c : text) {
    if (c == u':' || c == u'#' || c == u'*') {
      spaced += u' ';
      spaced += c;
      spaced += u' ';
    } else {
      spaced += c;
    }
  }
  std::vector<std::u16string> tokens;
  std::u16string token;
  for (char16_t c : spaced) {
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

// 1 + r + r^2 + ... + r^(n-1), n >= 1.
double geometric_sum(double ratio, int64_t n) {
  if (n > kLongestSummedSeries) {
    // The closed form would divide by zero for a ratio of 1.
    if (ratio == 1) return static_cast<double>(n);
    return (std::pow(ratio, static_cast<double>(n)) - 1) / (ratio - 1);
  }
  double sum = 0, term = 1;
  for (int64_t i = 0; i < n; ++i) {
    sum += term;
    term *= ratio;
  }
  return sum;
}

// A count from a value: truncated towards zero, capped to the 64-bit range.
int64_t count_from(double w) {
  // Converting a double outside the 64-bit range is undefined, so such values are caught before
  // the cast.
  if (w >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (w <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(w);
}

struct Expander {
  double range_min, range_max, colour_min, colour_max;
  bool full;  // mode 2
  std::vector<double> out;
  double last = 0, step = 0, ratio = 1;
  bool colon = false, hash = false, star = false;
  bool step_given = false, count_given = false, ratio_given = false;
  int64_t count = 0;

  bool growing() const { return star && ratio_given && ratio > 0; }
  bool full_result() const { return out.size() >= kValueListRangeCap; }

  bool value_of(const std::u16string& token, double& w) const {
    if (parse_double(wstring_from_utf16(token), w)) return true;
    if (!full) return false;
    if (same_text_ignoring_case(token, u"min")) w = range_min;
    else if (same_text_ignoring_case(token, u"max")) w = range_max;
    else if (same_text_ignoring_case(token, u"cmin")) w = colour_min;
    else if (same_text_ignoring_case(token, u"cmax")) w = colour_max;
    else return false;
    return true;
  }

  void step_range(double w) {
    if (step == 0) {
      colon = step_given = false;
      return;
    }
    // The range is walked only if one step leads closer to w; otherwise just w is added. "1:2:6"
    // gives 1 3 5 6: the step to 7 passes the end and is set back to 6. With a ratio below 1 the
    // end may never be reached, and then the cap stops the loop.
    if (std::fabs(last - w) > std::fabs(last + step - w)) {
      for (;;) {
        last += step;
        const bool final = (step > 0 && last >= w) || (step < 0 && last <= w);
        if (final) last = w;
        out.push_back(last);
        if (growing()) step *= ratio;
        if (final || full_result()) break;
      }
      colon = step_given = false;
    } else {
      out.push_back(w);
      last = w;
      if (!full_result()) colon = step_given = false;
    }
  }

  // Adds count values after last, the final one at w. For "0#3*2 14" the first step is 14 / (1 + 2
  // + 4) = 2, which gives 0 2 6 14. With a count of zero or less, w is dropped.
  void counted_range(double w) {
    if (count > 0) {
      step = growing() ? (w - last) / geometric_sum(ratio, count) : (w - last) / static_cast<double>(count);
      for (int64_t i = 0; i < count; ++i) {
        last += step;
        out.push_back(last);
        if (growing()) step *= ratio;
        if (full_result()) break;
      }
    }
    hash = count_given = false;
  }

  void take(const std::u16string& token) {
    if (token == u":") {
      colon = true;
      hash = star = false;
      return;
    }
    if (full && token == u"#") {
      colon = star = false;
      hash = true;
      return;
    }
    if (full && token == u"*") {
      star = true;
      return;
    }
    double w = 0;
    // A token that reads as NaN or infinity would poison every range after it.
    if (!value_of(token, w) || !std::isfinite(w)) return;
    // The ratio is tested first; otherwise the 2 in "0#3*2 14" would be taken as the end of the
    // range.
    if (star && !ratio_given) {
      ratio = w;
      ratio_given = true;
    } else if (colon && !step_given) {
      step = w;
      step_given = true;
    } else if (hash && !count_given) {
      count = count_from(w);
      count_given = true;
    } else if (colon && step_given) {
      step_range(w);
    } else if (hash && count_given) {
      counted_range(w);
    } else {
      out.push_back(w);
      last = w;
    }
  }
};

}  // namespace

DoubleArray expand_value_list(WString text, double range_min, double range_max, double colour_min, double colour_max,
                              int mode) {
  Expander e{range_min, range_max, colour_min, colour_max, mode >= 2, {}};
  // A text that opens with a range starts at range_min, which is not itself added: ":2 7" with a
  // minimum of 1 gives 3 5 7.
  e.last = range_min;
  for (const std::u16string& token : split_tokens(text.view())) e.take(token);

  std::vector<double> result;
  if (e.full) {
    // Stable, so that of equal values (0 and -0) the first one stays.
    result = e.out;
    std::stable_sort(result.begin(), result.end());
    // unique removes only neighbouring equals, so it needs the sort before it.
    result.erase(std::unique(result.begin(), result.end()), result.end());
  } else {
    for (double v : e.out)
      if (v >= range_min && v <= range_max) result.push_back(v);
  }
  DoubleArray values;
  if (!result.empty() && values.resize(result.size()))
    std::copy(result.begin(), result.end(), values.data);
  return values;
}
