#pragma once
// The desktop side of the seismic root's long computations: the progress
// dialog and message boxes of a run (seismic_run.h holds the sequence), the
// thread starter and the viewer the surface-wave inversion shows its
// dispersion image with.
#include <functional>

#include "code/seismic/engine/sasw_inversion.h"
#include "code/seismic/seismic_run.h"

class ImageViewerFrame;
class wxString;
class wxWindow;

// The dispersion image window's title and the progress dialog's text while
// the inversion waits for the user to close it.
extern const char* const kDispersionWindowTitle;
extern const char* const kDispersionWaitText;

// Called about every 50 ms while the dispersion window is open (tests look
// at it and close it).
using ImageWindowWatcher = std::function<void(ImageViewerFrame& window)>;
// The program's image viewer (show_image_viewer) for the dispersion image:
// called on the worker thread, it opens the window over parent on the
// launcher's thread (run_on_launcher_thread) and returns when the window is
// closed, so the inversion waits for it; the program's events are served
// meanwhile and waiting is called with the window.
DispersionImageViewer desktop_dispersion_viewer(wxWindow* parent, ImageWindowWatcher waiting);
