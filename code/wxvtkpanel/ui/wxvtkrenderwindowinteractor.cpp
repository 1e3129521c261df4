#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObjectFactory.h>
// Last: the X headers define names (None, Bool, Status) the others use.
#include <GL/glx.h>

#include "code/wxvtkpanel/ui/view_render_window.h"

namespace {

// The context made current last: every GL context of the program is one of
// these windows', so this answers VTK's is-current question.
const wxGLContext* current_context = nullptr;

const wxGLAttributes& canvas_attributes() {
  static const wxGLAttributes attributes = [] {
    wxGLAttributes a;
    a.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    return a;
  }();
  return attributes;
}

// A minimum-size-zero window: VTK needs a drawable of at least 1 x 1.
constexpr int kMinimumSide = 1;

// Leaves no context current, so that GL calls VTK makes for a window that
// cannot take its own context go nowhere instead of into another view's.
void release_current_context() {
  if (Display* display = glXGetCurrentDisplay()) glXMakeCurrent(display, 0, nullptr);
  current_context = nullptr;
}

}  // namespace

bool view_display_supported() { return wxGLCanvas::IsDisplaySupported(canvas_attributes()); }

wxIMPLEMENT_ABSTRACT_CLASS(wxVTKRenderWindowInteractor, wxWindow);

wxBEGIN_EVENT_TABLE(wxVTKRenderWindowInteractor, wxGLCanvas)
  EVT_PAINT(wxVTKRenderWindowInteractor::on_paint)
  EVT_ERASE_BACKGROUND(wxVTKRenderWindowInteractor::on_erase_background)
  EVT_MOTION(wxVTKRenderWindowInteractor::on_motion)
  EVT_LEFT_DOWN(wxVTKRenderWindowInteractor::on_button_down)
  EVT_MIDDLE_DOWN(wxVTKRenderWindowInteractor::on_button_down)
  EVT_RIGHT_DOWN(wxVTKRenderWindowInteractor::on_button_down)
  EVT_LEFT_UP(wxVTKRenderWindowInteractor::on_button_up)
  EVT_MIDDLE_UP(wxVTKRenderWindowInteractor::on_button_up)
  EVT_RIGHT_UP(wxVTKRenderWindowInteractor::on_button_up)
  EVT_ENTER_WINDOW(wxVTKRenderWindowInteractor::on_enter)
  EVT_LEAVE_WINDOW(wxVTKRenderWindowInteractor::on_leave)
  EVT_MOUSEWHEEL(wxVTKRenderWindowInteractor::on_mouse_wheel)
  EVT_MOUSE_CAPTURE_LOST(wxVTKRenderWindowInteractor::on_capture_lost)
  EVT_KEY_DOWN(wxVTKRenderWindowInteractor::on_key_down)
  EVT_KEY_UP(wxVTKRenderWindowInteractor::on_key_up)
  EVT_CHAR(wxVTKRenderWindowInteractor::on_char)
  EVT_TIMER(wxVTKRenderWindowInteractor::kTimerId, wxVTKRenderWindowInteractor::on_timer)
  EVT_SIZE(wxVTKRenderWindowInteractor::on_size)
wxEND_EVENT_TABLE()

wxVTKRenderWindowInteractor::wxVTKRenderWindowInteractor(wxWindow* parent, const wxString& name)
    : wxGLCanvas(parent, canvas_attributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, name),
      event_timer_(this, kTimerId) {
  InitializeObjectBase();
  create_render_window();
}

wxVTKRenderWindowInteractor::~wxVTKRenderWindowInteractor() {
  event_timer_.Stop();
  if (gl_window_) {
    // The render window may outlive this interactor in other hands: it must not
    // point back to it.
    // Its resources are released in its own context or in none.
    make_current();
    gl_window_->SetInteractor(nullptr);
    gl_window_->RemoveObservers(vtkCommand::WindowMakeCurrentEvent);
    gl_window_->RemoveObservers(vtkCommand::WindowIsCurrentEvent);
    gl_window_->RemoveObservers(vtkCommand::WindowFrameEvent);
    if (bound_handle_ != 0 && gl_window_->GetReferenceCount() == 1) gl_window_->Finalize();
  }
  SetRenderWindow(nullptr);
  SetInteractorStyle(nullptr);
  gl_window_ = nullptr;
  if (context_ != nullptr) release_current_context();
  delete context_;
  // The toolkit deletes this object with its parent window, not VTK's
  // reference count: the count still holds the creating reference.
  ReferenceCount = 0;
}

