// Export of the main view by extension: every writer produces its file,
// images read back at the view's size or the custom capture size, the world
// file of an exact top view, a transparent PNG that leaves the view its
// renderers, and extensions without writer refused and reported.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <wx/filedlg.h>

#include <vtkBMPReader.h>
#include <vtkImageData.h>
#include <vtkJPEGReader.h>
#include <vtkPNGReader.h>
#include <vtkRendererCollection.h>
#include <vtkTIFFReader.h>

#include "code/i18n/message_catalog.h"
#include "code/view3d/main_view_fixture.h"
#include "code/view3d/ui/view_export.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "ert/wide_text.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "generated/i18n/catalog/capture.h"

namespace view_export_gui_test {

namespace {

namespace fs = std::filesystem;
using widetext::wide;

// The size of an image file, read back by the reader of its kind.
template <class Reader>
bool read_image_size(const std::string& file, int& width, int& height, int* components = nullptr) {
  // CanReadFile looks at the content, so a file with the right extension but another format inside
  // makes this return false rather than report a size.
  auto reader = vtkSmartPointer<Reader>::New();
  if (!reader->CanReadFile(file.c_str())) return false;
  reader->SetFileName(file.c_str());
  // The size and component count exist only once the reader has run, so this must come before
  // GetOutput is queried.
  reader->Update();
  int dims[3];
  reader->GetOutput()->GetDimensions(dims);
  width = dims[0];
  height = dims[1];
  if (components) *components = reader->GetOutput()->GetNumberOfScalarComponents();
  return true;
}

// Expects the extension in lower case and without its dot. Whatever is not matched here goes to
// the TIFF reader, so "PNG" would fail on a valid PNG file; callers must lower it first.
bool image_size(const std::string& file, const std::string& ext, int& width, int& height) {
  if (ext == "png") return read_image_size<vtkPNGReader>(file, width, height);
  if (ext == "bmp") return read_image_size<vtkBMPReader>(file, width, height);
  if (ext == "jpg" || ext == "jpeg") return read_image_size<vtkJPEGReader>(file, width, height);
  return read_image_size<vtkTIFFReader>(file, width, height);
}

// Puts one square into the main view and gives each test a folder of its own. Tests that compare
// the folder's whole content, or expect it to be empty, rely on nothing else writing there.
class ViewExport : public MainView {
 protected:
  // The base set-up has to run first, because the renderer and view used below come from it.
  void SetUp() override {
    MainView::SetUp();
    add_square(5, 5, 4);
    renderer->ResetCamera();
    view->Render();
  }
  // Looks straight down on (5, 5) with y upwards and no perspective, the view for which a world
  // file is expected. The parallel scale is half the visible height in world units, so a scale of
  // 5 shows y from 0 to 10.
  void top_view(double scale) {
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetPosition(5, 5, 50);
    camera->SetFocalPoint(5, 5, 0);
    camera->SetViewUp(0, 1, 0);
    camera->ParallelProjectionOn();
    camera->SetParallelScale(scale);
    // The camera was moved by hand, so the near and far planes still fit the old position and
    // could cut the square away.
    renderer->ResetCameraClippingRange();
  }
  testsupport::TempDir dir;
};

TEST_F(ViewExport, EveryExtensionProducesItsFile) {
  struct Case {
    const char* ext;
    const char* written;  // the file the writer makes, beside the chosen name
  } cases[] = {
      {"png", ""},    {"bmp", ""},        {"jpg", ""},        {"jpeg", ""},       {"tif", ""},       {"tiff", ""},
      {"PNG", ""},    {"wrl", ""},        {"x3d", ""},        {"pov", ""},        {"iv", ""},
      {"obj", ".obj"},  // the whole path is the exporters' file prefix
      {"rib", ".rib"}, {"svg", ".svg"}, {"eps", ".eps"}, {"ps", ".ps"}, {"pdf", ".pdf"},
  };
  // Taken before the first export, so an export that left the view at another size would show up
  // in the later comparisons.
  const int w = width(), h = height();
  for (const auto& c : cases) {
    const std::string path = dir.file(std::string("view.") + c.ext);
    ASSERT_TRUE(export_render_window(view_settings(services), wide(path), renderer)) << c.ext;
    // For writers that use the path as a prefix the extension appears twice: "view.obj" is written
    // as "view.obj.obj". For the others the suffix is empty and the chosen name is the file.
    const std::string written = path + c.written;
    ASSERT_TRUE(fs::exists(written)) << written;
    EXPECT_GT(fs::file_size(written), 0u) << written;
    // The "PNG" case needs this: image_size knows lower-case names only, while the file on disk
    // keeps the case that was asked for.
    std::string lower = c.ext;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
    if (lower == "png" || lower == "bmp" || lower == "jpg" || lower == "jpeg" || lower == "tif" || lower == "tiff") {
      int iw = 0, ih = 0;
      ASSERT_TRUE(image_size(written, lower, iw, ih)) << written;
      // This test sets no capture size, so the image must have the size of the view itself.
      EXPECT_EQ(iw, w) << c.ext;
      EXPECT_EQ(ih, h) << c.ext;
    }
  }
  // The view keeps its one renderer after all of it.
  EXPECT_EQ(view->GetRenderWindow()->GetRenderers()->GetNumberOfItems(), 1);
  // The count alone would not notice a renderer that is still listed but points to some other
  // window.
  EXPECT_EQ(renderer->GetRenderWindow(), view->GetRenderWindow());
}

// The exporters that name their files from a prefix: their files appear
// only whole, nothing else is left beside them, and an export that fails
// (here the place of one file's temporary is taken by a folder) leaves the
// files that were there as they were.
TEST_F(ViewExport, PrefixExportsReplaceAllTheirFilesOrNone) {
  // The order of the files matters: the test blocks the last one. For obj that is ".mtl", so the
  // failure concerns the second file and would expose an export that had already replaced ".obj".
  const struct Case {
    const char* ext;
    std::vector<std::string> files;  // beside the chosen name
  } cases[] = {{"obj", {".obj", ".mtl"}}, {"rib", {".rib"}}, {"svg", {".svg"}},
               {"eps", {".eps"}},         {"ps", {".ps"}},   {"pdf", {".pdf"}}};
  // Lists folders as well as files, so comparing the result with user_files also finds temporaries
  // that were left behind.
  auto names = [&] {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path())) found.insert(e.path().filename().string());
    return found;
  };
  for (const Case& c : cases) {
    // Empties the folder between formats, as the files of the previous one would otherwise spoil
    // the comparison of names.
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    const std::string path = dir.file(std::string("view.") + c.ext);
    std::set<std::string> user_files;
    for (const std::string& f : c.files) {
      // Three known bytes stand for the user's earlier export. They must survive the failed run,
      // and the size check after the good run relies on their length.
      testsupport::write_file_bytes(path + f, "old");
      user_files.insert(fs::path(path + f).filename().string());
    }
    // A folder of this name cannot be opened for writing as a file, which makes the export fail
    // without touching permissions.
    const std::string blocked = path + c.files.back() + ".~tmp";
    fs::create_directory(blocked);
    EXPECT_FALSE(export_render_window(view_settings(services), wide(path), renderer)) << c.ext;
    // The folder has to go before the names are compared, since names() would list it, and before
    // the second export, which needs that name free.
    fs::remove(blocked);
    EXPECT_EQ(names(), user_files) << c.ext;
    for (const std::string& f : c.files) EXPECT_EQ(testsupport::read_file_bytes(path + f), "old") << c.ext << f;

    ASSERT_TRUE(export_render_window(view_settings(services), wide(path), renderer)) << c.ext;
    EXPECT_EQ(names(), user_files) << c.ext;
    // More than three bytes means that "old" was really replaced; a check for existence would pass
    // with the untouched file.
    for (const std::string& f : c.files) EXPECT_GT(fs::file_size(path + f), 3u) << c.ext << f;
    // The names inside are the files' own, as the exporters write them.
    const std::string first = testsupport::read_file_bytes(path + c.files.front());
    // The material library must be named as it is finally stored. A reference to the temporary
    // name would point to nothing once the files are in place.
    if (c.ext == std::string("obj")) {
      EXPECT_NE(first.find("\nmtllib view.obj.mtl\n"), std::string::npos);
    }
    if (c.ext == std::string("rib")) {
      EXPECT_NE(first.find("Display \"" + path + ".tif\""), std::string::npos);
    }
  }
}

