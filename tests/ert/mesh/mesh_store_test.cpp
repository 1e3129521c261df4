/*
 * Checks store_loaded_mesh, which turns a parsed MeshFileRecord into the mesh, electrodes and
 * quadrupoles of a project. full_record makes a valid one-cell record, and the table-driven tests
 * spoil it in one respect per case before storing it. Project holds the targets and starts with a
 * different mesh, so a replaced mesh can be told from a kept one. After a refusal,
 * expect_unchanged compares the project with a freshly built one, which shows that nothing of the
 * rejected record stayed behind.
 */
#include "ert/mesh/mesh_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ert/error_capture.h"
#include "tests/ert/mesh_fixture.h"

namespace mesh_store_test {

namespace {

// Counts in the record are matrices, not plain integers, so a case can also give a count two
// values or none.
Int64Matrix count_of(int64_t v) { return Int64Matrix::single(v); }

// Builds a table of wide strings from narrow literals. The width comes from the first row, so no
// later row may be longer.
WStringMatrix words_of(const std::vector<std::vector<const char*>>& rows) {
  WStringMatrix m;
  // Needed before rows[0] is read; an empty list gives an empty table.
  if (rows.empty()) return m;
  m.resize(rows.size(), rows[0].size());
  for (uint64_t r = 0; r < rows.size(); ++r) {
    for (uint64_t c = 0; c < rows[r].size(); ++c) m.at(r, c) = wstring_from_narrow(rows[r][c]);
  }
  return m;
}

// A full-form record of one cell: 4 x 4 x 4 grid positions (x fastest),
// inner positions 1..2 on each axis at coordinates 10 i, 10 j, -10 k.
void full_record(MeshFileRecord& r) {
  r.compact_form = 0;
  // These count inner nodes only. With a ring position at both ends an axis has 2 + 2 = 4
  // positions, hence the 4 * 4 * 4 = 64 node rows below.
  r.nodes_x = r.nodes_y = r.nodes_z = 2;
  r.nn = count_of(64);
  r.nn_rows = 1;
  r.nodes.resize(64, 3);
  for (uint64_t p = 0; p < 64; ++p) {
    // Undoes the x-fastest numbering: p = 21 gives i = 1, j = 1, k = 1, so that row holds 10, 10,
    // -10.
    const uint64_t i = p % 4, j = (p / 4) % 4, k = p / 16;
    const bool ring = i == 0 || j == 0 || k == 0 || i == 3 || j == 3 || k == 3;
    r.nodes.at(p, 0) = ring ? 0 : 10.0 * static_cast<double>(i);
    r.nodes.at(p, 1) = ring ? 0 : 10.0 * static_cast<double>(j);
    r.nodes.at(p, 2) = ring ? 0 : -10.0 * static_cast<double>(k);
  }
  r.nodes_rows = 64;
  r.ne = count_of(1);
  r.ne_rows = 1;
  r.elements.resize(1, 9);
  const uint64_t corners[8] = {21, 22, 25, 26, 37, 38, 41, 42};  // positions, 0-based
  // The record numbers nodes from 1, so position 21 is written as 22. The loader has to take the 1
  // off again.
  for (uint64_t c = 0; c < 8; ++c) r.elements.at(0, c) = static_cast<double>(corners[c] + 1);
  // The ninth column is the cell's value. It is stored as its reciprocal: 1 / 20 = 0.05 in
  // conductivity.
  r.elements.at(0, 8) = 20;
  r.elements_rows = 1;
  r.np = count_of(2);
  r.np_rows = 1;
  // A row holds the cable name, the electrode number and three more numbers, the last of which
  // ends up in terrain_elevation. The two spellings of the cable name are deliberate.
  r.electrodes = words_of({{"Line1", "1", "0", "0", "0"}, {"line1", "2", "5", "0", "0.5"}});
  r.electrodes_rows = 2;
  // A count of 0 is valid and goes with an empty quadrupole table, whereas a missing count is
  // refused.
  r.nq = count_of(0);
  r.nq_rows = 1;
}

// The targets of one load. The box mesh has 3 cells along x and so 6 stored nodes, against 4 in
// full_record, which makes an unwanted replacement visible. Electrodes and quadrupoles start
// empty.
struct Project {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  MeshModel mesh;

