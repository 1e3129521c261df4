/*
 * Checks two questions asked of an electrode table: which cables are in use, and whether each
 * cable runs straight. Small tables are built row by row as cable index, x, y, z and an optional
 * remote flag, then handed to the function under test. The cases don't depend on one another, as
 * each fills a table of its own.
 */
#include "code/ert/sequences/cable_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/code/ert/sequences/sequence_survey.h"

namespace cable_tests_test {

namespace {

using namespace seqtest;

// Three electrodes on one cable, the second step turned by degrees.
void fill_bent_cable(ElectrodeTable& e, double degrees) {
  // Both steps are 1 long: the first runs along x, the second leaves at the given angle, so the
  // bend equals degrees. With 180 the third electrode lands back on the first.
  const double r = degrees * std::numbers::pi / 180.0;
  fill_cable_electrodes(e, {u"L"}, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1 + std::cos(r), std::sin(r), 0}});
}

TEST(CableTests, MaskMarksCablesWithElectrodesInUse) {
  struct Case {
    const char* name;
    std::vector<std::u16string> cables;
    std::vector<CableElectrode> rows;
    std::vector<uint8_t> mask;
    bool single;
  };
  // The mask has one byte per cable, and single means exactly one byte is set: {1, 0} gives true,
  // while {1, 0, 1} and an empty mask give false.
  const Case cases[] = {
      {"no cables", {}, {}, {}, false},
      {"one cable", {u"A"}, {{0, 0, 0, 0}, {0, 1, 0, 0}}, {1}, true},
      {"all-remote cable not in use", {u"A", u"Rem"}, {{0, 0, 0, 0}, {1, 9, 0, 0, true}}, {1, 0}, true},
      {"cable without electrodes", {u"A", u"B", u"C"}, {{0, 0, 0, 0}, {2, 1, 0, 0}}, {1, 0, 1}, false},
      {"one remote among others keeps the cable", {u"A"}, {{0, 0, 0, 0, true}, {0, 1, 0, 0}}, {1}, true},
  };
  for (const Case& c : cases) {
    ElectrodeTable e;
    fill_cable_electrodes(e, c.cables, c.rows);
    ByteArray mask;
    // Starts as true, so the cases expecting false pass only if the function writes it.
    bool single = true;
    ASSERT_TRUE(cables_in_use(e, mask, single)) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(mask.data, mask.data + mask.count), c.mask) << c.name;
    EXPECT_EQ(single, c.single) << c.name;
  }
}

TEST(CableTests, CableBentByMoreThanTenDegreesIsNotStraight) {
  struct Case {
    double degrees;
    bool straight;
  };
  // Values on either side of the limit, in both turning directions; exactly 10 is left out because
  // rounding could tip it.
  for (const Case& c : {Case{0, true}, Case{9, true}, Case{-9, true}, Case{11, false}, Case{-11, false},
                        Case{180, false}}) {
    ElectrodeTable e;
    fill_bent_cable(e, c.degrees);
    EXPECT_EQ(cables_are_straight(e), c.straight) << c.degrees;
  }
}

TEST(CableTests, StraightnessSkipsZeroStepsAndFollowsEachCableInTableOrder) {
  ElectrodeTable e;
  // Two straight cables interleaved in the table; a repeated position and a
  // vertical step (no horizontal length) are not judged.
  fill_cable_electrodes(e, {u"A", u"B"},
                        {{0, 0, 0, 0}, {1, 0, 5, 0}, {0, 1, 0, 0}, {1, 1, 5, 0}, {0, 1, 0, -3}, {1, 2, 5, 0},
                         {0, 2, 0, 0}});
  // Cable A goes through x 0, 1, 1, 2, where the third electrode only drops in z. Judged across
  // cables, the jumps between y 0 and y 5 would count as bends.
  EXPECT_TRUE(cables_are_straight(e));
  // Two electrodes never bend; a table without cables is straight.
  ElectrodeTable two;
  fill_cable_electrodes(two, {u"A"}, {{0, 0, 0, 0}, {0, 5, 7, 0}});
  EXPECT_TRUE(cables_are_straight(two));
  ElectrodeTable none;
  EXPECT_TRUE(cables_are_straight(none));
  // The second cable turns back on itself.
  ElectrodeTable back;
  fill_cable_electrodes(back, {u"A", u"B"}, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}, {1, 0, 5, 0}, {1, 1, 5, 0},
                                             {1, 0.5, 5, 0}});
  // Cable B runs from x 0 to 1 and back to 0.5, a turn of 180 degrees.
  EXPECT_FALSE(cables_are_straight(back));
}

}  // namespace

}  // namespace cable_tests_test