TEST_F(ViewExport, CustomCaptureSizeAndTheWindowRestored) {
  const int w = width(), h = height();
  // GetSize returns a pointer to the window's own numbers, which change with the window, so the
  // values are copied here.
  const int before[2] = {view->GetRenderWindow()->GetSize()[0], view->GetRenderWindow()->GetSize()[1]};
  // 2000 x 1000 is used as given. 20000 is above the limit and a height of 0 is below it, so both
  // of those pairs fall back to the size of the view; the valid side is not used alone.
  struct Case {
    uint64_t cw, ch;
    int expected_w, expected_h;
  } cases[] = {{2000, 1000, 2000, 1000}, {20000, 1000, w, h}, {300, 0, w, h}};
  int n = 0;
  for (const auto& c : cases) {
    view_settings(services).capture_width = c.cw;
    view_settings(services).capture_height = c.ch;
    const std::string path = dir.file("capture" + std::to_string(n++) + ".png");
    ASSERT_TRUE(capture_view(view_settings(services), wide(path), renderer));
    int iw = 0, ih = 0;
    ASSERT_TRUE(read_image_size<vtkPNGReader>(path, iw, ih));
    EXPECT_EQ(iw, c.expected_w) << c.cw << " x " << c.ch;
    EXPECT_EQ(ih, c.expected_h) << c.cw << " x " << c.ch;
    // The image may be larger than the window, but the window must have its old size again after
    // each capture, not just at the end of the loop.
    EXPECT_EQ(view->GetRenderWindow()->GetSize()[0], before[0]);
    EXPECT_EQ(view->GetRenderWindow()->GetSize()[1], before[1]);
  }
}

