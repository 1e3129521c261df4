/*
 * Feeds tables of input to free functions that settle how a command line, the about lines, the
 * file chooser's filters, the default settings, pending time-lapse results and the position of a
 * tool window come out, and compares the answers with literal values. No window is opened; even
 * the screen is just a rectangle in a table. The tests of the default settings put a real file, or
 * none, into a temporary directory of their own and then load from it. No state passes from one
 * test to the next.
 */
#include "code/home/home_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/ert/ert_project_data.h"
#include "code/i18n/untranslated_texts.h"
#include "core/path.h"
#include "support/test_support.h"
#include "tests/code/home/home_fixture.h"

namespace home_logic_test {

using homefixture::text;

namespace {

// Converts the words in order to the program's own string type, so that the case tables can hold
// plain UTF-16 literals. An empty list gives an empty array.
WStringArray arguments(std::vector<std::u16string> words) {
  WStringArray out;
  for (auto& w : words) out.append(wstring_from_utf16(w));
  return out;
}

}  // namespace

// The word is matched after blanks at its ends are dropped and without regard to the case of a to
// z, and exactly one path must follow it. In the third case the path loses its outer blanks too
// and its backslashes become slashes, which gives C:/x/b.txt.
TEST(HomeCommandLine, OnlyTheWordAndOnePathOpenAFile) {
  struct Case {
    std::vector<std::u16string> args;
    bool opens;
    std::u16string path;
  };
  const Case cases[] = {
      {{u"SORVANE", u"/data/a.data"}, true, u"/data/a.data"},
      {{u"sorvane", u"/data/a.data"}, true, u"/data/a.data"},
      {{u" \tSorVane\r\n", u"  C:\\x\\b.txt \n"}, true, u"C:/x/b.txt"},
      {{u"SORVANE"}, false, u""},
      {{u"SORVANE", u"a.data", u"b.data"}, false, u""},
      {{}, false, u""},
      {{u"SORVANEX", u"a.data"}, false, u""},
      {{u"SOR VANE", u"a.data"}, false, u""},
      // Only a to z are upper-cased: a dotless i is not an I.
      {{u"sorvane\u0131", u"a.data"}, false, u""},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so that a path from an earlier case cannot carry over into the
    // next.
    WString path;
    EXPECT_EQ(command_line_data_file(arguments(c.args), path), c.opens) << c.args.size();
    // A refused command line puts no condition on what is left in path.
    if (c.opens) {
      EXPECT_EQ(path.view(), c.path);
    }
  }
}

// The bit width stands in two places of the platform line, and 64 and 32 must each show in both.
TEST(HomeAbout, FixedLinesCarryTheNumbersGiven) {
  EXPECT_EQ(about_platform_line(64), u"Tormeda (64bit, running on Linux64)");
  EXPECT_EQ(about_platform_line(32), u"Tormeda (32bit, running on Linux32)");
  EXPECT_EQ(about_toolkit_line(3, 2, 2), u"Special thanks to wxWidgets 3.2.2");
  EXPECT_EQ(about_vtk_line(9, 1, 0), u"Special thanks to VTK 9.1.0");
}

// Modes 0 to 3 are accepted; -1 and 4 are the nearest values outside that range. In a filter, bars
// part each label from its patterns and semicolons part the patterns, which is the form wxWidgets
// file dialogs read.
TEST(HomeChooser, EachModeHasItsFilterAndOthersAreRefused) {
  struct Case {
    int mode;
    bool ok;
    std::u16string filter;
  };
  const Case cases[] = {
      {0, true,
       u"DATA files (*.data;*.wDat;*.txt)|*.data;*.wDat;*.txt|Viewer files (*.vwer)|*.vwer|Iris Bin files "
       u"(*.bin;*.binx;*.rpp)|*.bin;*.binx;*.rpp|All files (*.*)|*.*"},
      {1, true, u"DATA files (*.data;*.txt)|*.data;*.txt"},
      {2, true, u"DATA files (*.wDat)|*.wDat"},
      {3, true, u"Iris Bin files (*.bin;*.binx;*.rpp)|*.bin;*.binx;*.rpp"},
      {4, false, u""},
      {-1, false, u""},
  };
  for (const Case& c : cases) {
    // The marker text shows that a refused mode leaves the caller's string alone; a cleared string
    // would fail the check.
    std::u16string filter = u"unchanged";
    EXPECT_EQ(data_chooser_filter(c.mode, filter), c.ok) << c.mode;
    EXPECT_EQ(filter, c.ok ? c.filter : u"unchanged") << c.mode;
  }
}

// No DefaultERT.data is written here. The 3 stored beforehand must survive, and a column setting
// must not end up marked as set when nothing was read.
TEST(HomeDefaults, WithoutTheFileTheSettingsStayTheProgramDefaults) {
  testsupport::TempDir dir;
  RunSettings settings;
  settings.max_num_iterations_rho.store(3);
  load_default_ert_data(settings, text(dir.path().string() + "/"));
  EXPECT_EQ(settings.max_num_iterations_rho.value, 3);
  EXPECT_FALSE(settings.data_res_col.set);
}

// Run settings are taken from the file, while the settings that describe the layout of a data file
// return to the program's values. For the resistivity column the file says 15, a fresh RunSettings
// says 9, and 9 must come out.
TEST(HomeDefaults, TheFileGivesProcessingSettingsButNeverTheFileFormats) {
  testsupport::TempDir dir;
  // A project file with its own data layout and inversion settings.
  ErtDataset stored;
  homefixture::line_of_electrodes(stored, 4);
  homefixture::set_quadrupoles(stored, {{1, 0, 1, 2, 3, 100, 1.0, 0.01, -1, -1}});
  stored.settings.max_num_iterations_rho.store(7);
  stored.settings.constrain_to_ref.store(true);
  stored.settings.data_ip_scale.store(1);
  const std::string path = dir.file("DefaultERT.data");
  // All that follows reads this file back, so a failed write ends the test here.
  ASSERT_TRUE(write_dataset_file(stored, text(path)));
  // The file's data block has other column numbers than the defaults.
  const std::string bytes = testsupport::read_file_bytes(path);
  // These two checks guard the test itself: if the file and the defaults held the same column
  // number, the later comparison would pass even when the file's value had been taken over.
  ASSERT_NE(bytes.find("#data_res_col= 15\r\n"), std::string::npos);
  ASSERT_EQ(RunSettings().data_res_col.value, 9);

  RunSettings settings;
  load_default_ert_data(settings, text(dir.path().string() + "/"));
  const RunSettings defaults;
  // Loading must bring in the value 7 and also mark it as set.
  EXPECT_EQ(settings.max_num_iterations_rho.value, 7);
  EXPECT_TRUE(settings.max_num_iterations_rho.set);
  EXPECT_TRUE(settings.constrain_to_ref.value);
  // The format sections: program defaults, marked set.
  EXPECT_EQ(settings.data_res_col.value, defaults.data_res_col.value);
  EXPECT_TRUE(settings.data_res_col.set);
  EXPECT_EQ(settings.data_ip_scale.value, defaults.data_ip_scale.value);
  EXPECT_TRUE(settings.data_ip_scale.set);
  EXPECT_EQ(settings.elec_x_col.value, defaults.elec_x_col.value);
  EXPECT_TRUE(settings.elec_x_col.set);
  EXPECT_EQ(settings.topo_z_col.value, defaults.topo_z_col.value);
  EXPECT_TRUE(settings.layer_ref.set);
}

// A file that exists but cannot be read as a project must have the same effect as no file at all:
// the 3 stays and nothing becomes marked as set.
TEST(HomeDefaults, AnUnreadableFileLeavesTheSettingsAlone) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("DefaultERT.data"), "not a project\r\n");
  RunSettings settings;
  settings.max_num_iterations_rho.store(3);
  load_default_ert_data(settings, text(dir.path().string() + "/"));
  EXPECT_EQ(settings.max_num_iterations_rho.value, 3);
  EXPECT_FALSE(settings.data_res_col.set);
}

