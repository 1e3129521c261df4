// The run folder: its name, the paths it refuses, the bytes of "info.json"
// and "Script.txt", the solver's argument vector and what a folder holds
// once written.
#include "code/ert/run/run_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "code/ert/ert_dataset.h"
#include "core/path.h"
#include "core/text_file.h"
#include "core/utf8_text.h"
#include "ert/project/project_loading.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/code/ert/report_capture.h"
#include "tests/support/test_support.h"

namespace run_folder_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString w8(const std::string& s) { return wstring_from_utf8(s); }
// The count is checked before the buffer is used, so a conversion that yields nothing gives an
// empty string and out.data is never read in that case.
std::string u8(const WString& s) {
  CharArray out;
  path_to_utf8(s, out);
  return out.count ? std::string(out.data) : std::string();
}
// Each character is cut to its low byte, so the result is faithful only for text up to U+00FF.
// That is enough for the ASCII texts compared here; a Cyrillic folder name would lose its high
// bytes without any error.
std::string bytes_of(const WString& text) {  // one byte per character
  std::string out;
  for (char16_t c : text.view()) out.push_back(static_cast<char>(c));
  return out;
}

// Folders that count as existing, so the naming can be tested without touching the disk. The set
// is static because taken_exists carries no state of its own; it therefore outlives a test, and
// whoever fills it has to clear it.
std::set<std::u16string>& taken() {
  static std::set<std::u16string> folders;
  return folders;
}
bool taken_exists(const WString& path) noexcept { return taken().count(std::u16string(path.view())) != 0; }

// Takes the year and month as people write them: std::tm counts years from 1900 and months from 0,
// so 2026 and 1 become 126 and 0.
std::time_t local_time(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving time applies, so the local hour
  // survives the round trip in any time zone.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(RunFolder, NameIsTheLocalSecondAndTheModeSuffixAndTheNextFreeSecondWhenTaken) {
  // Second 59 is chosen for its carry: the next free name must be 030500. Counting up the digits
  // of the name instead of the time would give 030460.
  const std::time_t t = local_time(2026, 1, 2, 3, 4, 59);
  struct Case {
    const char* output;
    uint64_t mode;
    std::vector<std::u16string> taken;
    std::u16string expected;
  };
  const Case cases[] = {
      {"/runs/", forward_model, {}, u"/runs/20260102_030459_FWM/"},
      {"/runs/", sensitivity, {}, u"/runs/20260102_030459_SENS/"},
      {"  /runs\\sub\\ ", inversion, {}, u"/runs/sub/20260102_030459_INV/"},
      {"/runs", inversion, {}, u"/runs/20260102_030459_INV/"},  // the separator is added
      // A second run of one mode in the same second takes the next free second.
      {"/runs/", inversion, {u"/runs/20260102_030459_INV/"}, u"/runs/20260102_030500_INV/"},
      {"/runs/", inversion, {u"/runs/20260102_030459_INV/", u"/runs/20260102_030500_INV/"}, u"/runs/20260102_030501_INV/"},
      // Another mode's folder of the same second does not count.
      {"/runs/", forward_model, {u"/runs/20260102_030459_INV/"}, u"/runs/20260102_030459_FWM/"},
  };
  for (const Case& c : cases) {
    taken().clear();
    taken().insert(c.taken.begin(), c.taken.end());
    // The lookup compares whole paths, so the taken entries are spelled exactly as the function
    // builds them, with forward slashes and the closing separator.
    EXPECT_EQ(std::u16string(free_run_folder(w8(c.output), t, c.mode, taken_exists).view()), c.expected) << c.output;
  }
  taken().clear();
  // With every candidate taken the search must still end, and it reports this by an empty text. A
  // caller has to check for that before using the result as a folder.
  EXPECT_TRUE(free_run_folder(w(u"/r/"), t, inversion, [](const WString&) noexcept { return true; }).is_empty_text());
}

