// What the processing-step windows decide without the toolkit: the
// inversion type a pattern reads as and the presets' patterns, the trial
// text, the sensitivity quadrupole list, the checks before a run and the
// working folder rules.
#include "code/ert/processing/processing_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/code/ert/ert_test_survey.h"

namespace processing_rules_test {

namespace {

// The order and repeats of the values are kept, since the rules under test depend on both; an
// empty list gives an array with count 0.
Int64Array ints(std::vector<int64_t> values) {
  Int64Array out;
  for (int64_t v : values) out.push_back(v);
  return out;
}
DoubleArray doubles(std::vector<double> values) {
  DoubleArray out;
  for (double v : values) out.push_back(v);
  return out;
}
std::vector<int64_t> vec(const Int64Array& a) { return std::vector<int64_t>(a.data, a.data + a.count); }
std::u16string str(const WString& s) { return std::u16string(s.view()); }
WString w(std::u16string_view s) { return wstring_from_utf16(s); }

}  // namespace

// The simple flag is looked at before the pattern, so a flagged project reads as simple even with
// the stabilized pattern or with none.
TEST(InversionType, RecognitionTakesTheFirstRuleThatHolds) {
  struct Case {
    bool simple;
    std::vector<int64_t> pattern;
    InversionType expected;
  };
  // Without the flag the whole pattern decides. Balanced needs at least eight entries repeating 4
  // 1 1 1, so seven entries or a 2 in the seventh place read as custom. A lone 4 and an empty
  // pattern both read as full.
  const Case cases[] = {
      {true, {4, 1, 1, 1, 1, 4}, InversionType::simple},
      {true, {}, InversionType::simple},
      {false, {}, InversionType::full},
      {false, {4, 1, 1, 1, 1, 4}, InversionType::stabilized},
      {false, {4, 1, 1, 1, 4, 1, 1, 1}, InversionType::balanced},
      {false, {4, 1, 1, 1, 4, 1, 1, 1, 4}, InversionType::balanced},
      {false, {4, 1, 1, 1, 4, 1, 1}, InversionType::custom},  // fewer than 8
      {false, {4, 1, 1, 1, 4, 1, 2, 1}, InversionType::custom},
      {false, {4}, InversionType::full},
      {false, {4, 1}, InversionType::simple},
      {false, {4, 2}, InversionType::custom},
      {false, {1}, InversionType::custom},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recognise_inversion_type(c.simple, ints(c.pattern)), c.expected) << c.pattern.size();
  }
}

// The balanced preset is cut to the iteration count t, so a short run loses its type on reopening:
// t = 5 gives 4 1 1 1 4, too short for balanced and read as custom, and t = 2 gives 4 1, read as
// simple.
TEST(InversionType, PresetPatternsReopenAsTheTypeTheyRead) {
  struct Case {
    InversionType preset;
    uint64_t t;
    std::vector<int64_t> pattern;
    bool simple;
    InversionType reopens_as;
  };
  const Case cases[] = {
      {InversionType::simple, 15, {4, 1}, true, InversionType::simple},
      {InversionType::full, 15, {4}, false, InversionType::full},
      {InversionType::stabilized, 15, {4, 1, 1, 1, 1, 4}, false, InversionType::stabilized},
      {InversionType::balanced, 5, {4, 1, 1, 1, 4}, false, InversionType::custom},
      {InversionType::balanced, 2, {4, 1}, false, InversionType::simple},
      {InversionType::balanced, 1, {4}, false, InversionType::full},
      {InversionType::balanced, 0, {}, false, InversionType::full},
      {InversionType::balanced, 9, {4, 1, 1, 1, 4, 1, 1, 1, 4}, false, InversionType::balanced},
  };
  for (const Case& c : cases) {
    // Both outputs start with wrong contents, 7 7 and the opposite flag, so a preset that left
    // either of them untouched or appended to the old pattern would fail.
    Int64Array pattern = ints({7, 7});
    bool simple = !c.simple;
    ASSERT_TRUE(fixed_preset_pattern(c.preset, c.t, pattern, simple));
    EXPECT_EQ(vec(pattern), c.pattern) << c.t;
    EXPECT_EQ(simple, c.simple);
    EXPECT_EQ(recognise_inversion_type(simple, pattern), c.reopens_as) << c.t;
  }
  Int64Array pattern;
  bool simple = true;
  // Custom has no fixed pattern, which the false result tells the caller; its trials come from the
  // user's list instead.
  EXPECT_FALSE(fixed_preset_pattern(InversionType::custom, 5, pattern, simple));
}

