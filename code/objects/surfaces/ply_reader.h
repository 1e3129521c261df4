#pragma once
// ASCII PLY surfaces: the header declares elements (vertex, face or any
// other) with their properties; the body gives each element its lines in
// header order. Vertex coordinates come from the properties x, y and z
// (missing ones are 0), triangles from the face list "vertex_indices" (a
// list of 3 gives one, of 4 two, any other none). Indices are 0-based
// against every vertex of the file, whatever the order of the elements.
// Declared counts only say how many lines an element takes: nothing is
// sized from them or from a list length.
#include "code/objects/surfaces/tri_surface.h"
#include "core/wstring.h"

// Appends at most one clean surface, only when the whole file was accepted.
// false when the file cannot be read, memory runs out, the first word is not
// "ply", the format is not ascii, an element or property line is malformed
// (a property before any element included), a count is below 1, a
// coordinate or index does not parse, a face list runs past its line, or a
// face index addresses no vertex of the file.
bool read_ply_ascii(WString path, SurfaceArray& surfaces) noexcept;
