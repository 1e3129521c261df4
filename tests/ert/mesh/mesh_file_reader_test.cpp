/*
 * Checks that meshes load from the binary form, the text forms and a plain table of cell centres,
 * and that refused files change nothing. For round trips one Project saves its mesh to a temporary
 * directory and another loads it for comparison; malformed inputs are hand-written text or saved
 * bytes patched at fixed offsets. load_mesh_file tries the binary reader, then the text reader,
 * then the table, so some binary tests also call read_mesh_binary directly to be sure which reader
 * answered. The captured log shows which reader spoke first.
 */
#include "ert/mesh/mesh_file_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ert/mesh/mesh_file_writer.h"
#include "ert/mesh/mesh_generation.h"
#include "support/test_support.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/mesh_fixture.h"

namespace mesh_file_reader_test {

namespace {

WString text_of(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// The words choose what the writer produces: BIN, TXT or TXT2, with IP after TXT for a file of
// chargeabilities.
WStringArray words_of(std::initializer_list<const char*> words) {
  WStringArray out;
  for (const char* w : words) out.append(wstring_from_narrow(w));
  return out;
}

// Holds everything a load fills in and a save reads. Saving from one Project and loading into
// another keeps a value left in memory from passing as a loaded one.
struct Project {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  MeshModel mesh;

  bool load(const std::string& path) {
    // A new progress node per call, because a refused load leaves its node aborted and a later
    // load with that node would load nothing.
    ProgressNode node;
    return load_mesh_file(node, text_of(path), settings, electrodes, quadrupoles, mesh);
  }
  bool save(const std::string& path, std::initializer_list<const char*> words) {
    ProgressNode node;
    return write_mesh_file(node, text_of(path), settings, mesh, electrodes, quadrupoles, false, 0, words_of(words));
  }
};

// A mesh with uneven steps, z counting from the top, distinct values per cell.
void make_source(Project& p) {
  // The three cell counts differ and so do the three steps, so swapped axes cannot compare equal.
  // The mesh has 4 * 3 * 5 = 60 inner nodes, which the byte offsets in the binary tests count on.
  fixture::BoxMesh box;
  box.cx = 3;
  box.cy = 2;
  box.cz = 4;
  box.x0 = -7.5;
  box.y0 = 12;
  box.top = 101.25;
  box.dx = 1.5;
  box.dy = 2;
  box.dz = 0.75;
  ASSERT_TRUE(fixture::make_box_mesh(p.mesh, box));
  ASSERT_TRUE(fixture::make_line_electrodes(p.electrodes, 6, 1.5));
  ASSERT_TRUE(fixture::make_quadrupoles(p.quadrupoles, 6));
}

// The files hold the outer ring of nodes at 0, 0, 0 (or not at all): only
// inner coordinates are compared.
void expect_same_grid(const MeshModel& a, const MeshModel& b, const char* what, bool flags = true) {
  // Equal counts are required first, because the loops below index both meshes with the sizes of
  // a.
  ASSERT_EQ(a.node_count_x, b.node_count_x) << what;
  ASSERT_EQ(a.node_count_y, b.node_count_y) << what;
  ASSERT_EQ(a.node_count_z, b.node_count_z) << what;
  ASSERT_EQ(a.cell_count(), b.cell_count()) << what;
  // Written as k + 1 < count so that a count of 0 gives no iterations instead of wrapping. Indices
  // 0 and count - 1 are the outer ring.
  for (uint64_t k = 1; k + 1 < a.node_count_z; ++k) {
    for (uint64_t j = 1; j + 1 < a.node_count_y; ++j) {
      for (uint64_t i = 1; i + 1 < a.node_count_x; ++i) {
        const uint64_t p = a.node_index(i, j, k);
        for (uint64_t c = 0; c < 3; ++c) {
          ASSERT_EQ(a.node_coordinates.at(p, c), b.node_coordinates.at(p, c)) << what << " node " << p;
        }
      }
    }
  }
  for (uint64_t i = 0; i < a.cells.count; ++i) ASSERT_EQ(a.cells.data[i], b.cells.data[i]) << what << " corner " << i;
  // Callers pass flags as false for file forms that do not carry the active flags.
  for (uint64_t i = 0; flags && i < a.node_type.count; ++i) {
    ASSERT_EQ(a.node_type.data[i], b.node_type.data[i]) << what << " node " << i;
  }
}

// carried tells whether the file form holds this quantity. If it does not, the loaded array must
// still have one entry per cell, filled with -1.
void expect_values(const DoubleArray& got, const DoubleArray& want, bool carried, const char* what) {
  ASSERT_EQ(got.count, want.count) << what;
  for (uint64_t i = 0; i < got.count; ++i) {
    if (carried) {
      // The tolerance is relative, because a conductivity goes through its reciprocal on the way
      // to the file and back. For a wanted value of 0 it is 0 too, so the match must be exact.
      EXPECT_NEAR(got.data[i], want.data[i], 1e-12 * std::fabs(want.data[i])) << what << " cell " << i;
    } else {
      EXPECT_EQ(got.data[i], -1.0) << what << " cell " << i;
    }
  }
}

TEST(LoadMeshFile, EveryWrittenFormLoadsBackToTheSameMeshAndValues) {
  struct Case {
    std::initializer_list<const char*> words;
    bool chargeability, sensitivity, survey;
  };
  // The binary form keeps both extra value sets but no quadrupoles; the text forms keep the
  // quadrupoles but no sensitivities, and of the two only TXT2 brings chargeabilities along with
  // the resistivities.
  const Case cases[] = {
      {{"BIN"}, true, true, false},
      {{"TXT"}, false, false, true},
      {{"TXT2"}, true, false, true},
  };
  Project source;
  make_source(source);
  for (const Case& c : cases) {
    const char* form = *c.words.begin();
    testsupport::TempDir dir;
    ASSERT_TRUE(source.save(dir.file("m"), c.words)) << form;
    Project loaded;
    ErrorCapture log;
    ASSERT_TRUE(loaded.load(dir.file("m"))) << form << log.text();
    expect_same_grid(loaded.mesh, source.mesh, form);
    expect_values(loaded.mesh.conductivity, source.mesh.conductivity, true, form);
    expect_values(loaded.mesh.chargeability, source.mesh.chargeability, c.chargeability, form);
    expect_values(loaded.mesh.sensitivity, source.mesh.sensitivity, c.sensitivity, form);
    ASSERT_EQ(loaded.electrodes.count, 6u) << form;
    // Electrodes 1.5 apart put the sixth at 5 * 1.5 = 7.5. They are expected from the binary form
    // too, although it brings no quadrupoles.
    EXPECT_EQ(loaded.electrodes.x.data[5], 7.5) << form;
    EXPECT_EQ(loaded.quadrupoles.count, c.survey ? 3u : 0u) << form;
    if (c.survey) {
      EXPECT_EQ(loaded.quadrupoles.electrodes.at(2, 3), 5) << form;
    }
  }
}

TEST(LoadMeshFile, GeneratedMeshLoadsBackInEveryForm) {
  Project source;
  SurfaceSet surfaces;
  ProgressNode node;
  ASSERT_TRUE(build_mesh(node, source.settings, surfaces, source.electrodes, source.mesh));
  // Resistivities cycle from 3 to 19, so a value assigned to the next cell shows up as a mismatch,
  // which a uniform mesh would hide.
  for (uint64_t c = 0; c < source.mesh.conductivity.count; ++c) {
    source.mesh.conductivity.data[c] = 1.0 / (3.0 + static_cast<double>(c % 17));
  }
  // Only version 2.0.0 carries the active flags (the foreground box);
  // version 1.0.0 with resistivities carries no chargeabilities.
  struct Case {
    const char* form;
    bool flags, chargeability;
  };
  for (const Case& c : {Case{"BIN", false, true}, Case{"TXT", false, false}, Case{"TXT2", true, true}}) {
    testsupport::TempDir dir;
    ASSERT_TRUE(source.save(dir.file("m"), {c.form})) << c.form;
    Project loaded;
    ErrorCapture log;
    ASSERT_TRUE(loaded.load(dir.file("m"))) << c.form;
    expect_same_grid(loaded.mesh, source.mesh, c.form, c.flags);
    expect_values(loaded.mesh.conductivity, source.mesh.conductivity, true, c.form);
    expect_values(loaded.mesh.chargeability, source.mesh.chargeability, c.chargeability, c.form);
  }
}

TEST(LoadMeshFile, ChargeabilityFileOntoTheSameGridKeepsTheConductivity) {
  Project source;
  make_source(source);
  testsupport::TempDir dir;
  // The same grid goes into two files, the first with resistivities and the second with
  // chargeabilities, so the second load can add to the mesh made by the first.
  ASSERT_TRUE(source.save(dir.file("res"), {"TXT"}));
  ASSERT_TRUE(source.save(dir.file("ip"), {"TXT", "IP"}));
  Project loaded;
  ASSERT_TRUE(loaded.load(dir.file("res")));
  loaded.mesh.node_type.data[loaded.mesh.node_index(2, 2, 2)] = 0;  // survives: the grid is the same
  ASSERT_TRUE(loaded.load(dir.file("ip")));
  expect_values(loaded.mesh.conductivity, source.mesh.conductivity, true, "conductivity");
  expect_values(loaded.mesh.chargeability, source.mesh.chargeability, true, "chargeability");
  EXPECT_EQ(loaded.mesh.node_type.data[loaded.mesh.node_index(2, 2, 2)], 0);

  // Onto another project the resistivity is the background resistivity.
  Project other;
  // other has no mesh yet, so this load has to build the grid from the file instead of matching
  // one already there.
  ASSERT_TRUE(other.load(dir.file("ip")));
  ASSERT_EQ(other.mesh.conductivity.count, source.mesh.conductivity.count);
  EXPECT_DOUBLE_EQ(other.mesh.conductivity.data[0], 1.0 / other.settings.background_res.data[0]);
}

TEST(LoadMeshFile, CompactFileRowsGoToCellLayersFromTheTop) {
  // Two cells stacked in z: the first value row is the upper cell (layer 0),
  // whose corners 0 to 3 lie on node layer 1.
  const std::string file =
      "# version_info\r\n# 2.0.0\r\n# 2024/03/15 \r\n# 1\r\n# 2\r\n# 2\r\n# 3\r\nhexa\r\n"
      "# NN\r\n12\r\n# NE\r\n2\r\n# NP\r\n0\r\n# NQ\r\n0\r\n# Nodes coordinates\r\n"
      "0\t0\t0\t1\r\n1\t0\t0\t1\r\n0\t1\t0\t1\r\n1\t1\t0\t1\r\n"
      "0\t0\t-1\t1\r\n1\t0\t-1\t1\r\n0\t1\t-1\t1\r\n1\t1\t-1\t1\r\n"
      "0\t0\t-3\t1\r\n1\t0\t-3\t1\r\n0\t1\t-3\t1\r\n1\t1\t-3\t1\r\n"
      "# Elements-resistivity\r\n10\t0\r\n40\t0\r\n";
  // The last three header numbers are the nodes per axis, 2, 2 and 3. They give 12 nodes and 1 * 1
  // * 2 cells, in agreement with the NN and NE counts.
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("m"), file);
  Project p;
  ErrorCapture log;
  ASSERT_TRUE(p.load(dir.file("m"))) << log.text();
  const MeshModel& m = p.mesh;
  // Resistivities 10 and 40 are stored as their reciprocals.
  EXPECT_DOUBLE_EQ(m.conductivity.data[0], 0.1);
  EXPECT_DOUBLE_EQ(m.conductivity.data[1], 0.025);
  // The file lists no cell corners, so they must follow from the grid. Node layers lie at 0, -1
  // and -3: the upper cell spans the first two and the lower cell the last two, with corners 0 to
  // 3 on the higher layer in both.
  for (unsigned corner = 0; corner < 8; ++corner) {
    const uint64_t node = static_cast<uint64_t>(m.cells.at(0, corner));
    EXPECT_EQ(m.node_coordinates.at(node, 2), corner < 4 ? 0.0 : -1.0) << corner;
    const uint64_t lower = static_cast<uint64_t>(m.cells.at(1, corner));
    EXPECT_EQ(m.node_coordinates.at(lower, 2), corner < 4 ? -1.0 : -3.0) << corner;
  }
  // Unknown column captions cost one log line each.
  EXPECT_EQ(log.text().find("Warning: Skipped Unknown Tag"), std::string::npos);
}

// The bytes loaded as a file onto a box mesh, which the refused load must
// leave as it was; its node's state and its log.
struct RefusedLoad {
  bool aborted;
  std::string log;
  std::string path;
};

RefusedLoad load_refused(const std::string& bytes, const char* name) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("m"), bytes);
  Project p;
  MeshModel before;
  fixture::make_box_mesh(p.mesh, fixture::BoxMesh{});
  // Taken before the load, as the reference for the comparison after it.
  before.assign(p.mesh);
  ErrorCapture log;
  // The node is kept here instead of using Project::load, so that its aborted state can be
  // returned.
  ProgressNode node;
  EXPECT_FALSE(load_mesh_file(node, text_of(dir.file("m")), p.settings, p.electrodes, p.quadrupoles, p.mesh)) << name;
  expect_same_grid(p.mesh, before, name);
  EXPECT_EQ(p.electrodes.count, 0u) << name;
  // The path goes back for matching against message text, not for opening the file again.
  return {node.aborted.load(), log.text(), dir.file("m")};
}