TEST_F(ViewExport, WorldFileOnlyBesideExactParallelTopViews) {
  // The stored world file is compared byte for byte, so it depends on this size and on the camera
  // of top_view(5). Changing either one means that the expected file changes too.
  view_settings(services).capture_width = 101;
  view_settings(services).capture_height = 101;
  top_view(5);
  ASSERT_TRUE(capture_view(view_settings(services), wide(dir.file("map.png")), renderer));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("map.pgw")),
            testsupport::read_file_bytes(testsupport::data_path("view3d/top_view_101.pgw")));
  // The upper-case extension checks that the world file's name does not depend on the case typed:
  // "map.JPG" gets "map.jgw".
  ASSERT_TRUE(capture_view(view_settings(services), wide(dir.file("map.JPG")), renderer));
  EXPECT_TRUE(fs::exists(dir.file("map.jgw")));
  // Scenes get none.
  ASSERT_TRUE(capture_view(view_settings(services), wide(dir.file("map.wrl")), renderer));
  // "map." is the name that would result from adding an empty world file extension to the base
  // name.
  EXPECT_FALSE(fs::exists(dir.file("map.")));

  // Tilts the camera by five degrees about its focal point while the projection stays parallel, so
  // the direction of view alone must rule out the world file.
  renderer->GetActiveCamera()->Elevation(5);
  renderer->GetActiveCamera()->OrthogonalizeViewUp();
  ASSERT_TRUE(capture_view(view_settings(services), wide(dir.file("tilted.png")), renderer));
  EXPECT_FALSE(fs::exists(dir.file("tilted.pgw")));
  // Back to looking straight down, so that in the next capture only the perspective differs from
  // the first case.
  top_view(5);
  renderer->GetActiveCamera()->ParallelProjectionOff();
  ASSERT_TRUE(capture_view(view_settings(services), wide(dir.file("perspective.png")), renderer));
  EXPECT_FALSE(fs::exists(dir.file("perspective.pgw")));
  // A view one pixel high has no pixel size: image, but no world file.
  view_settings(services).capture_width = 101;
  view_settings(services).capture_height = 1;
  top_view(5);
  ASSERT_TRUE(capture_view(view_settings(services), wide(dir.file("line.png")), renderer));
  EXPECT_TRUE(fs::exists(dir.file("line.png")));
  EXPECT_FALSE(fs::exists(dir.file("line.pgw")));
}

TEST_F(ViewExport, TransparentPngKeepsTheViewsRenderers) {
  view_settings(services).transparent_png = true;
  top_view(5);
  const std::string path = dir.file("clear.png");
  ASSERT_TRUE(export_render_window(view_settings(services), wide(path), renderer));
  auto reader = vtkSmartPointer<vtkPNGReader>::New();
  reader->SetFileName(path.c_str());
  reader->Update();
  vtkImageData* image = reader->GetOutput();
  // Four components mean that the PNG carries an alpha channel; the checks below read it at index
  // 3.
  ASSERT_EQ(image->GetNumberOfScalarComponents(), 4);
  int dims[3];
  image->GetDimensions(dims);
  // A pixel near the corner shows only background and must be fully clear, while the middle looks
  // at (5, 5) on the square and must be opaque. Testing both rules out an alpha channel that is
  // the same everywhere.
  const auto* corner = static_cast<unsigned char*>(image->GetScalarPointer(1, 1, 0));
  const auto* centre = static_cast<unsigned char*>(image->GetScalarPointer(dims[0] / 2, dims[1] / 2, 0));
  EXPECT_EQ(corner[3], 0);
  EXPECT_EQ(centre[3], 255);
  EXPECT_EQ(view->GetRenderWindow()->GetRenderers()->GetNumberOfItems(), 1);
  EXPECT_EQ(renderer->GetRenderWindow(), view->GetRenderWindow());
  // A jpg is written as usual.
  ASSERT_TRUE(export_render_window(view_settings(services), wide(dir.file("clear.jpg")), renderer));
  // Transparency is still switched on here, and the jpg must come out readable and at the view's
  // width all the same.
  int w = 0, h = 0;
  ASSERT_TRUE(read_image_size<vtkJPEGReader>(dir.file("clear.jpg"), w, h));
  EXPECT_EQ(w, width());
  // The view still draws: its renderer renders into the view's window again.
  view->Render();
  EXPECT_EQ(renderer->GetRenderWindow(), view->GetRenderWindow());
}