// Resistivity and IP are judged separately. Each is pending when its REF and VAR columns both
// exist and VAR holds only 0 or only -1. In the second case resistivity, with -1 twice, is
// pending, while the 0.5 in the IP column counts as a result.
TEST(HomeTimeLapse, PendingWhenBothColumnsArePresentAndTheVariationHoldsNoResult) {
  struct Case {
    std::vector<std::u16string> names;
    std::vector<double> res_var;  // values of the column named 4D_Res_VAR (first occurrence)
    std::vector<double> ip_var;
    bool resistivity, ip;
  };
  const Case cases[] = {
      {{u"4D_Res_REF", u"4D_Res_VAR", u"4D_IP_REF", u"4D_IP_VAR"}, {0, 0}, {0, 0}, true, true},
      {{u"4D_Res_REF", u"4D_Res_VAR", u"4D_IP_REF", u"4D_IP_VAR"}, {-1, -1}, {0.5, 0}, true, false},
      {{u"4D_Res_REF", u"4D_Res_VAR", u"4D_IP_REF", u"4D_IP_VAR"}, {2, 0}, {0, 0}, false, true},
      // Mixed 0 and -1 is neither all 0 nor all -1.
      {{u"4D_Res_REF", u"4D_Res_VAR", u"4D_IP_REF", u"4D_IP_VAR"}, {0, -1}, {-1, 0}, false, false},
      {{u"4D_Res_VAR", u"4D_IP_VAR"}, {0, 0}, {0, 0}, false, false},
      {{u"Entity", u"4D_Res_REF", u"4D_Res_VAR"}, {0, 0}, {}, true, false},
      {{}, {}, {}, false, false},
  };
  for (const Case& c : cases) {
    MeshModel mesh;
    for (const auto& name : c.names) {
      DoubleArray column;
      if (name == u"4D_Res_VAR") {
        for (double v : c.res_var) column.push_back(v);
      } else if (name == u"4D_IP_VAR") {
        for (double v : c.ip_var) column.push_back(v);
      } else {
        // Two rows, as in the filled VAR columns. The value 7 is neither 0 nor -1, so a test of
        // the wrong column would not report it as pending.
        column.push_n(7.0, 2);
      }
      // Column and name are appended in the same pass, so that a position in entity_names labels
      // the same position in entity_values.
      mesh.entity_values.append_column(std::move(column));
      mesh.entity_names.append(wstring_from_utf16(name));
    }
    const TimeLapsePending p = time_lapse_pending(mesh);
    EXPECT_EQ(p.resistivity, c.resistivity) << c.names.size();
    EXPECT_EQ(p.ip, c.ip) << c.names.size();
    EXPECT_EQ(p.any(), c.resistivity || c.ip);
  }
}

