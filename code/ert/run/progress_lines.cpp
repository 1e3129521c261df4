/*
 * Turns raw solver output into the state that a progress display draws from. Bytes are appended to
 * the splitter and taken out line by line; dispatch_progress_line cuts a line into key and values
 * and hands the parsed numbers to the handler for that key, which changes the shared
 * ProgressState. An IIT line opens a history row and the IDR and IDP lines after it fill in that
 * row, so lines have to be dispatched in the order they arrive. Texts and flags stay in the state
 * for the caller to pick up.
 */
#include "code/ert/run/progress_lines.h"

#include <cmath>

#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/text_builder.h"
#include "core/utf8_text.h"

void OutputLineSplitter::append(std::string_view bytes) {
  // Consumed bytes are dropped once they outweigh the rest, so a long line
  // read in many blocks is not copied over and over.
  if (start_ > 0 && start_ >= bytes_.size() - start_) {
    // Moves no more bytes than were already consumed: with 10 bytes held and start_ at 6, the 4
    // unread ones move to the front.
    bytes_.erase(0, start_);
    start_ = 0;
  }
  bytes_.append(bytes);
}

// On false, start_ stays at the beginning of the unfinished line, so a later append can complete
// it. Decoding waits for the whole line, which keeps a UTF-8 character split between two blocks in
// one piece.
bool OutputLineSplitter::next_line(WString& line) noexcept {
  for (;;) {
    const size_t end = bytes_.find_first_of("\r\n", start_);
    if (end == std::string::npos) return false;
    const std::string_view text(bytes_.data() + start_, end - start_);
    start_ = end + 1;
    // The LF of a CR LF pair ends an empty piece, which is dropped here.
    if (text.empty()) continue;
    line = wstring_from_utf8(text);
    return true;
  }
}

// Call it once next_line has returned false; lines still waiting would otherwise come out joined
// as one text. The buffer is empty afterwards, and line is untouched when nothing was left.
bool OutputLineSplitter::take_rest(WString& line) noexcept {
  const std::string_view text(bytes_.data() + start_, bytes_.size() - start_);
  const bool any = !text.empty();
  if (any) line = wstring_from_utf8(text);
  bytes_.clear();
  start_ = 0;
  return any;
}

void split_progress_line(const WString& line, WString& key, WString& stamp, WString& values) noexcept {
  key.release();
  stamp.release();
  values.release();
  const std::u16string_view t = line.view();
  if (t.size() <= 3 || t[3] != u':') return;
  key = wstring_from_utf16(t.substr(0, 3));
  if (t.size() == 4) return;
  size_t start = 4;
  WString upper = copy_wstring(key);
  upper.to_upper_ascii();
  if (upper.view() == u"LOG") {
    const size_t m = t.find(u'[');
    const size_t u = t.find(u']');
    // A stamp needs at least two characters between the brackets: "LOG:[12:30]done" gives the
    // stamp "12:30" and the values "done", while in "LOG:[7]x" the values stay "[7]x".
    if (m != std::u16string_view::npos && u != std::u16string_view::npos && m < u && m + 1 < u - 1) {
      stamp = wstring_from_utf16(t.substr(m + 1, u - m - 1));
      if (u + 1 < t.size()) start = u + 1;
    }
  }
  values = wstring_from_utf16(t.substr(start));
}

namespace {

// "H h M m S s", "M m S s" or "S s" (H > 0, M > 0, otherwise).
void add_duration(TextBuilder& b, int64_t h, int64_t m, int64_t s) {
  if (h > 0) {
    b.add(format_double(static_cast<double>(h)).view());
    b.add(u" h ");
  }
  if (h > 0 || m > 0) {
    b.add(format_double(static_cast<double>(m)).view());
    b.add(u" m ");
  }
  b.add(format_double(static_cast<double>(s)).view());
  b.add(u" s");
}

void run_trial_clock(ProgressState& state, int64_t now_ms) {
  // Clock readings are rounded to whole seconds before they are subtracted: 1499 ms counts as 1
  // and 1500 ms as 2.
  const int64_t now = static_cast<int64_t>(std::llround(static_cast<double>(now_ms) / 1000.0));
  if (state.trial_clock_start == 0) {
    state.trial_clock_start = now;
    return;
  }
  const int64_t e = now - state.trial_clock_start;
  state.trial_clock_start = 0;
  const int64_t h = (e / 3600) % 60, m = (e / 60) % 60, s = e % 60;
  if (h == 0 && m == 0 && s == 0) return;
  TextBuilder b;
  b.add(u"Last Trial was computed in: ");
  add_duration(b, h, m, s);
  state.pending_status_text = b.finish();
}

// Orders by iteration first and by trial within one iteration: (3, 1) is greater than (2, 5).
bool pair_greater(double i1, double t1, double i0, double t0) { return i1 > i0 || (i1 == i0 && t1 > t0); }

void on_iteration(ProgressState& state, const DoubleArray& v, int64_t now_ms) {
  if (v.count != 3) return;
  run_trial_clock(state, now_ms);
  Matrix& h = state.trial_history;
  if (h.rows > 0) {
    const uint64_t last = h.rows - 1;
    // A pair that does not advance, an equal one included, starts the history over: after (3, 2),
    // the pair (3, 3) adds a row, while (1, 1) first clears the rows and the reweight ratios.
    if (!pair_greater(v.data[0], v.data[1], h.at(last, kTrialIteration), h.at(last, kTrialNumber))) {
      h.release();
      state.reweight_ratios.release();
    }
  }
  DoubleArray row;
  if (row.resize(kTrialColumns)) {
    // Zero marks a column as not filled yet; on_residual and on_data_pairs test for it.
    row.fill(0.0);
    for (uint64_t c = 0; c < 3; ++c) row.data[c] = v.data[c];
    h.append_row(row);
  }
  state.electrodes_done = 0;
  state.redraw_pending = true;
}

bool on_residual(ProgressState& state, const DoubleArray& v) {
  Matrix& h = state.trial_history;
  if ((v.count != 1 && v.count != 2) || h.rows == 0) return false;
  const uint64_t last = h.rows - 1;
  // The first nonzero residual of a row stays; a further IDR line is refused and does not end the
  // read pass.
  if (h.at(last, kTrialResidual) != 0.0) return false;
  h.at(last, kTrialResidual) = v.data[0];
  if (v.count == 2) h.at(last, kTrialChiTarget) = v.data[1];
  state.redraw_pending = true;
  state.residual_updated = true;
  return true;
}

bool on_data_pairs(ProgressState& state, DoubleArray& v) {
  if (v.count % 4 != 0) return false;
  const uint64_t rows = v.count / 4;
  // Built apart from the state, so a failed resize leaves the old pairs in place. A count of 0 is
  // accepted and empties them.
  Matrix pairs;
  if (rows > 0) {
    if (!pairs.resize(rows, 4)) return false;
    for (uint64_t r = 0; r < rows; ++r) {
      for (uint64_t c = 0; c < 4; ++c) pairs.at(r, c) = v.data[r * 4 + c];
    }
  }
  state.data_pairs = std::move(pairs);
  Matrix& h = state.trial_history;
  // A row keeps its first nonzero RMS, though later IDP lines still replace the pairs.
  if (h.rows > 0 && h.at(h.rows - 1, kTrialDataRms) == 0.0) {
    h.at(h.rows - 1, kTrialDataRms) = data_rms_percent(state.data_pairs);
  }
  state.redraw_pending = true;
  state.data_pairs_updated = true;
  return true;
}

}  // namespace

