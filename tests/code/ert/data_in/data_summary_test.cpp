// The "File Summary" text, compared whole with small expected files.
#include "code/ert/data_in/data_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/i18n/message_catalog.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace data_summary_test {

namespace {

using widetext::narrow;

// Builds small datasets in memory and checks the text that data_summary_text makes of them.
// Dataset gathers the five parts that call needs, and its summary method narrows the result to
// bytes. Two kinds of check follow: the whole text against a stored file, or a search for single
// lines where the rest does not matter. The language is a global shared with the other tests, so
// the test that changes it must set it back to 0.
struct Dataset {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SurfaceSet topography;
  MeshModel mesh;

  std::string summary(bool with_inversion) {
    return narrow(data_summary_text(settings, electrodes, quadrupoles, topography, mesh, with_inversion));
  }
};

// Read as raw bytes, so the stored files must keep their \r\n line ends: an editor that converts
// them breaks the comparison.
std::string expected(const std::string& name) {
  return testsupport::read_file_bytes(testsupport::data_path("code/ert/summary/" + name));
}

void add_layer(SurfaceSet& t, uint64_t points) {
  DoubleArray v;
  ASSERT_TRUE(v.resize(points));
  v.fill(1);
  DoubleArray w, z;
  // The copies must be made before v is moved into the first list. A layer is one entry in each of
  // the three lists, all of the same length.
  ASSERT_TRUE(w.assign(v) && z.assign(v));
  ASSERT_TRUE(t.surface_x.push_back_copy(std::move(v)));
  ASSERT_TRUE(t.surface_y.push_back_copy(std::move(w)));
  ASSERT_TRUE(t.surface_z.push_back_copy(std::move(z)));
}

TEST(DataSummary, RemoteElectrodesSkippedMeasurementsLayersAndNoMesh) {
  Dataset d;
  fill_line_electrodes(d.electrodes, 48);
  d.electrodes.remote.data[3] = d.electrodes.remote.data[40] = 1;
  fill_dipole_quadrupoles(d.quadrupoles, 1003);
  // The indices 0, 7, ... 273 are distinct and within the 1000 measurements, so exactly 40 are
  // skipped.
  for (uint64_t i = 0; i < 40; ++i) d.quadrupoles.skip.data[i * 7] = 1;
  add_layer(d.topography, 3);
  add_layer(d.topography, 2);
  // The inversion block comes only on request, whatever the settings.
  d.settings.model_ip.store(true);
  EXPECT_EQ(d.summary(false), expected("remote_and_skipped.txt"));
}

TEST(DataSummary, MultisourceIdsAndHomogeneousModelWithInversionSettings) {
  Dataset d;
  fill_line_electrodes(d.electrodes, 4);
  // Five rows share three ids. The one row of id 2 is skipped, which takes out that whole id while
  // the others keep both their rows.
  const int64_t ids[] = {1, 1, 2, 3, 3};
  for (int64_t id : ids) {
    QuadrupoleRow row{};
    row.id = id;
    row.a = 0, row.b = 1, row.m = 2, row.n = 3;
    row.skip = id == 2 ? 1 : 0;
    ASSERT_TRUE(add_quadrupole(d.quadrupoles, row));
  }
  fill_box_mesh(d.mesh, 6, 5, 5);
  d.mesh.node_type.fill(1);  // every node flagged
  EXPECT_EQ(d.summary(true), expected("multisource_homogeneous.txt"));
}

// No electrode, 1000 measurements and a 2 x 2 x 2 model whose columns
// differ from cell to cell.
void fill_varied_model(Dataset& d) {
  fill_line_electrodes(d.electrodes, 0);
  fill_dipole_quadrupoles(d.quadrupoles, 1003);
  fill_box_mesh(d.mesh, 5, 5, 5);
  // The eight values have two middle ones, and the larger is reported, not their mean. For
  // conductivity these are 0.004 and 0.005, and 1 / 0.005 gives the 200 Ohm*m expected below; for
  // chargeability 0.0005 gives 0.5 mV/V.
  for (uint64_t c = 0; c < 8; ++c) {
    d.mesh.conductivity.data[c] = 0.001 * static_cast<double>(8 - c);
    d.mesh.chargeability.data[c] = 0.0001 * static_cast<double>(c + 1);
    d.mesh.sensitivity.data[c] = static_cast<double>(c);
  }
}

TEST(DataSummary, MediansAndNoFlagGrid) {
  Dataset d;
  fill_varied_model(d);
  d.mesh.node_type.release();  // a mesh without cell flags has no flagged node
  d.settings.model_ip.store(true);
  EXPECT_EQ(d.summary(true), expected("found_median_no_flags.txt"));
}

TEST(DataSummary, MeshEmptyBelowThreeNodesOnAnAxisAndUnsetModelColumns) {
  struct Case {
    uint64_t nx, ny, nz;
    bool empty;
  };
  // The text counts three cells fewer than nodes on an axis: 5 nodes show as 2 cells and 3 nodes
  // as 0. Three nodes are thus the least that does not read as "Empty", and one short axis is
  // enough to empty the mesh.
  const Case cases[] = {{3, 3, 3, false}, {2, 5, 5, true}, {5, 0, 5, true}, {5, 5, 1, true}};
  for (const Case& c : cases) {
    Dataset d;
    d.mesh.node_count_x = c.nx, d.mesh.node_count_y = c.ny, d.mesh.node_count_z = c.nz;
    const std::string text = d.summary(false);
    EXPECT_EQ(text.find("Mesh: Empty\r\n") != std::string::npos, c.empty) << text;
    if (!c.empty) {
      EXPECT_NE(text.find("Mesh: \t0 x 0 x 0 cells\r\n\t0 x 0 x 0 m\r\n\tResistivity: Empty\r\n"), std::string::npos)
          << text;
    }
  }
  Dataset zeros;
  fill_box_mesh(zeros.mesh, 4, 4, 4);
  // This mesh has a cell, so it is not "Empty" itself; each of its model columns is reported as
  // unset instead.
  zeros.mesh.conductivity.fill(0);
  const std::string text = zeros.summary(false);
  EXPECT_NE(text.find("\tResistivity: Empty\r\n\tIP: Empty\r\n\tSensitivity: Empty\r\n"), std::string::npos) << text;
}

// The line labels the catalogue has follow the language; the others stay
// English.
TEST(DataSummary, CatalogueLabelsFollowTheLanguage) {
  Dataset d;
  fill_varied_model(d);
  const struct Case {
    uint32_t language;
    std::vector<std::u16string> lines;
  } cases[] = {
      {1,
       {u"Elettrodi: Empty\r\n", u"Quadrupoles: 1000 measurements\r\n", u"Topografia: Empty\r\n",
        u"Mesh: \t2 x 2 x 2 cells\r\n", u"\tResistivity: Trovati [ median 200 Ohm*m ]\r\n",
        u"\tIP: Trovati [ median 0.5 mV/V ]\r\n", u"\tSensitivit\u00e0: Trovati\r\n"}},
      {4,
       {u"Elektroden: Empty\r\n", u"Topografie: Empty\r\n", u"Netz: \t2 x 2 x 2 cells\r\n",
        u"\tResistivity: Gefunden [ median 200 Ohm*m ]\r\n", u"\tSensitivit\u00e4t: Gefunden\r\n"}},
  };
  for (const Case& c : cases) {
    current_language.store(c.language);
    const std::u16string text(
        data_summary_text(d.settings, d.electrodes, d.quadrupoles, d.topography, d.mesh, false).view());
    // Set back before the checks, so the English texts expected by other tests still match.
    current_language.store(0);
    for (const std::u16string& line : c.lines)
      EXPECT_NE(text.find(line), std::u16string::npos) << narrow(wstring_from_utf16(line)) << "\n"
                                                        << narrow(wstring_from_utf16(text));
  }
}

}  // namespace

}  // namespace data_summary_test
