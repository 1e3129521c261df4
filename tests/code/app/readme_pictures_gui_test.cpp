// The README's two pictures, drawn by the program itself so that they stay
// true: the example survey's inverted model in the main window (model
// ticked, its colour scale, one section, an oblique camera), and the run
// window with its convergence charts. With BRELITH_WRITE_PICTURES=1 they are
// written to docs/pictures of the checkout, otherwise to a folder of the
// test's; either way each must show more than a blank window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>

#include "code/app/ui/my_app.h"
#include "code/app/ui/tormedaframe.h"
#include "code/ert/run/ui/progress_dialog.h"
#include "code/ert/run/ui/run_driver.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/model_node.h"
#include "code/home/ui/home_node.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace readme_pictures_gui_test {

namespace {

namespace fs = std::filesystem;

// The README shows them at most this wide.
constexpr int kMaxPictureWidth = 1000;
// The section across y: along the survey line, which runs along x.
constexpr uint64_t kSectionAlongTheLine = 1;

WString w8(const std::string& s) { return wstring_from_utf8(s); }

// docs/pictures of the checkout when asked for, else the test's folder.
std::string picture_path(const testsupport::TempDir& dir, const std::string& name) {
  const char* write = std::getenv("BRELITH_WRITE_PICTURES");
  if (write == nullptr || std::string(write) != "1") return dir.file(name);
  const fs::path folder = fs::weakly_canonical(testsupport::data_path("../../docs/pictures"));
  fs::create_directories(folder);
  return (folder / name).string();
}

// Pastes what each VTK view below window draws (rendered now, read back)
// over its place in the picture of window.
void paste_views(wxWindow* window, wxWindow* below, wxImage& picture) {
  for (wxWindow* child : below->GetChildren()) {
    paste_views(window, child, picture);
    auto* view = dynamic_cast<wxVTKRenderWindowInteractor*>(child);
    if (view == nullptr || !view->IsShownOnScreen()) continue;
    vtkRenderWindow* render_window = view->GetRenderWindow();
    render_window->Render();
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(render_window);
    grab->ReadFrontBufferOff();
    grab->Update();
    vtkImageData* image = grab->GetOutput();
    int dims[3];
    image->GetDimensions(dims);
    const int n = image->GetNumberOfScalarComponents();
    const auto* pixels = static_cast<const unsigned char*>(image->GetScalarPointer());
    const wxPoint at = view->GetScreenPosition() - window->GetScreenPosition();
    for (int y = 0; y < dims[1]; ++y) {
      const int row = at.y + dims[1] - 1 - y;  // the read-back runs from the bottom up
      if (row < 0 || row >= picture.GetHeight()) continue;
      for (int x = 0; x < dims[0]; ++x) {
        const int column = at.x + x;
        if (column < 0 || column >= picture.GetWidth()) continue;
        const unsigned char* p = pixels + n * (static_cast<long>(y) * dims[0] + x);
        picture.SetRGB(column, row, p[0], p[1], p[2]);
      }
    }
  }
}

// The window as the toolkit draws it, its VTK views as they draw now (the
// window's own copy may hold an older frame of a view), scaled down to the
// README's width.
wxImage window_picture(wxWindow* window) {
  window->Raise();
  window->Update();
  pump_events(100);
  const wxRect rect = window->GetScreenRect();
  wxBitmap bitmap(rect.width, rect.height, 24);
  {
    wxWindowDC shown(window);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.width, rect.height, &shown, 0, 0);
  }
  wxImage image = bitmap.ConvertToImage();
  paste_views(window, window, image);
  if (image.GetWidth() > kMaxPictureWidth) {
    const int height = image.GetHeight() * kMaxPictureWidth / image.GetWidth();
    image.Rescale(kMaxPictureWidth, height, wxIMAGE_QUALITY_HIGH);
  }
  return image;
}

// Distinct colours of a picture and the shares of its pixels that are
// near-black or strongly coloured: a blank window has few colours and none
// strong, a black view is mostly black.
struct PictureStats {
  std::size_t colours = 0;
  double black_share = 1;
  double coloured_share = 0;
};
PictureStats stats_of(const wxImage& image) {
  PictureStats stats;
  const unsigned char* p = image.GetData();
  const long n = static_cast<long>(image.GetWidth()) * image.GetHeight();
  std::set<unsigned> colours;
  long black = 0, coloured = 0;
  for (long i = 0; i < n; ++i, p += 3) {
    colours.insert(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
    if (p[0] + p[1] + p[2] < 30) ++black;
    if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60) ++coloured;
  }
  stats.colours = colours.size();
  if (n > 0) {
    stats.black_share = static_cast<double>(black) / static_cast<double>(n);
    stats.coloured_share = static_cast<double>(coloured) / static_cast<double>(n);
  }
  return stats;
}

void save_picture(const wxImage& image, const std::string& path) {
  ASSERT_TRUE(image.IsOk());
  ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) << path;
  EXPECT_LE(image.GetWidth(), kMaxPictureWidth);
  EXPECT_LT(fs::file_size(path), 300u * 1024) << path;
  const PictureStats stats = stats_of(image);
  EXPECT_GT(stats.colours, 200u) << path;
  EXPECT_LT(stats.black_share, 0.5) << path;
  EXPECT_GT(stats.coloured_share, 0.02) << path;
}

class ReadmePictures : public SceneTest {
 protected:
  ScriptedDialogs dialogs{services};
  testsupport::TempDir dir;

