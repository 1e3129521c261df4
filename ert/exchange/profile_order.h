#pragma once
// Putting points into the order in which they follow each other along a
// survey line, and the edit distance between two texts.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "core/wstring.h"

// Fills order (a permutation of 0 .. n - 1, element k the index of the k-th
// point along the profile) for the points (x[i], y[i], z[i]): a nearest-
// neighbour chain grown from the closest pair, opened at the longest step of
// the closed tour, then improved by pairwise exchanges while they shorten
// the open path. false when the arrays differ in length (order untouched),
// when memory runs out or when the node or the run is aborted (order empty
// then); the abort is looked at while the chain grows and between the rows
// of every improvement pass. Each exchange is weighed from the four steps
// it changes; from 64 points on, a k-d tree finds the nearest points and
// the exchanges of points near enough to pass that weighing (the others
// cannot), so growing the chain and a pass cost about n log n, plus n per
// exchange kept or too close to call, and give the orders of a full scan.
bool order_points_along_profile(ProgressNode& node, const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                                Int64Array& order) noexcept;

// Length of the path through the points in the given order, cut at the
// longest step of the closed tour; gap receives the position k whose
// incoming step is the longest (0: the closing step from the last point back
// to the first). Of equal longest steps the first met wins, the closing
// step last.
double profile_step_lengths(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                            const Int64Array& order, uint64_t& gap) noexcept;

// Rotates order in place so that element k comes first, keeping the cyclic
// sequence. k past the end changes nothing.
void rotate_to_front(Int64Array& order, uint64_t k) noexcept;

// Insertions, deletions and substitutions of 16-bit characters, each costing
// 1 (case matters). Both texts are consumed. UINT64_MAX when memory runs out.
uint64_t edit_distance(WString a, WString b) noexcept;
