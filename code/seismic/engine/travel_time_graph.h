#pragma once
// First-arrival travel times of compression waves through a seismic grid.
// The cells are the nodes of a graph: every cell centre is linked to the
// centres of its up to 26 neighbouring cells, and a link costs half its
// length times the slowness (1 / Vp, s/m) of each of its two cells. A
// label-correcting search with a first-in first-out queue from the cell
// nearest to a source gives the time at every cell centre; its predecessors
// are the rays along which the inversion spreads its corrections.
//
// The neighbours of a cell are visited in one fixed order, x offset -1, 0,
// +1 outermost, then y, then z innermost, skipping the cell itself and
// offsets that leave the grid; on equal times that order decides the
// predecessor. The graph stores no neighbour table: the neighbours follow
// from the structured cell numbering (cell (i, j, k) is i + (j + k cy) cx),
// and one half length per link is kept (both halves of a link are equal).
#include <cstdint>

#include "code/seismic/engine/seismic_grid.h"
#include "code/seismic/engine/seismic_settings.h"
#include "core/dyn_array.h"

inline constexpr unsigned kTravelTimeLinks = 26;

struct TravelTimeCellGraph {
  // 0: forward (times only); 1: update (times, ray factors and source delays).
  uint8_t mode = 0;
  uint64_t cx = 0, cy = 0, cz = 0;
  DoubleArray centre_x, centre_y, centre_z;  // mean of the eight corner nodes, one per cell
  // 26 per cell, in neighbour order: half the distance between the two
  // centres of the link; 0 where the offset leaves the grid.
  DoubleArray half_length;
  // Per cell, bit o set when neighbour offset o stays in the grid.
  DynArray<uint32_t> links;

  TravelTimeCellGraph() noexcept = default;
  ~TravelTimeCellGraph() = default;
  TravelTimeCellGraph(const TravelTimeCellGraph&) = delete;
  TravelTimeCellGraph& operator=(const TravelTimeCellGraph&) = delete;

  uint64_t cell_count() const noexcept { return cx * cy * cz; }
  // Bytes the graph's tables hold.
  uint64_t memory_bytes() const noexcept;
};

// The per-source search state.
struct TravelTimeState {
  DoubleArray slowness;     // 1 / Vp per cell, s/m
  DoubleArray time;         // first-arrival time at the centre; -1 until reached
  Int64Array predecessor;   // cell the time came from; -1 for the start and unreached cells
  DoubleArray factor;       // mean observed/calculated ratio of the rays through the cell (update mode)
  DoubleArray ray_count;    // rays through the cell while the factors are summed
  // Circular FIFO queue of the cells whose time improved: one slot more than
  // the cell count, so that head == tail only when it is empty.
  Int64Array queue;
  ByteArray queued;         // 1 while the cell waits in the queue
  uint64_t head = 0, tail = 0;
  uint64_t requeues = 0;    // cells queued again after they had left the queue (counted for tuning)

  TravelTimeState() noexcept = default;
  ~TravelTimeState() = default;
  TravelTimeState(const TravelTimeState&) = delete;
  TravelTimeState& operator=(const TravelTimeState&) = delete;
};

// Cell centres and half link lengths of the grid. false when an axis of the
// grid has fewer than 2 nodes, the grid's tables do not match its counts,
// or memory runs out.
bool build_cell_graph(const SeismicGrid& grid, TravelTimeCellGraph& graph) noexcept;

// Sizes the state for the grid: slowness 1 / Vp, times, predecessors and
// queue places -1; the factors keep their contents. false as build_cell_graph,
// and after one "ERR: " line naming the first cell whose Vp is not a
// positive finite number (such a Vp makes link costs negative or undefined).
bool init_travel_time_state(const SeismicGrid& grid, TravelTimeState& state) noexcept;

// Times from a source at (sx, sy, sz) to every cell, then to every receiver
// (its own distance to the nearest cell centre times that cell's slowness,
// plus that cell's time) into times, in receiver order. In update mode with
// atinv_usesourcedelay the source's delay starts the clock and receivers in
// the start cell correct it; in update mode the factors are set from the
// observed times (-1: none). Always true.
bool trace_first_arrivals(double sx, double sy, double sz, const DoubleArray& rx, const DoubleArray& ry,
                          const DoubleArray& rz, DoubleArray& times, const DoubleArray& observed,
                          const SeismicSettings& settings, const TravelTimeCellGraph& graph, TravelTimeState& state,
                          double& delay) noexcept;

// Cells no ray crossed (count 0) take the mean of their own slowness and
// that of the nearest cell (by centre) with rays within +-R cells, R the
// smoothing's tens (1 .. 10).
void fill_cells_without_rays(const TravelTimeCellGraph& graph, const SeismicGrid& grid, const DoubleArray& counts,
                             TravelTimeState& state, uint64_t smoothing) noexcept;

// Every cell's slowness becomes the weighted mean of the cells within +-R
// cells of it, weights q^|di| q^|dj| (q/3)^|dk| with m = min(smoothing /
// divisor, 99), q = m / 100 and R = m / 10 rounded (1 .. 10). m = 0 changes
// nothing. false only when memory runs out (slowness unchanged).
bool smooth_slowness(const SeismicGrid& grid, TravelTimeState& state, uint64_t divisor, uint64_t smoothing) noexcept;
