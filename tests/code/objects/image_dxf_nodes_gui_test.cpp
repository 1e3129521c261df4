// Pictures, map pictures and DXF drawings as scene nodes: placement with and
// without world files, the draped picture and its ghost, what the view
// shows, and their records with the file copies beside the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <vtkActor.h>
#include <vtkBMPWriter.h>
#include <vtkBoundingBox.h>
#include <vtkCamera.h>
#include <vtkCell.h>
#include <vtkCellData.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>
#include <vtkCompositePolyDataMapper2.h>
#include <vtkCoordinate.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkJPEGWriter.h>
#include <vtkMatrix4x4.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkPNGWriter.h>
#include <vtkPlaneSource.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTIFFWriter.h>
#include <vtkTexture.h>
#include <vtkTextureMapToPlane.h>
#include <vtkWindowToImageFilter.h>

#include "code/app/ui/my_app.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/objects/dxf/ui/dvp_dxf.h"
#include "code/objects/images/ui/dvp_image.h"
#include "code/objects/maps/map_tiles.h"
#include "code/app/ui/tormedaframe.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/json_members.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/objects/dxf/dxf_test_drawings.h"

namespace image_dxf_nodes_gui_test {

namespace {

namespace fs = std::filesystem;

WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// A picture of width x height pixels: the left half red, the right half blue.
void write_picture(const std::string& path, int width, int height) {
  // Rows are identical, so a vertical flip on writing or reading goes unnoticed; a swap of left
  // and right does not. With a width of 40, columns 0 to 19 are red and 20 to 39 blue.
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto* p = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
      const bool left = x < width / 2;
      p[0] = left ? 230 : 20;
      p[1] = 20;
      p[2] = left ? 20 : 230;
    }
  }
  // The extension alone picks the writer and the comparison respects case, which is why ".JPG"
  // stands beside ".jpg". Any other spelling leaves the writer null and ends in the assertion
  // below.
  const std::string extension = fs::path(path).extension().string();
  vtkSmartPointer<vtkImageWriter> writer;
  if (extension == ".png") writer = vtkSmartPointer<vtkPNGWriter>::New();
  if (extension == ".jpg" || extension == ".JPG") writer = vtkSmartPointer<vtkJPEGWriter>::New();
  if (extension == ".bmp") writer = vtkSmartPointer<vtkBMPWriter>::New();
  if (extension == ".tif") writer = vtkSmartPointer<vtkTIFFWriter>::New();
  // ASSERT_NE returns from this helper alone: the calling test is marked as failed but runs on,
  // without the file.
  ASSERT_NE(writer, nullptr) << path;
  writer->SetInputData(image);
  writer->SetFileName(path.c_str());
  writer->Write();
}

// A null prop counts as not held, so a node that has not built its actor yet can be asked about as
// well.
bool renderer_holds(vtkRenderer* renderer, vtkProp* prop) {
  return prop != nullptr && renderer->GetViewProps()->IsItemPresent(prop);
}

// Keeps the order of the record, so comparing the result with a list checks the order of the
// members along with their names. The narrowing to char holds for ASCII names.
std::vector<std::string> member_names(JsonValue& record) {
  std::vector<std::string> out;
  for (uint64_t m = 0; m < record.names.count; ++m) {
    std::string name;
    for (char16_t c : record.names.data[m].view()) name.push_back(static_cast<char>(c));
    out.push_back(name);
  }
  return out;
}

std::string text_member(JsonValue& record, const char16_t* key) {
  WString text;
  if (!get_json_member_text_from_start(record, wstring_from_utf16(key), text)) return "<none>";
  std::string out;
  for (char16_t c : text.view()) out.push_back(static_cast<char>(c));
  return out;
}

// Gives the nine numbers of the widget in their order: three for the position, three that are zero
// for an unrotated node, three for the scale. The tests address them by index, position at 0 to 2
// and scale at 6 to 8.
std::vector<double> position_of(dvt_PosRotScal* t) {
  DoubleArray v;
  t->get_values(v);
  return std::vector<double>(v.data, v.data + v.count);
}

// Scene with the picture and DXF node types registered. Tests fill a TopoLayerSettings, let
// add_node create the node and wait for its first update, change widgets, call settle, and then
// read the node's VTK objects or the rendered pixels.
class ImageNodes : public SceneTest {
 protected:
  // The node types are registered before the scene is opened, so they are known by the time a test
  // adds a node.
  void SetUp() override {
    register_image_nodes(services.node_types);
    register_dxf_node(services.node_types);
    open_scene();
  }
  void TearDown() override { close_scene(); }

  // Fills in just the name and the file; a test sets transparency, geometry or map values on the
  // result before passing it to add_node.
  TopoLayerSettings picture(const std::string& path) {
    TopoLayerSettings s;
    s.name = w8("Picture");
    s.file_name = w8(path);
    return s;
  }
  // Creates a node below the given parent, or below home without one, and waits for its update, so
  // the caller sees a finished node. The result is null when the created node is not of class
  // Node; callers assert on that before using it. The wait uses EXPECT because ASSERT macros
  // cannot return from a function with a result.
  template <class Node>
  Node* add_node(int type, TopoLayerSettings& settings, BoxGUI* under = nullptr) {
    auto* node = dynamic_cast<Node*>(add(type, under != nullptr ? under : home, &settings));
    if (node != nullptr) {
      EXPECT_TRUE(wait_for_update(node));
    }
    return node;
  }
  // Setting a widget's value from code is followed by this call in the tests: it requests the
  // update and waits until it is done, so that actors and matrices match the widgets when they are
  // read.
  void settle(BoxGUI* node) {
    node->request_update(false, false);
    EXPECT_TRUE(wait_for_update(node));
  }