// Fractions are cut, not rounded: 2.9 becomes 2. A zero stays in the pattern, unlike in the
// quadrupole list below, which rounds and drops zeros.
TEST(InversionType, CustomPatternDropsFractions) {
  EXPECT_EQ(vec(custom_trial_pattern(doubles({4, 2.9, 0}))), (std::vector<int64_t>{4, 2, 0}));
  EXPECT_TRUE(vec(custom_trial_pattern(DoubleArray())).empty());
}

// One number is written per iteration, each followed by a blank. A pattern longer than t is cut,
// and a shorter one repeats its last entry: six entries with t = 8 end in 4 4 4. An empty pattern
// reads as 4 1 1 with the simple flag and as 4 4 4 without it.
TEST(InversionType, TrialTextCoversTheGivenIterations) {
  struct Case {
    uint64_t t;
    std::vector<int64_t> pattern;
    bool simple, simple_set;
    std::u16string expected;
  };
  const Case cases[] = {
      {5, {4, 1}, false, true, u"4 1 1 1 1 "},
      {3, {4, 1, 1, 1, 1, 4}, false, true, u"4 1 1 "},
      {8, {4, 1, 1, 1, 1, 4}, false, true, u"4 1 1 1 1 4 4 4 "},
      {3, {}, true, true, u"4 1 1 "},
      {3, {}, false, true, u"4 4 4 "},
      {0, {4}, false, true, u""},
      {1, {4}, false, true, u"4 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(str(trials_per_iteration_text(c.t, ints(c.pattern), c.simple, c.simple_set)), c.expected) << c.t;
  }
}

// Values are rounded first, then repeats and anything below 1 are dropped: 3, 1.6, 3, 0 leaves 3,
// 2. If nothing remains, or all quadrupoles are asked for, the list is the single entry 0.
// Absolute values are forced unless exactly one positive ID is left.
TEST(Sensitivity, QuadrupoleListGivesPositiveUniqueRoundedIdsInListOrder) {
  struct Case {
    std::vector<double> values;
    bool all;
    std::vector<int64_t> ids;
    bool abs_forced;
  };
  const Case cases[] = {
      {{3, 1.6, 3, 0}, false, {3, 2}, true},
      {{7}, false, {7}, false},
      {{}, false, {0}, true},
      {{0}, false, {0}, true},
      {{-2, 0.4}, false, {0}, true},
      {{3, 5}, true, {0}, true},
      {{2.5}, false, {3}, false},
  };
  for (const Case& c : cases) {
    const SensitivitySelection s = sensitivity_selection(doubles(c.values), c.all);
    EXPECT_EQ(vec(s.ids), c.ids) << c.values.size();
    EXPECT_EQ(s.abs_forced, c.abs_forced) << c.values.size();
  }
}

TEST(Sensitivity, IdBoundsAreTheSmallestAndLargestId) {
  QuadrupoleTable quadrupoles;
  // Both bounds start at 9, so the zeros expected for an empty table must have been written by the
  // call.
  uint64_t lo = 9, hi = 9;
  quadrupole_id_bounds(quadrupoles, lo, hi);
  EXPECT_EQ(lo, 0u);
  EXPECT_EQ(hi, 0u);
  fill_dipole_quadrupoles(quadrupoles, 13);  // IDs 1..10
  // The ID 1 is overwritten by 5, so the smallest ID no longer stands first; the result 2 can only
  // come from looking through the table.
  quadrupoles.quadrupole_id.data[0] = 5;
  quadrupole_id_bounds(quadrupoles, lo, hi);
  EXPECT_EQ(lo, 2u);
  EXPECT_EQ(hi, 10u);
}

// The straight distance counts, not the single axes. Offsets of 0.0005 on all three axes lie about
// 0.00087 apart and are duplicated; 0.0006 on all three gives about 0.00104 and is not, although
// each offset is below the limit.
TEST(RunChecks, ElectrodesCloserThanAMillimetreCountAsDuplicated) {
  struct Case {
    double dx, dy, dz;
    bool duplicated;
  };
  const Case cases[] = {
      {0.0005, 0, 0, true}, {0.002, 0, 0, false}, {0, 0.0005, 0, true},
      {0, 0, 0.00099, true}, {0, 0, 0.0011, false}, {0.0005, 0.0005, 0.0005, true}, {0.0006, 0.0006, 0.0006, false},
  };
  for (const Case& c : cases) {
    ElectrodeTable electrodes;
    fill_line_electrodes(electrodes, 6);
    // The close pair lies apart in the table: the fourth electrode moved to the first.
    electrodes.x.data[3] = electrodes.x.data[0] + c.dx;
    electrodes.y.data[3] = electrodes.y.data[0] + c.dy;
    electrodes.z.data[3] = electrodes.z.data[0] + c.dz;
    EXPECT_EQ(electrodes_may_be_duplicated(electrodes), c.duplicated) << c.dx << " " << c.dy << " " << c.dz;
  }
  // A table without electrodes has no pair to compare.
  ElectrodeTable none;
  EXPECT_FALSE(electrodes_may_be_duplicated(none));
}

// Values are compared with each other, not with a fixed number, so a model filled with -1 or 0
// still counts as homogeneous, as does an empty one. Each quantity matters only while it is
// inverted: zero iterations take it out, and chargeability also needs the IP model.
TEST(RunChecks, OnlyAVaryingStartingModelOfAnInvertedQuantityCountsAsNotHomogeneous) {
  struct Case {
    std::vector<double> conductivity;
    std::vector<double> chargeability;
    int64_t rho_iterations, ip_iterations;
    bool model_ip;
    bool not_homogeneous;
  };
  const Case cases[] = {
      {{-1, -1, -1}, {}, 15, 15, false, false},
      {{0, 0, 0}, {}, 15, 15, false, false},
      {{0.01, 0.01}, {}, 15, 15, false, false},
      {{}, {}, 15, 15, false, false},
      {{0.01, 0.02}, {}, 15, 15, false, true},
      {{0.01, 0.02}, {}, 0, 15, false, false},  // resistivity not inverted
      {{0.01}, {0.1, 0.2}, 15, 15, true, true},
      {{0.01}, {0.1, 0.2}, 15, 15, false, false},  // no IP model
      {{0.01}, {0.1, 0.2}, 15, 0, true, false},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    MeshModel mesh;
    mesh.conductivity = doubles(c.conductivity);
    mesh.chargeability = doubles(c.chargeability);
    settings.max_num_iterations_rho.value = c.rho_iterations;
    settings.max_num_iterations_ip.value = c.ip_iterations;
    settings.model_ip.value = c.model_ip;
    EXPECT_EQ(starting_model_not_homogeneous(settings, mesh), c.not_homogeneous)
        << c.conductivity.size() << " " << c.chargeability.size() << " " << c.rho_iterations;
  }
}

// A reported count of 0 or -1 gives no usable slider range, so 100 is taken as the maximum, while
// the label still shows the 0 it was given.
TEST(ProcessingControls, CoresLabelShowsTheReportedCountAndTheSliderFallsBackTo100) {
  EXPECT_EQ(str(all_cores_label(u"Max Value", 8)), u"Max Value ( 8 )");
  EXPECT_EQ(str(all_cores_label(u"Max Value", 0)), u"Max Value ( 0 )");
  EXPECT_EQ(cores_slider_maximum(8), 8u);
  EXPECT_EQ(cores_slider_maximum(0), 100u);
  EXPECT_EQ(cores_slider_maximum(-1), 100u);
}

// The limit is character value 255: U+00E9 passes and U+0100 is refused as wide. Controls include
// U+007F and U+0085 as well as tab and line feed, and both kinds of quote count as one problem.
TEST(OutputFolder, PathsTheSolverScriptCannotCarryAreRefused) {
  struct Case {
    std::u16string path;
    OutputFolderProblem problem;
  };
  const Case cases[] = {
      {u"/tmp/runs", OutputFolderProblem::none},
      {u"/tmp/caf\u00e9", OutputFolderProblem::none},
      {u"/tmp/it's", OutputFolderProblem::quote},
      {u"/tmp/a\"b", OutputFolderProblem::quote},
      {u"/tmp/a\tb", OutputFolderProblem::control},
      {u"/tmp/a\nb", OutputFolderProblem::control},
      {u"/tmp/a\u007fb", OutputFolderProblem::control},
      {u"/tmp/a\u0085b", OutputFolderProblem::control},
      {u"/tmp/\u0420\u0443\u043d", OutputFolderProblem::wide},
      {u"/tmp/\u0100", OutputFolderProblem::wide},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(output_folder_problem(w(c.path)), c.problem) << std::string(c.path.begin(), c.path.end());
  }
}

// The refusal names the first character the run cannot carry, the one a
// quote, a control or a character above 255; the text for ' stays as it was.
TEST(OutputFolder, RefusalNamesTheCharacterFound) {
  // Position decides, not the kind of problem: in a"b's the double quote is named, and in the path
  // with U+0420 that letter comes before the quote. A control cannot be shown as text, so its code
  // is written instead.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"/tmp/runs", u""},
      {u"/tmp/caf\u00e9", u""},
      {u"/tmp/it's", u"Please avoid the character ' in the path used"},
      {u"/tmp/a\"b's", u"Please avoid the character \" in the path used"},
      {u"/tmp/a\tb", u"Please avoid the character U+0009 in the path used"},
      {u"/tmp/a\u0085b", u"Please avoid the character U+0085 in the path used"},
      {u"/tmp/\u0420un'", u"Please avoid the character \u0420 in the path used"},
  };
  for (const auto& [path, refusal] : cases) {
    EXPECT_EQ(str(output_folder_refusal(w(path))), refusal) << std::string(path.begin(), path.end());
  }
}