  Project() {
    fixture::BoxMesh box;
    box.cx = 3;
    fixture::make_box_mesh(mesh, box);
  }
};

// Builds a second Project as the reference instead of taking a copy, so it fits only projects that
// were not edited after construction.
void expect_unchanged(const Project& p, const char* what) {
  Project fresh;
  EXPECT_EQ(p.mesh.node_count_x, fresh.mesh.node_count_x) << what;
  // Fatal, because the loop below reads both arrays up to this count.
  ASSERT_EQ(p.mesh.node_coordinates.count, fresh.mesh.node_coordinates.count) << what;
  for (uint64_t i = 0; i < p.mesh.node_coordinates.count; ++i) {
    ASSERT_EQ(p.mesh.node_coordinates.data[i], fresh.mesh.node_coordinates.data[i]) << what;
  }
  for (uint64_t i = 0; i < p.mesh.conductivity.count; ++i) {
    ASSERT_EQ(p.mesh.conductivity.data[i], fresh.mesh.conductivity.data[i]) << what;
  }
  EXPECT_EQ(p.electrodes.count, 0u) << what;
  EXPECT_EQ(p.quadrupoles.count, 0u) << what;
}

TEST(StoreLoadedMesh, FullRecordBuildsTheGridAndImportsTheSurvey) {
  MeshFileRecord r;
  full_record(r);
  Project p;
  ErrorCapture log;
  ASSERT_TRUE(store_loaded_mesh(r, p.settings, p.electrodes, p.quadrupoles, p.mesh)) << log.text();
  EXPECT_EQ(p.mesh.node_count(), 64u);
  ASSERT_EQ(p.mesh.cell_count(), 1u);
  // The last corner is number 43 in the record and 42 once counted from 0.
  EXPECT_EQ(p.mesh.cells.at(0, 7), 42);
  EXPECT_DOUBLE_EQ(p.mesh.conductivity.data[0], 0.05);
  // The record has no column for chargeability, so the cell gets the unset value -1.
  EXPECT_EQ(p.mesh.chargeability.data[0], -1.0);
  // Position 21 is an inner node and active; position 0 belongs to the ring and is inactive.
  EXPECT_EQ(p.mesh.node_type.data[21], 1);
  EXPECT_EQ(p.mesh.node_type.data[0], 0);
  // Cable names match ignoring case: one cable, two electrodes.
  ASSERT_EQ(p.electrodes.count, 2u);
  EXPECT_EQ(p.electrodes.cable_names.count, 1u);
  EXPECT_EQ(p.electrodes.electrode_id.data[1], 1);
  EXPECT_EQ(p.electrodes.terrain_elevation.data[1], 0.5);
  EXPECT_EQ(log.text(), "");
}

TEST(StoreLoadedMesh, StructureFaultsAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*spoil)(MeshFileRecord&);
  };
  const Case cases[] = {
      {"no nodes along x", [](MeshFileRecord& r) { r.nodes_x = 0; }},
      {"node count of two values", [](MeshFileRecord& r) { r.nn.resize(1, 2); r.nn.fill(64); }},
      {"node count not the grid's", [](MeshFileRecord& r) { r.nn = count_of(63); r.nodes_rows = 63; }},
      {"element count not the grid's", [](MeshFileRecord& r) { r.ne = count_of(2); }},
      {"fewer node rows than declared", [](MeshFileRecord& r) { r.nodes_rows = 60; }},
      {"fewer element rows than declared", [](MeshFileRecord& r) { r.elements_rows = 0; }},
      {"element rows without node numbers", [](MeshFileRecord& r) { r.elements.resize(1, 8); }},
      {"electrode rows not the declared count", [](MeshFileRecord& r) { r.np = count_of(3); }},
      {"no quadrupole count", [](MeshFileRecord& r) { r.nq.release(); }},
      {"second quadrupole count row", [](MeshFileRecord& r) { r.nq_extra = 1; }},
      {"node number 0", [](MeshFileRecord& r) { r.elements.at(0, 3) = 0; }},
      {"node number past the nodes", [](MeshFileRecord& r) { r.elements.at(0, 3) = 65; }},
      {"node number not a number", [](MeshFileRecord& r) { r.elements.at(0, 3) = NAN; }},
      {"compact grid needing more node rows", [](MeshFileRecord& r) {
         // The compact form lists inner nodes only, so this grid needs 2 * 2 * 2 = 8 rows. The
         // declared count and the rows agree on 7, which leaves only the comparison with the grid
         // size to refuse the record.
         r.compact_form = 1;
         r.nodes.resize(7, 4);
         r.nodes.fill(0);
         r.nn = count_of(7);
         r.nodes_rows = 7;
       }},
      {"compact grid needing more element rows", [](MeshFileRecord& r) {
         r.compact_form = 1;
         r.nodes.resize(8, 4);
         r.nodes.fill(0);
         r.nn = count_of(8);
         r.nodes_rows = 8;
         // Eight nodes are right for the grid, but its single cell has no element row. The count
         // of 0 agrees with the rows, so again only the grid size gives the fault away.
         r.ne = count_of(0);
         r.elements_rows = 0;
       }},
      // Size lines of a flat grid (no cells) under counts of a larger mesh:
      // keeping the first rows would load a fragment as the mesh.
      {"compact counts beyond a flat grid", [](MeshFileRecord& r) {
         r.compact_form = 1;
         // One node along z gives 2 * 2 * 1 = 4 nodes and no cell, while the counts still speak of
         // 8 nodes and 1 element.
         r.nodes_z = 1;
         r.nodes.resize(8, 4);
         r.nodes.fill(0);
         r.nn = count_of(8);
         r.nodes_rows = 8;
       }},
      {"compact grid with more element rows than cells", [](MeshFileRecord& r) {
         r.compact_form = 1;
         r.nodes.resize(8, 4);
         r.nodes.fill(0);
         r.nn = count_of(8);
         r.nodes_rows = 8;
         // A compact element row carries just the value and no node numbers. Two rows are one more
         // than the grid has cells.
         r.elements.resize(2, 1);
         r.elements.fill(20);
         r.ne = count_of(2);
         r.elements_rows = 2;
       }},
  };
  for (const Case& c : cases) {
    MeshFileRecord r;
    full_record(r);
    c.spoil(r);
    Project p;
    ErrorCapture log;
    EXPECT_FALSE(store_loaded_mesh(r, p.settings, p.electrodes, p.quadrupoles, p.mesh)) << c.name;
    // Spelled with a small p, unlike the "Bad Parameter" that the late failures log.
    EXPECT_EQ(log.text(), "ERR: Error: Bad parameter\r\n") << c.name;
    expect_unchanged(p, c.name);
  }
}

