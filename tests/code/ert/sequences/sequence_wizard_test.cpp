/*
 * Checks the wizard's logic on plain values, without its controls. A refresh settles the chosen
 * type, default ranges and cable lists from the ticks and the geometry; the screen function
 * derives visible panels and buttons from the step; the step buttons move between steps. The
 * request tests then turn a wizard state and number lists into generator parameters. Geometries
 * come from small electrode tables, so straight, bent, empty and remote cables pass through the
 * real reading code.
 */
#include "code/ert/sequences/sequence_wizard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "code/i18n/message_catalog.h"
#include "tests/code/ert/sequences/sequence_survey.h"
#include "tests/core/container_test_util.h"

namespace sequence_wizard_test {

namespace {

using namespace seqtest;

// Cables of the given numbers of electrodes, each along its own y; bent: the
// first cable turns by 30 degrees halfway.
SequenceGeometry geometry_of(const std::vector<int>& cables, bool bent = false, int remote_cable = -1) {
  ElectrodeTable e;
  std::vector<std::u16string> names;
  std::vector<CableElectrode> rows;
  for (size_t c = 0; c < cables.size(); ++c) {
    // One digit follows the G, so names stay sensible for up to nine cables.
    names.push_back(u"G" + std::u16string(1, static_cast<char16_t>(u'1' + c)));
    for (int i = 0; i < cables[c]; ++i) {
      double x = i, y = 10.0 * static_cast<double>(c);
      // Positions past the middle continue at 30 degrees with the spacing kept at 1. On a cable of
      // 30, electrode 16 has d = 1 and lies at x = 15 + 0.87, y = 0.5.
      if (bent && c == 0 && i > cables[c] / 2) {
        const double r = 30 * std::numbers::pi / 180, d = i - cables[c] / 2;
        x = cables[c] / 2 + d * std::cos(r);
        y += d * std::sin(r);
      }
      rows.push_back({static_cast<int64_t>(c), x, y, 0, static_cast<int>(c) == remote_cable});
    }
  }
  fill_cable_electrodes(e, names, rows);
  SequenceGeometry g;
  EXPECT_TRUE(read_sequence_geometry(e, g));
  return g;
}

// Ticks the box but leaves array_type alone, as a click would. The refresh takes the tick over;
// tests that skip the refresh and need a current type set array_type themselves.
SequenceWizard wizard_with(int type, bool multisource = false) {
  SequenceWizard w;
  w.multisource = multisource;
  w.types[static_cast<size_t>(type)] = true;
  return w;
}

// For most types a single straight line gets a short n range, while several cables or a bend give
// the longest cable less one: 48 and 24 electrodes lead to 47. Pole-Dip then also runs through
// negative n, and Pole-Pole has the long range even on one straight cable.
TEST(SequenceWizard, DefaultRangesFollowTheTypeAndTheCables) {
  struct Case {
    const char* name;
    std::vector<int> cables;
    bool bent;
    int type;
    std::u16string a, n;
  };
  const Case cases[] = {
      {"one straight cable of 48, Line D-D", {48}, false, kSeqLineDD, u"1:1:5", u"1:1:10"},
      {"one straight cable of 48, Pole-Pole", {48}, false, kSeqPolePole, u"1:1:5", u"1:1:47"},
      {"one straight cable of 48, Pole-Dip", {48}, false, kSeqPoleDip, u"1:1:5", u"1:1:10"},
      {"two cables of 48 and 24, Pole-Dip", {48, 24}, false, kSeqPoleDip, u"1:1:5", u"-47:1:47"},
      {"two cables of 48 and 24, Line D-D", {48, 24}, false, kSeqLineDD, u"1:1:5", u"1:1:47"},
      {"two cables of 48 and 24, Wenner", {48, 24}, false, kSeqWenner, u"1:1:5", u"1:1:47"},
      {"one straight cable of 30, Wenner", {30}, false, kSeqWenner, u"1:1:10", u"1:1:10"},
      {"one bent cable of 30, Wenner", {30}, true, kSeqWenner, u"1:1:10", u"1:1:29"},
      {"one bent cable of 30, Pole-Dip", {30}, true, kSeqPoleDip, u"1:1:5", u"-29:1:29"},
  };
  for (const Case& c : cases) {
    SequenceWizard w = wizard_with(c.type);
    // Texts that match no default, so the check proves that the refresh wrote both.
    w.a_text = u"7";
    w.n_text = u"8";
    const WizardRefresh r = refresh_sequence_wizard(w, geometry_of(c.cables, c.bent));
    EXPECT_TRUE(r.ranges_changed) << c.name;
    EXPECT_EQ(w.a_text, c.a) << c.name;
    EXPECT_EQ(w.n_text, c.n) << c.name;
  }
}

// The boxes act as a single choice. The refresh compares the ticks with the type it remembers, so
// the newly ticked one wins over the old.
TEST(SequenceWizard, TickingASecondTypeMovesTheChoiceAndResetsTheRanges) {
  const SequenceGeometry g = geometry_of({30});
  SequenceWizard w = wizard_with(kSeqLineDD);
  refresh_sequence_wizard(w, g);
  EXPECT_EQ(w.array_type, kSeqLineDD);
  w.a_text = u"2 4";
  w.n_text = u"3";
  // The user's texts stay while the type stays.
  EXPECT_FALSE(refresh_sequence_wizard(w, g).ranges_changed);
  EXPECT_EQ(w.a_text, u"2 4");
  // Both boxes are on at this point, the state a click on a second type leaves before the refresh.
  w.types[kSeqWenner] = true;
  EXPECT_TRUE(refresh_sequence_wizard(w, g).ranges_changed);
  EXPECT_EQ(w.array_type, kSeqWenner);
  for (int t = 0; t < kSequenceTypeCount; ++t) EXPECT_EQ(w.types[static_cast<size_t>(t)], t == kSeqWenner) << t;
  EXPECT_EQ(w.a_text, u"1:1:10");
  EXPECT_EQ(w.n_text, u"1:1:10");
  // Switching the only type off leaves none and disables the steps.
  w.types[kSeqWenner] = false;
  refresh_sequence_wizard(w, g);
  EXPECT_EQ(w.array_type, -1);
  // The step is set by hand, showing that a missing type blocks both buttons even beyond the first
  // page.
  w.step = 2;
  const WizardScreen s = sequence_screen(w, false);
  EXPECT_FALSE(s.next_enabled);
  EXPECT_FALSE(s.run_enabled);
}

// The dependent option is switched off as well as greyed out, so a tick left from earlier cannot
// reach the request.
TEST(SequenceWizard, ReciprocalsOnlyNeedsCreateReciprocals) {
  const SequenceGeometry g = geometry_of({10});
  SequenceWizard w;
  w.reciprocals_only = true;
  EXPECT_FALSE(refresh_sequence_wizard(w, g).reciprocals_only_enabled);
  EXPECT_FALSE(w.reciprocals_only);
  // Both are set before the refresh, because the call above has just cleared the second one.
  w.create_reciprocals = true;
  w.reciprocals_only = true;
  EXPECT_TRUE(refresh_sequence_wizard(w, g).reciprocals_only_enabled);
  EXPECT_TRUE(w.reciprocals_only);
}

TEST(SequenceWizard, MultisourceOffersThreeTypes) {
  SequenceWizard w;
  w.multisource = true;
  std::vector<int> offered;
  for (int t = 0; t < kSequenceTypeCount; ++t)
    if (sequence_type_enabled(w, t)) offered.push_back(t);
  EXPECT_EQ(offered, (std::vector<int>{kSeqPoleDip, kSeqLineDD, kSeqGradA}));
  w.multisource = false;
  for (int t = 0; t < kSequenceTypeCount; ++t) EXPECT_TRUE(sequence_type_enabled(w, t));
}

// Runs one wizard through a series of changing geometries, so each block depends on the lists the
// previous one left.
TEST(SequenceWizard, GroupListsFollowTheCables) {
  SequenceWizard w;
  // Cable 2 of three is all remote: disabled and off.
  EXPECT_TRUE(refresh_sequence_wizard(w, geometry_of({4, 3, 2}, false, 1)).groups_changed);
  EXPECT_EQ(w.group_disabled, (std::vector<uint8_t>{0, 1, 0}));
  // The disabled second cable is ticked on purpose: as long as the cables stay the same, the
  // refresh does not touch the ticks, not even this one.
  w.tx_groups = {1, 1, 1};
  w.rx_groups = {0, 1, 1};
  // Unchanged cables keep the user's ticks.
  EXPECT_FALSE(refresh_sequence_wizard(w, geometry_of({4, 3, 2}, false, 1)).groups_changed);
  EXPECT_EQ(w.tx_groups, (std::vector<uint8_t>{1, 1, 1}));
  // A changed disabled state gives the lists anew, disabled items off.
  w.tx_groups = {1, 1, 1};
  // The remote cable is now the third, so its tick is dropped on both sides. The second becomes
  // available and keeps the tick it had.
  EXPECT_TRUE(refresh_sequence_wizard(w, geometry_of({4, 3, 2}, false, 2)).groups_changed);
  EXPECT_EQ(w.tx_groups, (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(w.rx_groups, (std::vector<uint8_t>{0, 1, 0}));
  // A fourth cable is appended off.
  EXPECT_TRUE(refresh_sequence_wizard(w, geometry_of({4, 3, 2, 5})).groups_changed);
  // The third cable is enabled again but stays off, as a dropped tick does not come back.
  EXPECT_EQ(w.tx_groups, (std::vector<uint8_t>{1, 1, 0, 0}));
}

// The panels of steps 1 and 2 stay visible as the wizard goes on; steps 3 and 4 each add their
// own. Eq D-D offers grid mode alone at step 2.
TEST(SequenceWizard, ScreensFollowTheSteps) {
  struct Case {
    const char* name;
    uint64_t step;
    bool single_straight;
    int type;
    std::array<bool, 4> panels;
    // cancel, back, next, grid, cable, run
    std::array<bool, 6> buttons;
  };
  const Case cases[] = {
      {"step 1", 1, false, kSeqLineDD, {true, false, false, false}, {true, false, true, false, false, false}},
      {"step 2, single straight line", 2, true, kSeqLineDD, {true, true, false, false},
       {true, true, false, false, false, true}},
      {"step 2 otherwise", 2, false, kSeqLineDD, {true, true, false, false}, {true, true, false, true, true, false}},
      {"step 2, Eq D-D", 2, false, kSeqEqDD, {true, true, false, false}, {true, true, false, true, false, false}},
      {"step 3", 3, false, kSeqLineDD, {true, true, true, false}, {true, true, false, false, false, true}},
      {"step 4", 4, false, kSeqLineDD, {true, true, false, true}, {true, true, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SequenceWizard w = wizard_with(c.type);
    // Set directly because no refresh runs in this test.
    w.array_type = c.type;
    w.step = c.step;
    const WizardScreen s = sequence_screen(w, c.single_straight);
    EXPECT_EQ(s.panels, c.panels) << c.name;
    EXPECT_EQ((std::array<bool, 6>{s.cancel, s.back, s.next, s.grid_mode, s.cable_mode, s.run}), c.buttons)
        << c.name;
    EXPECT_TRUE(s.next_enabled && s.run_enabled) << c.name;
  }
}

// Steps 3 and 4 are alternatives, so Back leads from either to step 2. A button that does not
// apply leaves the step as it is, as Next does at step 2.
TEST(SequenceWizard, StepButtonsMoveTheWizard) {
  struct Case {
    uint64_t from;
    StepButton button;
    uint64_t to;
  };
  const Case cases[] = {
      {0, StepButton::kNone, 1},     {1, StepButton::kNext, 2},     {2, StepButton::kGridMode, 3},
      {2, StepButton::kCableMode, 4}, {4, StepButton::kBack, 2},     {3, StepButton::kBack, 2},
      {2, StepButton::kBack, 1},     {1, StepButton::kBack, 0},     {4, StepButton::kGridMode, 3},
      {2, StepButton::kNext, 2},
  };
  for (const Case& c : cases) {
    SequenceWizard w;
    w.step = c.from;
    // All four modes start opposite to their defaults, so the reset after each press is visible
    // even when the step does not change.
    w.tx_common = false;
    w.tx_cross = true;
    w.rx_common = false;
    w.rx_cross = true;
    EXPECT_FALSE(press_step_button(w, c.button));
    EXPECT_EQ(w.step, c.to) << c.from;
    EXPECT_TRUE(w.tx_common && !w.tx_cross && w.rx_common && !w.rx_cross) << c.from;
  }
  // Cancel returns true and changes neither the step nor the modes; the other buttons return
  // false.
  SequenceWizard w;
  w.step = 4;
  w.tx_cross = true;
  EXPECT_TRUE(press_step_button(w, StepButton::kCancel));
  EXPECT_EQ(w.step, 4u);
  EXPECT_TRUE(w.tx_cross);
}

// One mode on each side is enough, but two on one side do not make up for none on the other.
TEST(SequenceWizard, RunNeedsAModeOnEachSide) {
  SequenceWizard w = wizard_with(kSeqLineDD);
  w.array_type = kSeqLineDD;
  w.step = 4;
  struct Case {
    bool tc, tx, rc, rx, enabled;
  };
  for (const Case& c : {Case{true, false, true, false, true}, Case{false, true, false, true, true},
                        Case{false, false, true, true, false}, Case{true, true, false, false, false}}) {
    w.tx_common = c.tc;
    w.tx_cross = c.tx;
    w.rx_common = c.rc;
    w.rx_cross = c.rx;
    EXPECT_EQ(sequence_screen(w, false).run_enabled, c.enabled);
  }
}

DoubleArray values(std::initializer_list<double> v) {
  DoubleArray a;
  for (double x : v) a.push_back(x);
  return a;
}


// Fractions are cut, not rounded: 2.7 becomes 2, -2.7 becomes -2 and 0.5 becomes 0. The a list is
// unsigned and the n list signed.
TEST(SequenceRequest, ListsAndNumbersAreTruncatedTowardZero) {
  SequenceWizard w = wizard_with(kSeqGradA);
  w.step = 4;
  w.tx_increment = 2.9;
  w.k_filter = true;
  w.k_limit = 5000;
  w.create_reciprocals = true;
  SequenceParameters r;
  ASSERT_TRUE(build_sequence_request(w, geometry_of({8}), values({1, 2.7, 3}), values({-2.7, 0.5, 4}), 12, r));
  EXPECT_TRUE(r.ArrayType_Gr);
  EXPECT_FALSE(r.ArrayType_DD || r.ArrayType_PP || r.ArrayType_PD || r.ArrayType_EqDD || r.ArrayType_Wn ||
               r.ArrayType_Ws);
  EXPECT_EQ(values_of(r.ArrayPar_A), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(values_of(r.ArrayPar_N), (std::vector<int64_t>{-2, 0, 4}));
  EXPECT_EQ(r.ArrayPar_TXIncr, 2u);
  // The wizard's limit sets the upper bound alone; the lower one stays at -1.
  EXPECT_EQ(r.Filter_Kmin, -1);
  EXPECT_EQ(r.Filter_Kmax, 5000);
  EXPECT_EQ(r.CreateReciprocals, 1u);
  EXPECT_EQ(r.channel_count, 12u);
  EXPECT_FALSE(r.ModeCable_OptimElName || r.swap_tx_rx);
  // create_reciprocals is still on from above, so the value goes from 1 to 2 when only the
  // reciprocals are wanted.
  w.reciprocals_only = true;
  w.k_filter = false;
  ASSERT_TRUE(build_sequence_request(w, geometry_of({8}), values({}), values({}), 0, r));
  EXPECT_EQ(r.CreateReciprocals, 2u);
  // The limit of 5000 is still in the wizard, but with the filter off it must not be passed on.
  EXPECT_EQ(r.Filter_Kmax, -1);
  EXPECT_EQ(r.ArrayPar_A.count, 0u);
}

// Converting -1 or NaN straight to an unsigned integer is undefined in C++, so such input has to
// be caught first. The resulting 0 is one the generator refuses.
TEST(SequenceRequest, NegativeTxIncrementBecomesZeroNotAHugeNumber) {
  for (double v : {-1.0, -0.5, std::nan("")}) {
    SequenceWizard w = wizard_with(kSeqLineDD);
    w.tx_increment = v;
    SequenceParameters r;
    ASSERT_TRUE(build_sequence_request(w, geometry_of({8}), values({1}), values({1}), 0, r));
    EXPECT_EQ(r.ArrayPar_TXIncr, 0u) << v;
  }
}

TEST(SequenceRequest, ModeFlagsFollowTheStep) {
  struct Case {
    const char* name;
    uint64_t step;
    std::vector<int> cables;
    bool bent;
    std::array<bool, 4> directions;  // of the request
    std::array<bool, 4> cable_modes;  // TX CC, TX XC, RX CC, RX XC
    std::vector<uint8_t> tx, rx;
  };
  // Grid mode passes the directions and clears the cable flags and groups; the other steps do the
  // reverse. With a single line at step 2 the wizard's own modes and ticks are ignored: common
  // cable on both sides, and the cable that has electrodes. An empty second cable still counts as
  // a single line.
  const Case cases[] = {
      {"grid mode", 3, {8, 8}, false, {true, false, false, true}, {}, {0, 0}, {0, 0}},
      {"grid mode on a single bent line", 3, {8}, true, {true, false, false, true}, {}, {0}, {0}},
      {"single line at step 2", 2, {8, 0}, false, {}, {true, false, true, false}, {1, 0}, {1, 0}},
      {"cable mode", 4, {8, 8, 8}, false, {}, {false, true, true, true}, {1, 0, 1}, {0, 1, 0}},
      {"step 2, several lines", 2, {8, 8, 8}, false, {}, {false, true, true, true}, {1, 0, 1}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SequenceWizard w = wizard_with(kSeqLineDD);
    w.step = c.step;
    w.directions = {true, false, false, true};
    w.tx_common = false;
    w.tx_cross = true;
    w.rx_common = true;
    w.rx_cross = true;
    // Group states longer than the cables are cut, shorter ones padded.
    w.tx_groups = {1, 0, 1, 1, 1};
    w.rx_groups = {0, 1};
    SequenceParameters r;
    ASSERT_TRUE(build_sequence_request(w, geometry_of(c.cables, c.bent), values({1}), values({1}), 0, r));
    EXPECT_EQ((std::array<bool, 4>{r.ModeDir_Hor, r.ModeDir_Vert, r.ModeDir_Diag1, r.ModeDir_Diag2}), c.directions)
        << c.name;
    EXPECT_EQ((std::array<bool, 4>{r.ModeCable_TX_CC, r.ModeCable_TX_XC, r.ModeCable_RX_CC, r.ModeCable_RX_XC}),
              c.cable_modes)
        << c.name;
    EXPECT_EQ(values_of(r.ModeCable_TXs), c.tx) << c.name;
    EXPECT_EQ(values_of(r.ModeCable_RXs), c.rx) << c.name;
  }
}

// The number is the growth in ids, not in rows, and the suffix appears when rows and ids differ at
// the end. 12 rows under 6 ids from an empty table give 6 with the suffix.
TEST(SequenceWizard, ClosingMessageCountsNewMeasurements) {
  struct Case {
    uint64_t n0, d0, n1, d1;
    std::u16string text;
  };
  // The fourth case ends with fewer ids than it began with, 4 - 10 = -6, so the unsigned counts
  // must be subtracted as signed numbers.
  const Case cases[] = {
      {0, 0, 10, 10, u"Quadrupole generated= 10"},
      {5, 5, 15, 15, u"Quadrupole generated= 10"},
      {0, 0, 12, 6, u"Quadrupole generated= 6 [MultiSource]"},
      {10, 10, 8, 4, u"Quadrupole generated= -6 [MultiSource]"},
      {3, 3, 3, 3, u"Quadrupole generated= 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(sequence_closing_message(c.n0, c.d0, c.n1, c.d1).view(), c.text);
}

}  // namespace

}  // namespace sequence_wizard_test