  // The rendered view, looking straight down at the box (x0, x1, y0, y1).
  struct Shot {
    vtkSmartPointer<vtkImageData> image;
    int dims[3] = {0, 0, 0};
    // Address of the first colour byte of a pixel, with y counted from the bottom row as in VTK
    // display coordinates. Three components and a width of 400 put pixel (2, 1) at byte 3 * (1 *
    // 400 + 2) = 1206. There is no range check, so callers must stay within dims.
    const unsigned char* at(int x, int y) const {
      return static_cast<const unsigned char*>(image->GetScalarPointer()) +
             image->GetNumberOfScalarComponents() * (y * dims[0] + x);
    }
  };
  Shot shoot(double x0, double x1, double y0, double y1) {
    // Black background: brightest_near and the count of drawn pixels take brightness as the sign
    // that something was drawn.
    renderer->SetBackground(0, 0, 0);
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOff();
    camera->SetFocalPoint((x0 + x1) / 2, (y0 + y1) / 2, 0);
    // The distance of 10 merely sets the direction of view. ResetCamera below keeps that direction
    // and moves the camera until the box fits the view.
    camera->SetPosition((x0 + x1) / 2, (y0 + y1) / 2, 10);
    camera->SetViewUp(0, 1, 0);
    renderer->ResetCamera(x0, x1, y0, y1, -0.01, 0.01);
    // Rendering comes before the grab, and the grab reads the back buffer, so the picture does not
    // depend on what covers the window on the screen.
    frame->view()->Render();
    auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
    grab->SetInput(renderer->GetRenderWindow());
    grab->ReadFrontBufferOff();
    grab->Update();
    Shot shot;
    // The smart pointer takes its own reference, which keeps the image alive after the filter is
    // gone at the end of this function.
    shot.image = grab->GetOutput();
    shot.image->GetDimensions(shot.dims);
    return shot;
  }
  // Finds the pixel of a world point at z = 0 through the renderer's present camera. The shot must
  // therefore come from the latest shoot call, with the camera untouched since.
  const unsigned char* pixel_of(const Shot& shot, double x, double y) {
    auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
    coordinate->SetCoordinateSystemToWorld();
    coordinate->SetValue(x, y, 0);
    // The returned pointer leads into the coordinate object, so it is valid no longer than that
    // object lives.
    const int* d = coordinate->GetComputedDisplayValue(renderer);
    // A point outside the shot fails the test but does not stop it; the clamp below then keeps the
    // read inside the image.
    EXPECT_TRUE(d[0] >= 0 && d[0] < shot.dims[0] && d[1] >= 0 && d[1] < shot.dims[1]);
    return shot.at(std::clamp(d[0], 0, shot.dims[0] - 1), std::clamp(d[1], 0, shot.dims[1] - 1));
  }

  // The brightest pixel within 3 pixels of (x, y): thin lines cover
  // pixels only partly.
  std::vector<int> brightest_near(const Shot& shot, double x, double y) {
    auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
    coordinate->SetCoordinateSystemToWorld();
    coordinate->SetValue(x, y, 0);
    const int* d = coordinate->GetComputedDisplayValue(renderer);
    // Starting from black means that a spot with nothing drawn, or one wholly outside the image,
    // comes back as 0, 0, 0.
    std::vector<int> best = {0, 0, 0};
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        const int px = d[0] + dx, py = d[1] + dy;
        // Near the border part of the 7 x 7 window lies outside the image; those positions are
        // left out, since Shot::at does not check its arguments.
        if (px < 0 || py < 0 || px >= shot.dims[0] || py >= shot.dims[1]) continue;
        const unsigned char* p = shot.at(px, py);
        // Brightness is the plain sum of the three channels, so pure red, green and blue lines
        // weigh the same. On a tie the pixel found first stays.
        if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) best = {p[0], p[1], p[2]};
      }
    }
    return best;
  }

  // Destroyed with the fixture object, which happens after TearDown, so the files are still there
  // while the scene closes.
  testsupport::TempDir dir;
};

// A 40 x 20 picture is scaled by 1/40: its width becomes 1 and its height 0.5, hence the half
// extents 0.5 and 0.25.
TEST_F(ImageNodes, EveryFormatIsReadCentredWithItsLongestSideOne) {
  for (const char* name : {"a.png", "b.jpg", "c.bmp", "d.tif", "e.JPG"}) {
    write_picture(dir.file(name), 40, 20);
    TopoLayerSettings s = picture(dir.file(name));
    auto* node = add_node<dvp_Image>(kPictureNodeType, s);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_DOUBLE_EQ(node->half_extent_x, 0.5) << name;
    EXPECT_DOUBLE_EQ(node->half_extent_y, 0.25) << name;
    EXPECT_TRUE(renderer_holds(renderer, node->image_actor)) << name;
    // A new picture without world file stands at the centre of the visible
    // scene: its bounds around that position.
    const std::vector<double> at = position_of(node->transform_widget);
    // Compares everything behind the position: no rotation and a scale of 1. The position itself
    // depends on the view, so the bounds below are checked relative to it.
    EXPECT_EQ(std::vector<double>(at.begin() + 3, at.end()), (std::vector<double>{0, 0, 0, 1, 1, 1})) << name;
    double b[6];
    node->image_actor->GetBounds(b);
    EXPECT_NEAR(b[0] - at[0], -0.5, 1e-9) << name;
    // The bounds of VTK image data run from the first sample to the last, not to the far edge of
    // the last pixel. 40 columns make 39 steps of 1/40, so the right bound is -0.5 + 39/40 =
    // 0.475. Vertically, 19 steps from -0.25 end at 0.225.
    EXPECT_NEAR(b[1] - at[0], 0.5 - 1.0 / 40, 1e-9) << name;
    EXPECT_NEAR(b[2] - at[1], -0.25, 1e-9) << name;
    EXPECT_NEAR(b[3] - at[1], 0.25 - 1.0 / 40, 1e-9) << name;
    EXPECT_TRUE(node->world_placement.is_empty()) << name;
  }
}

