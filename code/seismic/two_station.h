#pragma once
// The two-station surface-wave estimate of Vs: for every shot, receivers in
// line with the source are paired, the phase difference of their spectra
// gives a phase velocity per frequency, and each accepted pair's slowness is
// spread over the model cells between the two receivers, down to a depth
// tied to the wavelength. Vs = 1.11 x weight sum / slowness sum per cell.
//
// Trace r of a seismogram belongs to the receiver of the entry's receiver
// group whose channel is r; receivers without a trace in an entry form no
// pair there.
#include <cstdint>

#include "code/seismic/engine/seismic_grid.h"
#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_project.h"
#include "core/dyn_array.h"

struct TwoStationSettings {
  double min_distance = 5;  // m, near receiver's smallest source distance
  double min_angle = 3;     // degrees, floor of the angle weight
  double max_angle = 30;    // degrees, largest angle between a pair's receivers
  double min_freq = 10;     // Hz
  double max_freq = 70;     // Hz, steps of 1 Hz
  double amplitude = 20;    // %, spectral threshold of a trace's largest amplitude
};

// Phase unwrapping (values consumed): the first value is raised by 2 pi
// until it is above 0; every later one is moved by 2 pi until it lies within
// pi of its predecessor.
DoubleArray unwrap_phase(DoubleArray values) noexcept;

// Replaces model.vs (one value per cell, cell (i, j, k) at
// i + (j + k (nj-1)) (ni-1), k downward). false, the model unchanged, when
// an axis has fewer than 2 nodes, the node table does not cover the counts,
// or memory runs out.
bool run_two_station(const TwoStationSettings& settings, const SeismicPointSet& sources,
                     const SeismicPointSet& receivers, const SeismogramList& seismograms,
                     SeismicGrid& model) noexcept;