// Backslashes become slashes and a separator already there is not doubled. A remembered folder
// goes before the program folder, to which ERT/ is added whether or not that path ends with a
// separator.
TEST(OutputFolder, KeptFolderEndsWithOneSeparator) {
  EXPECT_EQ(str(working_folder_text(w(u"D:\\runs"))), u"D:/runs/");
  EXPECT_EQ(str(working_folder_text(w(u"/tmp/runs/"))), u"/tmp/runs/");
  EXPECT_EQ(str(initial_working_folder(w(u"/data/last/"), w(u"/opt/prog/"))), u"/data/last/");
  EXPECT_EQ(str(initial_working_folder(WString(), w(u"/opt/prog/"))), u"/opt/prog/ERT/");
  EXPECT_EQ(str(initial_working_folder(WString(), w(u"/opt/prog"))), u"/opt/prog/ERT/");
}

// The five selections replace the first five values. The sixth is kept by its presence, not its
// value: an old 0 stays 0, and only a row of five is completed.
TEST(ForwardSolver, BoundaryRowKeepsTheSixthValueOrCompletesItWith2) {
  const uint64_t selections[5] = {1, 1, 1, 1, 2};
  EXPECT_EQ(vec(boundary_conditions_from(selections, ints({1, 1, 1, 1, 1, 0}))),
            (std::vector<int64_t>{1, 1, 1, 1, 2, 0}));
  EXPECT_EQ(vec(boundary_conditions_from(selections, ints({0, 0, 0, 0, 0}))), (std::vector<int64_t>{1, 1, 1, 1, 2, 2}));
}

}  // namespace processing_rules_test