TEST_F(ImageNodes, AWorldFileThatCannotPlaceThePictureIsNotApplied) {
  // A world file holds six numbers, with the pixel sizes in the first and fourth lines and the
  // position in the last two. The first text has finite numbers, but 40 pixels of 1e308 overflow a
  // double; the second gives pixels without size; the third holds a NaN and an infinity.
  const char* const bad[] = {"1e308\n0\n0\n-1e308\n1e308\n1e308\n", "0\n0\n0\n0\n0\n0\n",
                             "nan\n0\n0\n-0.5\ninf\n2000\n"};
  for (const char* text : bad) {
    write_picture(dir.file("map.png"), 40, 20);
    testsupport::write_file_bytes(dir.file("map.pgw"), text);
    TopoLayerSettings s = picture(dir.file("map.png"));
    auto* node = add_node<dvp_Image>(kPictureNodeType, s);
    ASSERT_NE(node, nullptr) << text;
    // Placed as a picture without world file: unit size, finite bounds.
    EXPECT_TRUE(node->world_placement.is_empty()) << text;
    const std::vector<double> at = position_of(node->transform_widget);
    // Same expectation as for a picture with no world file at all: the rejected numbers leave no
    // trace in rotation or scale.
    EXPECT_EQ(std::vector<double>(at.begin() + 3, at.end()), (std::vector<double>{0, 0, 0, 1, 1, 1})) << text;
    double b[6];
    node->image_actor->GetBounds(b);
    EXPECT_NEAR(b[1] - b[0], 1 - 1.0 / 40, 1e-9) << text;
    for (double v : b) EXPECT_TRUE(std::isfinite(v)) << text;
  }
}

// With pixels of 0.5 units, 400 x 200 pixels cover 200 x 100 units. The picture reaches right and
// down from (1000, 2000), which puts its centre at (1100, 1950).
TEST_F(ImageNodes, WorldFilePlacesTheNewPictureAndTransparencySetsOpacity) {
  write_picture(dir.file("map.png"), 400, 200);
  testsupport::write_file_bytes(dir.file("map.pgw"), "0.5\n0\n0\n-0.5\n1000\n2000\n");
  TopoLayerSettings s = picture(dir.file("map.png"));
  s.transparency = 0.25;
  auto* node = add_node<dvp_Image>(kPictureNodeType, s);
  ASSERT_NE(node, nullptr);
  // The scale is 200 in both directions because the unscaled picture is 1 wide and 0.5 high; 200 *
  // 0.5 gives the height of 100.
  EXPECT_EQ(position_of(node->transform_widget), (std::vector<double>{1100, 1950, 0, 0, 0, 0, 200, 200, 1}));
  // The placement may sit in the user matrix or in the actor's own matrix; the test accepts
  // either.
  vtkMatrix4x4* m = node->image_actor->GetUserMatrix() != nullptr ? node->image_actor->GetUserMatrix()
                                                                   : node->image_actor->GetMatrix();
  EXPECT_NEAR(m->GetElement(0, 3), 1100, 1e-6);
  EXPECT_NEAR(m->GetElement(1, 3), 1950, 1e-6);
  EXPECT_NEAR(m->GetElement(0, 0), 200, 1e-6);
  // Opacity is one minus the transparency: 1 - 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(node->image_actor->GetProperty()->GetOpacity(), 0.75);
  double b[6];
  node->image_actor->GetBounds(b);
  EXPECT_NEAR(b[0], 1000, 1e-6);  // 200 map units wide from C
  EXPECT_NEAR(b[2], 1900, 1e-6);  // 100 high below F
}

// The first pass looks at the picture as loaded, the second after the colour widget was set to
// green. Both must show the same pixels.
TEST_F(ImageNodes, ViewShowsThePictureAndTheColourWidgetNeverTintsIt) {
  write_picture(dir.file("halves.png"), 64, 64);
  TopoLayerSettings s = picture(dir.file("halves.png"));
  auto* node = add_node<dvp_Image>(kPictureNodeType, s);
  ASSERT_NE(node, nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      node->colour.set_rgb(0, 255, 0);
      settle(node);
    }
    const Shot shot = shoot(-0.5, 0.5, -0.5, 0.5);
    // The samples lie in the middle of each half, a quarter of the width away from the red and
    // blue boundary, where interpolation could mix the colours.
    const unsigned char* left = pixel_of(shot, -0.25, 0);
    const unsigned char* right = pixel_of(shot, 0.25, 0);
    // 230 and 20 are the values from write_picture; the tolerance leaves room for rendering.
    // Multiplying with the widget's pure green would bring this red down to 0.
    EXPECT_NEAR(left[0], 230, 20) << pass;
    EXPECT_NEAR(left[2], 20, 20) << pass;
    EXPECT_NEAR(right[0], 20, 20) << pass;
    EXPECT_NEAR(right[2], 230, 20) << pass;
    EXPECT_LT(left[1], 60) << pass;
  }
}

