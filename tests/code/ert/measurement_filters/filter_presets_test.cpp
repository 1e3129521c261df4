// Preset lines and files: keywords, keys, values, names, the round trip,
// appending and executing in file order.
#include "code/ert/measurement_filters/filter_presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/ert/data_checks/quad_filters.h"
#include "core/utf8_text.h"
#include "tests/code/ert/data_checks/data_check_fixture.h"
#include "tests/core/container_test_util.h"

namespace filter_presets_test {

namespace {

using FilterPresets = EnglishLabels;

WString text(const char16_t* t) { return wstring_from_utf16(t); }
WString path_of(const std::string& p) { return wstring_from_utf8(p); }

// A keyword is an optional "inv_", then an optional "abs_", then one of four mode words, which
// makes 2 x 2 x 4 = 16. The order is fixed, so "abs_inv_min" is refused, and "range" alone is no
// mode word. The modes are numbered 0 keeprange, 1 killrange, 2 min, 3 max.
TEST(PresetKeywords, SixteenKeywordsAnyCaseWhenRead) {
  struct Case {
    const char16_t* word;
    bool known, inv, abs;
    int mode;
  };
  const Case cases[] = {
      {u"keeprange", true, false, false, 0},    {u"KillRange", true, false, false, 1},
      {u"MIN", true, false, false, 2},          {u"abs_max", true, false, true, 3},
      {u"inv_min", true, true, false, 2},       {u"INV_ABS_KEEPRANGE", true, true, true, 0},
      {u"abs_inv_min", false, false, false, 0}, {u"range", false, false, false, 0},
      {u"", false, false, false, 0},
  };
  for (const Case& c : cases) {
    bool inv = false, abs = false;
    // -1 is no valid mode, so a parser that accepts a word but forgets to set the mode fails
    // below.
    int mode = -1;
    EXPECT_EQ(parse_preset_keyword(text(c.word), inv, abs, mode), c.known) << std::string(c.word, c.word + 0);
    if (!c.known) continue;
    EXPECT_EQ(inv, c.inv);
    EXPECT_EQ(abs, c.abs);
    EXPECT_EQ(mode, c.mode);
    // Reading ignores case but writing gives lower case, so "KillRange" has to come back as
    // "killrange".
    WString lower = text(c.word);
    lower.lower_ascii();
    EXPECT_EQ(std::u16string(preset_keyword(inv, abs, mode)), lower.view());
  }
  // Mode 4 is one past the last mode. The result is then a null pointer, not an empty string, so a
  // caller has to test it before building text from it.
  EXPECT_EQ(preset_keyword(false, false, 4), nullptr);
}

// A line is key, keyword and one or two values, split at blanks or tabs. The range keywords need
// two values. For max in the tab case the single 50 lands in both min and max, and the fields
// after it are not looked at. The keyword may be in capitals, but the key may not.
TEST_F(FilterPresets, LinesReadOrIgnored) {
  struct Case {
    const char* name;
    const char16_t* line;
    bool read;
    const char16_t* label;
    bool inv, abs;
    int mode;
    double min, max;
  };
  const Case cases[] = {
      {"range", u"appres keeprange 10 1000", true, u"App Res [Ohm*m]", false, false, 0, 10, 1000},
      {"tabs and extra fields", u"\tip\tMAX  50 extra 7", true, u"IP [mV/V]", false, false, 3, 50, 50},
      {"prefixes", u"i inv_abs_killrange -1 1", true, u"I [mA]", true, true, 1, -1, 1},
      {"reversed keeprange kept as written", u"v keeprange 5 2", true, u"V [mV]", false, false, 0, 5, 2},
      {"killrange with one value", u"appres killrange 10", false, u"", false, false, 0, 0, 0},
      {"too few fields", u"appres min", false, u"", false, false, 0, 0, 0},
      {"unknown keyword", u"appres between 1 2", false, u"", false, false, 0, 0, 0},
      {"unknown key", u"resistivity min 5", false, u"", false, false, 0, 0, 0},
      {"key only in lower case", u"AppRes min 5", false, u"", false, false, 0, 0, 0},
      {"value that does not read", u"appres min abc", false, u"", false, false, 0, 0, 0},
      {"empty line", u"", false, u"", false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PresetFilter f;
    ASSERT_EQ(parse_preset_line(text(c.line), f), c.read) << c.name;
    // For a refused line the other columns of the table are only fillers, so nothing in the filter
    // is compared.
    if (!c.read) continue;
    EXPECT_EQ(f.label.view(), c.label) << c.name;
    EXPECT_EQ(f.reciprocal, c.inv) << c.name;
    EXPECT_EQ(f.absolute, c.abs) << c.name;
    EXPECT_EQ(f.mode, c.mode) << c.name;
    EXPECT_EQ(f.min, c.min) << c.name;
    EXPECT_EQ(f.max, c.max) << c.name;
  }
}

// Only the limits that the mode uses are written: max drops the -1 and min drops the 9. A reversed
// killrange 7 3 keeps its order.
TEST_F(FilterPresets, LinesWrittenAndReadBack) {
  struct Case {
    const char16_t* label;
    bool inv, abs;
    int mode;
    double min, max;
    const char16_t* line;
  };
  const Case cases[] = {
      {u"App Res [Ohm*m]", true, true, 0, 10, 1000.5, u"appres inv_abs_keeprange 10 1000.5"},
      {u"IP [mV/V]", false, false, 3, -1, 50, u"ip max 50"},
      {u"StdDev V [%]", false, true, 2, 0.25, 9, u"stdv_perc abs_min 0.25"},
      {u"El A ID", true, false, 1, 7, 3, u"eaid inv_killrange 7 3"},
  };
  for (const Case& c : cases) {
    PresetFilter f;
    f.label = text(c.label);
    f.reciprocal = c.inv;
    f.absolute = c.abs;
    f.mode = c.mode;
    f.min = c.min;
    f.max = c.max;
    const WString line = preset_line(f);
    EXPECT_EQ(line.view(), c.line);
    // The limits are not compared after reading back because one-value modes lose one of them: -1
    // and 50 are written as "ip max 50", which reads as 50 and 50.
    PresetFilter back;
    ASSERT_TRUE(parse_preset_line(line, back)) << line.view().size();
    EXPECT_EQ(back.label.view(), c.label);
    EXPECT_EQ(back.mode, c.mode);
  }
  // This quantity has no preset key, and the empty line is how preset_line reports that. Callers
  // have to check for it before they append.
  PresetFilter no_key;
  no_key.label = text(u"Dist Tx-Rx [m]");
  EXPECT_TRUE(preset_line(no_key).is_empty_text());
}

// Beside letters, digits and blanks, "_" and "-" pass, while "/", "." and the non-ASCII letter do
// not. The comparison with existing entries ignores case and outer blanks, so " Clean Data "
// counts as a repeat. An empty name passes.
TEST(PresetNames, LettersDigitsBlanksAndNoCaseInsensitiveRepeat) {
  WStringArray entries;
  entries.push_back_copy(text(u"<Create a new Preset>"));
  entries.push_back_copy(text(u"Clean Data"));
  struct Case {
    const char16_t* name;
    bool accepted;
  };
  const Case cases[] = {
      {u"New_one-2", true},  {u"clean data", false}, {u" Clean Data ", false}, {u"CLEAN DATA", false},
      {u"bad/name", false},  {u"dot.name", false},   {u"", true},              {u"Ümlaut", false},
  };
  for (const Case& c : cases) EXPECT_EQ(preset_name_accepted(text(c.name), entries), c.accepted);
}

TEST_F(FilterPresets, AppendWritesCrLfBytesAndDropsAByteOrderMark) {
  testsupport::TempDir dir;
  const WString folder = path_of(dir.path().string());
  const WString a = preset_file_path(folder, text(u"A"));
  EXPECT_EQ(std::u16string(a.view()), std::u16string(path_of(dir.file("A.hpt")).view()));
  ASSERT_TRUE(append_preset_line(a, text(u"appres keeprange 10 1000")));
  ASSERT_TRUE(append_preset_line(a, text(u"ip max 50")));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("A.hpt")), "appres keeprange 10 1000\r\nip max 50\r\n");
  // This file starts with a byte order mark and ends its line with a bare LF. Appending removes
  // the mark and leaves the old LF as it is; just the new line gets CR LF.
  testsupport::write_file_bytes(dir.file("B.hpt"), "\xEF\xBB\xBFv min 1\n");
  ASSERT_TRUE(append_preset_line(preset_file_path(folder, text(u"B")), text(u"i max 2")));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("B.hpt")), "v min 1\ni max 2\r\n");
  // The list takes regular files ending in .hpt and cuts that ending off, so ".hpt" gives the
  // empty name. The text file and the folder named sub.hpt are left out.
  testsupport::write_file_bytes(dir.file(".hpt"), "");
  testsupport::write_file_bytes(dir.file("notes.txt"), "");
  std::filesystem::create_directory(dir.path() / "sub.hpt");
  WStringArray names;
  ASSERT_TRUE(list_presets(folder, names));
  EXPECT_EQ(texts_of(names), (std::vector<std::u16string>{u"", u"A", u"B"}));
  EXPECT_FALSE(list_presets(path_of(dir.file("missing")), names));
  // A file in a folder that cannot be made is not written.
  EXPECT_FALSE(append_preset_line(path_of(dir.file("notes.txt/x.hpt")), text(u"v min 1")));
}

