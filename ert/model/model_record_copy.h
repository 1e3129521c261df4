#pragma once
// Whole-record copies used when a project takes over a data set's model or a
// solver run's results are taken back.
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"

// Deep copy of the mesh and model record; false when a copy cannot be
// allocated (the target is then empty, never half copied).
bool copy_model_record(MeshModel& target, const MeshModel& source) noexcept;

// The three work arrays, each resized to the source's count and copied;
// false when one of them cannot be allocated (that one is left empty).
bool copy_model_extras(InversionWorkArrays& target, const InversionWorkArrays& source) noexcept;