// Follows one draped node through its states: ghost off, moved and half transparent settings,
// ghost on, and finally a hidden parent. Each step builds on the widgets set before it, so the
// order matters.
TEST_F(ImageNodes, DrapedPictureFollowsItsPlaneAndTheGhostAndParentVisibility) {
  write_picture(dir.file("drape.png"), 40, 20);
  auto surface = vtkSmartPointer<vtkPlaneSource>::New();
  surface->SetResolution(4, 4);
  // A plain picture stands in for the surface's node: the draped node's parent.
  TopoLayerSettings parent_settings = picture(dir.file("drape.png"));
  auto* parent = add_node<dvp_Image>(kPictureNodeType, parent_settings);
  ASSERT_NE(parent, nullptr);
  TopoLayerSettings s = picture(dir.file("drape.png"));
  s.geometry = surface;
  // The surface is handed over in the geometry setting, while the parent decides about visibility,
  // as the last part of the test shows.
  auto* node = add_node<dvp_ImageTex>(kDrapedPictureNodeType, s, parent);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->has_type_tag(w8("dvp_ImageTex")));
  EXPECT_TRUE(renderer_holds(renderer, node->texture_actor));
  EXPECT_FALSE(renderer_holds(renderer, node->image_actor));  // ghost off

  // The framed RGBA copy feeds both the texture and the flat picture.
  ASSERT_NE(node->framed_image, nullptr);
  EXPECT_EQ(node->framed_image->GetNumberOfScalarComponents(), 4);
  // Pictures from write_picture carry no alpha, so the fourth component is made by the node: 0 in
  // the corner, which belongs to the frame, and 255 at (5, 5) inside the picture.
  EXPECT_EQ(static_cast<unsigned char*>(node->framed_image->GetScalarPointer(0, 0, 0))[3], 0);
  EXPECT_EQ(static_cast<unsigned char*>(node->framed_image->GetScalarPointer(5, 5, 0))[3], 255);
  // Compares pointers, not contents: the texture must use the very image the node holds, not a
  // copy that could fall out of step.
  EXPECT_EQ(node->texture->GetInput(), node->framed_image.GetPointer());

  DoubleArray moved;
  // Position (10, 20, 0), no rotation, scale 2 in x and y.
  for (double v : {10.0, 20.0, 0.0, 0.0, 0.0, 0.0, 2.0, 2.0, 1.0}) ASSERT_TRUE(moved.push_back(v));
  node->transform_widget->set_values(moved);
  node->transparency.set_value(0.25);
  settle(node);
  // The plane that lays the texture on the surface has to match the moved picture. With half
  // extents 0.5 and 0.25 and a scale of 2, x runs from 10 - 1 = 9 to 11 and y from 20 - 0.5 = 19.5
  // to 20.5.
  const double* origin = node->texture_plane_map->GetOrigin();
  const double* p1 = node->texture_plane_map->GetPoint1();
  const double* p2 = node->texture_plane_map->GetPoint2();
  EXPECT_NEAR(origin[0], 9, 1e-9);
  EXPECT_NEAR(origin[1], 19.5, 1e-9);
  EXPECT_NEAR(p1[0], 11, 1e-9);
  EXPECT_NEAR(p2[1], 20.5, 1e-9);
  EXPECT_DOUBLE_EQ(node->texture_actor->GetProperty()->GetOpacity(), 0.75);

  // The ghost is the flat picture itself, shown in addition to the draped one; turning it on must
  // not remove the texture actor.
  node->ghost_visible.set_value(true);
  settle(node);
  EXPECT_TRUE(renderer_holds(renderer, node->image_actor));
  EXPECT_TRUE(renderer_holds(renderer, node->texture_actor));

  parent->visible_widget->set_value(false);
  // Only the parent is asked to update, yet both actors of the child must leave the renderer.
  settle(parent);
  EXPECT_FALSE(renderer_holds(renderer, node->image_actor));
  EXPECT_FALSE(renderer_holds(renderer, node->texture_actor));
  // The child's own setting stays on: being hidden through the parent is not written into the
  // child.
  EXPECT_TRUE(node->visible_widget->get_value());
}

// Three saves in a row cover a first copy, a copy that can be reused, and a name already taken by
// other content. The node keeps pointing at the file outside the scene folder throughout.
TEST_F(ImageNodes, SavedPictureIsCopiedBesideTheSceneReusedOrNumbered) {
  write_picture(dir.file("map.png"), 8, 8);
  TopoLayerSettings s = picture(dir.file("map.png"));
  auto* node = add_node<dvp_Image>(kPictureNodeType, s);
  ASSERT_NE(node, nullptr);
  const fs::path scene = dir.path() / "scene";
  fs::create_directories(scene);
  // The folder is passed with its closing slash, as in the other record tests that save into a
  // folder.
  const WString folder = w8(scene.string() + "/");

  WString key;
  JsonValue record;
  ASSERT_TRUE(node->save_record(key, record, folder));
  EXPECT_EQ(std::string(key.view().begin(), key.view().end()), "basicshapes");
  EXPECT_EQ(member_names(record),
            (std::vector<std::string>{"type", "name", "visible", "transparency", "color", "rototranslation", "filename"}));
  EXPECT_EQ(text_member(record, u"type"), "image");
  EXPECT_EQ(text_member(record, u"filename"), "map.png");

  // The file in the scene folder already has the same content, so the second save names it again
  // instead of making map_1.png.
  JsonValue again;
  ASSERT_TRUE(node->save_record(key, again, folder));
  EXPECT_EQ(text_member(again, u"filename"), "map.png");
  EXPECT_FALSE(fs::exists(scene / "map_1.png"));

  // Another picture of the same name.
  write_picture(dir.file("map.png"), 16, 8);
  // The file the node refers to now differs from the copy saved as map.png. Overwriting that copy
  // would change what the earlier records show, so the new content gets a number.
  JsonValue other;
  ASSERT_TRUE(node->save_record(key, other, folder));
  EXPECT_EQ(text_member(other, u"filename"), "map_1.png");

  // The scene folder moved as a whole still loads.
  const fs::path moved = dir.path() / "moved";
  fs::rename(scene, moved);
  TopoLayerSettings empty;
  // Without settings the node starts empty, ready to be filled by load_record.
  auto* loaded = dynamic_cast<dvp_Image*>(add(kPictureNodeType, home, nullptr));
  ASSERT_NE(loaded, nullptr);
  // The record holds a bare file name, so the folder given here decides where the picture is
  // found.
  ASSERT_TRUE(loaded->load_record(copy_wstring(key), other, w8(moved.string() + "/")));
  EXPECT_EQ(std::string(loaded->image_path.view().begin(), loaded->image_path.view().end()),
            (moved / "map_1.png").string());
  // Tells the two copies apart: 8 / 16 / 2 = 0.25, while the first, square picture would give 0.5.
  EXPECT_DOUBLE_EQ(loaded->half_extent_y, 0.25);  // the 16 x 8 picture

  // A wrong type or key is refused.
  EXPECT_FALSE(loaded->load_record(w8("surface"), other, folder));
  // Here the key fits, but the record's type is "image" and a map picture expects "gmapimage".
  auto* map = dynamic_cast<dvp_GMapImage*>(add(kMapPictureNodeType, home, nullptr));
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->load_record(copy_wstring(key), other, folder));
}

