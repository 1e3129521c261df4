// The solver's output as the progress window reads it: bytes to lines,
// keyed lines to the convergence history, and the status texts.
#include "code/ert/run/progress_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/utf8_text.h"

namespace progress_lines_test {

namespace {

WString w8(const std::string& s) { return wstring_from_utf8(s); }
std::u16string u(const WString& s) { return std::u16string(s.view()); }

// Takes out the lines that are complete so far; an unfinished tail stays in the splitter for the
// next block.
std::vector<std::u16string> lines_of(OutputLineSplitter& splitter) {
  std::vector<std::u16string> out;
  WString line;
  while (splitter.next_line(line)) out.push_back(u(line));
  return out;
}

TEST(ProgressLines, BytesBecomeLinesAtCrOrLfSkippingEmptyOnesAcrossBlocks) {
  struct Case {
    std::vector<std::string> blocks;
    std::vector<std::u16string> lines;
    std::u16string rest;
  };
  // CR and LF each end a line, and the empty line between them is dropped, so CR LF counts as one
  // end even when a block boundary splits the pair. Text without an end never comes out as a line,
  // only as the rest.
  const Case cases[] = {
      {{"LOG: a\r\nFME: 1 2 3\r\n"}, {u"LOG: a", u"FME: 1 2 3"}, u""},
      {{"LOG: a\r\r\n\n\nX\rY"}, {u"LOG: a", u"X"}, u"Y"},
      // Blocks split a line and a CR LF pair anywhere.
      {{"IIT: 1 1", " 0.5\r", "\nIDR: 2", "0 1\r\n"}, {u"IIT: 1 1 0.5", u"IDR: 20 1"}, u""},
      // UTF-8, also when a character is split between blocks.
      {{"LOG: [x] Caf\xc3", "\xa9 \xd0\x9f\n"}, {u"LOG: [x] Café П"}, u""},
      {{"no end"}, {}, u"no end"},
  };
  for (const Case& c : cases) {
    OutputLineSplitter splitter;
    std::vector<std::u16string> got;
    for (const std::string& block : c.blocks) {
      // Lines are taken after every block, so a half line, or half of a UTF-8 character, has to
      // survive between two calls of append.
      splitter.append(block);
      for (auto& line : lines_of(splitter)) got.push_back(line);
    }
    EXPECT_EQ(got, c.lines);
    WString rest;
    // take_rest reports whether there was a tail and also removes it, which is why the splitter is
    // empty afterwards.
    EXPECT_EQ(splitter.take_rest(rest), !c.rest.empty());
    EXPECT_EQ(u(rest), c.rest);
    EXPECT_TRUE(splitter.empty());
  }
}

TEST(ProgressLines, SplitGivesKeyLogStampAndValues) {
  struct Case {
    const char* line;
    std::u16string key, stamp, values;
  };
  // A key is the three characters before a colon at index 3, kept in the case it was written in;
  // without that colon all three results stay empty. A stamp needs at least two characters between
  // '[' and a later ']', and the values then start after the bracket. Failing that, they start at
  // index 4.
  const Case cases[] = {
      {"IIT: 1 2 3", u"IIT", u"", u" 1 2 3"},
      {"IIT:", u"IIT", u"", u""},
      {"IIT", u"", u"", u""},
      {"IITX 1", u"", u"", u""},
      {"LOG: [2026/01/02 03:04:05] Start", u"LOG", u"2026/01/02 03:04:05", u" Start"},
      {"log: [ab] Start", u"log", u"ab", u" Start"},
      {"LOG: [a] Start", u"LOG", u"", u" [a] Start"},    // one character between brackets
      {"LOG: no brackets", u"LOG", u"", u" no brackets"},
      {"LOG: ]x[ y", u"LOG", u"", u" ]x[ y"},
      {"LOG: [ab]", u"LOG", u"ab", u" [ab]"},  // nothing after ']': values from index 4
  };
  for (const Case& c : cases) {
    WString key, stamp, values;
    split_progress_line(w8(c.line), key, stamp, values);
    EXPECT_EQ(u(key), c.key) << c.line;
    EXPECT_EQ(u(stamp), c.stamp) << c.line;
    EXPECT_EQ(u(values), c.values) << c.line;
  }
}

// Each step is one line, at a process-clock time, with the history after it.
TEST(ProgressLines, HistoryFollowsIterationResidualDataAndReweightLines) {
  struct Step {
    const char* line;
    int64_t now_ms;
    bool ends_pass;
    std::vector<std::vector<double>> history;
    std::vector<double> ratios;
  };
  // An IIT line must carry exactly three numbers and adds a row; IDR needs exactly two and fills
  // the residual and chi squared of the last row once. IRW takes the last number on its line, and
  // the first such line also puts a 0 in front, so ratios line up with iterations from 1.
  // Restarting the history clears the ratios too.
  const Step steps[] = {
      {"IDR: 5 100", 1000, false, {}, {}},  // before any trial: ignored
      {"IIT: 3 2 0.01", 1000, false, {{3, 2, 0.01, 0, 0, 0}}, {}},
      {"IIT: 3 2", 1000, false, {{3, 2, 0.01, 0, 0, 0}}, {}},  // 2 numbers: ignored
      {"iit: 3 2 1 4", 1000, false, {{3, 2, 0.01, 0, 0, 0}}, {}},
      {"IDR: 5 1 2", 1000, false, {{3, 2, 0.01, 0, 0, 0}}, {}},  // 3 numbers: ignored
      {"idr: 5 100", 1000, true, {{3, 2, 0.01, 5, 100, 0}}, {}},
      {"IDR: 7 200", 1000, false, {{3, 2, 0.01, 5, 100, 0}}, {}},  // the row is filled already
      {"IRW: 1.2\t1.5", 1000, false, {{3, 2, 0.01, 5, 100, 0}}, {0, 1.5}},
      {"IRW: 2", 1000, false, {{3, 2, 0.01, 5, 100, 0}}, {0, 1.5, 2}},
      {"IIT: 3 3 0.02", 1000, false, {{3, 2, 0.01, 5, 100, 0}, {3, 3, 0.02, 0, 0, 0}}, {0, 1.5, 2}},
      {"IIT: 4 1 0.02", 1000, false, {{3, 2, 0.01, 5, 100, 0}, {3, 3, 0.02, 0, 0, 0}, {4, 1, 0.02, 0, 0, 0}},
       {0, 1.5, 2}},
      // A pair that is not greater starts a new history.
      {"IIT: 4 1 0.5", 1000, false, {{4, 1, 0.5, 0, 0, 0}}, {}},
      {"IIT: 3 1 0.5", 1000, false, {{3, 1, 0.5, 0, 0, 0}}, {}},
      {"IDP: 1 2 3", 1000, false, {{3, 1, 0.5, 0, 0, 0}}, {}},  // not a multiple of 4
      {"IDP: 2\t-1\t1\t-1\t\t4\t-1\t2\t-1", 1000, true, {{3, 1, 0.5, 0, 0, 50}}, {}},
      // A second data line keeps the RMS of the first.
      {"IDP: 1\t-1\t1\t-1", 1000, true, {{3, 1, 0.5, 0, 0, 50}}, {}},
  };
  // One state runs through all the steps, so each expectation depends on the lines before it and
  // the order of the steps matters.
  ProgressState state;
  state.run_kind = 2;
  for (const Step& s : steps) {
    EXPECT_EQ(dispatch_progress_line(state, w8(s.line), s.now_ms), s.ends_pass) << s.line;
    const Matrix& h = state.trial_history;
    ASSERT_EQ(h.rows, s.history.size()) << s.line;
    for (uint64_t r = 0; r < h.rows; ++r) {
      for (uint64_t c = 0; c < kTrialColumns; ++c) EXPECT_DOUBLE_EQ(h.at(r, c), s.history[r][c]) << s.line << " " << r << "," << c;
    }
    std::vector<double> ratios(state.reweight_ratios.data, state.reweight_ratios.data + state.reweight_ratios.count);
    EXPECT_EQ(ratios, s.ratios) << s.line;
  }
  // The second IDP line replaced the two pairs of the first, although the RMS of 50 from |(2 - 1)
  // / 2| and |(4 - 2) / 4| stayed in the history.
  ASSERT_EQ(state.data_pairs.rows, 1u);
  EXPECT_EQ(state.data_pairs.at(0, 0), 1.0);
  EXPECT_TRUE(state.residual_updated);
  EXPECT_TRUE(state.data_pairs_updated);
}

TEST(ProgressLines, StatusTextsFromTrialClockElectrodesAndLog) {
  struct Step {
    const char* line;
    int64_t now_ms;
    int64_t run_kind;
    std::u16string status;  // pending status text after the line ("" when none)
    std::u16string log;
  };
  // Trial lines work in twos: one starts the clock, the next reports the time and stops it, so the
  // third has no text. Parts of a second are cut: 75400 - 10000 = 65400 ms reads as 1 m 5 s. FME
  // lines count by key alone, whatever follows, and only for run kinds 0 and 1.
  const Step steps[] = {
      {"IIT: 1 1 1", 10'000, 2, u"", u""},                                    // starts the clock
      {"IIT: 1 2 1", 75'400, 2, u"Last Trial was computed in: 1 m 5 s", u""},  // 65 s later
      {"IIT: 1 3 1", 90'000, 2, u"", u""},                                    // starts it again
      {"IIT: 1 4 1", 3'815'000, 2, u"Last Trial was computed in: 1 h 2 m 5 s", u""},
      {"IIT: 1 5 1", 4'000'000, 2, u"", u""},
      {"IIT: 1 6 1", 4'000'200, 2, u"", u""},  // 0 s: no text
      {"FME: 1 21 5e-08", 0, 2, u"", u""},  // inversion: not counted
      {"FME: 1 21 5e-08", 0, 0, u"Electrodes Done: 1", u""},
      {"fme: x", 0, 1, u"Electrodes Done: 2", u""},
      {"IIT: 2 1 1", 0, 1, u"", u""},  // sets the count back
      {"FME: 1", 0, 1, u"Electrodes Done: 1", u""},
      {"LOG: [2026/01/02 03:04:05] Start", 0, 1, u"", u" Start"},
      {"ERR: bad", 0, 1, u"", u""},
      {"PRG: 50", 0, 1, u"", u""},
  };
  ProgressState state;
  for (const Step& s : steps) {
    // The run kind changes while the state stays, so the electrode counted under kind 0 is still
    // there under kind 1 and the next one is number 2.
    state.run_kind = s.run_kind;
    dispatch_progress_line(state, w8(s.line), s.now_ms);
    EXPECT_EQ(u(state.pending_status_text), s.status) << s.line;
    EXPECT_EQ(u(state.pending_log_text), s.log) << s.line;
    // Both texts are emptied by hand, so that a text left from one line cannot pass for the result
    // of the next.
    state.pending_status_text.release();
    state.pending_log_text.release();
  }
}

TEST(ProgressLines, DataRmsUsesIpPairWhenCalculatedIpHoldsValues) {
  struct Case {
    std::vector<std::vector<double>> rows;
    double rms;
  };
  // Each pair adds ((m - c) / m) squared, and the result is the root of the mean times 100. In the
  // IP case the terms are ((10 - 5) / 10)^2 = 0.25 and 0, which gives about 35.4. A pair with m
  // and c both 0 adds nothing. A calculated IP column of only -1 or only 0 switches to the
  // voltages.
  const Case cases[] = {
      {{}, 0},
      {{{2, -1, 1, -1}}, 50},              // voltages: |(2 - 1) / 2|
      {{{2, 10, 2, 5}, {2, 10, 2, 10}}, std::sqrt(0.25 / 2) * 100},  // IP pair
      {{{0, 0, 4, 0}}, 100},               // m = 0: divided by c
      {{{0, 0, 0, 0}}, 0},
      {{{1, 0, 1, 0}, {1, 0, 1, 0}}, 0},   // calculated IP all 0: voltages
  };
  for (const Case& c : cases) {
    // Stays unsized for the case without rows, where the result must be 0 and not a division by a
    // count of 0.
    Matrix pairs;
    if (!c.rows.empty()) {
      ASSERT_TRUE(pairs.resize(c.rows.size(), 4));
      for (size_t r = 0; r < c.rows.size(); ++r) {
        for (uint64_t k = 0; k < 4; ++k) pairs.at(r, k) = c.rows[r][k];
      }
    }
    EXPECT_NEAR(data_rms_percent(pairs), c.rms, 1e-12) << c.rows.size();
  }
}

TEST(ProgressLines, ElapsedAndCompletionTexts) {
  struct Case {
    int64_t seconds;
    std::u16string elapsed, completion;
  };
  // 3725 s is 3600 + 2 x 60 + 5. The elapsed text leaves out leading units that are 0 and is empty
  // at 0 s, while the completion text gives hours, minutes and seconds in each case.
  const Case cases[] = {
      {3725, u"Time from start: 1 h 2 m 5 s", u"Process completed !\r\n[ 1h 2m 5s ]"},
      {65, u"Time from start: 1 m 5 s", u"Process completed !\r\n[ 0h 1m 5s ]"},
      {5, u"Time from start: 5 s", u"Process completed !\r\n[ 0h 0m 5s ]"},
      {0, u"", u"Process completed !\r\n[ 0h 0m 0s ]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u(elapsed_time_text(c.seconds)), c.elapsed);
    EXPECT_EQ(u(completion_text(c.seconds)), c.completion);
  }
}

}  // namespace

}  // namespace progress_lines_test
