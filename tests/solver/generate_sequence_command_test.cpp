// GENERATESEQUENCE from its parameter file to the program's records.
#include <gtest/gtest.h>

#include <string>

#include "core/json.h"
#include "ert/model/forward_work.h"
#include "solver/command_bodies.h"
#include "solver/command_requests.h"
#include "solver/program_records.h"
#include "solver_test_text.h"

namespace generate_sequence_command_test {

namespace {

// Every key of the parameter file; dipole-dipole along one line.
const char16_t kParameters[] =
    u"{\"ArrayType_PP\": false, \"ArrayType_PD\": false, \"ArrayType_DD\": true, \"ArrayType_EqDD\": false,"
    u" \"ArrayType_Wn\": false, \"ArrayType_Ws\": false, \"ArrayType_Gr\": false, \"ArrayPar_A\": [1],"
    u" \"ArrayPar_N\": [1, 2], \"ArrayPar_TXIncr\": 1, \"ModeDir_Hor\": true, \"ModeDir_Vert\": false,"
    u" \"ModeDir_Diag1\": false, \"ModeDir_Diag2\": false, \"ModeCable_TX_CC\": false, \"ModeCable_TX_XC\": false,"
    u" \"ModeCable_RX_CC\": false, \"ModeCable_RX_XC\": false, \"ModeCable_TXs\": [false],"
    u" \"ModeCable_RXs\": [false], \"ModeCable_OptimElName\": false, \"Filter_Kmin\": -1,"
    u" \"Filter_Kmax\": -1, \"CreateReciprocals\": false}";

// The file has no key for the exchange of current and potential pairs or
// for the channel count: the command runs without the exchange.
TEST(GenerateSequenceCommand, ParameterFileLeavesSwapOffAndNoChannels) {
  JsonValue doc;
  uint64_t pos = 0;
  ASSERT_TRUE(parse_json_document(doc, wtext(kParameters), pos));
  SequenceParameters p;
  ASSERT_TRUE(read_sequence_parameters(doc, p));
  EXPECT_FALSE(p.swap_tx_rx);
  EXPECT_EQ(p.channel_count, 0u);

  // Six electrodes on one cable; electrode 1 may not carry current, so
  // every row with it in A or B goes (with the exchange some would stay).
  ElectrodeTable& electrodes = program_electrodes();
  QuadrupoleTable& quadrupoles = program_quadrupoles();
  electrodes.clear();
  quadrupoles.clear();
  ASSERT_TRUE(electrodes.cable_names.resize(1));
  electrodes.cable_names.data[0] = wtext(u"L1");
  for (int i = 0; i < 6; ++i) {
    ElectrodeRow row;
    row.x = i;
    row.electrode_id = i;
    row.tx = i == 1 ? 0 : 1;
    ASSERT_TRUE(add_electrode(electrodes, row));
  }
  ASSERT_TRUE(program_solver_work().group_calc_v.resize(3));
  ProgressNode node;
  ASSERT_TRUE(generate_sequence_body(node, p));
  ASSERT_EQ(quadrupoles.count, 1u);
  EXPECT_EQ(quadrupoles.electrodes.at(0, 0), 2);
  EXPECT_EQ(quadrupoles.electrodes.at(0, 3), 5);
  EXPECT_EQ(quadrupoles.quadrupole_id.data[0], 1);
  EXPECT_EQ(program_solver_work().group_calc_v.count, 0u);
  destroy_sequence_parameters(p);
  electrodes.clear();
  quadrupoles.clear();
}

}  // namespace

}  // namespace generate_sequence_command_test