TEST_F(ImageNodes, StoredNameWithFoldersOnlyReadsFromTheSceneFolder) {
  const fs::path scene = dir.path() / "scene";
  fs::create_directories(scene);
  // The two files share a name but not a shape, so the half extent shows which one was read: 4 / 8
  // / 2 = 0.25 for the inner one, 0.5 for the outer one.
  write_picture((scene / "inside.png").string(), 8, 4);
  write_picture(dir.file("inside.png"), 8, 8);  // the file ".." would reach
  auto* node = dynamic_cast<dvp_Image*>(add(kPictureNodeType, home, nullptr));
  ASSERT_NE(node, nullptr);
  JsonValue record;
  WString key;
  ASSERT_TRUE(node->save_record(key, record, w8(scene.string() + "/")) == false);  // no picture yet
  // A parent folder, an absolute path and a backslash: each name is cut to its last part and
  // looked up in the scene folder. The backslash has to count as a separator on every platform.
  for (const char* stored : {"../inside.png", "/elsewhere/inside.png", "..\\inside.png"}) {
    JsonValue r;
    // The record has just a type and a file name; the load succeeds without name, colour or
    // placement.
    ASSERT_TRUE(set_json_member_text(r, w8("type"), w8("image")));
    ASSERT_TRUE(set_json_member_text(r, w8("filename"), w8(stored)));
    ASSERT_TRUE(node->load_record(w8("basicshapes"), r, w8(scene.string() + "/"))) << stored;
    EXPECT_EQ(std::string(node->image_path.view().begin(), node->image_path.view().end()),
              (scene / "inside.png").string())
        << stored;
    EXPECT_DOUBLE_EQ(node->half_extent_y, 0.25) << stored;
  }
}

TEST_F(ImageNodes, MissingPictureFailsTheSaveWithoutLeavingATemporaryFile) {
  write_picture(dir.file("gone.png"), 8, 8);
  TopoLayerSettings s = picture(dir.file("gone.png"));
  auto* node = add_node<dvp_Image>(kPictureNodeType, s);
  ASSERT_NE(node, nullptr);
  // The node has loaded its picture by now, but saving copies the file, so the pixels in memory
  // are of no help.
  fs::remove(dir.file("gone.png"));
  const fs::path scene = dir.path() / "scene";
  fs::create_directories(scene);
  WString key;
  JsonValue record;
  EXPECT_FALSE(node->save_record(key, record, w8(scene.string() + "/")));
  // A failed copy must not leave a partial or temporary file in the scene folder.
  EXPECT_TRUE(fs::is_empty(scene));
}

TEST_F(ImageNodes, MapRecordRoundsZoomAndRefusesNegatives) {
  write_picture(dir.file("tiles.png"), 8, 8);
  TopoLayerSettings s = picture(dir.file("tiles.png"));
  // The general settings take on map meanings in this node: count becomes the zoom, kind the map
  // type and flag the definition, as the loaded values below confirm.
  s.latitude = 45.5;
  s.longitude = 9.25;
  s.count = 12;
  s.kind = w8("satellite");
  s.larger = 1;
  s.flag = 3;
  auto* node = add_node<dvp_GMapImage>(kMapPictureNodeType, s);
  ASSERT_NE(node, nullptr);
  WString key;
  JsonValue record;
  ASSERT_TRUE(node->save_record(key, record, w8(dir.path().string() + "/")));
  EXPECT_EQ(member_names(record),
            (std::vector<std::string>{"type", "name", "visible", "transparency", "color", "rototranslation", "filename",
                                      "gmap_latitude", "gmap_longitude", "gmap_zoom", "gmap_maptype", "gmap_larger",
                                      "gmap_highres", "gmap_definition"}));
  EXPECT_EQ(text_member(record, u"type"), "gmapimage");

  struct Case {
    double zoom;
    bool loads;
    uint32_t want;
  };
  // 2.5 tells rounding from truncation, which would give 2, and 3.49 tells it from rounding up,
  // which would give 4. A negative zoom refuses the whole record.
  for (const Case& c : {Case{2.5, true, 3}, Case{3.49, true, 3}, Case{-1, false, 0}}) {
    JsonValue edited;
    // Each case edits its own copy, so one zoom value does not carry over into the next case.
    ASSERT_TRUE(JsonValue::copy_construct(edited, record));
    ASSERT_TRUE(set_json_member_number(edited, w8("gmap_zoom"), c.zoom, true));
    auto* loaded = dynamic_cast<dvp_GMapImage*>(add(kMapPictureNodeType, home, nullptr));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->load_record(copy_wstring(key), edited, w8(dir.path().string() + "/")), c.loads) << c.zoom;
    if (c.loads) {
      EXPECT_EQ(loaded->zoom, c.want);
      EXPECT_EQ(loaded->definition, 3u);
      EXPECT_TRUE(loaded->larger);
      EXPECT_FALSE(loaded->highres);
      EXPECT_EQ(std::string(loaded->map_type.view().begin(), loaded->map_type.view().end()), "satellite");
    } else {
      // The refusal must leave the node without a picture, not with a picture and default map
      // values.
      EXPECT_EQ(loaded->image_actor->GetMapper()->GetNumberOfInputConnections(0), 0);  // nothing loaded
    }
  }
}

