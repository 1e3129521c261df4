#pragma once
// ASCII STL surfaces: solid / facet / outer loop / vertex lines, checked
// against the nesting they need. Each solid with triangles is one surface;
// a loop of other than three vertices adds no triangle. Vertices are
// numbered from the start of the file across solids; the surfaces come out
// clean (equal corners merged, numbered by first use).
#include "code/objects/surfaces/tri_surface.h"
#include "core/wstring.h"

// false when the file cannot be read, memory runs out, or a keyword stands
// where it may not (a vertex outside a loop, a second "solid" before
// "endsolid", "endfacet" inside a loop...); surfaces of solids closed before
// that stay appended. Triangles pending at the end of the file (no
// "endsolid") are still emitted.
bool read_stl_ascii(WString path, SurfaceArray& surfaces) noexcept;
