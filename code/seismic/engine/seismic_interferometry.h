#pragma once
// Interferometry of passive recordings of a receiver line: the traces are
// cut into windows, cross-correlated against a reference trace and stacked
// over the windows of every input file into a virtual-source gather, written
// as a SEG-2 file beside the first input. Window lengths are in seconds,
// intervals in seconds, distances in metres. Every engine runs on the
// caller's thread in one call; a failed load aborts the progress node.
#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/progress_node.h"
#include "core/wstring.h"

// One matrix per file (one row per trace). A file whose extension is exactly
// "sg2" is read as SEG-2 (all traces of all SEG-2 inputs must share their
// interval); any other is a text table whose columns are traces. offsets,
// when empty on entry, receives the source-receiver distance of every trace
// of the first SEG-2 file. interval is 0.001 s when no input sets it. false,
// after logging why, on a failed read, a differing interval or a different
// trace or sample count from the previous file.
bool load_traces_with_offsets(const WStringArray& files, MatrixArray& traces, double& interval,
                              DoubleArray& offsets) noexcept;

// The first trace is the virtual source: output trace j is the stack of the
// correlations of trace 0 with trace j + 1 (sample k = lag k - (W - 1)),
// written to "SeismicInterferometry.sg2" with distances relative to trace 0.
// Inputs without SEG-2 geometry use the trace numbers 1..N as distances.
// false with fewer than 2 traces or a window of 0 samples.
bool seismic_interferometry(ProgressNode& progress, const WStringArray& files, double window_length) noexcept;

// Both end traces are virtual sources (2 s windows): per window, the
// correlations of the pairs d traces apart (from the first and from the
// last trace) gather in row d - 1, the window is scaled to unit norm and
// stacked; a window without any signal adds nothing. Written to
// "SeismicREMItoMASWInterferometry.sg2".
bool remi_to_masw_interferometry(ProgressNode& progress, const WStringArray& files) noexcept;

// Loads the recording (load_seismogram_file) and reports whether it loaded;
// no file is written.
bool split_sg2_by_source(ProgressNode& progress, const WString& path) noexcept;

// The two output names in the folder of the first input.
inline constexpr char kInterferometryFileName[] = "SeismicInterferometry.sg2";
inline constexpr char kRemiToMaswFileName[] = "SeismicREMItoMASWInterferometry.sg2";
