// The 3D view after the restart question was answered No: whatever the
// session does next with other GL windows (a transparent capture through an
// off-screen window, a hidden view asked to render, the view moved to full
// screen and back), a capture of the main view still shows the scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkPNGReader.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "code/app/ui/my_app.h"
#include "code/app/ui/tormedaframe.h"
#include "code/i18n/message_catalog.h"
#include "code/view3d/ui/view_export.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "gui_support/gui_test.h"
#include "gui_support/render_picture.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "support/test_support.h"

namespace view_after_restart_question_gui_test {

namespace {

// Shows a red cube in the main frame, declines the restart question, disturbs the GL windows in
// one of several ways and counts red pixels in a PNG capture of the main view. The fixture keeps
// one frame for all rounds, so effects of earlier rounds carry over into later ones. Both views
// are aimed by the same camera helper, and native windows must be bound, by pumping events, before
// the first render.
void look_at_the_cube(vtkRenderer* renderer) {
  renderer->GetActiveCamera()->SetPosition(0, 0, 5);
  renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0);
  renderer->GetActiveCamera()->SetViewUp(0, 1, 0);
  // The range is computed from the actors present now, so the cube has to be added before this
  // helper is called.
  renderer->ResetCameraClippingRange();
}

// A second view in a window of its own, as a tool's embedded view.
struct OtherView {
  // The members are initialised in declaration order, which gives the view below an existing
  // parent.
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "other", wxDefaultPosition, wxSize(300, 200));
  wxVTKRenderWindowInteractor* view = new wxVTKRenderWindowInteractor(frame, "panel");
  vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
  OtherView() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    view->GetRenderWindow()->AddRenderer(renderer);
    view->SetInteractorStyle(nullptr);
    // A green background and a blue cube contain no pixel that counts as red, so a capture that
    // picked up this view by mistake would fail the test.
    renderer->SetBackground(0, 0.5, 0);
    auto actor = unlit_cube(1, 0, 0);
    actor->GetProperty()->SetColor(0, 0, 1);
    renderer->AddActor(actor);
    look_at_the_cube(renderer);
    frame->Show();
    pump_events_until([this] { return view->bound_handle() != 0; });
    view->Render();
  }
  ~OtherView() {
    // A top-level window is deleted later, from the event loop; pumping lets that happen before
    // the next step runs.
    frame->Destroy();
    pump_events(20);
  }
};

class ViewAfterRestartQuestion : public ::testing::Test {
 public:
  TestServices services;
  testsupport::TempDir dir;
  TormedaFrame* frame = nullptr;
  // Borrowed from the frame and usable only while the frame lives.
  vtkRenderer* renderer = nullptr;

  void SetUp() override {
    // The language is a global, so it is set here and again in TearDown to keep tests independent.
    current_language = 0;
    // Set before the frame is built, so the frame starts with the settings path in the temporary
    // folder.
    services.settings.paths.settings_file = wstring_from_narrow(dir.file("Tormeda.json").c_str());
    frame = new TormedaFrame(services, "Tormeda");
    frame->Show();
    wxTheApp->SetTopWindow(frame);
    ASSERT_TRUE(pump_events_until([this] { return frame->view()->bound_handle() != 0; }));
    renderer = frame->main_renderer();
    renderer->AddActor(unlit_cube(1, 0, 0));
    look_at_the_cube(renderer);
    frame->view()->Render();
  }
  void TearDown() override {
    // Switched off first so that closing the frame does not wait for a confirmation.
    services.settings.close_confirmation = false;
    wxTheApp->SetTopWindow(nullptr);
    frame->Close(false);
    pump_events(50);
    current_language = 0;
  }

  void answer_no_to_the_restart_question() {
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_NO);
    // Asking for language 1 raises the question; after No the language must be 0 again, which also
    // lets the next round ask for the same change.
    set_language(services, frame, 1);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(current_language, 0u);
  }

  // Red pixels of a capture of the main view written as PNG and read back.
  int red_pixels_in_a_capture(const std::string& name) {
    const std::string path = dir.file(name);
    // -1 marks a failed capture or an unusable picture, and it fails the callers' comparisons just
    // as a count of 0 does.
    if (!capture_view(view_settings(services), wstring_from_narrow(path.c_str()), renderer)) return -1;
    auto reader = vtkSmartPointer<vtkPNGReader>::New();
    reader->SetFileName(path.c_str());
    reader->Update();
    vtkImageData* image = reader->GetOutput();
    int dims[3];
    image->GetDimensions(dims);
    const int components = image->GetNumberOfScalarComponents();
    const auto* p = static_cast<const unsigned char*>(image->GetScalarPointer());
    if (p == nullptr || components < 3) return -1;
    int red = 0;
    // The pointer advances by the component count, so pictures with and without alpha are both
    // read correctly. The limits leave room for shading: (255, 0, 0) counts, white does not
    // because its green and blue are too high.
    for (int i = 0; i < dims[0] * dims[1]; ++i, p += components) red += p[0] > 200 && p[1] < 50 && p[2] < 50 ? 1 : 0;
    return red;
  }
};

TEST_F(ViewAfterRestartQuestion, CapturesStillShowTheSceneWhateverOtherViewsDo) {
  const struct {
    const char* name;
    std::function<void(ViewAfterRestartQuestion&)> then;
  } cases[] = {
      {"nothing else", [](ViewAfterRestartQuestion&) {}},
      {"a transparent capture",
       [](ViewAfterRestartQuestion& t) {
         view_settings(t.services).transparent_png = true;
         EXPECT_GT(t.red_pixels_in_a_capture("transparent.png"), 0);
         // The settings are shared by all rounds, so the option is switched back before the common
         // capture.
         view_settings(t.services).transparent_png = false;
       }},
      {"a hidden view asked to render",
       [](ViewAfterRestartQuestion& t) {
         OtherView other;
         other.frame->Hide();
         pump_events(20);
         t.frame->view()->Render();
         // The hidden view renders after the main one, and its window is destroyed as the lambda
         // ends.
         other.view->Render();
       }},
      {"a view closed while hidden",
       [](ViewAfterRestartQuestion& t) {
         // Here the view is not rendered again once hidden; only its destruction follows the main
         // view's render.
         OtherView other;
         other.frame->Hide();
         pump_events(20);
         t.frame->view()->Render();
       }},
      {"the view in full screen and back",
       [](ViewAfterRestartQuestion& t) {
         t.frame->toggle_full_screen();
         pump_events(50);
         t.frame->toggle_full_screen();
         pump_events(50);
       }},
  };
  int round = 0;
  for (const auto& c : cases) {
    answer_no_to_the_restart_question();
    c.then(*this);
    frame->view()->Render();
    // The round number gives each capture its own file, so a picture from an earlier round cannot
    // be read in its place.
    EXPECT_GT(red_pixels_in_a_capture("view" + std::to_string(round++) + ".png"), 100) << c.name;
  }
}

}  // namespace

}  // namespace view_after_restart_question_gui_test