  void SetUp() override {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    register_program_parts(services.node_types);
    register_ert_and_geotech_tools(services.tools);
    services.settings.paths.executable = w8(dir.file("Tormeda"));
    services.settings.paths.solver_program = w8(testsupport::bin_path("Brelith64"));
    HomeStartState& state = services.session.at(kHomeStartState);
    state.pending_action_tool = false;
  }
  void TearDown() override { close_scene(); }

  // The example survey inverted as the demo inverts it (once for the
  // suite); the result project.
  static std::string demo_result() {
    static testsupport::TempDir run_dir;
    const std::string result = run_dir.file("inversion_result.data");
    if (fs::exists(result)) return result;
    // A copy: the solver writes each iteration's project beside its input.
    const std::string survey = run_dir.file("inversion.data");
    fs::copy_file(testsupport::data_path("../../examples/survey/inversion.data"), survey);
    testsupport::write_file_bytes(run_dir.file("script.txt"), "LOADCONFIGURATION \"" + survey +
                                                                  "\"\nGENERATEMESH\nRUNINVERSION\n"
                                                                  "SAVECONFIGURATION \"" + result + "\"\n");
    const std::string command = "cd '" + run_dir.path().string() + "' && '" + testsupport::bin_path("Brelith64") +
                                "' RUNSCRIPT '" + run_dir.file("script.txt") + "' > solver.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::read_file_bytes(run_dir.file("solver.txt"));
    return result;
  }

  // The main window opened as "Tormeda SORVANE <project>" opens it; the
  // project's root.
  dv_GUIPanel_ErtRoot* open_from_command_line(const std::string& project) {
    services.settings.arguments.append(w8("SORVANE"));
    services.settings.arguments.append(w8(project));
    open_scene(SceneHome::kRegistered);
    if (HasFatalFailure()) return nullptr;
    frame->SetSize(1000, 640);
    dv_GUIPanel_ErtRoot* root = nullptr;
    EXPECT_TRUE(pump_events_until([&] {
      for (uint64_t i = 0; i < home->children.count && root == nullptr; ++i)
        root = dynamic_cast<dv_GUIPanel_ErtRoot*>(home->children.data[i]);
      return root != nullptr;
    }, 20000));
    if (root != nullptr) {
      EXPECT_TRUE(wait_for_update(root));
    }
    return root;
  }
};

template <class Node>
Node* first_below(BoxGUI* node) {
  for (uint64_t i = 0; i < node->children.count; ++i) {
    if (auto* found = dynamic_cast<Node*>(node->children.data[i])) return found;
    if (Node* found = first_below<Node>(node->children.data[i])) return found;
  }
  return nullptr;
}

}  // namespace

TEST_F(ReadmePictures, TheDemoModelInTheMainWindow) {
  dv_GUIPanel_ErtRoot* root = open_from_command_line(demo_result());
  ASSERT_NE(root, nullptr);
  // The view the project opens with: resistivity.
  dv_GUIPanel_ER_Model* model = first_below<dv_GUIPanel_ER_Model>(root);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->model_key.kind, kModelResistivity);
  // Ticked as the user ticks it, with its colour scale and the section
  // along the line; the mesh's wireframe unticked.
  const auto tick = [&](BoxGUI* node, bool wanted) {
    ASSERT_NE(node, nullptr);
    if (node->visible_widget->get_value() != wanted) frame->toggle_item_visibility(node->find_tree_item());
  };
  tick(model, true);
  tick(first_below<dv_GUIPanel_ER_Mesh>(root), false);
  tick(first_below<dv_GUIPanel_ColorBar>(model), true);
  for (uint64_t i = 0; i < model->children.count; ++i) {
    auto* section = dynamic_cast<dvp_Matrix3D_Section*>(model->children.data[i]);
    if (section != nullptr) tick(section, section->section_control.section.orientation == kSectionAlongTheLine);
  }
  tree->SelectItem(model->find_tree_item());
  tree->EnsureVisible(model->find_tree_item());
  EXPECT_TRUE(wait_for_update(root));
  pump_events(200);
  // Turned: from the front, to the right and above.
  double b[6];
  renderer->ComputeVisiblePropBounds(b);
  const double centre[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
  const double size = std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]});
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->SetFocalPoint(centre);
  camera->SetPosition(centre[0] + 0.6 * size, centre[1] - size, centre[2] + 0.7 * size);
  camera->SetViewUp(0, 0, 1);
  renderer->ResetCamera();
  save_picture(window_picture(frame), picture_path(dir, "demo_model.png"));
}

TEST_F(ReadmePictures, TheRunWindowWithItsConvergenceCharts) {
  dv_GUIPanel_ErtRoot* root = open_from_command_line(demo_result());
  ASSERT_NE(root, nullptr);
  root->output_folder = w8(dir.path().string() + "/");
  // A run of the inversion from the desktop; the run window as it stands
  // when the run has ended ("Close" enabled), then closed.
  wxImage picture;
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* progress = dynamic_cast<wxERTProgressDialog*>(window);
      if (progress == nullptr || !progress->IsShown() || !progress->close_button->IsEnabled()) continue;
      watch.Stop();
      picture = window_picture(progress);
      wxCommandEvent close(wxEVT_BUTTON, progress->close_button->GetId());
      close.SetEventObject(progress->close_button);
      progress->close_button->GetEventHandler()->SafelyProcessEvent(close);
      return;
    }
  });
  watch.Start(100);
  dialogs.answer(wxID_OK);  // "Process completed !"
  RunRequest request = run_request_for(*root, inversion);
  EXPECT_TRUE(request.run_solver(dialogs));
  watch.Stop();
  save_picture(picture, picture_path(dir, "run_window.png"));
}

}  // namespace readme_pictures_gui_test
