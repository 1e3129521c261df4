#pragma once
// The VTK render window inside a toolkit window.
#include <wx/glcanvas.h>

class wxVTKRenderWindowInteractor : public wxGLCanvas {
 public:
  explicit wxVTKRenderWindowInteractor(wxWindow* parent);
};