bool dispatch_progress_line(ProgressState& state, const WString& line, int64_t now_ms) noexcept {
  WString key, stamp, values;
  split_progress_line(line, key, stamp, values);
  key.to_upper_ascii();
  const std::u16string_view k = key.view();
  if (k == u"LOG") {
    state.pending_log_text = std::move(values);
    return false;
  }
  if (k == u"FME") {
    if (state.run_kind == 2) return false;
    ++state.electrodes_done;
    TextBuilder b;
    b.add(u"Electrodes Done: ");
    b.add(format_double(static_cast<double>(state.electrodes_done)).view());
    state.pending_status_text = b.finish();
    return false;
  }
  if (k != u"IIT" && k != u"IDR" && k != u"IDP" && k != u"IRW") return false;
  DoubleArray numbers;
  if (!parse_double_list(std::move(values), numbers)) return false;
  if (k == u"IIT") {
    on_iteration(state, numbers, now_ms);
    return false;
  }
  if (k == u"IDR") return on_residual(state, numbers);
  if (k == u"IDP") return on_data_pairs(state, numbers);
  // IRW
  if (numbers.count == 0) return false;
  // The leading 0 goes in with the first ratio, also after on_iteration has cleared the list:
  // lines ending in 0.5 and 0.3 give 0, 0.5, 0.3.
  if (state.reweight_ratios.count == 0) state.reweight_ratios.push_back(0.0);
  state.reweight_ratios.push_back(numbers.data[numbers.count - 1]);
  return false;
}

bool column_holds_values(const Matrix& pairs, uint64_t column) noexcept {
  if (pairs.rows == 0) return true;
  bool all_zero = true, all_unset = true;
  for (uint64_t r = 0; r < pairs.rows; ++r) {
    const double x = pairs.at(r, column);
    all_zero = all_zero && x == 0.0;
    all_unset = all_unset && x == -1.0;
  }
  // A column that mixes 0 and -1 counts as holding values, since neither test is true for all its
  // rows.
  return !all_zero && !all_unset;
}

double data_rms_percent(const Matrix& pairs) noexcept {
  if (pairs.rows == 0 || pairs.cols < 4) return 0.0;
  const bool ip = column_holds_values(pairs, 3);
  const uint64_t mc = ip ? 1 : 0, cc = ip ? 3 : 2;
  double sum = 0.0;
  for (uint64_t r = 0; r < pairs.rows; ++r) {
    const double m = pairs.at(r, mc), c = pairs.at(r, cc);
    double d = 0.0;
    // The misfit is relative to the measured value; where that is 0 the calculated one divides,
    // which gives 1, and two zeros give 0. Measured 10 and 10 against calculated 9 and 12 give 0.1
    // and 0.2, so the result is sqrt(0.05 / 2) x 100, about 15.8.
    if (m != 0.0) {
      d = std::fabs((m - c) / m);
    } else if (c != 0.0) {
      d = std::fabs((m - c) / c);
    }
    sum += d * d;
  }
  return std::sqrt(sum / static_cast<double>(pairs.rows)) * 100.0;
}

WString elapsed_time_text(int64_t seconds) noexcept {
  if (seconds <= 0) return WString();
  TextBuilder b;
  b.add(u"Time from start: ");
  // Hours are not wrapped into days: 90000 s reads "25 h 0 m 0 s".
  add_duration(b, seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return b.finish();
}

WString completion_text(int64_t seconds) noexcept {
  if (seconds < 0) seconds = 0;
  TextBuilder b;
  b.add(u"Process completed !\r\n[ ");
  b.add(format_double(static_cast<double>(seconds / 3600)).view());
  b.add(u"h ");
  b.add(format_double(static_cast<double>((seconds / 60) % 60)).view());
  b.add(u"m ");
  b.add(format_double(static_cast<double>(seconds % 60)).view());
  b.add(u"s ]");
  return b.finish();
}
