#pragma once
// What the inversion reports after each of its forward runs: three
// data-misfit figures and two model-roughness figures (LOG lines), and the
// observed and calculated values of every measurement group (one IDP line).
#include "core/dyn_array.h"
#include "ert/model/forward_work.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"

// v rounded to three significant digits (0 stays 0).
double round_three_digits(double v) noexcept;

// a, b: the data compared; s: one scale per datum; m: one value per cell.
// false when a misfit figure is not finite (it is printed all the same).
bool inversion_statistics(const DoubleArray& a, const DoubleArray& b, const DoubleArray& s, const MeshModel& mesh,
                          const DoubleArray& m) noexcept;

// The IDP line: per group V, IP in mV/V (or -1), Calc_V, Calc IP in mV/V
// (or -1). Always true.
bool print_data_values(const RunSettings& settings, ForwardWorkRecord& work) noexcept;
