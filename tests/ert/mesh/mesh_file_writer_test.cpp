/*
 * Tests write_mesh_file by writing a small fixed project into a temporary folder and inspecting
 * the resulting bytes and the captured messages. SmallProject supplies the settings, mesh,
 * electrodes and quadrupoles, and write() passes them on with a list of command words that choose
 * the file form and its options. Some tests compare whole files with stored ones, others look up
 * header lines or block sizes, so a change to the format or to SmallProject can touch both kinds.
 * The date line is masked before whole files are compared.
 */
#include "ert/mesh/mesh_file_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "ert/mesh/mesh_file_format.h"
#include "support/test_support.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/mesh_fixture.h"

namespace mesh_file_writer_test {

namespace {

WString text_of(const std::string& s) { return wstring_from_narrow(s.c_str()); }

WStringArray words_of(std::initializer_list<const char*> words) {
  WStringArray out;
  for (const char* w : words) out.append(wstring_from_narrow(w));
  return out;
}

// The date line of the text forms, which changes every day.
std::string mask_date(const std::string& bytes) {
  // The line breaks on both sides and the space before the closing one tie the match to a whole
  // date line. Bytes without such a line come back unchanged, so binary output can go through the
  // same call.
  static const std::regex date(R"(\r\n# \d{4}/\d\d/\d\d \r\n)");
  return std::regex_replace(bytes, date, "\r\n# <date> \r\n", std::regex_constants::format_first_only);
}

// The project of the expected files: 2 x 1 x 1 cells with one inactive
// inner node, four electrodes on two cables (the last remote and buried), a
// quadrupole and one naming an electrode at infinity.
struct SmallProject {
  RunSettings settings;
  MeshModel mesh;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;

