/*
 * Carries out the inversion's operator on the survey's records by calling jacobian_ops, with the
 * thread count read anew at each call.
 */
#include "solver/survey_jacobian.h"

#include "solver/jacobian_ops.h"

bool SurveyJacobian::product(ProgressNode& node, const DoubleArray& model, const DoubleArray& p, DoubleArray& out) {
  return jacobian_product(node, thread_count(settings_), mesh_, electrodes_, work_, model, p, out);
}

bool SurveyJacobian::transpose_product(ProgressNode& node, const DoubleArray& y, const DoubleArray& model,
                                       DoubleArray& out) {
  // y comes before model, the reverse of product; both are DoubleArray, so a swap would still
  // compile.
  return jacobian_transpose_product(node, thread_count(settings_), mesh_, electrodes_, work_, y, model, out);
}

bool SurveyJacobian::diagonal(ProgressNode& node, const DoubleArray& w, const DoubleArray& model, DoubleArray& out) {
  return data_term_diagonal(node, thread_count(settings_), mesh_, electrodes_, quadrupoles_, work_, w, model, out);
}
