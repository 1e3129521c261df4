/*
 * Collects the rows of one pass in parallel growing columns and hands them to the target table as
 * a single block, so a failure while collecting costs the whole pass and not part of it.
 */
#include "ert/sequence/generator_pass.h"

#include "core/report.h"
#include "ert/model/geometric_factor.h"
#include "ert/model/quadrupole_accumulation.h"

void GeneratorPass::add(int64_t a, int64_t b, int64_t m, int64_t n) noexcept {
  if (failed_) return;
  const double k = geometric_factor(electrodes_, a, b, m, n);
  // The chain stops at the first failed push and leaves the columns unequal in length; failed_
  // then keeps them from being read.
  failed_ = !(a_.push(a) && b_.push(b) && m_.push(m) && n_.push(n) && k_.push(k));
}

bool GeneratorPass::hand_over(QuadrupoleTable& out) noexcept {
  if (failed_) {
    report_memory_error();
    return false;
  }
  const uint64_t n = a_.used;
  if (n == 0) return true;
  Int64Array ids;
  DoubleArray zeros;
  ByteArray skip;
  if (!ids.resize(n) || !zeros.resize(n) || !skip.resize(n)) {
    report_memory_error();
    return false;
  }
  ids.fill(kUnwrittenQuadrupoleId);  // zeros and skip come zeroed
  const size_t len = static_cast<size_t>(n);
  const QuadrupoleRows rows =
      generated_rows({ids.data, len}, {a_.storage.data, len}, {b_.storage.data, len}, {m_.storage.data, len},
                     {n_.storage.data, len}, {k_.storage.data, len}, {skip.data, len}, {zeros.data, len});
  return add_generator_quadrupoles(out, rows);
}