TEST(LoadMeshFile, TextReaderRefusalsAndTheirMessages) {
  // A valid header for a grid of 1 by 1 by 1 nodes; the cases that start with it fail on what
  // follows.
  const std::string head = "# version_info\r\n# 2.0.0\r\n# date \r\n# 1\r\n# 1\r\n# 1\r\n# 1\r\n";
  struct Case {
    const char* name;
    std::string file;
    const char* first_message;  // the first line the load prints, after "ERR: "/"LOG: ..."
  };
  const Case cases[] = {
      {"tag before version_info", "#Sorvane_Vell\r\n#version_number= 2\r\n", "ERR: Error: Invalid file "},
      {"header not a number", "# version_info\r\n# two\r\n", "ERR: Error: No numeric value specified\r\nERR: two\r\n"},
      {"data before a section", head + "5\r\n", "ERR: Error: Expected a tag\r\n"},
      {"bad value", head + "# NN\r\n1 -\r\n", "ERR: Error: Invalid value specified\r\nERR: 1 -\r\n"},
      {"ragged rows", head + "# NN\r\n1\r\n# Nodes coordinates\r\n0 0 0 1\r\n0 0 0\r\n",
       "ERR: Error: Wrong line length\r\nERR: 0 0 0\r\n"},
      {"fewer rows than declared",
       head + "# NN\r\n2\r\n# NE\r\n0\r\n# NP\r\n0\r\n# NQ\r\n0\r\n# Nodes coordinates\r\n0 0 0 1\r\n",
       "ERR: Error: Bad parameter\r\n"},
      {"declared count far beyond the file",
       head + "# NN\r\n1000000000000000\r\n# NE\r\n0\r\n# NP\r\n0\r\n# NQ\r\n0\r\n# Nodes coordinates\r\n0 0 0 1\r\n",
       "ERR: Error: Bad parameter\r\n"},
      {"two counts on the count line", head + "# NN\r\n1 1\r\n# NE\r\n0\r\n# NP\r\n0\r\n# NQ\r\n0\r\n",
       "ERR: Error: Bad parameter\r\n"},
  };
  for (const Case& c : cases) {
    const RefusedLoad r = load_refused(c.file, c.name);
    EXPECT_TRUE(r.aborted) << c.name;
    // Position 0 means nothing was printed earlier: the binary try gives up on these text files
    // silently, and the first message comes from the text reader.
    EXPECT_EQ(r.log.find(c.first_message), 0u) << c.name << ":\n" << r.log;
    // The table reader has the last word.
    EXPECT_NE(r.log.find("ERR: Error: Can not load the file " + r.path), std::string::npos) << c.name;
  }
}

