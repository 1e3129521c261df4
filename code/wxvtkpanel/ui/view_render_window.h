#pragma once
// vtkViewRenderWindow: the render window of a wxVTKRenderWindowInteractor.
// With an interaction pixel budget, a render while the user moves the
// camera (the desired update rate above the interactor's still rate, as
// VTK's interactor styles set it from the press to the release) draws the
// picture without multisampling and, where the window holds more pixels
// than the budget, at 1/k of its size in each direction (the smallest whole
// k that fits), stretched over the whole window: software OpenGL pays per
// pixel. Every other render, the one after the release included, is the
// plain full picture.
//
// Ownership: VTK reference counting.
#include <vtkGenericOpenGLRenderWindow.h>

class vtkViewRenderWindow : public vtkGenericOpenGLRenderWindow {
 public:
  static vtkViewRenderWindow* New();
  vtkTypeMacro(vtkViewRenderWindow, vtkGenericOpenGLRenderWindow);

  void Render() override;

  // 0 (the default) renders every picture in full.
  void set_interaction_pixels(long pixels) { interaction_pixels_ = pixels > 0 ? pixels : 0; }
  long interaction_pixels() const { return interaction_pixels_; }
  // The divisor of each side for a reduced picture of a window of this size.
  int reduction_for(int width, int height) const;
  // True while the interactor's user moves the camera.
  bool interacting();
  // The pictures drawn reduced so far.
  unsigned long reduced_renders() const { return reduced_renders_; }

 protected:
  vtkViewRenderWindow() = default;
  ~vtkViewRenderWindow() override = default;
  void BlitDisplayFramebuffersToHardware() override;

 private:
  vtkViewRenderWindow(const vtkViewRenderWindow&) = delete;
  void operator=(const vtkViewRenderWindow&) = delete;

  long interaction_pixels_ = 0;
  unsigned long reduced_renders_ = 0;
  // The window's own size while a reduced picture is drawn; 0 otherwise.
  int shown_size_[2] = {0, 0};
};
