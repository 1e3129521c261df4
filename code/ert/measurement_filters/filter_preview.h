#pragma once
// The histogram window's preview: how many measurements the limit rule
// would skip, worked out on one worker thread on a copy of the measurement
// ids and skip flags, so that editing the limits never blocks the window.
//
// At most one worker lives: a new preview cancels the running one and joins
// it before the job is refilled; stop() (and the destructor) does the same,
// so no worker outlives its owner. A cancelled worker delivers nothing. The
// result carries the number of its preview: a result queued just before a
// newer preview started is recognised by that number and dropped
// (is_current), so the status always ends with the newest preview.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/dyn_array.h"
#include "ert/model/quadrupole_table.h"

struct FilterPreviewRequest {
  DoubleArray values;  // untransformed, one per row
  bool reciprocal = false;
  bool absolute = false;
  int mode = 0;
  double min = 0, max = 0;
};

struct FilterPreviewResult {
  uint64_t serial = 0;       // the preview's number (1, 2, ...)
  int64_t removed = 0;       // measurements the rule would newly skip
  int64_t ids_total = 0;     // distinct ids of all rows
  int64_t ids_skipped = 0;   // distinct ids among skipped rows after the rule
};

class FilterPreview {
 public:
  // Called on the worker thread with the finished result; it must only hand
  // the result over (queue an event), never touch the owner's widgets.
  using Deliver = std::function<void(const FilterPreviewResult&)>;

  explicit FilterPreview(Deliver deliver) noexcept;
  ~FilterPreview();
  FilterPreview(const FilterPreview&) = delete;
  FilterPreview& operator=(const FilterPreview&) = delete;

  // Stops a running worker, takes the request and a copy of the table's
  // ids and skip flags, and starts the worker. Returns the new serial, or 0
  // when the copy or the thread could not be made (nothing runs then).
  uint64_t start(FilterPreviewRequest request, const QuadrupoleTable& table);
  // Sets the cancel flag and waits for the worker to end.
  void stop() noexcept;
  // Waits for the worker to end without cancelling it.
  void finish() noexcept;
  bool running() const noexcept { return worker_.joinable(); }
  uint64_t newest() const noexcept { return serial_; }
  bool is_current(const FilterPreviewResult& r) const noexcept { return r.serial == serial_; }

  // The worker's body, on any thread: the result of the request on the
  // table (changed), or nothing when cancel was set before the end.
  static bool run(const FilterPreviewRequest& request, QuadrupoleTable& table, const std::atomic<bool>& cancel,
                  FilterPreviewResult& result) noexcept;

 private:
  Deliver deliver_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  uint64_t serial_ = 0;
  FilterPreviewRequest request_;
  QuadrupoleTable table_;
};
