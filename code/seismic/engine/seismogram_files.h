#pragma once
// The one entry through which the seismic tools load or save a seismogram
// file in the format its extension names (ASCII letters in any case):
// "sg2" and "seg2" (SEG-2), "sgy" (SEG-Y, load only) and "txt" (a text
// table). Every caller gets a trace matrix (one row per trace, one column per
// sample), the sampling interval in seconds and one distance per trace in
// metres.
#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

// traces is emptied and interval set to 0 first. offsets: filled with the
// source-receiver distance of each trace when empty on entry, otherwise left
// as the caller gave them; SEG-Y files always replace them with 1..N. A text
// table is transposed (its columns are traces) and read with 0.001 s. false
// for any other extension, a failed read, or SEG-2 traces whose sampling
// intervals differ ("Found a wrong sampling frequency").
bool load_seismogram_file(const WString& path, Matrix& traces, double& interval, DoubleArray& offsets) noexcept;

// SEG-2 through write_seg2, or a text table of one line per trace
// (format_matrix); false for any other extension or a failed write.
bool save_seismogram_file(const WString& path, const Matrix& traces, double interval,
                          const DoubleArray& offsets) noexcept;
