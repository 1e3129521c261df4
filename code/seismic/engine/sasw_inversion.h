#pragma once
// The 3D surface-wave (SASW) inversion: the recorded seismograms of a
// project become a shear-wave velocity model on its seismic grid.
//
// Initialization: every seismogram's receivers form pairs roughly in line
// with the source; each pair's phase difference per frequency is unwrapped
// against a straight reference dispersion line (optionally refined from the
// measurements) and put on the branch its shot's other pairs agree with at
// that frequency (sasw_branch_choice.h), turned into phase velocities and
// screened; a dispersion
// image goes to the caller's viewer; optionally a layered starting model
// replaces the grid's Vs. Iterations: every pair's phase velocity is
// predicted from the model and the cells between its receivers are
// corrected; the per-pair work runs on the seismic task runner, the merge,
// smoothing and Vp = 2 Vs on the calling thread.
//
// Units: metres, seconds, Hz, m/s. Results do not depend on the thread
// count: each task sums its candidates exactly (fixed point), so the merged
// sums are the same bits however the pairs are split.
#include <atomic>
#include <cstdint>
#include <functional>

#include "code/seismic/engine/seismic_grid.h"
#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_project.h"
#include "code/seismic/engine/seismic_settings.h"
#include "code/seismic/engine/trace_filters.h"
#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/progress_node.h"

// Shows the dispersion image (rows: frequencies, columns: velocity bins,
// log10 of the counts) with its two axes and returns when the user is done
// with it; the inversion waits for it. The desktop's viewer runs the window
// on the main thread; a null function shows nothing.
using DispersionImageViewer =
    std::function<void(const Matrix& image, const DoubleArray& frequencies, const DoubleArray& velocities)>;

// One receiver pair of a shot: indices into the sources and the receivers;
// near and far refer to the distance from the source.
struct SaswPair {
  uint64_t source = 0;
  uint64_t near = 0;
  uint64_t far = 0;
};
using SaswPairTable = PlainRecordArray<SaswPair>;

// Exact per-cell sums: candidates are added as fixed-point integers, so the
// total does not depend on the order of the additions.
struct SaswCellSum {
  __int128 fixed = 0;
  uint64_t count = 0;
};

// The context of one iteration task: its pair range (first > last: empty),
// the shared inputs (read only) and its own accumulators.
struct SaswTaskContext {
  uint64_t first = 0;
  uint64_t last = 0;
  bool empty = true;
  const SeismicPointSet* sources = nullptr;
  const SeismicPointSet* receivers = nullptr;
  const SeismicGrid* grid = nullptr;
  const Matrix* centres = nullptr;  // one row per cell: x, y, z of its centre
  const SaswPairTable* pairs = nullptr;
  const DoubleArray* pair_mean = nullptr;  // per pair
  const DoubleArray* frequencies = nullptr;
  const Matrix* velocities = nullptr;      // observed, per pair and frequency; -1 missing
  PlainRecordArray<SaswCellSum> sums;      // per cell
};

// The whole computation; progress goes from 0 to 100. thread_count: tasks
// at once (0 counts as 1). false when a step fails.
bool run_sasw3d_inversion(std::atomic<double>& progress, uint64_t thread_count, const SeismicSettings& settings,
                          const SeismicPointSet& sources, const SeismicPointSet& receivers,
                          const SeismogramList& seismograms, SeismicGrid& grid,
                          const DispersionImageViewer& viewer) noexcept;

// The initialization: kept pairs and their observed phase velocities (one
// row per pair, one column per frequency, -1 missing); shows the dispersion
// image and, when asked, sets the layered starting model. false when a
// seismogram's source is not among the sources, a receiver's channel is not
// a trace row of its seismogram, or memory runs out.
bool compute_sasw_phase_velocities(const SeismicSettings& settings, const SeismicPointSet& sources,
                                   const SeismicPointSet& receivers, const SeismogramList& seismograms,
                                   SeismicGrid& grid, const DoubleArray& frequencies, SaswPairTable& pairs,
                                   Matrix& velocities, const DispersionImageViewer& viewer) noexcept;

bool run_sasw_iterations(std::atomic<double>& progress, uint64_t thread_count, const SeismicSettings& settings,
                         const SeismicPointSet& sources, const SeismicPointSet& receivers, SeismicGrid& grid,
                         const SaswPairTable& pairs, const DoubleArray& frequencies,
                         const Matrix& velocities) noexcept;

// One model update. A grid without cells, no pairs or no frequencies change
// nothing. false (grid unchanged) when a task fails or memory runs out.
bool run_sasw_iteration(uint64_t thread_count, const SeismicSettings& settings, const SeismicPointSet& sources,
                        const SeismicPointSet& receivers, SeismicGrid& grid, const SaswPairTable& pairs,
                        const DoubleArray& frequencies, const Matrix& velocities) noexcept;

// The task function of an iteration (context: a SaswTaskContext).
bool sasw_update_task(void* context, ProgressNode* node) noexcept;

// The designs of the time-variant band-pass, one per sample index (they
// depend on nothing else), made on first use and kept for reuse.
class SaswFilterBank {
 public:
  // Designs the filters of samples 2 .. samples - 1 not designed yet; false
  // when memory runs out.
  bool prepare(uint64_t samples) noexcept;
  // The filter of sample j (2 <= j < prepared count): pass band 1/t to 8/t
  // Hz at t = j dt, edges 2/j and min(1, 16/j) of Nyquist.
  const DoubleArray& filter(uint64_t j) const noexcept { return designs_.data[j]; }

 private:
  DynArray<DoubleArray> designs_;
};

// The seismogram's traces through the time-variant band-pass, forwards then
// backwards; rows of receivers at the source and rows of no receiver stay
// 0. A 1 x 1 matrix of 0 when a receiver's channel is not a trace row; an
// empty matrix when memory runs out.
Matrix filter_seismogram_traces(const SeismicPointSet& sources, const SeismicPointSet& receivers,
                                const SeismogramList& seismograms, uint64_t index, SaswFilterBank& bank) noexcept;
Matrix filter_seismogram_traces(const SeismicPointSet& sources, const SeismicPointSet& receivers,
                                const SeismogramList& seismograms, uint64_t index) noexcept;

// X(f) = sum x_i exp(-2 pi i f t_i) for every frequency; empty when times
// and samples differ in length.
ComplexArray compute_trace_spectrum(const DoubleArray& times, const DoubleArray& samples,
                                    const DoubleArray& frequencies) noexcept;
