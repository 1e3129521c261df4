#pragma once
// The geometry of the square pyramid the Pyramid object shows: five points
// and six triangles whose normals point outwards. Toolkit-free.
//
// The local pyramid has its apex at (0, 0, 1) and its base at z = -1 with
// corners (+-1, +-1); it is scaled by the half size, turned so that local +z
// runs along the direction, and moved to the centre.

inline constexpr int kPyramidPointCount = 5;
inline constexpr int kPyramidTriangleCount = 6;
// Sides first, then the two base triangles.
inline constexpr int kPyramidTriangles[kPyramidTriangleCount][3] = {{0, 1, 2}, {0, 2, 4}, {0, 4, 3},
                                                                    {0, 3, 1}, {1, 4, 2}, {1, 3, 4}};

// A direction of zero (or not finite) length counts as +z.
void pyramid_points(double half_size, const double center[3], const double direction[3],
                    double points[kPyramidPointCount][3]);
