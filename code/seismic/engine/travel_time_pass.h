#pragma once
// One travel-time pass over the picked sources of a seismic project: for
// every source that has picks, a search through the cell graph and the
// calculated time of each of its picks written into the arrival-time table.
// In update mode (graph mode 1) the pass also spreads observed/calculated
// ratios back along the rays and corrects the grid's Vp, kept within
// 100 .. 5000 m/s.
//
// The pass runs on a worker thread; progress (percent 0 .. 100) is read by
// the panel's thread while it runs.
#include <atomic>
#include <cstdint>

#include "code/seismic/engine/seismic_grid.h"
#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_project.h"
#include "code/seismic/engine/seismic_settings.h"
#include "code/seismic/engine/travel_time_graph.h"

inline constexpr double kMinPassVp = 100.0;
inline constexpr double kMaxPassVp = 5000.0;

// Every pick names a source and a receiver of the point sets, and the
// table's four columns are equally long.
bool picks_name_points(const ArrivalTimeTable& table, const SeismicPointSet& sources,
                       const SeismicPointSet& receivers) noexcept;

// delays: one per source of the source set (an empty list becomes zeros).
// false, before anything is traced, when a pick names a source or receiver
// outside the point sets; false when a state cannot be initialised (the
// times of earlier sources stay written). No picks: progress 100, true.
bool run_travel_time_pass(std::atomic<double>& progress, const SeismicSettings& settings,
                          const SeismicPointSet& sources, const SeismicPointSet& receivers, SeismicGrid& grid,
                          const TravelTimeCellGraph& graph, ArrivalTimeTable& table, DoubleArray& delays,
                          uint64_t smoothing) noexcept;

// The forward run of the arrival-time node's worker: builds the graph from
// the project's grid, runs one forward pass, frees the graph. false when the
// graph cannot be built (the table is then unchanged) or the pass fails.
bool run_travel_time_forward(std::atomic<double>& progress, const SeismicSettings& settings,
                             const SeismicPointSet& sources, const SeismicPointSet& receivers, SeismicGrid& grid,
                             ArrivalTimeTable& table) noexcept;