TEST(RunFolder, PathsTheScriptCannotCarryAreFoundAndOthersPass) {
  struct Case {
    std::u16string path;
    RunPathProblem expected;
  };
  // The script puts its paths in double quotes, so spaces, brackets and non-Latin letters pass. A
  // line break would end the command early and turn the rest of the path into a line of its own,
  // as the SAVECONFIGURATION case shows.
  const Case cases[] = {
      {u"/home/ana/runs/", RunPathProblem::none},
      {u"/home/ана/Проект 1/", RunPathProblem::none},
      {u"/home/joão/dados (2)/", RunPathProblem::none},
      {u"/home/o'brien/", RunPathProblem::quote},
      {u"/data/\"x\"/", RunPathProblem::quote},
      {u"/data/a\tb/", RunPathProblem::control},
      {u"/data/a\nSAVECONFIGURATION/", RunPathProblem::control},
      {std::u16string(u"/data/\x7f/"), RunPathProblem::control},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_folder_path_problem(w(c.path)), c.expected) << u8(w(c.path));
  }
}

TEST(RunFolder, InfoJsonBytesMatchTheExpectedFiles) {
  struct Case {
    std::vector<int64_t> ids;
    bool absolute, use_k, ignore_skip, save_potentials;
    const char* expected;
  };
  const Case cases[] = {
      {{0}, false, true, false, false, "code/ert/run/info_all_quadrupoles.json"},
      {{}, true, false, true, true, "code/ert/run/info_no_quadrupoles.json"},
      {{3, 17, -1}, false, true, false, true, "code/ert/run/info_three_quadrupoles.json"},
  };
  for (const Case& c : cases) {
    SensitivityOptions options;
    for (int64_t id : c.ids) options.quad_ids.push_back(id);
    options.absolute = c.absolute;
    options.use_k = c.use_k;
    options.ignore_skip = c.ignore_skip;
    options.save_potentials = c.save_potentials;
    // The comparison is byte for byte, so spacing, line ends and key order count too. A deliberate
    // change of the format needs new expected files.
    EXPECT_EQ(bytes_of(sensitivity_info_json(options)), testsupport::read_file_bytes(testsupport::data_path(c.expected)))
        << c.expected;
  }
}

TEST(RunFolder, ScriptHasFourLinesWithQuotedFullPathsPerMode) {
  const WString folder = w(u"/runs/20260102_030405_SENS/");
  // Sensitivity is compared with a whole file because its third line also carries the path of
  // "info.json"; the two modes below have a bare command there.
  EXPECT_EQ(bytes_of(run_script_text(folder, sensitivity)),
            testsupport::read_file_bytes(testsupport::data_path("code/ert/run/script_sensitivity.txt")));
  struct Case {
    uint64_t mode;
    const char* third_line;
  };
  const Case cases[] = {{forward_model, "RUNFORWARDMODEL"}, {inversion, "RUNINVERSION"}};
  for (const Case& c : cases) {
    const std::string text = bytes_of(run_script_text(w(u"/r/"), c.mode));
    // Only the third line depends on the mode. The order matters: the message paths come first,
    // the configuration is loaded before the run and saved after it. Lines end in CR LF.
    EXPECT_EQ(text, std::string("SETMESSAGEPATH \"/r/ProcessingLog.txt\" \"/r/Progress.txt\" \"/r/Abort.txt\"\r\n"
                                "LOADCONFIGURATION \"/r/Input.data\"\r\n") +
                        c.third_line + "\r\nSAVECONFIGURATION \"/r/Output.data\"\r\n");
  }
}

TEST(RunFolder, ScriptIsWrittenInTheFormTheSolverReadsBack) {
  struct Case {
    std::u16string folder;
    bool utf16;
  };
  // One byte per character is kept as long as it can't be mistaken for UTF-8. The last case fits
  // in single bytes, C3 and A9, but that pair is also the UTF-8 form of "é", so it needs UTF-16.
  const Case cases[] = {
      {u"/runs/plain/", false},
      {u"/runs/café/", false},   // é is one byte, not valid UTF-8 alone
      {u"/runs/Проект/", true},  // beyond one byte
      {u"/runs/Ã©/", true},      // its bytes would be read as UTF-8 "é"
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    const WString text = run_script_text(w(c.folder), inversion);
    EXPECT_EQ(run_script_needs_utf16(text), c.utf16) << u8(w(c.folder));
    const WString path = w8(dir.file("Script.txt"));
    ASSERT_TRUE(write_run_script(text, path));
    const std::string bytes = testsupport::read_file_bytes(dir.file("Script.txt"));
    // FF FE is the byte order mark of little-endian UTF-16; it must be present in exactly the
    // cases that need the wide form.
    EXPECT_EQ(bytes.rfind("\xff\xfe", 0) == 0, c.utf16);
    // The solver's own script reader gets the same lines back.
    WStringArray lines;
    ASSERT_TRUE(read_text_file_lines(lines, copy_wstring(path), TextDecoding::kCommandFile));
    ASSERT_GE(lines.count, 4u);
    // The first line names the folder three times, so it alone shows whether the folder's
    // characters survived writing and reading.
    const std::u16string expected_first = u"SETMESSAGEPATH \"" + c.folder + u"ProcessingLog.txt\" \"" + c.folder +
                                          u"Progress.txt\" \"" + c.folder + u"Abort.txt\"";
    EXPECT_EQ(std::u16string(lines.data[0].view()), expected_first) << u8(w(c.folder));
  }
}