// The main window stays where and as large as it is: without room beside
// it the tool goes to the bottom of the screen.
TEST(HomeActionTool, OpensBesideTheMainWindowWithinTheScreen) {
  // The expected rectangles follow from this size. Room below: 300 + 600 = 900 for the top edge,
  // and 900 + 258 = 1158 still fits into 1200. Room above: 300 - 258 = 42. At the bottom of a
  // screen 1000 high: 1000 - 258 = 742.
  const int tool_w = 1069, tool_h = 258;
  // The first case has room above as well, so it also fixes that below is preferred to above. On
  // the screen 1024 wide the tool is cut to that width and its left edge moves to 0.
  const struct Case {
    const char* what;
    ScreenRect screen, main;
    bool room_beside;
    ScreenRect tool;
  } cases[] = {
      {"room below", {0, 0, 1920, 1200}, {560, 300, 800, 600}, true, {560, 900, 1069, 258}},
      {"room on the right only", {0, 0, 2560, 1000}, {400, 200, 800, 600}, true, {1200, 200, 1069, 258}},
      {"room above only", {0, 0, 1920, 1080}, {100, 300, 1600, 780}, true, {100, 42, 1069, 258}},
      {"first start, 1600 x 1000", {0, 0, 1600, 1000}, {400, 200, 800, 600}, false, {400, 742, 1069, 258}},
      {"first start, 1920 x 1080", {0, 0, 1920, 1080}, {560, 240, 800, 600}, false, {560, 822, 1069, 258}},
      {"1600 x 1000 on 1920 x 1080", {0, 0, 1920, 1080}, {100, 40, 1600, 1000}, false, {100, 822, 1069, 258}},
      {"screen narrower than the tool", {0, 0, 1024, 768}, {112, 84, 800, 600}, false, {0, 510, 1024, 258}},
      {"second screen to the right", {1920, 0, 1600, 1000}, {2320, 200, 800, 600}, false, {2320, 742, 1069, 258}},
      {"maximised main window", {0, 0, 1600, 1000}, {0, 0, 1600, 1000}, false, {0, 742, 1069, 258}},
  };
  for (const Case& c : cases) {
    const ScreenRect t = place_action_tool(c.screen, c.main, tool_w, tool_h);
    EXPECT_EQ(t, c.tool) << c.what;
    // The limits count from the screen's own origin, not from 0; the second screen begins at x =
    // 1920.
    EXPECT_TRUE(t.x >= c.screen.x && t.y >= c.screen.y && t.right() <= c.screen.right() &&
                t.bottom() <= c.screen.bottom())
        << c.what;
    // Touching edges are no overlap: in the first case the main window ends at 900, just where the
    // tool begins. Without room the two are expected to overlap.
    EXPECT_EQ(!overlaps(t, c.main), c.room_beside) << c.what;
  }
}

}  // namespace home_logic_test
