#pragma once
// Derived per-quadrupole values of a data set: the pseudo-position where a
// measurement is plotted, apparent resistivities, the relative voltage
// deviation and the electrode distances. They live in one DerivedDataCache
// per data set, refreshed by update_dataset_statistics.
//
// Quadrupoles sharing a quadrupole_id form one group (one measurement made
// of several current injections): apparent resistivity, distances and, for
// surface quadrupoles, the position are taken over the whole group.
// A derived value whose inputs lack values holds 0.
#include <cstdint>
#include <thread>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "ert/model/electrode_table.h"

struct QuadrupoleTable;
struct RunSettings;

struct DerivedDataCache {
  bool has_repeated_ids = false;  // two quadrupoles carry the same id
  DoubleArray pos_x;              // pseudo-position, metres
  DoubleArray pos_y;
  DoubleArray pos_z;
  DoubleArray app_res;         // from the measured voltage, ohm·m
  DoubleArray calc_app_res;    // from the calculated voltage, ohm·m
  DoubleArray std_v_percent;   // voltage deviation in percent of the voltage
  DoubleArray dist_tx_rx;      // shortest current-to-potential electrode distance, metres
  DoubleArray width_rx;        // M-N, metres
  DoubleArray width_tx;        // A-B, metres
  DoubleArray distance_factor;  // dist_tx_rx over the smaller positive width
  // The inputs the positions were last computed from.
  ElectrodeTable electrode_snapshot;
  Int64Matrix index_snapshot;  // A, B, M, N rows as in QuadrupoleTable::electrodes

  // Every array empty, the snapshots empty, no repeated ids.
  DerivedDataCache() noexcept = default;
  DerivedDataCache(const DerivedDataCache&) = delete;
  DerivedDataCache& operator=(const DerivedDataCache&) = delete;
};

// Puts a cache into its empty state (as constructed).
void init_derived_data_cache(DerivedDataCache& cache) noexcept;
// Releases the index snapshot, the electrode snapshot's columns and the ten
// value arrays.
void release_derived_cache(DerivedDataCache& cache) noexcept;
// The same release, last array first; the electrode snapshot is emptied as
// by ElectrodeTable::clear.
void destroy_derived_data(DerivedDataCache& cache) noexcept;

// ---- depth of investigation ----

// Investigation characteristic at depth z > 0 of the configurations whose
// 3-D distances A-M, A-N, B-M, B-N are am[i], an[i], bm[i], bn[i] (equally
// long). A term that overflows or is not a number counts as 1e-16.
double investigation_characteristic(double z, const DoubleArray& am, const DoubleArray& an, const DoubleArray& bm,
                                    const DoubleArray& bn) noexcept;
// Depth above which half the area under |characteristic| lies, sampled at
// 100 geometric depths up to the longest distance; 0 without distances or
// when all distances are equal.
double median_investigation_depth(const DoubleArray& am, const DoubleArray& an, const DoubleArray& bm,
                                  const DoubleArray& bn) noexcept;

// ---- grouping by quadrupole id ----

// The quadrupoles 0 .. count - 1 grouped by id: order lists the rows by id,
// rows of one id in table order; row q's group is order[first[q]] ..
// order[first[q] + size[q] - 1]. A row past the end of the id column is a
// group of its own.
struct QuadrupoleGroups {
  Int64Array order;
  Int64Array first;
  Int64Array size;
  uint64_t largest = 0;           // members of the largest group
  bool has_repeated_ids = false;  // some id occurs twice (only when ids hold exactly count entries)
};

// false, groups empty, when memory runs short.
bool build_quadrupole_groups(QuadrupoleGroups& groups, const QuadrupoleTable& quadrupoles) noexcept;

// ---- positions ----

// Pseudo-position of quadrupole q (0-based). Always true. Builds the group
// of q by one scan of the id column; callers that place every quadrupole
// use the form with the groups.
bool quadrupole_position(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, uint64_t q, double& x,
                         double& y, double& z) noexcept;
bool quadrupole_position(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                         const QuadrupoleGroups& groups, uint64_t q, double& x, double& y, double& z) noexcept;

// ---- refresh ----

// The records one statistics worker reads and writes; it handles the
// quadrupoles first, first + step, first + 2 step, ...
struct StatisticsWorkerArgs {
  uint64_t first = 0;
  uint64_t step = 1;
  const RunSettings* settings = nullptr;  // carried, not read
  const ElectrodeTable* electrodes = nullptr;
  const QuadrupoleTable* quadrupoles = nullptr;
  const QuadrupoleGroups* groups = nullptr;
  DerivedDataCache* cache = nullptr;
  bool recompute_positions = false;
  bool out_of_memory = false;  // set by the worker when its scratch lists cannot be sized
};
using WorkerArgsArray = PlainRecordArray<StatisticsWorkerArgs>;

// Body of one worker: fills its quadrupoles' elements of the cache arrays,
// which the caller has sized to the quadrupole count.
void quadrupole_positions_worker(StatisticsWorkerArgs& args) noexcept;

// Worker threads: slots start empty; a slot is closed by joining its thread.
struct HandleArray {
  std::thread* data = nullptr;
  uint64_t count = 0;

  HandleArray() noexcept = default;
  ~HandleArray() { clear(); }
  HandleArray(const HandleArray&) = delete;
  HandleArray& operator=(const HandleArray&) = delete;

  // Same n keeps the threads; otherwise the old ones are joined, then n
  // empty slots are made. false, array empty, when memory runs short.
  bool resize(uint64_t n) noexcept;
  // Joins every running thread and releases the slots.
  void clear() noexcept;
};

// Refreshes the cache from the tables with min(worker_count, Q) workers
// (at least one), each on a thread of its own, all joined before returning.
// Positions are recomputed only when the electrode count, the electrode
// coordinates or flags (remote, borehole, x, y, z) or the quadrupole
// electrode rows differ from the snapshots; the other seven arrays always.
// A worker whose thread cannot start runs on the calling thread.
// false, with "Error: Memory" reported and every array and snapshot emptied
// (so the next refresh starts over), when memory runs short.
bool update_dataset_statistics(DerivedDataCache& cache, const RunSettings& settings, const ElectrodeTable& electrodes,
                               const QuadrupoleTable& quadrupoles, uint64_t worker_count) noexcept;

// Test hook: the next n worker threads fail to start; 0 turns it off.
void statistics_thread_fail_next(int n) noexcept;