  SmallProject() {
    fixture::BoxMesh box;
    box.cx = 2;
    box.cy = 1;
    box.cz = 1;
    box.x0 = 100;
    box.dx = 2.5;
    box.dz = 0.5;
    fixture::make_box_mesh(mesh, box);
    // Indices count the outer ring, so inner nodes start at 1: x index 3 is the last of three, at
    // 100 + 2 * 2.5 = 105.
    mesh.node_type.data[mesh.node_index(3, 2, 2)] = 0;  // one inactive inner node
    fixture::make_line_electrodes(electrodes, 3, 2.5);
    electrodes.cable_names.append(wstring_from_narrow("Far"));
    ElectrodeRow remote;
    remote.x = 1000;
    remote.z = -3;
    remote.remote = 1;
    remote.cable_index = 1;
    remote.electrode_id = 6;
    add_electrode(electrodes, remote);
    QuadrupoleRow q;
    q.id = kUnwrittenQuadrupoleId;  // written as its unsigned 64-bit form
    q.a = 0;
    q.b = 1;
    q.m = 2;
    q.n = 3;
    add_quadrupole(quadrupoles, q);
    q.id = 5;
    // q is reused, so this row differs from the first just in its id and in b, where -1 stands for
    // an electrode at infinity.
    q.b = -1;
    add_quadrupole(quadrupoles, q);
  }
};

// Takes a fresh ProgressNode per call, because a refused run leaves its node aborted and a node
// aborted beforehand makes the writer refuse. Format 0 writes a file; the refusal test covers 1
// and 2.
bool write(SmallProject& p, const std::string& path, const WStringArray& words, bool foreground = false,
           int32_t format = 0) {
  ProgressNode node;
  return write_mesh_file(node, text_of(path), p.settings, p.mesh, p.electrodes, p.quadrupoles, foreground, format,
                         words);
}

TEST(WriteMeshFile, EachFormMatchesItsExpectedBytes) {
  struct Case {
    std::initializer_list<const char*> words;
    bool foreground;
    const char* expected;
  };
  const Case cases[] = {
      {{"BIN"}, false, "small.bin"},
      {{"TXT"}, false, "small_res.txt"},
      {{"TXT", "IP"}, false, "small_ip.txt"},
      {{}, false, "small.txt2"},
      {{"TXT2"}, true, "small_fore.txt2"},
  };
  for (const Case& c : cases) {
    SmallProject p;
    ErrorCapture log;
    testsupport::TempDir dir;
    const std::string path = dir.file("out");
    ASSERT_TRUE(write(p, path, words_of(c.words), c.foreground)) << c.expected;
    const std::string actual = mask_date(testsupport::read_file_bytes(path));
    const std::string expected_path = testsupport::data_path(std::string("ert/mesh_files/") + c.expected);
    // With this variable set, the masked output replaces the stored file before the comparison,
    // which then reads back what was just written. Such a run refreshes the expected files but
    // does not check the format.
    if (std::getenv("BRELITH_UPDATE_EXPECTED") != nullptr) testsupport::write_file_bytes(expected_path, actual);
    EXPECT_EQ(actual, testsupport::read_file_bytes(expected_path)) << c.expected;
    // Looks for errors rather than for an empty log, because leaving out the quadrupole at
    // infinity is reported as a warning.
    EXPECT_EQ(log.text().find("ERR"), std::string::npos) << c.expected;
  }
}

TEST(WriteMeshFile, QuadrupoleAtInfinityIsLeftOutWithOneWarning) {
  SmallProject p;
  ErrorCapture log;
  testsupport::TempDir dir;
  ASSERT_TRUE(write(p, dir.file("out"), words_of({"TXT2"})));
  EXPECT_NE(log.text().find("Warning: Quadrupoles with an electrode at infinity not saved: 1"), std::string::npos);
  EXPECT_NE(testsupport::read_file_bytes(dir.file("out")).find("#\r\n# NQ\r\n#\r\n1\r\n"), std::string::npos);
}

TEST(WriteMeshFile, LaterFormWordWinsAndOnlyVersionOneHonoursIpAndBounds) {
  struct Case {
    std::initializer_list<const char*> words;
    const char* version_and_kind;  // a text form's lines 2 and 4, empty for binary
  };
  const Case cases[] = {
      {{"BIN", "TXT"}, "# 1.0.0|# 1"},
      {{"TXT", "BIN"}, ""},
      {{"IP", "TXT2"}, "# 2.0.0|# 1"},
      {{"TXT", "IP", "RES"}, "# 1.0.0|# 1"},
      {{"TXT", "RES", "IP"}, "# 1.0.0|# 2"},
      {{"BOUNDS", "TXT2"}, "# 2.0.0|# 1"},
  };
  for (const Case& c : cases) {
    SmallProject p;
    testsupport::TempDir dir;
    ASSERT_TRUE(write(p, dir.file("out"), words_of(c.words)));
    const std::string bytes = testsupport::read_file_bytes(dir.file("out"));
    const std::string expected = c.version_and_kind;
    if (expected.empty()) {
      // The length is spelled out because the literal holds zero bytes; as a plain C string it
      // would end after the E.
      EXPECT_EQ(bytes.substr(0, 6), std::string("E\0R\0T\0", 6));
      continue;
    }
    const std::string version = expected.substr(0, expected.find('|'));
    const std::string kind = expected.substr(expected.find('|') + 1);
    EXPECT_EQ(bytes.find("# version_info\r\n" + version + "\r\n"), 0u) << version;
    const size_t date_end = bytes.find(" \r\n", 20);
    EXPECT_EQ(bytes.substr(date_end + 3, kind.size() + 2), kind + "\r\n") << expected;
  }
}

TEST(WriteMeshFile, BoundsCropVersionOneButKeepTheGridSizes) {
  SmallProject p;
  // Lower and upper limits in turn, x first. Of the x nodes 100, 102.5 and 105 two lie within 99
  // to 103, which leaves 2 * 2 * 2 = 8 nodes and one of the two cells.
  const double bounds[6] = {99, 103, -1, 2, -1, 1};
  p.settings.plot_bounds.resize(6);
  for (int i = 0; i < 6; ++i) p.settings.plot_bounds.data[i] = bounds[i];
  testsupport::TempDir dir;
  ASSERT_TRUE(write(p, dir.file("out"), words_of({"TXT", "BOUNDS"})));
  const std::string bytes = testsupport::read_file_bytes(dir.file("out"));
  // Sizes stay 3, 2, 2; x 105 is cut, and the outer ring with it (its
  // nodes sit at 0, 0, 0, outside the box).
  EXPECT_NE(bytes.find("# 1\r\n# 3\r\n# 2\r\n# 2\r\nhexa\r\n#\r\n# NN\r\n#\r\n8\r\n#\r\n# NE\r\n#\r\n1\r\n"),
            std::string::npos);
}

TEST(WriteMeshFile, OneCellWithoutElectrodesHasTheDocumentedBlockLayout) {
  SmallProject p;
  p.mesh.clear();
  fixture::BoxMesh box;
  box.cx = box.cy = box.cz = 1;
  ASSERT_TRUE(fixture::make_box_mesh(p.mesh, box));
  p.electrodes.clear();
  testsupport::TempDir dir;
  ASSERT_TRUE(write(p, dir.file("out"), words_of({"BIN"})));
  const std::string b = testsupport::read_file_bytes(dir.file("out"));
  auto u32 = [&b](size_t at) {
    // Going through uint8_t keeps bytes above 127 from being sign-extended. The top byte is
    // widened to uint32_t first, since shifting it by 24 as an int could run into the sign bit.
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                 static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
  };
  ASSERT_EQ(b.size(), 200u + 599u);
  // Positions in the file are one-based: 201 means byte offset 200, right after the first header,
  // and 599 is the length of what follows.
  EXPECT_EQ(u32(116), 201u);
  EXPECT_EQ(u32(120), 599u);
  EXPECT_EQ(b.substr(200, 8), std::string("V\0W\0R\0\1\0", 8));
  // Pairs of start and length, one-based from offset 200. Each start is the previous start plus
  // its length: 201 + 232 = 433, 433 + 40 = 473, up to 592 + 8 = 600, one past the 599 bytes. With
  // the electrodes cleared, the last two blocks shrink to 8 bytes each.
  const uint32_t expected[10] = {201, 232, 433, 40, 473, 111, 584, 8, 592, 8};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(u32(300 + 4 * i), expected[i]) << i;
}

TEST(WriteMeshFile, MeshWithoutNodesWritesEmptyBlocksAndZeroCounts) {
  SmallProject p;
  p.mesh.clear();
  testsupport::TempDir dir;
  ASSERT_TRUE(write(p, dir.file("bin"), words_of({"BIN"})));
  ASSERT_TRUE(write(p, dir.file("txt"), words_of({"TXT"})));
  const std::string b = testsupport::read_file_bytes(dir.file("bin"));
  // Two 200-byte headers, then the five blocks. The mesh blocks shrink to 8, 8 and 79 bytes, while
  // the four electrodes keep 32 bytes each: 8 + 128 = 136.
  ASSERT_EQ(b.size(), 200u + 200u + 8 + 8 + 79 + (8 + 32 * 4) + (8 + 14 * 4));
  const std::string t = testsupport::read_file_bytes(dir.file("txt"));
  // The 2 x 1 x 1 cell mesh prints sizes 3, 2, 2, one more than its cells, so an empty mesh has to
  // print 0 and not 1.
  EXPECT_NE(t.find("# 0\r\n# 0\r\n# 0\r\nhexa\r\n#\r\n# NN\r\n#\r\n0\r\n#\r\n# NE\r\n#\r\n0\r\n"), std::string::npos);
}

TEST(WriteMeshFile, RefusalsReportAndLeaveNoFile) {
  struct Case {
    const char* name;
    int32_t format;
    bool abort_first;
    bool unwritable;
    const char* message;  // empty: no message at all
  };
  const Case cases[] = {
      {"evs", 1, false, false, "ERR: Error: File Format not implemented iet\r\n"},
      {"ply", 2, false, false, "ERR: Error: File Format not implemented iet\r\n"},
      {"aborted", 0, true, false, ""},
      {"unwritable", 0, false, true, "ERR: Error: Can not save the file "},
  };
  for (const Case& c : cases) {
    SmallProject p;
    testsupport::TempDir dir;
    testsupport::write_file_bytes(dir.file("plain"), "x");
    // "plain" is a regular file, so no folder can be made beneath it and opening the output fails.
    const std::string path = c.unwritable ? dir.file("plain/sub/out") : dir.file("out");
    ErrorCapture log;
    ProgressNode node;
    if (c.abort_first) abort_progress(node);
    EXPECT_FALSE(write_mesh_file(node, text_of(path), p.settings, p.mesh, p.electrodes, p.quadrupoles, false,
                                 c.format, words_of({"BIN"})))
        << c.name;
    EXPECT_TRUE(node.aborted.load()) << c.name;
    const std::string text = log.text();
    if (*c.message == 0) {
      EXPECT_EQ(text, "") << c.name;
    } else {
      // Matches from position 0, so nothing may be logged ahead of the message; the rest of the
      // text stays free.
      EXPECT_EQ(text.find(c.message), 0u) << c.name << ": " << text;
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
  }
}

// Words are case-sensitive: lower-case "txt" is reported like "XYZ", and with no valid form word
// left the file comes out as version 2.0.0, the same form an empty word list gives.
TEST(WriteMeshFile, UnknownWordIsReportedAndTheFileStillWritten) {
  SmallProject p;
  testsupport::TempDir dir;
  ErrorCapture log;
  ASSERT_TRUE(write(p, dir.file("sub/folder/out"), words_of({"txt", "XYZ"})));
  const std::string text = log.text();
  EXPECT_NE(text.find("Warning: Bad command parameter, ignored\r\n"), std::string::npos);
  EXPECT_NE(text.find("] txt\r\n"), std::string::npos);
  EXPECT_NE(text.find("] XYZ\r\n"), std::string::npos);
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("sub/folder/out")).find("# version_info\r\n# 2.0.0\r\n"), 0u);
}

}  // namespace

}  // namespace mesh_file_writer_test