TEST_F(FilterPresets, ExecuteAppliesEveryValidLineInFileOrderAndLogsEach) {
  testsupport::TempDir dir;
  // Currents 1, 5, 50, 500 mA on ids 1..4; id 4 also has a row of 3 mA.
  ErtProjectData p;
  std::vector<Row> rows;
  const double currents[] = {1, 5, 50, 500, 3};
  const int64_t ids[] = {1, 2, 3, 4, 4};
  for (int i = 0; i < 5; ++i) {
    Row r{ids[i], 0, 1, 2, 3};
    r.current = currents[i];
    rows.push_back(r);
  }
  fill_project(p, 8, rows);
  // The lines mix a byte order mark, both line endings, an extra field and three lines that have
  // to be ignored, so that one bad line is shown not to stop those after it.
  testsupport::write_file_bytes(dir.file("P.hpt"),
                                "\xEF\xBB\xBFi keeprange 2 100 extra\r\n"
                                "i killrange 4\n"
                                "nokey min 1000\n"
                                "I MIN 5\r\n"
                                "i INV_MIN 0.01\n");
  uint64_t applied = 0;
  ASSERT_TRUE(execute_preset_file(p, path_of(dir.file("P.hpt")), &applied));
  // The count is of valid lines, not of lines that skipped something: inv_min 0.01 counts although
  // 1/5 = 0.2 and 1/50 = 0.02 both pass it.
  EXPECT_EQ(applied, 2u);
  // keeprange 2..100 skips ids 1 and 4 (500); "inv_min 0.01" (x > 100)
  // then skips nothing active; the one-value killrange, the unknown key and
  // the upper-case key are ignored.
  EXPECT_EQ(skips_of(p.quadrupoles), (std::vector<uint8_t>{1, 0, 0, 1, 1}));
  const std::u16string log = log_without_stamps(p.log);
  EXPECT_NE(log.find(u"\"I [mA]\""), std::u16string::npos);
  // 1000 appears in the unknown-key line alone, so finding it in the log would mean that an
  // ignored line was logged.
  EXPECT_EQ(log.find(u"Min= 1000"), std::u16string::npos);
  size_t entries = 0;
  for (size_t at = log.find(u"Quadrupole Filter: "); at != std::u16string::npos;
       at = log.find(u"Quadrupole Filter: ", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 2u);
  EXPECT_FALSE(execute_preset_file(p, path_of(dir.file("none.hpt"))));
  WString shown;
  ASSERT_TRUE(preset_file_text(path_of(dir.file("P.hpt")), shown));
  // The 26 characters are the first line with its 23, the CR LF and the "i" of the next line. The
  // byte order mark is gone, but the ignored field "extra" is still shown.
  EXPECT_EQ(shown.view().substr(0, 26), u"i keeprange 2 100 extra\r\ni");
}

}  // namespace

}  // namespace filter_presets_test