void wxVTKRenderWindowInteractor::create_render_window() {
  vtkViewRenderWindow* window = vtkViewRenderWindow::New();
  window->SetReadyForRendering(false);  // ready from the first paint or Render on a shown window
  window->SetIsDirect(1);
  window->SetSupportsOpenGL(1);
  window->SetForceMaximumHardwareLineWidth(1);
  vtkCallbackCommand* callback = vtkCallbackCommand::New();
  callback->SetCallback(&wxVTKRenderWindowInteractor::on_render_window_event);
  callback->SetClientData(this);
  window->AddObserver(vtkCommand::WindowMakeCurrentEvent, callback);
  window->AddObserver(vtkCommand::WindowIsCurrentEvent, callback);
  window->AddObserver(vtkCommand::WindowFrameEvent, callback);
  callback->Delete();
  SetRenderWindow(window);
  window->Delete();  // the interactor keeps the only reference
  gl_window_ = window;
}

void wxVTKRenderWindowInteractor::on_render_window_event(vtkObject*, unsigned long event_id, void* client,
                                                        void* call_data) {
  auto* self = static_cast<wxVTKRenderWindowInteractor*>(client);
  switch (event_id) {
    case vtkCommand::WindowMakeCurrentEvent:
      self->make_current();
      break;
    case vtkCommand::WindowIsCurrentEvent:
      *static_cast<bool*>(call_data) = self->is_current();
      break;
    case vtkCommand::WindowFrameEvent:
      // Off-screen captures render with swapping off and read the back buffer.
      if (self->gl_window_ && self->gl_window_->GetSwapBuffers() && self->IsShownOnScreen()) self->SwapBuffers();
      break;
    default:
      break;
  }
}

bool wxVTKRenderWindowInteractor::bind_to_window(unsigned long handle) {
  if (!gl_window_ || handle == 0 || !IsShownOnScreen()) return false;
  // A context the shown window cannot take any more is lost: a new one is
  // built, and VTK makes its resources again in it.
  const bool lost = context_ != nullptr && !make_current();
  if (lost) {
    delete context_;
    context_ = nullptr;
    native_context_ = nullptr;
  }
  if (!context_) {
    wxGLContextAttrs attributes;
    attributes.PlatformDefaults().CoreProfile().OGLVersion(3, 2).EndList();
    context_ = new wxGLContext(this, nullptr, &attributes);
    if (!context_->IsOK()) {
      delete context_;
      context_ = nullptr;
      return false;
    }
  }
  if (!make_current()) return false;
  if (lost) {
    gl_window_->ReleaseGraphicsResources(gl_window_);
    gl_window_->OpenGLInit();
  }
  bound_handle_ = handle;
  const wxSize size = GetClientSize();
  const int width = std::max(size.x, kMinimumSide), height = std::max(size.y, kMinimumSide);
  Size[0] = width;
  Size[1] = height;
  gl_window_->SetSize(width, height);
  gl_window_->SetMapped(1);
  gl_window_->SetReadyForRendering(true);
  return true;
}

bool wxVTKRenderWindowInteractor::make_current() {
  // A hidden window keeps its X window: its context can still be made
  // current there (for releasing resources), though nothing is drawn.
  if (context_ && GetXWindow() != 0 && context_->SetCurrent(*this)) {
    current_context = context_;
    if (native_context_ == nullptr) native_context_ = glXGetCurrentContext();
    return true;
  }
  release_current_context();
  return false;
}

