// Adding a picture or a downloaded map below a node: the chosen file or the
// map downloader's picture becomes a child node named after the file; Cancel
// adds nothing.
#include <gtest/gtest.h>

#include <string>

#include <vtkImageData.h>
#include <vtkPNGWriter.h>
#include <vtkPlaneSource.h>

#include "code/app/ui/my_app.h"
#include "code/objects/images/ui/dvp_image.h"
#include "code/objects/maps/map_tiles.h"
#include "code/objects/images/ui/image_import.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace image_import_gui_test {

namespace {

// These tests run the import functions against an open scene, with the answers to their dialogs
// queued beforehand. Each test cancels once and checks that the child count is unchanged, then
// accepts and examines the last child of the home node. The fixture has the node types registered,
// the scene open and a data folder with a map list in place before a dialog can appear.
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// The pixels are allocated but not filled, so their values are undefined; the tests may rely only
// on the picture's size and file name.
void write_png(const std::string& path, int width, int height) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto writer = vtkSmartPointer<vtkPNGWriter>::New();
  writer->SetInputData(image);
  writer->SetFileName(path.c_str());
  writer->Write();
}

// Narrows each UTF-16 unit to one char, so comparisons hold only for ASCII names and paths.
std::string text_of(const WString& s) { return std::string(s.view().begin(), s.view().end()); }

class ImageImport : public SceneTest {
 protected:
  void SetUp() override {
    register_image_nodes(services.node_types);
    open_scene();
    services.settings.paths.data_folder = w8(dir.path().string() + "/");
    // The tile template points at the local machine, so a tile request made during a test cannot
    // reach an outside map server.
    testsupport::write_file_bytes(dir.file("Map.txt"), "Test Map\nhttp://127.0.0.1:9/{z}/{x}/{y}.png\n");
  }
  void TearDown() override { close_scene(); }
  // Gives null both for no children and for a last child of another type, so the callers' null
  // check also verifies which node class was created.
  template <class Node>
  Node* last_child() {
    return home->children.count == 0 ? nullptr : dynamic_cast<Node*>(home->children.data[home->children.count - 1]);
  }

  testsupport::TempDir dir;
};

TEST_F(ImageImport, ChosenPictureBecomesAChildNamedAfterItsFile) {
  write_png(dir.file("survey site.png"), 20, 10);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_CANCEL);
  const uint64_t before = home->children.count;
  import_image_node_dialog(home, false, nullptr);
  EXPECT_EQ(home->children.count, before);

  dialogs.answer_file(wxString::FromUTF8(dir.file("survey site.png")));
  import_image_node_dialog(home, false, nullptr);
  // The cancelled dialog is recorded too, which makes the accepted one index 1.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_TRUE(dialogs.asked[1].class_name.Contains("FileDialog")) << dialogs.asked[1].class_name;
  auto* node = last_child<dvp_Image>();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(text_of(node->name_widget->name), "survey site");
  EXPECT_EQ(text_of(node->image_path), dir.file("survey site.png"));
  // 20 x 10 pixels with the longest side scaled to 1 gives a spacing of 0.05, and half of 10
  // pixels is 5 * 0.05 = 0.25.
  EXPECT_DOUBLE_EQ(node->half_extent_y, 0.25);

  auto surface = vtkSmartPointer<vtkPlaneSource>::New();
  dialogs.answer_file(wxString::FromUTF8(dir.file("survey site.png")));
  import_image_node_dialog(home, true, surface);
  auto* draped = last_child<dvp_ImageTex>();
  ASSERT_NE(draped, nullptr);
  // Compares addresses: the draped node must refer to the very surface passed in, not to an equal
  // one.
  EXPECT_EQ(draped->surface_source, surface.GetPointer());
}

TEST_F(ImageImport, SavedMapBecomesAMapPictureAtItsPlacement) {
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_CANCEL);
  const uint64_t before = home->children.count;
  import_map_image_node_dialog(home, false, nullptr);
  EXPECT_EQ(home->children.count, before);

  const std::string out = dir.file("saved map.png");
  // Plays the user's part while the dialog is up: it sets the parameters and writes the picture
  // itself, so no tiles are needed. The file has to exist before the import continues after OK.
  // The reference cast throws if some other dialog was opened.
  dialogs.answer(wxID_OK, [&](wxDialog& d) {
    auto& downloader = dynamic_cast<wxMapDownloader&>(d);
    downloader.params.latitude = 45.5;
    downloader.params.longitude = 9.1;
    downloader.params.zoom = 12;
    downloader.params.definition = 1;
    if (downloader.panel != nullptr) downloader.panel->set_definition(1);
    downloader.params.image_path = std::u16string(wstring_from_utf8(out).view());
    write_png(out, 256, 256);
  });
  import_map_image_node_dialog(home, false, nullptr);
  auto* node = last_child<dvp_GMapImage>();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(text_of(node->name_widget->name), "saved map");
  EXPECT_EQ(node->zoom, 12u);
  EXPECT_DOUBLE_EQ(node->latitude, 45.5);
  DoubleArray values;
  node->transform_widget->get_values(values);
  // The expected values come from the production function, so this checks that the placement
  // reaches the transform widget, not that the formula is right.
  const std::array<double, 9> want = compute_map_placement(45.5, 9.1, 12, 1);
  ASSERT_EQ(values.count, 9u);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(values.data[i], want[i], 0.01) << i;
}

}  // namespace

}  // namespace image_import_gui_test