TEST_F(ImageNodes, SavedPlacementWinsOverAWorldFileOnLoad) {
  write_picture(dir.file("placed.png"), 40, 20);
  TopoLayerSettings s = picture(dir.file("placed.png"));
  auto* node = add_node<dvp_Image>(kPictureNodeType, s);
  ASSERT_NE(node, nullptr);
  WString key;
  JsonValue record;
  ASSERT_TRUE(node->save_record(key, record, w8(dir.path().string() + "/scene.json")));
  // Written after the save, so the record still holds the placement without world file. Applied on
  // load, this one would give 20 x 10 units: centre (1010, 1995) and scale 20.
  testsupport::write_file_bytes(dir.file("placed.pgw"), "0.5\n0\n0\n-0.5\n1000\n2000\n");
  auto* loaded = dynamic_cast<dvp_Image*>(add(kPictureNodeType, home, nullptr));
  ASSERT_TRUE(loaded->load_record(copy_wstring(key), record, w8(dir.path().string() + "/")));
  EXPECT_EQ(position_of(loaded->transform_widget), position_of(node->transform_widget));
}

class MapEdit : public ImageNodes {
 protected:
  // Points the data folder at the temporary directory and puts a map list there: a line with the
  // name, then a line with the tile address pattern. The pattern leads to the local machine, so
  // the tests need no outside server.
  void SetUp() override {
    ImageNodes::SetUp();
    services.settings.paths.data_folder = w8(dir.path().string() + "/");
    testsupport::write_file_bytes(dir.file("Map.txt"), "Test Map\nhttp://127.0.0.1:9/{z}/{x}/{y}.png\n");
  }
};

TEST_F(MapEdit, CancelChangesNothingAndOkPlacesTheNewMap) {
  write_picture(dir.file("map.png"), 8, 8);
  TopoLayerSettings s = picture(dir.file("map.png"));
  s.latitude = 45;
  s.longitude = 9;
  s.count = 10;
  auto* node = add_node<dvp_GMapImage>(kMapPictureNodeType, s);
  ASSERT_NE(node, nullptr);
  const std::vector<double> before = position_of(node->transform_widget);

  ScriptedDialogs dialogs(services);
  // The answer is queued before on_edit, which opens the dialog and gets it from there.
  dialogs.answer(wxID_CANCEL);
  node->on_edit();
  // Shows that the dialog really was asked; without this the unchanged values below would prove
  // nothing.
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(node->zoom, 10u);
  EXPECT_EQ(position_of(node->transform_widget), before);

  // Runs with the open dialog in place of the user: it first checks that the dialog shows the
  // node's present values, then enters new ones.
  dialogs.answer(wxID_OK, [this](wxDialog& d) {
    auto& downloader = dynamic_cast<wxMapDownloader&>(d);
    EXPECT_EQ(downloader.params.zoom, 10);
    EXPECT_EQ(to_wx_string(downloader.params.image_path), wxString::FromUTF8(dir.file("map.png")));
    downloader.params.latitude = 46;
    downloader.params.zoom = 11;
    downloader.params.definition = 2;
    // The definition is set in the parameters and, if the dialog has built its panel, there as
    // well, so that the two agree.
    if (downloader.panel != nullptr) downloader.panel->set_definition(2);
    // The path stays the same and only the content changes, so the node has to read the file
    // again. The half extent goes from 0.5 for 8 x 8 to 0.25 for 16 x 8.
    write_picture(dir.file("map.png"), 16, 8);  // what OK writes
  });
  node->on_edit();
  settle(node);
  EXPECT_EQ(node->zoom, 11u);
  EXPECT_DOUBLE_EQ(node->latitude, 46);
  EXPECT_DOUBLE_EQ(node->half_extent_y, 0.25);  // the new picture
  // The longitude stays at 9; the other three arguments are the values entered in the dialog.
  const std::array<double, 9> want = compute_map_placement(46, 9, 11, 2);
  const std::vector<double> got = position_of(node->transform_widget);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 0.01) << i;
}

// ---- DXF drawings ----

std::string red_and_green_lines() {
  using namespace dxf_fixture;
  // Two horizontal lines and a point at the origin, without colours of their own: these come from
  // the layers RED and GREEN.
  return usual_layers() +
         entities(line("RED", -1, -0.5, 1, -0.5) + line("GREEN", -1, 0.5, 1, 0.5) +
                  pairs({{"0", "POINT"}, {"8", "RED"}, {"10", "0"}, {"20", "0"}, {"30", "0"}})) +
         eof();
}

// What one piece of a drawing shows: its cells by dimension, their points
// in order, their colours and their bounds.
struct PieceView {
  vtkIdType verts = 0, lines = 0, polys = 0;
  std::vector<DxfPoint> points;
  std::vector<DxfRgb> colours;
  vtkBoundingBox box;
};

// Walks the piece's run of cells, from first_cell for cell_count cells. Points are listed cell by
// cell, so one shared by two cells appears twice. Without a colour array the colours stay empty,
// which callers can detect by comparing the counts.
PieceView view_of(vtkPolyData* data, const DxfPieceCells& piece) {
  PieceView v;
  auto* colours = vtkUnsignedCharArray::SafeDownCast(data->GetCellData()->GetScalars());
  for (vtkIdType id = piece.first_cell; id < piece.first_cell + piece.cell_count; ++id) {
    vtkCell* cell = data->GetCell(id);
    const int dimension = cell->GetCellDimension();
    (dimension == 0 ? v.verts : dimension == 1 ? v.lines : v.polys) += 1;
    for (vtkIdType k = 0; k < cell->GetNumberOfPoints(); ++k) {
      double p[3];
      data->GetPoint(cell->GetPointId(k), p);
      v.points.push_back({p[0], p[1], p[2]});
    }
    v.box.AddBounds(cell->GetBounds());
    if (colours != nullptr && id < colours->GetNumberOfTuples()) {
      // Room for three values: the colour array must have three components per cell, as
      // GetTypedTuple writes a whole tuple.
      unsigned char c[3];
      colours->GetTypedTuple(id, c);
      v.colours.push_back({c[0], c[1], c[2]});
    }
  }
  return v;
}

