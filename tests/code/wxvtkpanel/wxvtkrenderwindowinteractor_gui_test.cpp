// The render window in a toolkit window: a rendered cube read back, the
// binding on first paint or Render, the translation of toolkit events into
// VTK events, the one-button rule and the single toolkit timer.
#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWindowToImageFilter.h>

#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "gui_support/gui_test.h"
#include "gui_support/render_picture.h"

namespace wxvtkrenderwindowinteractor_gui_test {

namespace {

// A shown frame holding one view with its renderer.
struct View {
  // The frame is a top-level window and the view is its child, so neither is deleted here;
  // destroying the frame takes the view with it. The frame must stay declared before the view,
  // whose constructor needs it as parent.
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(400, 300));
  wxVTKRenderWindowInteractor* view = new wxVTKRenderWindowInteractor(frame, "panel");
  vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
  explicit View(bool show = true) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    view->GetRenderWindow()->AddRenderer(renderer);
    // No style: a style grabs the mouse events for itself while a button is held.
    view->SetInteractorStyle(nullptr);
    if (show) {
      frame->Show();
      // The first paint binds the render window once the window is mapped.
      pump_events_until([this] { return view->bound_handle() != 0; });
    }
  }
  ~View() {
    // Destroy only schedules the deletion of a top-level window, and the toolkit carries it out
    // while events are handled. Without the pumping, a dying frame would reach into the next test.
    frame->Destroy();
    pump_events(20);
  }
};

// The interaction events (mouse, keys, timer, configure) the interactor
// invokes, in order; other events (modified and the like) are left out.
struct EventLog {
  std::vector<unsigned long> events;
  vtkObject* subject;
  unsigned long tag;
  vtkSmartPointer<vtkCallbackCommand> command = vtkSmartPointer<vtkCallbackCommand>::New();
  explicit EventLog(vtkObject* s) : subject(s) {
    // The observer gets a bare pointer to this log, so a log must stay at its address for as long
    // as it observes.
    command->SetClientData(this);
    // The lambda captures nothing, as VTK takes a plain function pointer; the log comes back
    // through the client data.
    command->SetCallback([](vtkObject*, unsigned long id, void* self, void*) {
      if (id >= vtkCommand::LeftButtonPressEvent && id <= vtkCommand::MouseWheelBackwardEvent)
        static_cast<EventLog*>(self)->events.push_back(id);
    });
    tag = subject->AddObserver(vtkCommand::AnyEvent, command);
  }
  // The subject has to be alive here. The tests declare the View before the log, so the log is
  // destroyed first.
  ~EventLog() { subject->RemoveObserver(tag); }
};

// ProcessEvent runs the handlers before it returns, so a test can check the outcome straight after
// sending, without pumping events.
void send_mouse(wxVTKRenderWindowInteractor* view, wxEventType type, int x = 10, int y = 20, int rotation = 0) {
  wxMouseEvent event(type);
  event.SetEventObject(view);
  event.m_x = x;
  event.m_y = y;
  event.m_wheelRotation = rotation;
  view->GetEventHandler()->ProcessEvent(event);
}