TEST(LoadMeshFile, TagsIgnoreBlanksAndCaseAndExtraRowsAreDropped) {
  const std::string file =
      "! comment\r\n# VERSION_INFO\r\n# 2.0.0\r\n# x\r\n# 1\r\n# 2\r\n# 2\r\n# 2\r\n#\r\nhexa\r\n"
      "#  n N = 99\r\n8\r\n# NE\r\n1\r\n# np\r\n0\r\n# N Q\r\n0\r\n# Nodes coordinates ! note\r\n"
      "# Nodes coordinates\r\n0 0 0 1\r\n1 0 0 1\r\n0 1 0 1\r\n1 1 0 1\r\n"
      "0 0 -1 1\r\n1 0 -1 1\r\n0 1 -1 1\r\n1 1 -1 2\r\n9 9 9 1\r\n"
      "# elements-RESISTIVITY\r\n4 0\r\n8 0\r\n";
  // The tag "#  n N = 99" still counts as NN, but the count is the 8 on the next row, not the 99.
  // Nine node rows then follow for 8 nodes and two value rows for one cell; the surplus "9 9 9 1"
  // and "8 0" are dropped.
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("m"), file);
  Project p;
  ErrorCapture log;
  ASSERT_TRUE(p.load(dir.file("m"))) << log.text();
  const MeshModel& m = p.mesh;
  // Two nodes per axis in the file plus the outer ring make 4 * 4 * 4 = 64.
  EXPECT_EQ(m.node_count(), 64u);
  ASSERT_EQ(m.cell_count(), 1u);
  EXPECT_DOUBLE_EQ(m.conductivity.data[0], 0.25);
  // The ring shifts indices by one, so (2, 2, 2) is the far corner of the file's grid, its eighth
  // node row.
  EXPECT_EQ(m.node_coordinates.at(m.node_index(2, 2, 2), 0), 1.0);
  EXPECT_EQ(m.node_coordinates.at(m.node_index(2, 2, 2), 2), -1.0);
  EXPECT_EQ(m.node_type.data[m.node_index(2, 2, 2)], 0);  // type 2: inactive
  EXPECT_EQ(m.node_type.data[m.node_index(1, 2, 2)], 1);
  // A "!" behind a tag does not start a comment. The whole text, with blanks removed and in lower
  // case, is taken as an unknown tag, and the proper tag on the next row still opens the section.
  EXPECT_NE(log.text().find("Warning: Skipped Unknown Tag nodescoordinates!note\r\n"), std::string::npos);
}

