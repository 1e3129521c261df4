#pragma once
// wxVTKRenderWindowInteractor: a toolkit window that is at the same time the
// VTK render window interactor of the view it shows. Every VTK view of the
// program is one. The window draws through an OpenGL 3.2 core context of its
// own (wxGLCanvas, GLX) that drives a vtkGenericOpenGLRenderWindow; it turns
// the toolkit's paint, size, mouse, key and timer events into VTK's
// interactor events and never runs an event loop of its own.
//
// Ownership: the toolkit destroys the window with its parent; the window owns
// its render window (the only reference) and releases the interactor style.
// Hold it by raw pointer only, never by a VTK smart pointer.
#include <wx/glcanvas.h>
#include <wx/timer.h>
#include <vtkGenericRenderWindowInteractor.h>

class vtkViewRenderWindow;

class wxVTKRenderWindowInteractor : public wxGLCanvas, public vtkGenericRenderWindowInteractor {
  // No window-less form: the GL canvas exists only as a real window, so
  // neither the toolkit nor VTK creates the class by name.
  wxDECLARE_ABSTRACT_CLASS(wxVTKRenderWindowInteractor);

 public:
  wxVTKRenderWindowInteractor(wxWindow* parent, const wxString& name);
  ~wxVTKRenderWindowInteractor() override;

  vtkAbstractTypeMacro(wxVTKRenderWindowInteractor, vtkGenericRenderWindowInteractor);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // The identifier of the one toolkit timer that serves every VTK timer.
  static constexpr int kTimerId = 1001;

  void Initialize() override;
  void Start() override;
  void Enable() override;
  void Disable() override;
  void UpdateSize(int width, int height) override;
  int CreateTimer(int timer_type) override;
  int DestroyTimer() override;
  void TerminateApp() override {}
  void Render() override;

  // The handle the render window was last bound to; 0 = not yet bound.
  unsigned long bound_handle() const { return bound_handle_; }
  // The press event type of the button held now; wxEVT_NULL when none.
  wxEventType pressed_button() const { return pressed_button_; }
  const wxTimer& event_timer() const { return event_timer_; }
  // The render window (view_render_window.h: the reduced pictures while the
  // user moves the camera).
  vtkViewRenderWindow* view_render_window() const { return gl_window_; }

  // The event handlers (public so that tests can feed events directly).
  void on_paint(wxPaintEvent& event);
  void on_erase_background(wxEraseEvent& event);
  void on_motion(wxMouseEvent& event);
  void on_button_down(wxMouseEvent& event);
  void on_button_up(wxMouseEvent& event);
  void on_enter(wxMouseEvent& event);
  void on_leave(wxMouseEvent& event);
  void on_mouse_wheel(wxMouseEvent& event);
  void on_capture_lost(wxMouseCaptureLostEvent& event);
  void on_key_down(wxKeyEvent& event);
  void on_key_up(wxKeyEvent& event);
  void on_char(wxKeyEvent& event);
  void on_timer(wxTimerEvent& event);
  void on_size(wxSizeEvent& event);

 protected:
  int InternalCreateTimer(int timer_id, int timer_type, unsigned long duration) override;
  int InternalDestroyTimer(int platform_timer_id) override;

 private:
  void create_render_window();
  bool bind_to_window(unsigned long handle);
  // Makes the window's context current on its X window; when it cannot,
  // no context is left current (false).
  bool make_current();
  bool is_current() const;
  void set_mouse_information(const wxMouseEvent& event);
  void send_key_event(wxKeyEvent& event, unsigned long vtk_event);
  static void on_render_window_event(vtkObject* caller, unsigned long event_id, void* client, void* call_data);

  wxTimer event_timer_;
  wxEventType pressed_button_ = wxEVT_NULL;
  unsigned long bound_handle_ = 0;
  wxGLContext* context_ = nullptr;
  void* native_context_ = nullptr;  // the GLX context behind context_, once current
  vtkViewRenderWindow* gl_window_ = nullptr;  // the render window, owned through the interactor

  wxDECLARE_EVENT_TABLE();
};

// True when the display offers the OpenGL visual the views need: the check
// the program makes before it creates any render window.
bool view_display_supported();