TEST(RenderWindow, RenderedCubeReadsBackBackgroundAndItsColour) {
  View v;
  // These fractions become the byte values checked below: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 *
  // 255 = 153.
  v.renderer->SetBackground(0.2, 0.4, 0.6);
  v.renderer->AddActor(unlit_cube(1, 0, 0));
  v.renderer->GetActiveCamera()->SetPosition(0, 0, 5);
  v.renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0);
  // The clipping range has to follow the camera move; a range left from an earlier position could
  // cut the cube away.
  v.renderer->ResetCameraClippingRange();
  v.view->Render();
  ASSERT_NE(v.view->bound_handle(), 0u);

  auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
  grab->SetInput(v.view->GetRenderWindow());
  grab->SetInputBufferTypeToRGB();
  // Read the back buffer: what the front buffer holds can depend on other windows covering this
  // one.
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  const wxSize client = v.view->GetClientSize();
  EXPECT_EQ(dims[0], client.x);
  EXPECT_EQ(dims[1], client.y);
  // Points at three unsigned bytes, which holds only because RGB input was chosen above. Row 0 is
  // the bottom row of the picture.
  auto pixel = [&](int x, int y) { return static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0)); };
  const unsigned char* corner = pixel(2, 2);
  EXPECT_NEAR(corner[0], 51, 2);
  EXPECT_NEAR(corner[1], 102, 2);
  EXPECT_NEAR(corner[2], 153, 2);
  // The camera looks from z = 5 at the origin, so the middle pixel lies on the red cube, while the
  // corner pixel shows the background.
  const unsigned char* centre = pixel(dims[0] / 2, dims[1] / 2);
  EXPECT_GT(centre[0], 240);
  EXPECT_LT(centre[1], 15);
  EXPECT_LT(centre[2], 15);
}

TEST(RenderWindow, PaintBeforeRenderBindsTheWindow) {
  View v;
  // The show above painted the window already.
  EXPECT_NE(v.view->bound_handle(), 0u);
  EXPECT_EQ(v.view->bound_handle(), v.view->GetXWindow());
}

TEST(RenderWindow, RenderOnAHiddenWindowDoesNothing) {
  // The frame stays hidden, so the constructor skips its wait for the binding, which could not
  // come about.
  View v(false);
  v.view->Render();
  EXPECT_EQ(v.view->bound_handle(), 0u);
  v.frame->Show();
  // Show alone does not promise a mapped window, so wait until it is on screen before rendering
  // again.
  pump_events_until([&] { return v.view->IsShownOnScreen(); });
  v.view->Render();
  EXPECT_NE(v.view->bound_handle(), 0u);
}

TEST(RenderWindow, OneHeldButtonAtATime) {
  View v;
  v.view->Initialize();
  // Attached after Initialize, so that events raised during initialisation stay out of the
  // expected list.
  EventLog log(v.view);
  send_mouse(v.view, wxEVT_LEFT_DOWN);
  // The right button goes down while the left one is held, so both its press and its release are
  // dropped; only the left pair is logged.
  send_mouse(v.view, wxEVT_RIGHT_DOWN);
  send_mouse(v.view, wxEVT_RIGHT_UP);
  send_mouse(v.view, wxEVT_LEFT_UP);
  EXPECT_EQ(log.events,
            (std::vector<unsigned long>{vtkCommand::LeftButtonPressEvent, vtkCommand::LeftButtonReleaseEvent}));
  EXPECT_EQ(v.view->pressed_button(), wxEVT_NULL);
}

TEST(RenderWindow, CaptureLostForgetsTheHeldButton) {
  View v;
  v.view->Initialize();
  EventLog log(v.view);
  send_mouse(v.view, wxEVT_MIDDLE_DOWN);
  wxMouseCaptureLostEvent lost(v.view->GetId());
  v.view->GetEventHandler()->ProcessEvent(lost);
  // No button counts as held any more, so this release is not passed on. The right press after it
  // is accepted, which a still held middle button would have prevented.
  send_mouse(v.view, wxEVT_MIDDLE_UP);
  send_mouse(v.view, wxEVT_RIGHT_DOWN);
  EXPECT_EQ(log.events,
            (std::vector<unsigned long>{vtkCommand::MiddleButtonPressEvent, vtkCommand::RightButtonPressEvent}));
}