TEST_F(ViewExport, ExtensionsWithoutWriterWriteNothingAndAreReported) {
  // This camera would qualify for a world file, so the empty folder at the end also shows that
  // none was written for a refused name.
  top_view(5);
  for (const char* name : {"map.gif", "notes.txt", "noextension"}) {
    EXPECT_FALSE(export_render_window(view_settings(services), wide(dir.file(name)), renderer)) << name;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // Fixes the language, because the title and message below are compared as literal text.
  current_language = 0;
  ScriptedDialogs dialogs(services);
  const std::string gif = dir.file("map.gif");
  // The answers are used in the order they are queued: the file dialog takes the path, then the
  // error message takes OK.
  dialogs.answer_file(gif);
  dialogs.answer(wxID_OK);
  capture_view_to_file(dialogs, view_settings(services), renderer, frame);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].class_name, "wxFileDialog");
  EXPECT_EQ(dialogs.asked[1].title, "Message");
  EXPECT_EQ(dialogs.asked[1].message, "Error: Can not save the file " + gif);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(ViewExport, CaptureButtonWritesTheChosenFile) {
  ScriptedDialogs dialogs(services);
  const std::string path = dir.file("button.bmp");
  dialogs.answer_file(path);
  // The button is looked up by its translated label, so the test does not depend on the current
  // language.
  click(find_control<wxButton>(to_wx_string(std::u16string_view(tr(msg_capture)))));
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(fs::exists(path));
  // Cancel writes nothing and asks nothing more.
  wxString title;
  // The callback gets the dialog while it still exists, which is the only time its message can be
  // read.
  dialogs.answer(wxID_CANCEL, [&](wxDialog& d) { title = static_cast<wxFileDialog&>(d).GetMessage(); });
  click(find_control<wxButton>(to_wx_string(std::u16string_view(tr(msg_capture)))));
  EXPECT_EQ(dialogs.asked.size(), 2u);
  // A dialog without a queued answer would be counted here, for example an error message after the
  // cancel.
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_EQ(title, "Choose the image file name");
}

TEST_F(ViewExport, ABareNameTakesTheExtensionOfTheChosenType) {
  ScriptedDialogs dialogs(services);
  struct Case {
    int filter;
    const char* typed;
    const char* written;
  };
  // Filters 0 and 2 add "png" and "jpeg" to a bare name. In the third case filter 1 is chosen, but
  // the typed ".png" stands and nothing is appended.
  for (const Case& c : {Case{0, "cap1", "cap1.png"}, Case{2, "cap2", "cap2.jpeg"}, Case{1, "cap3.png", "cap3.png"}}) {
    dialogs.answer_file(dir.file(c.typed),
                        [filter = c.filter](wxDialog& d) { static_cast<wxFileDialog&>(d).SetFilterIndex(filter); });
    capture_view_to_file(dialogs, view_settings(services), renderer, frame);
    int width = 0, height = 0;
    const std::string written = dir.file(c.written);
    // Reading the file by the extension it ended up with proves that the content matches the name;
    // substr(1) drops the dot.
    EXPECT_TRUE(image_size(written, fs::path(written).extension().string().substr(1), width, height)) << c.typed;
  }
  EXPECT_EQ(dialogs.asked.size(), 3u);  // no error message
  // The bare name must not be left as a second file beside "cap1.png".
  EXPECT_FALSE(fs::exists(dir.file("cap1")));
}

// The Capture button of a chart tool.
TEST(ChartCapture, AsksForTheImageFile) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "chart");
  auto* tool = new wxPanel(frame);
  auto renderer = vtkSmartPointer<vtkRenderer>::New();
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_CANCEL);
  const ViewSettings settings;
  on_chart_capture(dialogs, settings, tool, renderer);  // cancelled: nothing written, no message
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].class_name, "wxFileDialog");
  // The count is still 1 from the first call, so a renderer of null must return before a dialog is
  // shown.
  on_chart_capture(dialogs, settings, tool, nullptr);  // no view: nothing asked
  EXPECT_EQ(dialogs.asked.size(), 1u);
  // wx deletes a top-level frame later, not inside Destroy, so events are run before the test
  // ends. The panel goes with its parent.
  frame->Destroy();
  pump_events(20);
}

}  // namespace

}  // namespace view_export_gui_test
