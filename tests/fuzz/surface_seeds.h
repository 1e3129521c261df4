#pragma once
// Start inputs of the surface reader fuzz targets: a cube in each form,
// with objects, texture parts, several solids and a four-corner face list.
namespace surface_seeds {

inline const char* const kObj =
    "# cube\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "o bottom\nf 1 3 2\nf 1 4 3\no rest\nf 5 6 7 8\nf 1/1 2/2 6/6\nf 1 6 5\nf 2 3 7 6\n"
    "f 3 4 8 7\nf 4 1 5 8\n";
inline const char* const kStl =
    "solid c\nfacet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 1 1 0\nvertex 1 0 0\n"
    "endloop\nendfacet\nfacet normal 0 0 1\nouter loop\nvertex 0 0 1\nvertex 1 0 1\n"
    "vertex 1 1 1\nendloop\nendfacet\nendsolid c\nsolid d\nfacet\nouter loop\n"
    "vertex 2 0 0\nvertex 1 0 0\nvertex 0 0 0\nendloop\nendfacet\nendsolid\n";
inline const char* const kPly =
    "ply\nformat ascii 1.0\ncomment c\nelement vertex 8\nproperty float x\n"
    "property float y\nproperty float z\nelement face 6\n"
    "property list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
    "0 0 1\n1 0 1\n1 1 1\n0 1 1\n4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 1 2 6 5\n"
    "4 2 3 7 6\n3 3 0 4\n";

}  // namespace surface_seeds
