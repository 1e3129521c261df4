#pragma once
// The desktop side of the seismic root's long computations: the progress
// dialog and message boxes of a run (seismic_run.h holds the sequence), the
// thread starter and the viewer the surface-wave inversion shows its
// dispersion image with.
#include <functional>

#include "code/seismic/engine/sasw_inversion.h"
#include "code/seismic/seismic_run.h"

struct ImageViewerParts;

// How the dispersion window runs once built: the image viewer's own event
// loop until the user closes the window (run_image_viewer). Tests close it
// themselves.
using ImageWindowRunner = std::function<void(ImageViewerParts& parts)>;
// The program's image viewer (show_image_viewer) for the dispersion image:
// called on the worker thread, it opens the window on the launcher's thread
// (run_on_launcher_thread) and returns when the window is closed, so the
// inversion waits for it. An empty runner runs the viewer's own loop.
DispersionImageViewer desktop_dispersion_viewer(ImageWindowRunner run = {});

