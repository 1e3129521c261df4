#pragma once
// Export of a view by the file's extension: images (png, bmp, jpg/jpeg,
// tif/tiff) from the view's pixels with a world file beside exact top views,
// scenes (wrl, obj, x3d, pov, iv, rib) and vector files (svg, eps, ps, pdf)
// from the view's render window. Paths reach VTK as UTF-8.
#include "core/wstring.h"

class DialogService;
class vtkRenderWindow;
class vtkRenderer;
struct ViewSettings;
class wxWindow;

// The save dialog of view exports (through the dialog service); the chosen
// path normalised, or empty on cancel.
WString choose_view_export_file(DialogService& dialogs, wxWindow* parent);

// Writes the view to path by its extension (see view_export_format.h), with
// a transparent background for png when the view settings ask for it. The
// scene and vector exporters take the whole path as their file prefix, as
// the OBJ exporter's name rule wants. False, with nothing written, for an
// extension without writer (gif included) and when the writer fails; the
// view keeps its renderers on every path. Allocation failures propagate.
bool export_render_window(const ViewSettings& settings, const WString& path, vtkRenderer* renderer);

// The export at the custom capture size of the view settings (when both
// sides are 1 to 10000; the window size is restored afterwards). The
// export's own result; memory_failure (optional) is set when it failed for
// lack of memory.
bool capture_view(const ViewSettings& settings, const WString& path, vtkRenderer* renderer,
                  bool* memory_failure = nullptr);

// The Capture button: asks for the path and exports; a failure is reported
// in a message box. Nothing for a null renderer or a cancelled dialog.
void capture_view_to_file(DialogService& dialogs, const ViewSettings& settings, vtkRenderer* renderer,
                          wxWindow* parent);

// The Capture button of a chart tool with an embedded view: the view of
// renderer goes to a file chosen by the user (the chart tool is the parent
// of the file dialog and messages, shown through dialogs), at the capture
// size of settings.
void on_chart_capture(DialogService& dialogs, const ViewSettings& settings, wxWindow* chart_tool,
                      vtkRenderer* renderer);

// Moves every renderer of from into to.
void move_renderers(vtkRenderWindow* from, vtkRenderWindow* to);
// Sets the render window to width x height, compensating in a second round a
// window that came out smaller or larger than asked.
void fit_render_window_size(vtkRenderWindow* window, int width, int height);