bool wxVTKRenderWindowInteractor::is_current() const {
  if (!context_) return false;
  // Asked of GLX: other GL windows (VTK's off-screen ones, other libraries)
  // make their contexts current without telling this class.
  if (native_context_ != nullptr)
    return glXGetCurrentContext() == static_cast<GLXContext>(native_context_) &&
           glXGetCurrentDrawable() == GetXWindow();
  return current_context == context_;
}

void wxVTKRenderWindowInteractor::PrintSelf(ostream& os, vtkIndent indent) { Superclass::PrintSelf(os, indent); }

void wxVTKRenderWindowInteractor::Initialize() {
  if (RenderWindow) {
    const int* size = RenderWindow->GetSize();
    Size[0] = size[0];
    Size[1] = size[1];
  }
  Enable();
  Initialized = 1;
}

void wxVTKRenderWindowInteractor::Start() {
  vtkErrorMacro(<< "wxVTKRenderWindowInteractor::Start() interactor cannot control event loop.");
}

void wxVTKRenderWindowInteractor::Enable() {
  if (Enabled) return;
  Enabled = 1;
  Modified();
}

void wxVTKRenderWindowInteractor::Disable() {
  if (!Enabled) return;
  Enabled = 0;
  Modified();
}

void wxVTKRenderWindowInteractor::UpdateSize(int width, int height) {
  if (!RenderWindow || (width == Size[0] && height == Size[1])) return;
  Size[0] = width;
  Size[1] = height;
  RenderWindow->GetSize();
  RenderWindow->SetSize(std::max(width, kMinimumSide), std::max(height, kMinimumSide));
  wxGLCanvas::Refresh(true);
}

int wxVTKRenderWindowInteractor::CreateTimer(int) { return event_timer_.Start(10, wxTIMER_ONE_SHOT) ? 1 : 0; }

int wxVTKRenderWindowInteractor::DestroyTimer() { return 1; }

int wxVTKRenderWindowInteractor::InternalCreateTimer(int, int timer_type, unsigned long duration) {
  const bool one_shot = timer_type == vtkRenderWindowInteractor::OneShotTimer;
  return event_timer_.Start(static_cast<int>(duration), one_shot ? wxTIMER_ONE_SHOT : wxTIMER_CONTINUOUS) ? kTimerId
                                                                                                             : 0;
}

int wxVTKRenderWindowInteractor::InternalDestroyTimer(int) {
  event_timer_.Stop();
  return 1;
}

void wxVTKRenderWindowInteractor::Render() {
  // A hidden view draws nothing (its next paint does): VTK would otherwise
  // draw with whichever view's context is current and spoil that view.
  if (IsFrozen() || !RenderWindow || !IsShownOnScreen()) return;
  const unsigned long handle = GetXWindow();
  if (bound_handle_ != 0 && bound_handle_ == handle && make_current()) {
    RenderWindow->Render();
    return;
  }
  // First render before any paint, a window the toolkit re-created or a
  // lost context.
  if (bind_to_window(handle)) RenderWindow->Render();
}

void wxVTKRenderWindowInteractor::on_paint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (bound_handle_ == 0) bind_to_window(GetXWindow());
  Render();
}

void wxVTKRenderWindowInteractor::on_erase_background(wxEraseEvent&) {
  // Handled: the background is never erased, so the view does not flicker.
}

void wxVTKRenderWindowInteractor::set_mouse_information(const wxMouseEvent& event) {
  SetEventInformationFlipY(event.GetX(), event.GetY(), event.ControlDown() ? 1 : 0, event.ShiftDown() ? 1 : 0, 0, 0,
                           nullptr);
}

void wxVTKRenderWindowInteractor::on_motion(wxMouseEvent& event) {
  if (!Enabled) return;
  set_mouse_information(event);
  InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
}

void wxVTKRenderWindowInteractor::on_button_down(wxMouseEvent& event) {
  if (!Enabled || pressed_button_ != wxEVT_NULL) return;
  pressed_button_ = event.GetEventType();
  SetFocus();
  set_mouse_information(event);
  if (event.RightDown())
    InvokeEvent(vtkCommand::RightButtonPressEvent, nullptr);
  else if (event.LeftDown())
    InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
  else if (event.MiddleDown())
    InvokeEvent(vtkCommand::MiddleButtonPressEvent, nullptr);
}

