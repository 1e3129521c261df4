#pragma once
// Wavefront OBJ surfaces: "v" lines give vertices, "f" lines triangles (a
// four-corner face two, a longer one its first three corners), "o" lines
// close the surface read so far. Face indices count the vertices from the
// start of the file (1-based); relative, unknown and unreadable indices are
// dropped, repeated ones kept once. Every other line is ignored.
#include "code/objects/surfaces/tri_surface.h"
#include "core/wstring.h"

// Appends one clean surface per object that has triangles (the part before
// the first "o" line counts as one). false only when the file cannot be read
// or memory runs out; a readable file is never refused.
bool read_obj(WString path, SurfaceArray& surfaces) noexcept;
