// The main view while the user turns it: a drag draws reduced pictures
// (fewer pixels, no multisampling, coarse copies of big surfaces) stretched
// over the whole window, and the release draws the full picture, the same
// as a view that was never dragged. A big point cloud draws a share of its
// points while the view turns.
#include <cmath>
#include <vector>

#include <vtkCallbackCommand.h>
#include <vtkElevationFilter.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include "code/view3d/main_view_fixture.h"
#include "code/vtk/ui/interaction_lod_actor.h"
#include "code/wxvtkpanel/ui/view_render_window.h"
#include "gui_support/shown_picture.h"

namespace view_interaction_gui_test {

namespace {

// The render framebuffer as the last render left it (nothing re-rendered).
std::vector<unsigned char> last_picture(vtkRenderWindow* window) {
  // Reads the back buffer, three bytes per pixel. Tests compare two results directly, so both must
  // be taken at the same window size.
  auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
  grab->SetInput(window);
  // With rerendering on, the filter would draw a fresh picture and hide the one the test wants to
  // examine.
  grab->ShouldRerenderOff();
  grab->ReadFrontBufferOff();
  grab->SetInputBufferTypeToRGB();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  const auto* p = static_cast<const unsigned char*>(image->GetScalarPointer());
  // The pixels belong to the filter's output, which is freed on return, so they are copied out.
  return std::vector<unsigned char>(p, p + 3 * image->GetNumberOfPoints());
}

// A sphere of about 120,000 triangles coloured by height, in an actor that
// draws a coarse copy while the view turns.
vtkSmartPointer<vtkInteractionLODActor> big_sphere(vtkRenderer* renderer) {
  // 300 steps around and 200 from pole to pole give 2 x 300 x 198 = 118,800 triangles, enough for
  // the actor to make a coarse copy.
  auto sphere = vtkSmartPointer<vtkSphereSource>::New();
  sphere->SetRadius(4);
  sphere->SetThetaResolution(300);
  sphere->SetPhiResolution(200);
  auto height = vtkSmartPointer<vtkElevationFilter>::New();
  height->SetInputConnection(sphere->GetOutputPort());
  // Maps z = -4 to 0 and z = 4 to 1, which is why the mapper's scalar range is 0 to 1. The drag
  // test expects the same upper end on the coarse mapper.
  height->SetLowPoint(0, 0, -4);
  height->SetHighPoint(0, 0, 4);
  auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputConnection(height->GetOutputPort());
  mapper->SetScalarRange(0, 1);
  auto actor = vtkSmartPointer<vtkInteractionLODActor>::New();
  actor->SetMapper(mapper);
  renderer->AddActor(actor);
  return actor;
}

// Per render of the window: its size, its sample count and whether the
// sphere drew its coarse copy.
struct RenderLog {
  struct Entry {
    int width, height, samples;
    bool coarse;
  };
  std::vector<Entry> entries;
  // Neither pointer is owned. Window and actor must outlive the log, whose destructor still calls
  // the window.
  vtkRenderWindow* window;
  vtkInteractionLODActor* actor;
  vtkSmartPointer<vtkCallbackCommand> command = vtkSmartPointer<vtkCallbackCommand>::New();
  unsigned long tag;
  // The callback gets the address of this object, so a log must stay where it was made: a copy
  // would not receive the entries, and its destructor would remove the original's observer.
  RenderLog(vtkRenderWindow* w, vtkInteractionLODActor* a) : window(w), actor(a) {
    command->SetClientData(this);
    command->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
      auto* log = static_cast<RenderLog*>(self);
      const int* size = log->window->GetSize();
      log->entries.push_back({size[0], size[1], log->window->GetMultiSamples(), log->actor->drew_coarse()});
    });
    // EndEvent comes when a render finishes, so size, samples and the coarse flag are read as that
    // render used them, before a later step can restore them.
    tag = window->AddObserver(vtkCommand::EndEvent, command);
  }
  // Without this the window would call back into a destroyed log at its next render.
  ~RenderLog() { window->RemoveObserver(tag); }
};