void wxVTKRenderWindowInteractor::on_button_up(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  const bool matches = (pressed_button_ == wxEVT_LEFT_DOWN && type == wxEVT_LEFT_UP) ||
                       (pressed_button_ == wxEVT_MIDDLE_DOWN && type == wxEVT_MIDDLE_UP) ||
                       (pressed_button_ == wxEVT_RIGHT_DOWN && type == wxEVT_RIGHT_UP);
  if (!Enabled || !matches) return;
  SetFocus();
  set_mouse_information(event);
  if (type == wxEVT_RIGHT_UP)
    InvokeEvent(vtkCommand::RightButtonReleaseEvent, nullptr);
  else if (type == wxEVT_LEFT_UP)
    InvokeEvent(vtkCommand::LeftButtonReleaseEvent, nullptr);
  else
    InvokeEvent(vtkCommand::MiddleButtonReleaseEvent, nullptr);
  pressed_button_ = wxEVT_NULL;
}

void wxVTKRenderWindowInteractor::on_enter(wxMouseEvent& event) {
  if (!Enabled) return;
  set_mouse_information(event);
  InvokeEvent(vtkCommand::EnterEvent, nullptr);
}

void wxVTKRenderWindowInteractor::on_leave(wxMouseEvent& event) {
  if (!Enabled) return;
  set_mouse_information(event);
  InvokeEvent(vtkCommand::LeaveEvent, nullptr);
}

void wxVTKRenderWindowInteractor::on_mouse_wheel(wxMouseEvent& event) {
  // Also while disabled: the wheel zooms a view that takes no other input.
  set_mouse_information(event);
  InvokeEvent(event.GetWheelRotation() > 0 ? vtkCommand::MouseWheelForwardEvent : vtkCommand::MouseWheelBackwardEvent,
              nullptr);
}

void wxVTKRenderWindowInteractor::on_capture_lost(wxMouseCaptureLostEvent&) { pressed_button_ = wxEVT_NULL; }

void wxVTKRenderWindowInteractor::send_key_event(wxKeyEvent& event, unsigned long vtk_event) {
  // A key event carries no reliable pointer position: ask the system.
  const wxPoint pointer = ScreenToClient(wxGetMousePosition());
  const int code = event.GetKeyCode();
  const char key = code >= 0 && code < 256 ? static_cast<char>(code) : 0;
  SetEventInformationFlipY(pointer.x, pointer.y, event.ControlDown() ? 1 : 0, event.ShiftDown() ? 1 : 0, key, 0,
                           nullptr);
  InvokeEvent(vtk_event, nullptr);
  event.Skip();  // accelerators and parent windows still see the key
}

void wxVTKRenderWindowInteractor::on_key_down(wxKeyEvent& event) {
  if (!Enabled) return event.Skip();
  send_key_event(event, vtkCommand::KeyPressEvent);
}

void wxVTKRenderWindowInteractor::on_key_up(wxKeyEvent& event) {
  if (!Enabled) return event.Skip();
  send_key_event(event, vtkCommand::KeyReleaseEvent);
}

void wxVTKRenderWindowInteractor::on_char(wxKeyEvent& event) {
  if (!Enabled) return event.Skip();
  send_key_event(event, vtkCommand::CharEvent);
}

void wxVTKRenderWindowInteractor::on_timer(wxTimerEvent&) {
  if (!Enabled) return;
  int timer_id = GetVTKTimerId(kTimerId);
  InvokeEvent(vtkCommand::TimerEvent, &timer_id);
}

void wxVTKRenderWindowInteractor::on_size(wxSizeEvent&) {
  const wxSize size = GetClientSize();
  UpdateSize(size.x, size.y);
  if (Enabled) InvokeEvent(vtkCommand::ConfigureEvent, nullptr);
}
