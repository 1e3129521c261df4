/*
 * Runs the limit rule on a worker thread and reports how many measurements it would skip. The
 * start method fills the request and table members, the worker reads and changes them through run,
 * and the result leaves through the callback. No lock guards these members; that works because the
 * old worker is joined before they are refilled.
 */
#include "code/ert/measurement_filters/filter_preview.h"

#include <system_error>
#include <utility>

#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/measurement_filters/filter_rules.h"

FilterPreview::FilterPreview(Deliver deliver) noexcept : deliver_(std::move(deliver)) {}

FilterPreview::~FilterPreview() { stop(); }

void FilterPreview::stop() noexcept {
  if (!worker_.joinable()) return;
  cancel_.store(true);
  worker_.join();
}

void FilterPreview::finish() noexcept {
  if (worker_.joinable()) worker_.join();
}

bool FilterPreview::run(const FilterPreviewRequest& request, QuadrupoleTable& table,
                        const std::atomic<bool>& cancel, FilterPreviewResult& result) noexcept {
  const uint64_t removed = mark_quads_by_limits(request.values, request.reciprocal, request.absolute, request.mode,
                                                request.min, request.max, table, cancel);
  // A cancelled rule returns 0, which must not pass for a real count.
  if (cancel.load()) return false;
  result.removed = static_cast<int64_t>(removed);
  result.ids_total = count_distinct_quadrupole_ids(table);
  result.ids_skipped = count_distinct_skipped_ids(table);
  return !cancel.load();
}

uint64_t FilterPreview::start(FilterPreviewRequest request, const QuadrupoleTable& table) {
  stop();
  request_ = std::move(request);
  // The rule reads only the ids and the skip flags.
  table_.clear();
  if (!table_.quadrupole_id.assign(table.quadrupole_id) || !table_.skip.assign(table.skip)) return 0;
  table_.count = table.count;
  // Cleared only after stop, which may have set it; otherwise the new worker would end without a
  // result.
  cancel_.store(false);
  const uint64_t serial = ++serial_;
  try {
    worker_ = std::thread([this, serial] {
      FilterPreviewResult result;
      result.serial = serial;
      if (run(request_, table_, cancel_, result) && deliver_) deliver_(result);
    });
  } catch (const std::system_error&) {
    return 0;  // no thread to be had: no preview
  }
  return serial;
}
