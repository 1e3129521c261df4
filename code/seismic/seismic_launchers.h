#pragma once
// The desktop side of the seismic root's long computations: the progress
// dialog and message boxes of a run (seismic_run.h holds the sequence), the
// thread starter and the viewer the surface-wave inversion shows its
// dispersion image with.
#include "code/seismic/sasw_inversion.h"
#include "code/seismic/seismic_run.h"

// The viewer handed to the surface-wave inversion; empty (nothing shown)
// until a dispersion image window is installed here. It is called on the
// worker thread and must run its window on the main thread.
DispersionImageViewer& seismic_dispersion_viewer();

// The run options of the root's launchers: the 500 ms poll and the
// std::thread starter; tests replace them (a refused start, a shorter poll).
SeismicRunOptions& seismic_run_options();

// The processor count the surface-wave launcher asks for; tests replace it.
using ProcessorCountSource = int (*)();
ProcessorCountSource& seismic_processor_count_source();
// The thread count of the last surface-wave run (for tests and the log).
uint64_t last_surface_wave_thread_count();