TEST_F(MainView, ADragDrawsReducedPicturesAndTheReleaseTheFullOne) {
  keep_shown_picture(view->bound_handle());
  vtkSmartPointer<vtkInteractionLODActor> sphere = big_sphere(renderer);
  style->show_zones = false;
  renderer->SetBackground(0, 0.5, 0);
  renderer->ResetCamera();
  vtkViewRenderWindow* window = view->view_render_window();
  const int samples = window->GetMultiSamples();
  // The divisor for each side of the picture: a reduced render is width() / k by height() / k
  // pixels.
  const int k = window->reduction_for(width(), height());
  ASSERT_GT(k, 1) << "the test view is too small to be reduced";

  // The drag turns the renderer's own camera, so a deep copy is needed to return to this view at
  // the end.
  vtkSmartPointer<vtkCamera> before = vtkSmartPointer<vtkCamera>::New();
  before->DeepCopy(renderer->GetActiveCamera());
  view->Render();
  const std::vector<unsigned char> still_before = last_picture(window);
  EXPECT_FALSE(sphere->drew_coarse());

  const unsigned long reduced = window->reduced_renders();
  // Made after the still render, so the log starts with the drag and each entry up to the release
  // must be a reduced one.
  RenderLog log(window, sphere);
  const wxPoint press = at(0.7, 0.5);
  mouse(wxEVT_LEFT_DOWN, press);
  // A background the window never showed before: each reduced picture must
  // cover the whole window, not a corner of it.
  renderer->SetBackground(0.8, 0, 0);
  // Four steps of 6 pixels end at 24, the point where the button is released later, so the release
  // adds no turn of its own.
  for (int s = 1; s <= 4; ++s) mouse(wxEVT_MOTION, press + wxPoint(6 * s, 0));
  EXPECT_GE(window->reduced_renders() - reduced, 4u);
  const std::vector<unsigned char> shown = shown_picture(view->bound_handle(), width(), height());
  for (const wxPoint corner : {wxPoint(2, 2), wxPoint(width() - 3, height() - 3), wxPoint(2, height() - 3)}) {
    // The picture is stored row by row with three bytes per pixel, so pixel (x, y) starts at 3 *
    // (y * width + x).
    const unsigned char* p = &shown[3 * (static_cast<std::size_t>(corner.y) * width() + corner.x)];
    // The new background has red 0.8 x 255 = 204 and no green. The old one had no red and a green
    // of about 127, so a corner that was not redrawn fails both checks.
    EXPECT_GT(p[0], 180) << corner.x << "," << corner.y;
    EXPECT_LT(p[1], 40) << corner.x << "," << corner.y;
  }
  ASSERT_GE(log.entries.size(), 4u);
  for (const RenderLog::Entry& e : log.entries) {
    EXPECT_EQ(e.width, width() / k);
    EXPECT_EQ(e.height, height() / k);
    EXPECT_EQ(e.samples, 0);
    EXPECT_TRUE(e.coarse);
  }
  ASSERT_NE(sphere->coarse_mapper(), nullptr);
  vtkPolyData* coarse = sphere->coarse_mapper()->GetInput();
  ASSERT_NE(coarse, nullptr);
  EXPECT_LT(coarse->GetNumberOfCells(), sphere->GetMapper()->GetInput()->GetNumberOfCells() / 2);
  EXPECT_NE(coarse->GetPointData()->GetScalars(), nullptr) << "the coarse copy keeps the colours' values";
  // Both mappers must colour through the same table, or the sphere would change colour whenever
  // the view starts or stops turning.
  EXPECT_EQ(sphere->coarse_mapper()->GetLookupTable(), sphere->GetMapper()->GetLookupTable());
  EXPECT_EQ(sphere->coarse_mapper()->GetScalarRange()[1], 1.0);

  // Drops the entries of the drag, so the count below covers the release alone.
  log.entries.clear();
  mouse(wxEVT_LEFT_UP, press + wxPoint(24, 0));
  ASSERT_EQ(log.entries.size(), 1u) << "the release renders once, in full";
  EXPECT_EQ(log.entries[0].width, width());
  EXPECT_EQ(log.entries[0].height, height());
  // The sample count was lowered to 0 for the drag, so this checks that the value read before it
  // is back.
  EXPECT_EQ(log.entries[0].samples, samples);
  EXPECT_FALSE(log.entries[0].coarse);
  const std::vector<unsigned char> released = last_picture(window);
  const std::vector<unsigned char> shown_after = shown_picture(view->bound_handle(), width(), height());
  ASSERT_FALSE(shown_after.empty());

  // The same cameras rendered anew, with no drag between: the same pixels.
  view->Render();
  EXPECT_TRUE(released == last_picture(window)) << "the release's picture is not the full picture";
  EXPECT_TRUE(shown_after == shown_picture(view->bound_handle(), width(), height()))
      << "the window after the release does not show the full picture";
  vtkSmartPointer<vtkCamera> after = vtkSmartPointer<vtkCamera>::New();
  after->DeepCopy(renderer->GetActiveCamera());
  // Camera and background both have to be put back, since the earlier still picture was drawn with
  // the old ones and is compared byte by byte.
  renderer->GetActiveCamera()->DeepCopy(before);
  renderer->SetBackground(0, 0.5, 0);
  view->Render();
  EXPECT_TRUE(still_before == last_picture(window)) << "the drag left the still picture changed";
  EXPECT_EQ(window->GetMultiSamples(), samples);
  EXPECT_EQ(window->GetSize()[0], width());
  EXPECT_EQ(window->GetSize()[1], height());
}

