/*
 * Runs the conjugate gradient loop that turns a right-hand side into a model update. Each pass
 * scales the residual by the inverse diagonal, bends the search direction, sends it through the
 * Jacobian, the squared data weights, the transposed Jacobian and the roughness term, then moves
 * the update and the residual by one step length. The abort flag is polled before the loop and at
 * the start of each pass.
 */
#include "solver/model_update.h"

#include <cmath>

#include "core/message_log.h"
#include "core/message_table.h"
#include "core/process_clock.h"
#include "core/report.h"
#include "solver/inversion_vectors.h"

namespace {

// Made once per solve and reused by every pass; the destructor releases both children on whichever
// return is taken.
struct UpdateNodes {
  ProgressNode forward_products, transpose_products;
  explicit UpdateNodes(ProgressNode& node) {
    create_child_progress(forward_products, &node, 0.1);
    create_child_progress(transpose_products, &node, 0.1);
  }
  ~UpdateNodes() {
    destroy_progress_node(forward_products);
    destroy_progress_node(transpose_products);
  }
};

}  // namespace

bool solve_model_update(ProgressNode& node, JacobianOperator& jacobian, const RoughnessWeights& roughness,
                        const MeshModel& mesh, const DoubleArray& m, uint64_t max_iter, double tol, double lambda,
                        DoubleArray& b, const DoubleArray& d, const DoubleArray& w, DoubleArray& x) noexcept {
  UpdateNodes nodes(node);
  const uint64_t n = b.count;
  if (!x.resize(n) && n != 0) {
    print_error(message_text(msg_error_memory));
    return false;
  }
  x.fill(0.0);
  double beta = std::sqrt(dot(b, b));
  if (beta < 1e-20) beta = 1e-20;
  print_message(join_texts({u"Started PCG with initial residual= ", fixed15(beta).view()}));
  print_message(u" Inner   Rel Residual      Abs Roughness");
  if (node.aborted.load()) return false;
  node.steps_total.store(max_iter);
  node.steps_done.store(0);
  node.start_tick.store(process_clock_ms());
  if (max_iter == 0) return true;

  // With x zero the first residual is b itself, so b is updated in place and the caller's
  // right-hand side is lost.
  DoubleArray& r = b;
  DoubleArray z, p, u, q;
  double rho_prev = 0.0;
  for (uint64_t k = 0;; ++k) {
    if (node.aborted.load()) return false;
    if (node.steps_total.load() == 0) node.steps_total.store(1);
    if (node.steps_done.load() <= node.steps_total.load()) node.steps_done.store(k);
    if (!multiply_elements(r, d, z)) {
      print_error(message_text(msg_error_memory));
      return fail_quietly(node);
    }
    const double rho = dot(r, z);
    // A residual of exactly zero (data fitted, smooth model) leaves nothing
    // to solve; going on would divide 0 by 0 and spread NaN into the model.
    if (rho == 0.0) return true;
    if (k == 0) {
      if (!p.assign(z) && z.count != 0) {
        print_error(message_text(msg_error_memory));
        return fail_quietly(node);
      }
    } else {
      // New direction p = z + (rho / rho_prev) p; the first pass has no earlier rho and takes z
      // alone.
      add_scaled(z, rho / rho_prev, p, p);
    }
    if (!jacobian.product(nodes.forward_products, m, p, u)) return fail_quietly(node);
    // One pass applies both factors of W, so a weight of 3 multiplies its group by 9.
    for (uint64_t i = 0; i < u.count && i < w.count; ++i) u.data[i] *= w.data[i] * w.data[i];
    if (!jacobian.transpose_product(nodes.transpose_products, u, m, q)) return fail_quietly(node);
    // q enters as the data part and must leave with the roughness part included; a return of
    // exactly 0.0 counts as failure.
    if (apply_roughness(lambda, p, q, DoubleArray(), roughness, mesh, q) == 0.0) return fail_quietly(node);
    const double pq = dot(p, q);
    if (pq == 0.0 || !std::isfinite(pq)) return true;
    const double alpha = rho / pq;
    add_scaled(x, alpha, p, x);
    add_scaled(r, -alpha, q, r);
    // The squared norm over beta itself, not beta squared.
    const double eps = std::sqrt(dot(r, r) / beta);
    const double size = std::sqrt(dot(x, x));
    const WString number = count_text(k + 1);
    const WString e = fixed15(eps), s = fixed15(size);
    print_message(join_texts({u"  ", number.view(), u"  ", e.view(), u"  ", s.view()}));
    print_labelled_message(u"IPT", join_texts({number.view(), u" ", e.view(), u" ", s.view()}).view());
    if (eps < tol || k + 1 >= max_iter) return true;
    rho_prev = rho;
  }
}
