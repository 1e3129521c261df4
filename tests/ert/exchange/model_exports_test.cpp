/*
 * Exports a one-cell mesh through export_model_field and compares the bytes written, both the data
 * rows and the AVS field header. OneCell builds the mesh, and its run() writes into the fixture's
 * own directory and returns the data file. The header is read from there afterwards, under the
 * same stem with .fld, so run() has to come first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ert/exchange/export_dispatch.h"
#include "tests/solver/forward_survey.h"
#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace model_exports_test {

namespace {

using widetext::narrow;
using widetext::wide;

// One cell (2 x 2 x 2 real nodes) of the given conductivity.
struct OneCell : ForwardSurvey {
  explicit OneCell(double conductivity) {
    EXPECT_TRUE(build_mesh({0, 2}, {0, 2}, {0, -2}, 1.0));
    mesh.conductivity.data[0] = conductivity;
    mesh.chargeability.data[0] = 0.0123;
  }
  std::string run(const std::string& options, bool field, const std::string& name = "m.xyz") {
    const std::string path = dir.file(name);
    ProgressNode node;
    EXPECT_TRUE(export_model_field(node, wide(path), wide(options), false, field, settings, mesh));
    return testsupport::read_file_bytes(path);
  }
  testsupport::TempDir dir;
};

TEST(ModelExport, ResistivityColumnOfZeroOrMissingConductivityIsZero) {
  struct Case {
    double conductivity;
    const char* row;
  };
  // Columns come out as resistivity, conductivity, IP, whatever the order or case of the options.
  // Conductivity 0.01 gives 1/0.01 = 100 and 0.01 * 1000 = 10, and chargeability 0.0123 gives
  // 12.3.
  const Case cases[] = {
      {0.01, "1\t1\t-1\t100\t10\t12.3\t\r\n"},
      {0.0, "1\t1\t-1\t0\t0\t12.3\t\r\n"},
      {NAN, "1\t1\t-1\t0\t0\t12.3\t\r\n"},
  };
  for (const Case& c : cases) {
    OneCell m(c.conductivity);
    EXPECT_EQ(m.run("ip cond RES", false), c.row) << c.conductivity;
  }
}

TEST(ModelExport, FieldStrideCountsEveryColumnOfTheRow) {
  struct Case {
    const char* options;
    const char* stride;
  };
  // Three coordinates plus the value columns: four options give 3 + 4 = 7.
  const Case cases[] = {{"", "stride = 4"}, {"RES", "stride = 4"}, {"RES IP", "stride = 5"},
                        {"RES COND IP SENSITIVITY", "stride = 7"}};
  for (const Case& c : cases) {
    OneCell m(0.01);
    m.run(c.options, true, "sub/m.xyz");
    const std::string header = testsupport::read_file_bytes(m.dir.file("sub/m.fld"));
    const std::string last = "variable 1 file = m.xyz filetype=ascii    skip=  0 offset = 3 " + std::string(c.stride) + "\r\n";
    // Without this stop, the unsigned subtraction below would wrap on a short header and substr
    // would throw.
    ASSERT_GE(header.size(), last.size()) << c.options;
    EXPECT_EQ(header.substr(header.size() - last.size()), last) << c.options;
    EXPECT_NE(header.find("coord 1    file = m.xyz filetype=ascii    skip=  0 offset = 0 " + std::string(c.stride)),
              std::string::npos);
  }
}

TEST(ModelExport, EmptyOptionsGiveEmptyLabelAndUnit) {
  OneCell m(0.01);
  EXPECT_EQ(m.run("", true), "1\t1\t-1\t\r\n");
  const std::string header = testsupport::read_file_bytes(m.dir.file("m.fld"));
  EXPECT_NE(header.find("\r\nlabel= \r\nunit= \r\n"), std::string::npos) << header;
  // The four lines take 13 + 9 + 9 + 9 = 40 characters, line ends included.
  EXPECT_EQ(header.substr(0, 40), "# AVS FIELD\r\nndim= 3\r\ndim1= 1\r\ndim2= 1\r\n");
}

}  // namespace

}  // namespace model_exports_test