// A scanned cloud of 1.2M coloured points, one poly-vertex cell as the
// point cloud node draws it: while the view turns every k-th point is
// drawn with its colour, a vertex each; the release draws them all.
TEST_F(MainView, ABigPointCloudDrawsEveryKthPointWhileTurning) {
  // 1100 x 1100 makes 1,210,000 points.
  constexpr vtkIdType kSide = 1100;
  auto cloud = vtkSmartPointer<vtkPolyData>::New();
  auto points = vtkSmartPointer<vtkPoints>::New();
  auto colours = vtkSmartPointer<vtkUnsignedCharArray>::New();
  colours->SetNumberOfComponents(3);
  auto ids = vtkSmartPointer<vtkIdList>::New();
  for (vtkIdType j = 0; j < kSide; ++j)
    for (vtkIdType i = 0; i < kSide; ++i) {
      // Points are numbered in the order they are inserted, so the point (i, j) has the id j *
      // 1100 + i. The stride check below relies on this plain order.
      ids->InsertNextId(points->InsertNextPoint(0.01 * i, 0.01 * j, 0.2 * std::sin(0.01 * (i + j))));
      // The colour changes with i and j, so a kept point that took its neighbour's colour is
      // noticed.
      colours->InsertNextTuple3(static_cast<double>(i % 256), static_cast<double>(j % 256), 90);
    }
  cloud->SetPoints(points);
  // vtkPolyData needs its cell storage allocated before InsertNextCell can be used.
  cloud->Allocate(1);
  cloud->InsertNextCell(VTK_POLY_VERTEX, ids);
  cloud->GetPointData()->SetScalars(colours);
  auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputData(cloud);
  // The bytes are used as RGB directly instead of going through a lookup table; the coarse mapper
  // must do the same, which is checked below.
  mapper->SetColorModeToDirectScalars();
  auto actor = vtkSmartPointer<vtkInteractionLODActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetPointSize(5);
  renderer->AddActor(actor);
  renderer->ResetCamera();
  style->show_zones = false;
  vtkViewRenderWindow* window = view->view_render_window();
  RenderLog log(window, actor);
  const wxPoint press = at(0.6, 0.5);
  mouse(wxEVT_LEFT_DOWN, press);
  for (int s = 1; s <= 3; ++s) mouse(wxEVT_MOTION, press + wxPoint(6 * s, 0));
  ASSERT_GE(log.entries.size(), 3u);
  for (const RenderLog::Entry& e : log.entries) EXPECT_TRUE(e.coarse);
  ASSERT_NE(actor->coarse_mapper(), nullptr);
  vtkPolyData* coarse = actor->coarse_mapper()->GetInput();
  ASSERT_NE(coarse, nullptr);
  EXPECT_LE(coarse->GetNumberOfPoints(), vtkInteractionLODActor::kCoarsePoints);
  // Rounding the stride up can cost points, but for a cloud larger than the budget more than half
  // of the budget always remains. Fewer would mean that the stride is too large.
  EXPECT_GT(coarse->GetNumberOfPoints(), vtkInteractionLODActor::kCoarsePoints / 2);
  // One vertex cell per point, rather than the single cell of the full cloud that holds them all.
  EXPECT_EQ(coarse->GetNumberOfVerts(), coarse->GetNumberOfPoints());
  EXPECT_EQ(coarse->GetNumberOfPolys(), 0);
  // Every k-th point, with its own colour.
  const vtkIdType k = (kSide * kSide + vtkInteractionLODActor::kCoarsePoints - 1) / vtkInteractionLODActor::kCoarsePoints;
  auto* kept_colours = vtkUnsignedCharArray::SafeDownCast(coarse->GetPointData()->GetScalars());
  ASSERT_NE(kept_colours, nullptr);
  // Points 0 and 1 fix the start and the stride, while 777 and the last point would reveal an
  // index that drifts further on.
  for (vtkIdType p : {vtkIdType{0}, vtkIdType{1}, vtkIdType{777}, coarse->GetNumberOfPoints() - 1}) {
    double kept[3], original[3];
    coarse->GetPoint(p, kept);
    cloud->GetPoint(p * k, original);
    EXPECT_EQ(kept[0], original[0]) << p;
    EXPECT_EQ(kept[1], original[1]) << p;
    EXPECT_EQ(kept_colours->GetTypedComponent(p, 0), colours->GetTypedComponent(p * k, 0)) << p;
    EXPECT_EQ(kept_colours->GetTypedComponent(p, 1), colours->GetTypedComponent(p * k, 1)) << p;
  }
  EXPECT_EQ(actor->coarse_mapper()->GetColorMode(), mapper->GetColorMode());

  log.entries.clear();
  mouse(wxEVT_LEFT_UP, press + wxPoint(18, 0));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_FALSE(log.entries[0].coarse);
}

