#pragma once
// Giving one model quantity a single value in a region, without the
// toolkit: everywhere, in spheres around points, or inside closed surfaces
// (convex test: on the inner side of every face plane; generic test: ray
// parity). Surfaces come from OBJ, STL and PLY files, or are the convex
// hull of a point table.
#include <cstdint>

#include "code/objects/surfaces/tri_surface.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/mesh_model.h"

// The choices of "Method", in this order.
enum class RegionMethod : int { kEverywhere = 0, kSparseBubbles = 1, kConvexHull = 2, kGenericVolume = 3 };

// Resistivity, conductivity and IP fill their whole array; an entity takes
// the value in every cell of the range.
void set_everywhere(MeshModel& mesh, double ip_scale, int64_t target, double v) noexcept;

// Every cell whose centre lies within max_distance (0: any) of its nearest
// point takes v. Points with a NaN coordinate are left out. false, nothing
// changed, when the model has no cells or memory ran out.
bool set_in_bubbles(MeshModel& mesh, double ip_scale, int64_t target, double v, const DoubleArray& xs,
                    const DoubleArray& ys, const DoubleArray& zs, double max_distance,
                    unsigned threads = 0) noexcept;

// How a region file is read, by its extension in small letters.
enum class RegionFileKind { kObj, kStl, kPly, kPointTable };
RegionFileKind region_file_kind(const WString& path) noexcept;
// The OBJ, STL or PLY surfaces of the file appended to surfaces; false when
// the reader refuses the file (the caller then discards them all).
bool read_region_surfaces(const WString& path, RegionFileKind kind, SurfaceArray& surfaces) noexcept;
// The convex hull of the points (rows with a NaN coordinate left out)
// appended as one surface; true also when the points span no hull (nothing
// appended then).
bool append_point_hull(const DoubleArray& xs, const DoubleArray& ys, const DoubleArray& zs,
                       SurfaceArray& surfaces) noexcept;
// Some surface has triangles.
bool surfaces_have_triangles(const SurfaceArray& surfaces) noexcept;

// Every cell of the range whose centre lies inside one of the surfaces
// takes v; cells without a centre are skipped. The convex test runs on
// threads workers over z-slices; the generic test on the calling thread
// (its ray directions come from that thread's generator). false, nothing
// changed, when the model has no cells, a surface index addresses no vertex
// or memory ran out. cells_set counts the cells set (a cell inside two
// surfaces counts once).
bool set_inside_surfaces(MeshModel& mesh, double ip_scale, int64_t target, double v, const SurfaceArray& surfaces,
                         bool convex, uint64_t& cells_set, unsigned threads = 0) noexcept;