// These records pass the checks on counts and shapes and fail only while their contents are
// converted. By then parts of the project may already have been replaced, so the old state must be
// put back.
TEST(StoreLoadedMesh, LateFailuresRestoreMeshElectrodesAndQuadrupoles) {
  struct Case {
    const char* name;
    void (*spoil)(MeshFileRecord&);
    const char* log;
  };
  const Case cases[] = {
      {"element on a grid corner", [](MeshFileRecord& r) { r.elements.at(0, 0) = 1; }, ""},
      {"electrode number not a number",
       [](MeshFileRecord& r) { r.electrodes.at(1, 1) = wstring_from_narrow("two"); }, "] Error: Bad Parameter\r\n"},
      {"quadrupole row too short",
       [](MeshFileRecord& r) {
         // The count agrees with the single row. The fault is its width: 3 words where a
         // quadrupole needs 9, its number and four pairs of cable and electrode.
         r.nq = count_of(1);
         r.quadrupoles = words_of({{"1", "Line1", "1"}});
         r.quadrupoles_rows = 1;
       },
       "] Error: Bad Parameter\r\n"},
  };
  for (const Case& c : cases) {
    MeshFileRecord r;
    full_record(r);
    c.spoil(r);
    Project p;
    ErrorCapture log;
    EXPECT_FALSE(store_loaded_mesh(r, p.settings, p.electrodes, p.quadrupoles, p.mesh)) << c.name;
    const std::string text = log.text();
    // A case without an expected message demands silence. The others search for a fragment, as it
    // begins with a closing bracket and so follows other text on its line.
    if (*c.log == 0) {
      EXPECT_EQ(text, "") << c.name;
    } else {
      EXPECT_NE(text.find(c.log), std::string::npos) << c.name << text;
    }
    expect_unchanged(p, c.name);
  }
}