TEST_F(MainView, AWheelNotchEndsOnTheFullPicture) {
  vtkSmartPointer<vtkInteractionLODActor> sphere = big_sphere(renderer);
  renderer->ResetCamera();
  vtkViewRenderWindow* window = view->view_render_window();
  RenderLog log(window, sphere);
  // 120 is the usual wheel rotation of one notch.
  mouse(wxEVT_MOUSEWHEEL, at(0.5, 0.5), 120);
  ASSERT_FALSE(log.entries.empty());
  // Only the last entry is checked, as the notch may draw reduced pictures before it; what counts
  // is the one that stays on the screen.
  EXPECT_EQ(log.entries.back().width, width());
  EXPECT_EQ(log.entries.back().samples, window->GetMultiSamples());
  EXPECT_FALSE(log.entries.back().coarse);
  // If the window stayed in its interacting state, later renders would go on being reduced.
  EXPECT_FALSE(window->interacting());
}

TEST(InteractionReduction, SmallestWholeDivisorWithinTheBudget) {
  vtkSmartPointer<vtkViewRenderWindow> window = vtkSmartPointer<vtkViewRenderWindow>::New();
  EXPECT_EQ(window->reduction_for(1920, 1080), 1) << "no budget: never reduced";
  // The budget is 129,600 pixels, and the divisor applies to both sides, so the pixel count falls
  // with its square.
  window->set_interaction_pixels(480L * 270L);
  const struct {
    // 1920 x 1080 divided by 4 is 480 x 270, exactly the budget. One column more gives 1921 x 1080
    // / 16 = 129,667.5, just above it, so k becomes 5: the fraction is not dropped. 400 x 300 is
    // already below the budget and stays at 1.
    int width, height, k;
  } cases[] = {{1920, 1080, 4}, {1921, 1080, 5}, {960, 540, 2}, {480, 270, 1}, {400, 300, 1}, {1, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(window->reduction_for(c.width, c.height), c.k) << c.width << "x" << c.height;
}

TEST(InteractionLODActor, AWindowWithoutInteractorDrawsInFull) {
  // The transparent-picture export renders the view's renderers in such a
  // window: it must neither fail nor draw the coarse copy.
  auto window = vtkSmartPointer<vtkRenderWindow>::New();
  window->SetOffScreenRendering(1);
  window->SetSize(200, 150);
  auto renderer = vtkSmartPointer<vtkRenderer>::New();
  window->AddRenderer(renderer);
  vtkSmartPointer<vtkInteractionLODActor> sphere = big_sphere(renderer);
  renderer->ResetCamera();
  // 15 is the rate VTK's interactor asks for during a drag by default. The rate alone must not
  // bring out the coarse copy when the window has no interactor.
  window->SetDesiredUpdateRate(15);
  window->Render();
  EXPECT_FALSE(sphere->drew_coarse());
  // The coarse copy must not even have been built, not merely left undrawn.
  EXPECT_EQ(sphere->coarse_mapper(), nullptr);
}


}  // namespace

}  // namespace view_interaction_gui_test