TEST(RunFolder, SolverIsBesideTheExecutableUnlessOverriddenAndGetsAnArgumentVector) {
  EXPECT_EQ(std::u16string(solver_program_path(w(u"/opt/tormeda/bin/Tormeda"), WString()).view()),
            u"/opt/tormeda/bin/Brelith64");
  // An override is taken whole, space included and without quotes; the executable's folder then
  // plays no part.
  EXPECT_EQ(std::u16string(solver_program_path(w(u"/opt/tormeda/bin/Tormeda"), w(u"/tmp/stand in")).view()),
            u"/tmp/stand in");
  const WStringArray args = solver_arguments(w(u"/p/Brelith64"), w(u"/r/a b; rm -rf x/Script.txt"));
  ASSERT_EQ(args.count, 3u);
  EXPECT_EQ(std::u16string(args.data[1].view()), u"RUNSCRIPT");
  EXPECT_EQ(std::u16string(args.data[2].view()), u"/r/a b; rm -rf x/Script.txt");  // one argument, as given
  // The command line is a single text, so here the paths need quotes to stay in one piece, unlike
  // the separate arguments above.
  EXPECT_EQ(std::u16string(solver_command_line(w(u"/p/B"), w(u"/r/S.txt")).view()), u"\"/p/B\" RUNSCRIPT \"/r/S.txt\"");
}

TEST(RunFolder, WrittenFolderHoldsInputWithProcessorCountAndInfoOnlyWithOptions) {
  struct Case {
    int64_t cores;
    bool with_options;
    int64_t expected_cores;
  };
  // A core count of 0 is replaced by the processor count handed to write_run_folder, here 6; a
  // count of 3 is written as it is.
  const Case cases[] = {{0, true, 6}, {3, false, 3}};
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    ErtDataset data;
    fill_line_electrodes(data.electrodes, 8);
    fill_dipole_quadrupoles(data.quadrupoles, 8);
    data.settings.pc_num_core = c.cores;
    SensitivityOptions options;
    // The pointer to the options decides whether "info.json" is written: null leaves it out,
    // whatever the mode.
    const RunInputs inputs{data.settings, data.electrodes, data.quadrupoles, data.topography, data.mesh,
                           c.with_options ? &options : nullptr};
    const WString folder = w8(dir.path().string() + "/");
    ASSERT_EQ(write_run_folder(folder, forward_model, inputs, 6), RunFolderWrite::ok);
    EXPECT_EQ(data.settings.pc_num_core.value, c.cores);  // the project keeps its value
    EXPECT_EQ(path_exists(w8(dir.file("info.json"))), c.with_options);
    EXPECT_TRUE(path_exists(w8(dir.file("Script.txt"))));
    ErtDataset read;
    ProgressNode node;
    // Reading the input back through the project's own reader checks the values that arrive, not
    // the layout of the file.
    ASSERT_TRUE(read_configuration(node, w8(dir.file("Input.data")), read.settings, read.electrodes, read.quadrupoles,
                                   read.topography, read.mesh, read.sequence, read.extra_columns));
    EXPECT_EQ(read.settings.pc_num_core.value, c.expected_cores);
    EXPECT_EQ(read.quadrupoles.count, data.quadrupoles.count);
  }
  // A folder that cannot be written ends at the project file.
  ReportCapture capture;
  ErtDataset data;
  const RunInputs inputs{data.settings, data.electrodes, data.quadrupoles, data.topography, data.mesh, nullptr};
  // Folders can't be created under /proc even by root, so this write fails whatever rights the
  // test runs with.
  EXPECT_EQ(write_run_folder(w(u"/proc/no/such/"), inversion, inputs, 1), RunFolderWrite::input_failed);
}

}  // namespace

}  // namespace run_folder_test