// A piece in a few words: kinds of cells, colour and bounds, for
// comparisons that do not depend on the order of the pieces.
std::string describe(vtkPolyData* data, const DxfPieceCells& piece) {
  const PieceView v = view_of(data, piece);
  double b[6] = {};
  // A box to which nothing was added has no usable bounds; such a piece is described with zeros.
  if (v.box.IsValid()) v.box.GetBounds(b);
  std::string colours;
  // Each cell adds its colour with a closing space, which the expected texts have to repeat.
  for (const DxfRgb& c : v.colours)
    colours += std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + " ";
  char text[160];
  std::snprintf(text, sizeof text, "verts %lld lines %lld polys %lld x %g..%g y %g..%g z %g..%g colours ",
                static_cast<long long>(v.verts), static_cast<long long>(v.lines), static_cast<long long>(v.polys),
                b[0], b[1], b[2], b[3], b[4], b[5]);
  return text + colours;
}

// Calls build_dxf_drawing directly, without a scene. The list mixes all four kinds, and each entry
// of the result must lead back to the cells of the entry at the same index.
TEST(DxfPieces, EveryKindBecomesOneColouredCellTextsBecomePlacedGlyphs) {
  DxfPiece line{DxfCellKind::polyline, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {255, 0, 0}, {}};
  DxfPiece point{DxfCellKind::vertex, {{2, 3, 4}}, {0, 255, 0}, {}};
  DxfPiece fill{DxfCellKind::polygon, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 255}, {}};
  DxfLabel label{"AB\r\nC", {}};
  label.placement.m[0][0] = label.placement.m[1][1] = 2;  // twice the glyph size
  // Moves the text by 100 in x, far from the other pieces, so that its glyphs cannot be mistaken
  // for them.
  label.placement.m[0][3] = 100;
  DxfPiece text{DxfCellKind::text, {}, {10, 20, 30}, std::make_shared<const DxfLabel>(label)};
  // Not in the poly data's own order (vertices, lines, polygons).
  DxfPieceList list = {fill, text, line, point};
  DxfDrawing drawing;
  ASSERT_TRUE(build_dxf_drawing(list, drawing));
  ASSERT_EQ(drawing.pieces.size(), list.size());
  vtkPolyData* data = drawing.data;
  auto* colours = vtkUnsignedCharArray::SafeDownCast(data->GetCellData()->GetScalars());
  ASSERT_NE(colours, nullptr);
  // One colour per cell, or the colours would shift from one piece to the next.
  EXPECT_EQ(colours->GetNumberOfTuples(), data->GetNumberOfCells());
  struct Case {
    size_t at;
    const DxfPiece* piece;
    vtkIdType lines, verts, polys;
  };
  // The cases refer to the original pieces, not to the list entries, whose points are emptied by
  // the build.
  for (const Case& c : {Case{2, &line, 1, 0, 0}, Case{3, &point, 0, 1, 0}, Case{0, &fill, 0, 0, 1}}) {
    const DxfPieceCells& piece = drawing.pieces[c.at];
    EXPECT_EQ(piece.kind, c.piece->kind);
    EXPECT_EQ(piece.colour, c.piece->colour);
    const PieceView v = view_of(data, piece);
    EXPECT_EQ(v.points, c.piece->points) << c.at;
    EXPECT_EQ(v.lines, c.lines);
    EXPECT_EQ(v.verts, c.verts);
    EXPECT_EQ(v.polys, c.polys);
    // Asserted because the next line reads the first colour.
    ASSERT_EQ(v.colours.size(), 1u);
    EXPECT_EQ(v.colours[0], c.piece->colour);
    EXPECT_TRUE(list[c.at].points.empty()) << "the drawing holds the points once";
  }
  const PieceView glyphs = view_of(data, drawing.pieces[1]);
  ASSERT_GT(glyphs.polys, 0);
  EXPECT_EQ(glyphs.lines + glyphs.verts, 0);
  double b[6];
  glyphs.box.GetBounds(b);
  EXPECT_GE(b[0], 100);   // moved by the placement
  // The bounds are loose since the exact height belongs to the glyph shapes: between 2.4 and 6 for
  // two lines at double size.
  EXPECT_LT(b[3] - b[2], 2 * 3.0);  // two lines of glyphs, doubled
  EXPECT_GT(b[3] - b[2], 2 * 1.2);
  EXPECT_EQ(glyphs.colours.size(), static_cast<size_t>(glyphs.polys));
  for (const DxfRgb& c : glyphs.colours) EXPECT_EQ(c, text.colour);
  // Line, point and fill give one cell each and the glyphs the rest, so no stray cell is left in
  // the drawing.
  EXPECT_EQ(data->GetNumberOfCells(), 3 + glyphs.polys);
}

// The drawing of red_and_green_lines: three pieces, each its one cell in
// its own colour, all in the data set's one block.
void expect_red_and_green_lines(const dvp_DXF& node) {
  // The assertions end this helper, not the calling test. They come first because the later checks
  // use the drawing and block 0.
  ASSERT_EQ(node.pieces.size(), 3u);
  ASSERT_NE(node.drawing, nullptr);
  ASSERT_EQ(node.data_set->GetNumberOfBlocks(), 1u);
  EXPECT_EQ(node.data_set->GetBlock(0), node.drawing.Get());
  // Two points for each line and one for the POINT.
  EXPECT_EQ(node.drawing->GetNumberOfPoints(), 5);
  std::vector<std::string> shown;
  for (const DxfPieceCells& piece : node.pieces) shown.push_back(describe(node.drawing, piece));
  // Sorting makes the comparison independent of the order of the pieces. The expected texts must
  // be in sorted order too: "-0.5" comes before "0.5", and the vertex with "verts 1" last.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "verts 0 lines 1 polys 0 x -1..1 y -0.5..-0.5 z 0..0 colours 255,0,0 ",
                       "verts 0 lines 1 polys 0 x -1..1 y 0.5..0.5 z 0..0 colours 0,255,0 ",
                       "verts 1 lines 0 polys 0 x 0..0 y 0..0 z 0..0 colours 255,0,0 ",
                   }));
}

