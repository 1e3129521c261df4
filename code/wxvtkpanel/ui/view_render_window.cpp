#include "code/wxvtkpanel/ui/view_render_window.h"

#include <algorithm>

#include <GL/gl.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLState.h>

#include "code/vtk/ui/interaction_lod_actor.h"

vtkStandardNewMacro(vtkViewRenderWindow);

int vtkViewRenderWindow::reduction_for(int width, int height) const {
  if (interaction_pixels_ <= 0) return 1;
  const double pixels = static_cast<double>(width) * height;
  int k = 1;
  while (pixels / (static_cast<double>(k) * k) > static_cast<double>(interaction_pixels_)) ++k;
  return k;
}

bool vtkViewRenderWindow::interacting() { return view_interacting(this); }

void vtkViewRenderWindow::Render() {
  if (interaction_pixels_ <= 0 || shown_size_[0] > 0 || !interacting()) {
    Superclass::Render();
    return;
  }
  // The size and sample count change for this picture only, without
  // Modified(): nothing else sees the window change.
  const int width = Size[0], height = Size[1], samples = MultiSamples;
  const int k = reduction_for(width, height);
  shown_size_[0] = width;
  shown_size_[1] = height;
  Size[0] = std::max(width / k, 1);
  Size[1] = std::max(height / k, 1);
  MultiSamples = 0;
  // The frame's blit to the window goes through the stretching one below.
  const FrameBlitModes blit_mode = FrameBlitMode;
  FrameBlitMode = BlitToHardware;
  Superclass::Render();
  ++reduced_renders_;
  Size[0] = width;
  Size[1] = height;
  MultiSamples = samples;
  FrameBlitMode = blit_mode;
  shown_size_[0] = shown_size_[1] = 0;
}

void vtkViewRenderWindow::BlitDisplayFramebuffersToHardware() {
  if (shown_size_[0] == 0) {
    Superclass::BlitDisplayFramebuffersToHardware();
    return;
  }
  // The reduced picture stretched over the window; the window's depth is
  // not needed: every picture is drawn in the render framebuffer.
  vtkOpenGLState* state = GetState();
  state->PushFramebufferBindings();
  state->vtkglViewport(0, 0, shown_size_[0], shown_size_[1]);
  state->vtkglScissor(0, 0, shown_size_[0], shown_size_[1]);
  state->vtkglBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  state->vtkglDrawBuffer(DoubleBuffer ? GL_BACK_LEFT : GL_FRONT_LEFT);
  DisplayFramebuffer->Bind(GL_READ_FRAMEBUFFER);
  DisplayFramebuffer->ActivateReadBuffer(0);
  state->vtkglBlitFramebuffer(0, 0, Size[0], Size[1], 0, 0, shown_size_[0], shown_size_[1], GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
  state->PopFramebufferBindings();
}