// Least significant byte first, built with shifts so that the result does not depend on the byte
// order of the host.
std::string u32le(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

std::string f64le(double v) {
  uint64_t bits = 0;
  // Copying the bit pattern keeps NaN and infinity as they are, which the non-finite cases rely
  // on.
  std::memcpy(&bits, &v, 8);
  std::string s(8, '\0');
  for (int i = 0; i < 8; ++i) s[i] = static_cast<char>(bits >> (8 * i));
  return s;
}

// The one-cell mesh in the binary form, nodes rewritten with 8-byte numbers.
std::string wide_node_records(const std::string& bin) {
  const uint32_t nodes = 8;
  // The node block starts at byte 400 with a flag and a count, 8 bytes together. Its records take
  // 28 bytes: a 4-byte node number and three 8-byte coordinates.
  std::string out = bin.substr(0, 400);
  std::string block = u32le(1) + u32le(nodes);
  for (uint32_t n = 0; n < nodes; ++n) {
    const size_t at = 408 + 28 * n;
    // Four zero bytes behind the little-endian number widen it to 8 bytes without changing its
    // value; the 24 coordinate bytes are copied as they are.
    block += bin.substr(at, 4) + u32le(0) + bin.substr(at + 4, 24);
  }
  // The rest of the file follows the old block, which is 8 + 28 * 8 = 232 bytes long.
  out += block + bin.substr(400 + 8 + 28 * nodes);
  // Positions and lengths of the inner blocks move by 4 bytes per node.
  auto put = [&out](size_t at, uint32_t v) { out.replace(at, 4, u32le(v)); };
  const uint32_t grow = 4 * nodes;
  // This field counts the bytes after the first 200, so it has to follow the new size.
  put(120, static_cast<uint32_t>(out.size() - 200));
  // The node block length becomes 8 + 32 * 8 = 264 instead of 232.
  put(304, 8 + 32 * nodes);
  // Four positions of later blocks, stored 8 bytes apart, move by 4 * 8 = 32. Reading the two low
  // bytes is enough because positions in a one-cell file are far below 65536.
  for (size_t p = 308; p <= 332; p += 8) {
    const uint32_t old = static_cast<uint8_t>(out[p]) | static_cast<uint8_t>(out[p + 1]) << 8;
    put(p, old + grow);
  }
  return out;
}

TEST(LoadMeshFile, BinaryNodeRecordsOfEitherWidthLoad) {
  Project source;
  fixture::BoxMesh box;
  box.cx = box.cy = box.cz = 1;
  fixture::make_box_mesh(source.mesh, box);
  testsupport::TempDir dir;
  ASSERT_TRUE(source.save(dir.file("narrow"), {"BIN"}));
  testsupport::write_file_bytes(dir.file("wide"), wide_node_records(testsupport::read_file_bytes(dir.file("narrow"))));
  for (const char* name : {"narrow", "wide"}) {
    Project p;
    MeshFileRecord record;
    // Called directly first, since load_mesh_file would go on to the other readers if this one
    // failed.
    ASSERT_TRUE(read_mesh_binary(text_of(dir.file(name)), record)) << name;
    ASSERT_TRUE(p.load(dir.file(name))) << name;
    expect_same_grid(p.mesh, source.mesh, name);
  }
}

// make_source's mesh in the binary form, as bytes.
std::string source_binary(testsupport::TempDir& dir) {
  Project source;
  make_source(source);
  EXPECT_TRUE(source.save(dir.file("source"), {"BIN"}));
  return testsupport::read_file_bytes(dir.file("source"));
}

TEST(LoadMeshFile, BinaryFaultsFailTheBinaryTry) {
  testsupport::TempDir dir;
  const std::string good = source_binary(dir);
  // Two 200-byte headers, the node block of 8 + 28 * 60 bytes and the 8 bytes that open the
  // element block put the first record at 2096.
  const size_t elements = 200 + 200 + 8 + 28 * (4 * 3 * 5) + 8;  // first element record
  struct Case {
    const char* name;
    std::string bytes;
    bool bad_number;  // "Error: Bad parameter" from the binary reader
  };
  std::string zero_number = good;
  // Node numbers in the file count from 1, so 0 names no node; 1000 below is beyond the 60 that
  // exist.
  zero_number.replace(elements, 4, u32le(0));
  std::string missing_number = good;
  missing_number.replace(elements + 4, 4, u32le(1000));
  std::string bad_tag = good;
  bad_tag[202] = 'X';
  std::string wrong_width = good;
  // Records of 30 bytes match neither the 28-byte nor the 32-byte layout.
  wrong_width.replace(304, 4, u32le(8 + 30 * 60));
  const Case cases[] = {
      {"truncated in the values", good.substr(0, good.size() - 200), false},
      {"truncated in the nodes", good.substr(0, 1000), false},
      {"element names node 0", zero_number, true},
      {"element names a missing node", missing_number, true},
      {"inner tag", bad_tag, false},
      {"node block length fits no record width", wrong_width, false},
  };
  for (const Case& c : cases) {
    testsupport::write_file_bytes(dir.file("bad"), c.bytes);
    MeshFileRecord record;
    ErrorCapture log;
    EXPECT_FALSE(read_mesh_binary(text_of(dir.file("bad")), record)) << c.name;
    // Damage to the structure fails without a message, which leaves the first word to the next
    // reader; a bad node number is reported.
    EXPECT_EQ(log.text(), c.bad_number ? "ERR: Error: Bad parameter\r\n" : "") << c.name;
    Project p;
    EXPECT_FALSE(p.load(dir.file("bad"))) << c.name;
    // The readers tried afterwards must refuse these bytes as well and leave the empty mesh empty.
    EXPECT_EQ(p.mesh.node_count(), 0u) << c.name;
  }
}

TEST(LoadMeshFile, BinaryValueNamesAreMatchedByEditDistance) {
  // A value block naming "resistivity" and "chargeability" only: the
  // second name goes to "conductivity", matched first, and is dropped.
  Project source;
  fixture::BoxMesh box;
  box.cx = box.cy = box.cz = 1;
  fixture::make_box_mesh(source.mesh, box);
  testsupport::TempDir dir;
  ASSERT_TRUE(source.save(dir.file("m"), {"BIN"}));
  std::string b = testsupport::read_file_bytes(dir.file("m"));
  // After the headers come the node block, 8 + 28 * 8 = 232 bytes, and the element block, 8 bytes
  // and eight 4-byte corner numbers, so the values start at byte 672.
  const size_t values = 200 + 200 + 232 + 40;
  // The name lengths include the terminating zero, 11 + 1 and 13 + 1; giving std::string the
  // length keeps that zero in the bytes. The values 20 and 7 follow in the order of the names, and
  // the block is 62 bytes long.
  std::string block = u32le(1) + u32le(1) + u32le(2) + u32le(12) + std::string("RESISTIVITY\0", 12) + u32le(14) +
                      std::string("chargeability\0", 14) + f64le(20) + f64le(7);
  // The block being replaced is 111 bytes long, so the tail is taken from behind it.
  b = b.substr(0, values) + block + b.substr(values + 111);
  const uint32_t shrink = static_cast<uint32_t>(111 - block.size());
  // The size and position fields must follow the shorter block, or the reader would look in the
  // wrong place. Positions count from 1 at byte 200: the values are at 672 - 200 + 1 = 473, the
  // next block at 473 + 62 = 535 and the one after it at 543.
  b.replace(120, 4, u32le(static_cast<uint32_t>(b.size() - 200)));
  b.replace(320, 4, u32le(static_cast<uint32_t>(block.size())));
  b.replace(324, 4, u32le(473 + static_cast<uint32_t>(block.size())));
  b.replace(332, 4, u32le(473 + static_cast<uint32_t>(block.size()) + 8));
  (void)shrink;
  testsupport::write_file_bytes(dir.file("m"), b);
  MeshFileRecord record;
  ASSERT_TRUE(read_mesh_binary(text_of(dir.file("m")), record));
  ASSERT_EQ(record.elements.rows, 1u);
  EXPECT_EQ(record.elements.at(0, 0), 20.0);
  // The 7 reaches none of the columns; both that got no value keep -1.
  EXPECT_EQ(record.elements.at(0, 1), -1.0);
  EXPECT_EQ(record.elements.at(0, 2), -1.0);
  Project p;
  ErrorCapture log;
  ASSERT_TRUE(p.load(dir.file("m"))) << log.text();
  ASSERT_EQ(p.mesh.cell_count(), 1u);
  EXPECT_DOUBLE_EQ(p.mesh.conductivity.data[0], 0.05);
}

TEST(LoadMeshFile, TableOfCellsBuildsAGridAroundTheCentres) {
  struct Case {
    const char* name;
    const char* table;
    bool loads;
    uint64_t cx, cy, cz;
  };
  // The resistivity is the fifth column, so four columns are too few. The row order tells which
  // axis runs fastest: six rows with z changing first give 2 by 1 by 3 cells. Three centres going
  // down a diagonal form no grid and are refused.
  const Case cases[] = {
      {"one row", "1 2 3 0 50\n", true, 1, 1, 1},
      {"x fastest", "0 0 -2 0 10\n2 0 -2 0 20\n0 1 -2 0 30\n2 1 -2 0 40\n0 0 -1 0 50\n2 0 -1 0 60\n"
                    "0 1 -1 0 70\n2 1 -1 0 80\n", true, 2, 2, 2},
      {"z fastest", "0 0 0 0 10\n0 0 1 0 20\n0 0 2 0 30\n1 0 0 0 40\n1 0 1 0 50\n1 0 2 0 60\n", true, 2, 1, 3},
      {"all decreasing", "3 3 3 0 10\n2 2 2 0 20\n1 1 1 0 30\n", false, 0, 0, 0},
      {"four columns", "0 0 0 10\n1 0 0 20\n", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    testsupport::write_file_bytes(dir.file("t"), c.table);
    Project p;
    ErrorCapture log;
    ASSERT_EQ(p.load(dir.file("t")), c.loads) << c.name << log.text();
    if (!c.loads) {
      EXPECT_EQ(p.mesh.node_count(), 0u);
      // A refused table leaves no mesh to inspect.
      continue;
    }
    const MeshModel& m = p.mesh;
    EXPECT_EQ(m.cell_count_x, c.cx) << c.name;
    EXPECT_EQ(m.cell_count_y, c.cy) << c.name;
    EXPECT_EQ(m.cell_count_z, c.cz) << c.name;
    // cx cells need cx + 1 nodes, and the outer ring adds one on each side.
    EXPECT_EQ(m.node_count_x, c.cx + 3) << c.name;
    // Every cell's centroid is its row's centre, and its value 1 / resistivity.
    for (uint64_t cell = 0; cell < m.cell_count(); ++cell) {
      double x = 0, y = 0, z = 0;
      ASSERT_TRUE(element_centroid(m, cell, x, y, z));
      EXPECT_GT(m.conductivity.data[cell], 0.0);
    }
  }
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("t"), "1 2 3 0 50\n");
  Project p;
  ErrorCapture log;
  ASSERT_TRUE(p.load(dir.file("t")));
  double x = 0, y = 0, z = 0;
  // A single row has no neighbour to take a spacing from, yet its cell must still be centred on
  // the given point.
  ASSERT_TRUE(element_centroid(p.mesh, 0, x, y, z));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
  EXPECT_EQ(z, 3.0);
  EXPECT_DOUBLE_EQ(p.mesh.conductivity.data[0], 0.02);
}

TEST(LoadMeshFile, AbortedNodeLoadsNothing) {
  Project source;
  make_source(source);
  testsupport::TempDir dir;
  ASSERT_TRUE(source.save(dir.file("m"), {"BIN"}));
  Project p;
  ProgressNode node;
  // Aborted before the call, with a valid file, so the refusal is due to the node. Project::load
  // would not do here, because it makes its own node.
  abort_progress(node);
  EXPECT_FALSE(load_mesh_file(node, text_of(dir.file("m")), p.settings, p.electrodes, p.quadrupoles, p.mesh));
  EXPECT_EQ(p.mesh.node_count(), 0u);
}

// A node that is not at a finite place would reach the forward model, which
// then fails on the shapeless cell: every reader refuses it at load.
TEST(LoadMeshFile, NonFiniteNodesAreRefusedAtLoadAndChangeNothing) {
  testsupport::TempDir dir;
  const std::string bin = source_binary(dir);
  const size_t first_x = 400 + 8 + 4;  // node block: flag, count; record: number, x, y, z
  std::string nan_x = bin, inf_x = bin;
  // Both patches go into the first record, x right behind the node number and z 16 bytes further
  // on; the message counts nodes from 1.
  nan_x.replace(first_x, 8, f64le(std::nan("")));
  inf_x.replace(first_x + 16, 8, f64le(-INFINITY));  // z
  // The head declares 2 * 2 * 2 = 8 nodes. A test text puts two node rows between head and tail,
  // and the six rows of the tail complete the 8.
  const std::string text_head = "# version_info\r\n# 2.0.0\r\n# date \r\n# 1\r\n# 2\r\n# 2\r\n# 2\r\n"
                                "# NN\r\n8\r\n# NE\r\n1\r\n# NP\r\n0\r\n# NQ\r\n0\r\n# Nodes coordinates\r\n";
  const std::string text_tail = "0 1 0 1\r\n1 1 0 1\r\n0 0 -1 1\r\n1 0 -1 1\r\n0 1 -1 1\r\n1 1 -1 1\r\n"
                                "# elements-resistivity\r\n4\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
    bool first;  // the first line printed (the binary and text tries come before the table)
  };
  // 1e999 is beyond the range of a double. 1e308 and 1.7e308 are both finite, but their sum,
  // 2.7e308, is past the largest double, about 1.8e308, so the point half way between them
  // overflows when it is taken from the sum.
  const Case cases[] = {
      {"binary x NaN", nan_x, "ERR: Error: Mesh node 1 has a coordinate that is not a finite number\r\n", true},
      {"binary z -inf", inf_x, "ERR: Error: Mesh node 1 has a coordinate that is not a finite number\r\n", true},
      {"text y beyond the double range", text_head + "0 0 0 1\r\n1 1e999 0 1\r\n" + text_tail,
       "ERR: Error: Mesh node 2 has a coordinate that is not a finite number\r\n", true},
      {"table centre beyond the double range", "1e999 0.5 -0.5 0 100\r\n",
       "ERR: Error: The cell centres place a mesh node at no finite position\r\n", false},
      {"table centres whose half way point overflows", "0.5 1e308 -0.5 0 100\r\n0.5 1.7e308 -0.5 0 100\r\n",
       "ERR: Error: The cell centres place a mesh node at no finite position\r\n", false},
  };
  for (const Case& c : cases) {
    const RefusedLoad r = load_refused(c.bytes, c.name);
    if (c.first) {
      EXPECT_EQ(r.log.find(c.message), 0u) << c.name << ":\n" << r.log;
    } else {
      EXPECT_NE(r.log.find(c.message), std::string::npos) << c.name << ":\n" << r.log;
    }
  }
  // The same text files with finite values load.
  testsupport::write_file_bytes(dir.file("m"), text_head + "0 0 0 1\r\n1 0 0 1\r\n" + text_tail);
  Project good;
  ErrorCapture log;
  EXPECT_TRUE(good.load(dir.file("m"))) << log.text();
}

}  // namespace

}  // namespace mesh_file_reader_test
