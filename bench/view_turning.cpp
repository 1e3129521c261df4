// Turning the 3D view: the program's 3D matrix node of 300,000 cells (its
// three sections, colour scale and delimiter) with an isosurfaces node, in
// the main window's view set-up at 1920 x 1080, turned by left-button drags
// fed to the view's window (press in the rotate zone, steps to the side,
// release), as a user's mouse turns it. Per drag: the frames per second
// while turning and the time of the full picture after the release; the
// medians of the drags; then the same for a point cloud of 5M coloured
// points in the program's point cloud node. The view is a real
// window: the program needs an X display of at least 1920 x 1080 (./dev
// test runs the smoke size under its own server); without one it says so
// and ends well.
//
//   bench_view_turning          small smoke size (CI)
//   xvfb-run -a -s '-screen 0 1920x1080x24' bench_view_turning --full
//                               the sizes above
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <vector>

#include "bench/bench_services.h"
#include "bench/curved_matrix_record.h"
#include "bench/full_size_flag.h"
#include "bench/point_cloud_record.h"
#include "bench/step_timing.h"
#include "code/objects/matrix/matrix3d_model.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/graphic/graphic_objects_folder.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/objects/matrix/ui/matrix3d_isosurfaces.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/view_render_window.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"

namespace {

struct Size {
  uint64_t nx, ny, nz;  // cells
  int width, height;    // view pixels
  int drags, steps;     // drags measured, moves per drag
  uint64_t cloud_points;
};

void send_mouse(wxVTKRenderWindowInteractor* view, wxEventType type, int x, int y) {
  wxMouseEvent event(type);
  event.SetEventObject(view);
  event.m_x = x;
  event.m_y = y;
  if (type != wxEVT_LEFT_UP) event.m_leftDown = true;
  view->GetEventHandler()->ProcessEvent(event);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// Drags in the rotate zone (a press a fifth of the width right of the
// centre), left and right in turn: per drag and as medians, the frames per
// second while turning and the time of the full picture after the release.
void measure_drags(wxVTKRenderWindowInteractor* view, const wxSize& client, const Size& size, const char* what) {
  const int x0 = client.x / 2 + client.x / 5;
  const int y0 = client.y / 2;
  constexpr int kStepPixels = 8;
  std::vector<double> rates, finals;
  for (int d = 0; d < size.drags; ++d) {
    const int direction = d % 2 == 0 ? 1 : -1;
    send_mouse(view, wxEVT_LEFT_DOWN, x0, y0);
    auto t0 = std::chrono::steady_clock::now();
    for (int s = 1; s <= size.steps; ++s) send_mouse(view, wxEVT_MOTION, x0 + direction * s * kStepPixels, y0);
    const double turning = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    send_mouse(view, wxEVT_LEFT_UP, x0 + direction * size.steps * kStepPixels, y0);
    const double final_picture = seconds_since(t0);
    rates.push_back(size.steps / turning);
    finals.push_back(final_picture);
    std::printf("  drag %d: %d frames in %.3f s = %.1f frames/s; full picture after the release %.3f s\n", d + 1,
                size.steps, turning, size.steps / turning, final_picture);
  }
  std::printf("turning %s: median %.1f frames/s (target >= 20); full picture after a drag: median %.3f s\n", what,
              median(rates), median(finals));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const Size size = full ? Size{100, 60, 50, 1920, 1080, 3, 30, 5000000} : Size{20, 15, 10, 320, 240, 2, 3, 20000};
  wxApp::SetInstance(new wxApp);
  int wx_argc = 1;
  if (!wxEntryStart(wx_argc, argv)) {
    std::fprintf(stderr, "no X display: turning the view not measured\n");
    return 0;
  }
  std::setlocale(LC_NUMERIC, "C");
  BenchServices services;  // outlives the tree
  {
    register_color_bar_node(services.node_types);
    register_model_view_nodes(services.node_types);
    register_graphic_object_nodes(services.node_types);
    // The node panels live in a frame of their own that is never shown; the
    // view's frame holds the view alone.
    auto* tree_frame = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* tree = new wxMyTreeCtrl(services, tree_frame, wxID_ANY, "tree", "/nonexistent/TreeIcons.bmp");
    tree->AddRoot("scene");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
    auto* view = new wxVTKRenderWindowInteractor(frame, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->SetClientSize(size.width, size.height);
    vtkSmartPointer<vtkMyInteractorStyleTrackballCamera> style;
    vtkSmartPointer<vtkRenderer> renderer = set_up_scene_view(view, style);
    frame->Show();
    for (int k = 0; k < 200 && view->bound_handle() == 0; ++k) {
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
    const wxSize client = view->GetClientSize();
    std::printf("view %d x %d (asked %d x %d)%s\n", client.x, client.y, size.width, size.height,
                view->bound_handle() != 0 ? "" : ", NOT BOUND");

    MatrixRecord3D record = curved_matrix_record(size.nx, size.ny, size.nz);
    auto t0 = std::chrono::steady_clock::now();
    auto* model = dynamic_cast<dv_GUIPanel_Matrix3D*>(
        create_scene_node(tree_frame, tree, renderer, kMatrix3DNodeType, tree->GetRootItem(), &record));
    dv_GUIPanel_Matrix3D::add_isosurface(model);
    model->update_tree();
    std::printf("%llu cells: model node, 3 sections and isosurfaces built: %.3f s\n",
                static_cast<unsigned long long>(size.nx * size.ny * size.nz), seconds_since(t0));

    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(1, -1.5, 1);
    camera->SetViewUp(0, 0, 1);
    renderer->ResetCamera();
    t0 = std::chrono::steady_clock::now();
    view->Render();
    std::printf("first picture (pipelines run): %.3f s\n", seconds_since(t0));
    t0 = std::chrono::steady_clock::now();
    view->Render();
    const int k = view->view_render_window()->reduction_for(client.x, client.y);
    std::printf("still picture: %.3f s, multisamples %d; pictures while turning: %d x %d, no multisampling\n",
                seconds_since(t0), view->GetRenderWindow()->GetMultiSamples(), client.x / k, client.y / k);

    measure_drags(view, client, size, "the model");

    // The model's actors leave the view to the program's point cloud node.
    renderer->RemoveAllViewProps();
    PointCloudData cloud = point_cloud_record(size.cloud_points, true);
    t0 = std::chrono::steady_clock::now();
    create_scene_node(tree_frame, tree, renderer, kPointCloudNodeType, tree->GetRootItem(), &cloud)->update_view();
    renderer->ResetCamera();
    view->Render();
    std::printf("%llu points: point cloud node built and first picture: %.3f s\n",
                static_cast<unsigned long long>(size.cloud_points), seconds_since(t0));
    measure_drags(view, client, size, "the point cloud");
    frame->Destroy();
    tree_frame->Destroy();
  }
  wxEntryCleanup();
  return 0;
}