TEST(RenderWindow, DisabledViewStillTakesTheWheel) {
  View v;
  v.view->Initialize();
  v.view->Disable();
  EventLog log(v.view);
  send_mouse(v.view, wxEVT_MOTION);
  send_mouse(v.view, wxEVT_LEFT_DOWN);
  // Only a rotation above zero counts as forward: 120 gives the forward event and 0 the backward
  // one. The motion and the press before them leave no entry.
  send_mouse(v.view, wxEVT_MOUSEWHEEL, 10, 20, 120);
  send_mouse(v.view, wxEVT_MOUSEWHEEL, 10, 20, 0);
  EXPECT_EQ(log.events,
            (std::vector<unsigned long>{vtkCommand::MouseWheelForwardEvent, vtkCommand::MouseWheelBackwardEvent}));
}

TEST(RenderWindow, MousePositionIsFlippedToVtkRows) {
  View v;
  v.view->Initialize();
  send_mouse(v.view, wxEVT_MOTION, 30, 40);
  const int* position = v.view->GetEventPosition();
  EXPECT_EQ(position[0], 30);
  // VTK counts rows from the bottom: in a view 300 high, y = 40 becomes 300 - 40 - 1 = 259. The
  // qualified call picks the size kept by the VTK base, as the toolkit window has a GetSize too.
  EXPECT_EQ(position[1], v.view->vtkRenderWindowInteractor::GetSize()[1] - 40 - 1);
}

TEST(RenderWindow, KeysAboveTheByteRangeReachVtkAsZeroAndGoOn) {
  View v;
  v.view->Initialize();
  const struct {
    int key_code;
    // The arrow and function keys have codes above 255, which do not fit the char VTK keeps; they
    // arrive as 0 rather than cut down to some unrelated character. Escape is 27 and fits.
    char expected;
  } cases[] = {{'a', 'a'}, {WXK_LEFT, 0}, {WXK_F5, 0}, {WXK_ESCAPE, 27}};
  for (const auto& c : cases) {
    EventLog log(v.view);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = c.key_code;
    key.SetEventObject(v.view);
    v.view->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(v.view->GetKeyCode(), c.expected) << c.key_code;
    // A skipped event goes on to the toolkit's further handling, so the view does not swallow
    // keys.
    EXPECT_TRUE(key.GetSkipped()) << c.key_code;
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), vtkCommand::KeyPressEvent);
  }
}

TEST(RenderWindow, AllVtkTimersShareOneToolkitTimer) {
  View v;
  v.view->Initialize();
  v.view->CreateRepeatingTimer(500);
  // The second request takes over the toolkit timer: it now runs once for 30 ms instead of waiting
  // for the 500 ms one.
  const int second = v.view->CreateOneShotTimer(30);
  EXPECT_TRUE(v.view->event_timer().IsRunning());
  EXPECT_EQ(v.view->event_timer().GetInterval(), 30);
  EXPECT_TRUE(v.view->event_timer().IsOneShot());
  EventLog log(v.view);
  // Long enough for the 30 ms timer to fire, but well short of the 500 ms one.
  pump_events(120);
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events.front(), vtkCommand::TimerEvent);
  v.view->vtkRenderWindowInteractor::DestroyTimer(second);
}

TEST(RenderWindow, SizeEventResizesTheRenderWindow) {
  View v;
  v.view->Initialize();
  v.frame->SetClientSize(300, 200);
  // The new size reaches the view through the frame's layout and its size events, so the render
  // window follows only while events are pumped.
  pump_events_until([&] { return v.view->GetRenderWindow()->GetSize()[0] == v.view->GetClientSize().x; });
  const wxSize client = v.view->GetClientSize();
  const int* size = v.view->GetRenderWindow()->GetSize();
  EXPECT_EQ(size[0], client.x);
  EXPECT_EQ(size[1], client.y);
  EventLog log(v.view);
  // A size event that changes nothing still gives exactly one configure event. The log starts
  // after the real resize, so the events of that one are not counted.
  wxSizeEvent same(client);
  v.view->GetEventHandler()->ProcessEvent(same);
  EXPECT_EQ(log.events, (std::vector<unsigned long>{vtkCommand::ConfigureEvent}));
}

}  // namespace

}  // namespace wxvtkrenderwindowinteractor_gui_test
