// The OBJ, ASCII STL and ASCII PLY readers: what each file form gives, the
// files they refuse, and that every surface comes out clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/objects/surfaces/obj_reader.h"
#include "code/objects/surfaces/ply_reader.h"
#include "code/objects/surfaces/stl_reader.h"
#include "surface_test_support.h"

namespace surface_readers_test {

namespace {

using Surfaces = std::vector<std::vector<Triangle>>;

// One file text and what its reader must do with it. Acceptance and surfaces are checked
// separately, because a refused file may still have delivered the solids that were complete before
// the error.
struct ReaderCase {
  const char* name;
  const char* extension;
  std::string text;
  bool accepted;
  // Compared exactly, so both the order of the triangles and the corner each one starts from
  // matter. An empty list means that no surface may be appended at all, not that one comes without
  // triangles.
  Surfaces triangles;                  // per surface appended
  std::vector<size_t> vertex_counts;  // per surface, when checked
};

// Any extension other than obj or stl goes to the PLY reader, so a misspelt one in a case is read
// as PLY instead of failing here.
bool read_file(const std::string& extension, const std::string& path, SurfaceArray& out) {
  if (extension == "obj") return read_obj(wpath(path), out);
  if (extension == "stl") return read_stl_ascii(wpath(path), out);
  return read_ply_ascii(wpath(path), out);
}

// Twelve facets of three corners give 36 vertex lines for only 8 different points, which is what
// makes the merge to 8 vertices worth checking.
const std::string kStlCube = [] {
  // Every facet repeats its corners, as STL files do.
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // The surface numbers corners by first use, so this table is not the expected one. The first
  // facet 0 2 1 becomes 0 1 2, which swaps the names of corners 1 and 2 from there on: 0 3 2 is
  // expected as 0 3 1, and 0 1 5 as 0 2 5.
  const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::string s = "solid cube\n";
  for (const auto& t : f) {
    s += "  facet normal 0 0 0\n    outer loop\n";
    for (int k : t) {
      // to_string writes a double with six decimals, so a corner has the same text in every facet
      // and its repeats parse to equal coordinates.
      s += "      vertex " + std::to_string(c[k][0]) + " " + std::to_string(c[k][1]) + " " + std::to_string(c[k][2]) + "\n";
    }
    s += "    endloop\n  endfacet\n";
  }
  return s + "endsolid cube\n";
}();

// Ends after endfacet without closing the solid, so a case has to append endsolid before it starts
// another one.
const std::string kStlOneFacet =
    "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n";

// Promises four vertex rows and one face row. A case appends kPlySquare or its own four rows, then
// the face row under test.
const std::string kPlyHeader = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                               "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
const std::string kPlySquare = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";

// In the OBJ cases a quad fans out from its first corner: 1 2 3 4 gives 0 1 2 and 0 2 3. Five
// corners give only the first three, so the fifth vertex is unused and four remain. Repeated
// triangles stay in the list. An unknown index leaves its face before the corners are counted: 1 2
// 3 9 is still a triangle, 1 2 4 is not. Indices run through the whole file, so 4 2 3 in a later
// object is valid and becomes 0 1 2 there, while the object without faces gives no surface.
std::vector<ReaderCase> reader_cases() {
  // In the PLY case with faces first, each row follows the declared property order. The row 7 3 2
  // 1 0 2 0.5 0.5 is a flag, a list of three indices and a list of two floats. Vertex 2 is used
  // first and becomes 0, vertex 0 becomes 2, so the next face 0 1 3 is expected as 2 1 3. Its
  // vertex rows hold z, nx, x and y, so 5 9 1 0 is the point 1 0 5.
  return {
      {"obj quad splits, five corners give one", "obj",
       "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nf 1 2 3 4\nf 1 2 3 4 5\n", true,
       {{{0, 1, 2}, {0, 2, 3}, {0, 1, 2}}}, {4}},
      {"obj slashes and relative indices", "obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1 2//2 3/3\nf -3 -2 -1\n", true,
       {{{0, 1, 2}}}, {3}},
      {"obj repeated index kept once, capitals read", "obj", "V 0 0 0\nV 1 0 0\nV 0 1 0\nF 1 1 2 3\n# f 1 2 3\n", true,
       {{{0, 1, 2}}}, {3}},
      {"obj four-number vertex is no vertex", "obj", "v 0 0 0\nv 1 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true,
       {{{0, 1, 2}}}, {3}},
      {"obj unknown index dropped", "obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 9\nf 1 2 4\n", true, {{{0, 1, 2}}}, {3}},
      {"obj objects share numbering, renumbered apart", "obj",
       "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\no a\nf 1 2 3\no b\no c\nf 4 2 3\n", true,
       {{{0, 1, 2}}, {{0, 1, 2}}}, {3, 3}},
      {"obj vertices without faces", "obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", true, {}, {}},
      {"stl cube merges repeated corners", "stl", kStlCube, true,
       {{{0, 1, 2}, {0, 3, 1}, {4, 5, 6}, {4, 6, 7}, {0, 2, 5}, {0, 5, 4},
         {2, 1, 6}, {2, 6, 5}, {1, 3, 7}, {1, 7, 6}, {3, 0, 4}, {3, 4, 7}}},
       {8}},
      {"stl truncated after endloop", "stl", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n",
       true, {{{0, 1, 2}}}, {3}},
      {"stl two solids, loop of four adds nothing", "stl",
       kStlOneFacet + "endsolid a\nsolid b\nfacet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\n"
                      "endloop\nendfacet\nfacet\nouter loop\nvertex 2 0 0\nvertex 1 0 0\nvertex 0 0 0\nendloop\nendfacet\nendsolid\n",
       true, {{{0, 1, 2}}, {{0, 1, 2}}}, {3, 3}},
      {"stl vertex outside a loop", "stl", "solid a\nfacet normal 0 0 1\nvertex 0 0 0\n", false, {}, {}},
      {"stl second solid before endsolid", "stl", "solid a\nsolid b\n", false, {}, {}},
      {"stl endfacet inside a loop keeps earlier solids", "stl",
       kStlOneFacet + "endsolid a\nsolid b\nfacet\nouter loop\nendfacet\n", false, {{{0, 1, 2}}}, {3}},
      {"ply square as a list of four", "ply", kPlyHeader + kPlySquare + "4 0 1 2 3\n", true, {{{0, 1, 2}, {0, 2, 3}}}, {4}},
      {"ply list of five adds nothing", "ply",
       "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\nproperty float z\nelement face 1\n"
       "property list uchar int vertex_indices\nend_header\n" + kPlySquare + "0 0 1\n5 0 1 2 3 4\n",
       true, {}, {}},
      {"ply faces before vertices, comments, capitals, other properties", "ply",
       "PLY\nFORMAT ASCII 1.0\ncomment made by hand\nELEMENT face 2\nproperty uchar flags\n"
       "PROPERTY LIST uchar int VERTEX_INDICES\nproperty list uchar float texcoord\nelement vertex 4\nproperty float z\n"
       "property float nx\nproperty float X\nproperty float y\nelement camera 1\nproperty float f\nend_header\n"
       "7 3 2 1 0 2 0.5 0.5\ncomment in the body\n7 3 0 1 3 1 0.5\n"
       "5 9 0 0\n5 9 1 0\n5 9 1 1\n5 9 0 1\n1\nafter the last element\n",
       true, {{{0, 1, 2}, {2, 1, 3}}}, {4}},
      {"ply missing z is 0", "ply",
       "ply\nelement vertex 3\nproperty float x\nproperty float y\nelement face 1\nproperty list uchar int vertex_indices\n"
       "end_header\n0 0\n1 0\n0 1\n3 0 1 2\n",
       true, {{{0, 1, 2}}}, {3}},
      {"ply binary format", "ply", "ply\nformat binary_little_endian 1.0\nend_header\n", false, {}, {}},
      {"ply without magic", "ply", "comment first\nply\n", false, {}, {}},
      {"ply property before element", "ply", "ply\nproperty float x\nend_header\n", false, {}, {}},
      {"ply element count 0", "ply", "ply\nelement face 0\nend_header\n", false, {}, {}},
      {"ply malformed element line", "ply", "ply\nelement vertex\nend_header\n", false, {}, {}},
      {"ply face index past the vertices", "ply", kPlyHeader + kPlySquare + "3 0 1 4\n", false, {}, {}},
      {"ply face list longer than its line", "ply", kPlyHeader + kPlySquare + "4 0 1 2\n", false, {}, {}},
      {"ply huge list count", "ply", kPlyHeader + kPlySquare + "999999999999 0 1 2\n", false, {}, {}},
      {"ply coordinate that does not parse", "ply", kPlyHeader + "0 0 0\n1 x 0\n1 1 0\n0 1 0\n3 0 1 2\n", false, {}, {}},
  };
}

}  // namespace

// A wrong return value is noted and the case goes on, but a wrong number of surfaces ends the
// whole test, as the loop below indexes the expected lists by surface.
TEST(SurfaceReaders, FileFormsGiveTheirTrianglesAndRefuseBrokenGrammar) {
  testsupport::TempDir dir;
  for (const ReaderCase& c : reader_cases()) {
    SCOPED_TRACE(c.name);
    // Cases with the same extension share one path, so each has to write its text before it reads.
    const std::string path = dir.file(std::string("surface.") + c.extension);
    testsupport::write_file_bytes(path, c.text);
    // A new array for each case, so that the count can only come from this file.
    SurfaceArray surfaces;
    EXPECT_EQ(read_file(c.extension, path, surfaces), c.accepted);
    ASSERT_EQ(surfaces.count, c.triangles.size());
    for (uint64_t s = 0; s < surfaces.count; ++s) {
      EXPECT_TRUE(is_clean_surface(surfaces.data[s]));
      EXPECT_EQ(triangles_of(surfaces.data[s]), c.triangles[s]);
      // A case may list fewer vertex counts than surfaces; those past the end of the list go
      // unchecked here.
      if (s < c.vertex_counts.size()) {
        EXPECT_EQ(surfaces.data[s].x.count, c.vertex_counts[s]);
      }
    }
  }
}

// The first face 4 5 3 hands out 0, 1 and 2, so the second one, 2 3 4, reads 1 2 0. Vertex 1 at 9
// 9 9 is in no face and must be gone.
TEST(SurfaceReaders, VerticesAreNumberedByFirstUseWithTheirCoordinates) {
  testsupport::TempDir dir;
  const std::string path = dir.file("order.obj");
  testsupport::write_file_bytes(path, "v 9 9 9\nv 1 0 0\nv 0 1 0\nv 0 0 1\nv 1 0 0\nf 4 5 3\nf 2 3 4\n");
  SurfaceArray surfaces;
  ASSERT_TRUE(read_obj(wpath(path), surfaces));
  ASSERT_EQ(surfaces.count, 1u);
  // Vertex 5 repeats vertex 2: merged onto it, numbered where first used.
  EXPECT_EQ(triangles_of(surfaces.data[0]), (std::vector<Triangle>{{0, 1, 2}, {1, 2, 0}}));
  // The coordinates are small whole numbers, which doubles hold exactly, so plain equality is
  // enough.
  EXPECT_EQ(vertices_of(surfaces.data[0]), (std::vector<Vertex>{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
}

// Besides returning false, a reader must leave the array without a half-made surface when the file
// cannot be opened.
TEST(SurfaceReaders, MissingFileIsRefusedByEveryReader) {
  for (const char* ext : {"obj", "stl", "ply"}) {
    SurfaceArray surfaces;
    EXPECT_FALSE(read_file(ext, "/nonexistent/folder/surface." + std::string(ext), surfaces)) << ext;
    EXPECT_EQ(surfaces.count, 0u);
  }
}

}  // namespace surface_readers_test
