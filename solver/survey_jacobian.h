#pragma once
// The Jacobian of a survey as the inversion's operator: products with J, J^T
// and the diagonal of J^T W J, on the survey's forward record.
#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/forward_work.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "solver/model_update.h"

// The operations run with the thread count of the survey's settings.
class SurveyJacobian final : public JacobianOperator {
 public:
  SurveyJacobian(const RunSettings& settings, const MeshModel& mesh, const ElectrodeTable& electrodes,
                 const QuadrupoleTable& quadrupoles, ForwardWorkRecord& work) noexcept
      : settings_(settings), mesh_(mesh), electrodes_(electrodes), quadrupoles_(quadrupoles), work_(work) {}
  bool product(ProgressNode& node, const DoubleArray& model, const DoubleArray& p, DoubleArray& out) override;
  bool transpose_product(ProgressNode& node, const DoubleArray& y, const DoubleArray& model,
                         DoubleArray& out) override;
  bool diagonal(ProgressNode& node, const DoubleArray& w, const DoubleArray& model, DoubleArray& out) override;

 private:
  const RunSettings& settings_;
  const MeshModel& mesh_;
  const ElectrodeTable& electrodes_;
  const QuadrupoleTable& quadrupoles_;
  ForwardWorkRecord& work_;
};