TEST(StoreLoadedMesh, SurveyRowsThatNameNothingAreSkippedWithWarnings) {
  MeshFileRecord r;
  full_record(r);
  // Five electrode rows, four kept: the third names electrode 2 of Line1 again in other letter
  // case and is skipped with a warning.
  r.np = count_of(5);
  r.electrodes = words_of({{"Line1", "1", "0", "0", "0"},
                           {"Line1", "2", "1", "0", "0"},
                           {"LINE1", "2", "9", "9", "9"},
                           {"Line2", "1", "2", "0", "0"},
                           {"Line2", "2", "3", "0", "0"}});
  r.electrodes_rows = 5;
  // Row 8 names a cable that no electrode row has, and row 9 uses electrode 0 although numbering
  // starts at 1. Each causes its own warning, and the load still succeeds.
  r.nq = count_of(5);
  r.quadrupoles = words_of({{"7", "Line1", "1", "line1", "2", "Line2", "1", "Line2", "2"},
                            {"8", "Line3", "1", "Line1", "2", "Line2", "1", "Line2", "2"},
                            {"9", "Line1", "0", "Line1", "2", "Line2", "1", "Line2", "2"},
                            {"10", "Line1", "1", "Line1", "1", "Line2", "1", "Line2", "2"},
                            {"11", "Line2", "2", "Line2", "1", "Line1", "2", "Line1", "1"}});
  r.quadrupoles_rows = 5;
  Project p;
  ErrorCapture log;
  ASSERT_TRUE(store_loaded_mesh(r, p.settings, p.electrodes, p.quadrupoles, p.mesh));
  const std::string text = log.text();
  EXPECT_NE(text.find("Warning: Skipped electrode during import because bad index"), std::string::npos);
  EXPECT_NE(text.find("Warning: Skipped quadrupole during import because bad cable index"), std::string::npos);
  EXPECT_NE(text.find("Warning: Skipped quadrupole during import because bad electrode index"), std::string::npos);
  EXPECT_EQ(p.electrodes.count, 4u);
  EXPECT_EQ(p.electrodes.cable_names.count, 2u);
  // Rows 7 and 11 are kept; row 10, naming one electrode twice, is offered
  // and counted but not kept.
  ASSERT_EQ(p.quadrupoles.count, 2u);
  // Ids count the rows offered, from 0, and ignore the numbers in the record. Rows 8 and 9 take no
  // id, row 7 gets 0, row 10 uses up 1 and row 11 gets 2.
  EXPECT_EQ(p.quadrupoles.quadrupole_id.data[0], 0);
  EXPECT_EQ(p.quadrupoles.quadrupole_id.data[1], 2);
  // Quadrupoles refer to positions in the kept electrode list. With the duplicate gone, electrode
  // 2 of Line2 moves from the fifth row to index 3.
  EXPECT_EQ(p.quadrupoles.electrodes.at(1, 0), 3);
  EXPECT_EQ(p.quadrupoles.electrodes.at(1, 3), 0);
  // The row has no measured value, so the voltage stays at -1.
  EXPECT_EQ(p.quadrupoles.voltage.data[0], -1.0);
}

TEST(StoreLoadedMesh, ProjectWithElectrodesKeepsThemAndTakesTheMeshOnly) {
  MeshFileRecord r;
  full_record(r);
  Project p;
  // Three electrodes against the two in the record, so the count tells which table survived.
  fixture::make_line_electrodes(p.electrodes, 3);
  ASSERT_TRUE(store_loaded_mesh(r, p.settings, p.electrodes, p.quadrupoles, p.mesh));
  EXPECT_EQ(p.electrodes.count, 3u);
  EXPECT_EQ(p.mesh.cell_count(), 1u);
}

}  // namespace

}  // namespace mesh_store_test