TEST_F(ImageNodes, DxfShowsItsColoursOrTheWidgetColour) {
  testsupport::write_file_bytes(dir.file("lines.dxf"), red_and_green_lines());
  TopoLayerSettings s;
  s.name = w8("lines");
  s.file_name = w8(dir.file("lines.dxf"));
  auto* node = add_node<dvp_DXF>(kDxfDrawingNodeType, s);
  ASSERT_NE(node, nullptr);
  expect_red_and_green_lines(*node);
  EXPECT_DOUBLE_EQ(node->actor->GetProperty()->GetPointSize(), 2.0);
  EXPECT_FALSE(node->use_colours.get_value());  // a new drawing starts without its colours
  EXPECT_TRUE(renderer_holds(renderer, node->actor));

  // With the drawing's own colours off, both lines must take the widget's blue, although their
  // layers are red and green.
  node->colour.set_rgb(0, 0, 255);
  settle(node);
  {
    // The box is a little larger than the drawing, so the ends of the lines stay inside the view.
    const Shot shot = shoot(-1.2, 1.2, -1.2, 1.2);
    for (double y : {-0.5, 0.5}) {
      // Sampled at x = 0.5, away from the point at the origin. The limit is 100 rather than 255
      // because a thin line may cover its pixels only in part.
      const std::vector<int> p = brightest_near(shot, 0.5, y);
      EXPECT_LT(p[0], 30) << y;
      EXPECT_GT(p[2], 100) << y;
    }
  }
  // Same node and same widget colour: only the switch changes, and the layer colours must now win
  // over the blue.
  node->use_colours.set_value(true);
  settle(node);
  const Shot shot = shoot(-1.2, 1.2, -1.2, 1.2);
  const std::vector<int> red = brightest_near(shot, 0.5, -0.5);
  const std::vector<int> green = brightest_near(shot, 0.5, 0.5);
  EXPECT_GT(red[0], 100);
  EXPECT_LT(red[1] + red[2], 30);
  EXPECT_GT(green[1], 100);
  EXPECT_LT(green[0] + green[2], 30);
  // The POINT: a small patch of drawn pixels around the origin.
  auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
  coordinate->SetCoordinateSystemToWorld();
  coordinate->SetValue(0, 0, 0);
  const int* centre = coordinate->GetComputedDisplayValue(renderer);
  // Counts clearly lit pixels in a 13 x 13 window. A point of size 2 covers about four; up to 16
  // leaves room for smoothing, while a larger blob fails.
  int drawn = 0;
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      const unsigned char* p = shot.at(centre[0] + dx, centre[1] + dy);
      if (p[0] + p[1] + p[2] > 90) ++drawn;
    }
  }
  EXPECT_GE(drawn, 1);
  EXPECT_LE(drawn, 16);

  node->transparency.set_value(0.25);
  settle(node);
  EXPECT_DOUBLE_EQ(node->actor->GetProperty()->GetOpacity(), 0.75);
  // Hiding the parent and updating it must take the drawing out of the renderer, with no change to
  // the drawing's own widgets.
  home->visible_widget->set_value(false);
  settle(home);
  EXPECT_FALSE(renderer_holds(renderer, node->actor));
  home->visible_widget->set_value(true);
}

TEST_F(ImageNodes, DxfRecordCopiesTheDrawingAndLoadsFromAMovedScene) {
  testsupport::write_file_bytes(dir.file("lines.dxf"), red_and_green_lines());
  TopoLayerSettings s;
  s.name = w8("lines");
  s.file_name = w8(dir.file("lines.dxf"));
  // Turns the drawing's own colours on, which is not the default, so the check after loading shows
  // that the setting came through the record.
  s.colour_uses_lut = 1;
  auto* node = add_node<dvp_DXF>(kDxfDrawingNodeType, s);
  ASSERT_NE(node, nullptr);
  const fs::path scene = dir.path() / "scene";
  fs::create_directories(scene);
  // Takes the name before the first save, so the copy has to become lines_1.dxf.
  testsupport::write_file_bytes((scene / "lines.dxf").string(), "0\nEOF\n");  // another drawing of that name
  WString key;
  JsonValue record;
  ASSERT_TRUE(node->save_record(key, record, w8(scene.string() + "/")));
  EXPECT_EQ(member_names(record), (std::vector<std::string>{"type", "name", "visible", "transparency", "color",
                                                            "rototranslation", "coloruselut", "filename"}));
  EXPECT_EQ(text_member(record, u"type"), "dxf");
  EXPECT_EQ(text_member(record, u"filename"), "lines_1.dxf");
  JsonValue again;
  // The second save must look past the foreign lines.dxf and recognise lines_1.dxf as its own
  // content, instead of going on to lines_2.dxf.
  ASSERT_TRUE(node->save_record(key, again, w8(scene.string() + "/")));
  EXPECT_EQ(text_member(again, u"filename"), "lines_1.dxf");
  EXPECT_FALSE(fs::exists(scene / "lines_2.dxf"));

  const fs::path moved = dir.path() / "moved";
  fs::rename(scene, moved);
  auto* loaded = dynamic_cast<dvp_DXF*>(add(kDxfDrawingNodeType, home, nullptr));
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(loaded->load_record(copy_wstring(key), record, w8(moved.string() + "/")));
  expect_red_and_green_lines(*loaded);
  EXPECT_TRUE(loaded->use_colours.get_value());

  // Without its file the drawing cannot be saved, and leaves nothing behind.
  fs::remove(moved / "lines_1.dxf");
  const fs::path empty = dir.path() / "empty";
  fs::create_directories(empty);
  JsonValue failed;
  EXPECT_FALSE(loaded->save_record(key, failed, w8(empty.string() + "/")));
  EXPECT_TRUE(fs::is_empty(empty));
  // Key and type are right here; the missing file name alone makes the load fail.
  JsonValue no_name;
  ASSERT_TRUE(set_json_member_text(no_name, w8("type"), w8("dxf")));
  EXPECT_FALSE(loaded->load_record(w8("basicshapes"), no_name, w8(moved.string() + "/")));
}

}  // namespace

}  // namespace image_dxf_nodes_gui_test
