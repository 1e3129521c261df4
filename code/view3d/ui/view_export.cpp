/*
 * Writes a 3D view to an image or scene file picked by extension, with a world file beside it for
 * exact top views. capture_view_to_file asks for the path, capture_view sets the capture size and
 * restores the old one, and export_render_window prepares the pixel source and hands over to
 * write_image or write_scene. Both of these write under another name and let a helper replace the
 * target. Failures travel back as false, with a memory shortage flagged separately so that the
 * user gets a different message.
 */
#include "code/view3d/ui/view_export.h"

#include <new>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <vtkBMPWriter.h>
#include <vtkCamera.h>
#include <vtkGL2PSExporter.h>
#include <vtkIVExporter.h>
#include <vtkImageWriter.h>
#include <vtkJPEGWriter.h>
#include <vtkOBJExporter.h>
#include <vtkPNGWriter.h>
#include <vtkPOVExporter.h>
#include <vtkRIBExporter.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>
#include <vtkTIFFWriter.h>
#include <vtkVRMLExporter.h>
#include <vtkWindowToImageFilter.h>
#include <vtkX3DExporter.h>

#include "code/i18n/message_catalog.h"
#include "code/view3d/view_export_format.h"
#include "code/view3d/view_settings.h"
#include "code/view3d/world_file.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/capture.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"

namespace {

// Offers fewer formats than write_scene knows. The writer follows the extension of the final path,
// not the filter entry selected.
constexpr const char* kExportFilter =
    "PNG image (*.png)|*.png|BMP image (*.bmp)|*.bmp|JPEG image (*.jpeg;*.jpg)|*.jpeg;*.jpg|TIFF image "
    "(*.tiff;*.tif)|*.tiff;*.tif|VRML file (*.wrl)|*.wrl|X3D file (*.x3d)|*.x3d";

// The renderers moved into the off-screen window of a transparent export go
// back to the view however the export ends.
struct RenderersBack {
  // Both pointers stay null unless a transparent export sets them, and the destructor then does
  // nothing.
  vtkRenderWindow* view = nullptr;
  vtkRenderWindow* off_screen = nullptr;
  ~RenderersBack() {
    if (view && off_screen) move_renderers(off_screen, view);
  }
};

// The world-file values of an exact parallel top view; false for any other.
bool top_view_world_values(vtkRenderer* renderer, const int size[2], double values[6]) {
  vtkCamera* camera = renderer->GetActiveCamera();
  // In perspective the ground distance covered by a pixel varies over the picture, so a world file
  // can describe a parallel view only. An empty window has no pixels to spread the distance over.
  if (!camera->GetParallelProjection() || size[0] < 1 || size[1] < 1) return false;
  if (!is_exact_top_view(camera->GetViewUp(), camera->GetDirectionOfProjection())) return false;
  // The corners in VTK view coordinates, which run from -1 to 1, counter-clockwise from the lower
  // left. Each is projected back into the world and its x and y are kept, in the order
  // world_file_values receives them.
  const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  double world[4][2];
  for (int k = 0; k < 4; ++k) {
    renderer->SetViewPoint(corners[k][0], corners[k][1], 0);
    renderer->ViewToWorld();
    double p[4];
    renderer->GetWorldPoint(p);
    // World points come back in homogeneous form: (20, 10, 0, 2) means x = 10, y = 5. A zero w is
    // replaced by 1 to avoid dividing by it.
    const double w = p[3] != 0 ? p[3] : 1;
    world[k][0] = p[0] / w;
    world[k][1] = p[1] / w;
  }
  return world_file_values(world[0], world[1], world[2], world[3], size[0], size[1], values);
}

bool write_image_file(ViewWriter writer, const char* file, vtkWindowToImageFilter* source) {
  vtkSmartPointer<vtkImageWriter> image_writer;
  switch (writer) {
    case ViewWriter::kBmp: image_writer = vtkSmartPointer<vtkBMPWriter>::New(); break;
    case ViewWriter::kJpeg: image_writer = vtkSmartPointer<vtkJPEGWriter>::New(); break;
    case ViewWriter::kPng: image_writer = vtkSmartPointer<vtkPNGWriter>::New(); break;
    case ViewWriter::kTiff: image_writer = vtkSmartPointer<vtkTIFFWriter>::New(); break;
    default: return false;
  }
  image_writer->SetInputConnection(source->GetOutputPort());
  image_writer->SetFileName(file);
  image_writer->Write();
  // Write() returns nothing, so the error code is the way to learn whether the file was written.
  return image_writer->GetErrorCode() == 0;
}

// The writers open the file by name: they fill the temporary that replaces
// path once whole, so a second export of the same path never mixes with it.
bool write_image(ViewWriter writer, const WString& path, vtkWindowToImageFilter* source) {
  return write_file_replacing_by_name(path, [&](const WString& name) {
    CharArray file;
    // VTK takes the name as UTF-8 bytes; a name that cannot be converted counts as a failed write.
    return path_to_utf8(name, file) && write_image_file(writer, file.data, source);
  });
}

// A scene exporter writing the file named file (or, with prefix, the files
// starting with it).
template <class Exporter>
void run_exporter(const char* file, bool prefix, vtkRenderWindow* window) {
  auto e = vtkSmartPointer<Exporter>::New();
  // The requires tests compile in whichever setters the exporter class has, so one template serves
  // both kinds. A class lacking the setter asked for would still compile and get no name, so
  // prefix has to match the class.
  if constexpr (requires { e->SetFilePrefix(file); }) {
    if (prefix) e->SetFilePrefix(file);
  }
  if constexpr (requires { e->SetFileName(file); }) {
    if (!prefix) e->SetFileName(file);
  }
  e->SetRenderWindow(window);
  e->Write();
}

// A one-file scene exporter, through the temporary that replaces path.
template <class Exporter>
bool export_one_file(const WString& path, vtkRenderWindow* window) {
  return write_file_replacing_by_name(path, [&](const WString& name) {
    CharArray file;
    if (!path_to_utf8(name, file)) return false;
    run_exporter<Exporter>(file.data, false, window);
    // run_exporter reports no result, so the presence of the file stands for success.
    return path_exists(name);
  });
}

// A prefix exporter's files, written under a staging prefix of this
// export's own and put in place only when all are whole, so a failed export
// leaves the files that were there and two exports never mix.
template <class Write>
bool write_by_prefix(const WString& path, std::initializer_list<const char*> extensions, Write&& write) {
  return write_files_replacing_by_prefix(path, extensions, [&](const WString& prefix) noexcept {
    CharArray file;
    return path_to_utf8(prefix, file) && write(file.data);
  });
}

template <class Exporter>
bool export_by_prefix(const WString& path, std::initializer_list<const char*> extensions, vtkRenderWindow* window) {
  return write_by_prefix(path, extensions, [&](const char* prefix) {
    run_exporter<Exporter>(prefix, true, window);
    // Says just that the exporter ran. The extension list tells the helper which files belong to
    // the export.
    return true;
  });
}

// The first switch serves formats with an exporter class of their own. The others fall through to
// one shared GL2PS exporter, which the second switch configures.
bool write_scene(ViewWriter writer, const WString& path, vtkRenderWindow* window) {
  switch (writer) {
    case ViewWriter::kVrml: return export_one_file<vtkVRMLExporter>(path, window);
    // An OBJ export consists of two files, geometry and materials, so both extensions are listed
    // to be replaced together.
    case ViewWriter::kObj: return export_by_prefix<vtkOBJExporter>(path, {".obj", ".mtl"}, window);
    case ViewWriter::kX3d: return export_one_file<vtkX3DExporter>(path, window);
    case ViewWriter::kPov: return export_one_file<vtkPOVExporter>(path, window);
    case ViewWriter::kIv: return export_one_file<vtkIVExporter>(path, window);
    case ViewWriter::kRib: return export_by_prefix<vtkRIBExporter>(path, {".rib"}, window);
    default: break;
  }
  auto e = vtkSmartPointer<vtkGL2PSExporter>::New();
  if (e == nullptr) return false;
  const char* extension = ".svg";
  switch (writer) {
    case ViewWriter::kSvg:
      e->SetFileFormatToSVG();
      // Plain text with the view's background and glyph-free text.
      e->DrawBackgroundOn();
      e->TextAsPathOn();
      break;
    // The comma operator runs both the format call and the change of extension; the extension has
    // to agree with the format, because it names the file the helper looks for.
    case ViewWriter::kEps: e->SetFileFormatToEPS(), extension = ".eps"; break;
    case ViewWriter::kPs: e->SetFileFormatToPS(), extension = ".ps"; break;
    case ViewWriter::kPdf: e->SetFileFormatToPDF(), extension = ".pdf"; break;
    default: return false;
  }
  // Uncompressed, so the file is the prefix and the format's extension.
  e->CompressOff();
  e->SilentOn();
  e->SetRenderWindow(window);
  return write_by_prefix(path, {extension}, [&](const char* prefix) {
    e->SetFilePrefix(prefix);
    e->Write();
    return true;
  });
}

}  // namespace

WString choose_view_export_file(DialogService& dialogs, wxWindow* parent) {
  wxFileDialog dialog(parent, to_wx_string(tr(msg_choose_the_image_file_name)), wxEmptyString, wxEmptyString,
                      kExportFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  // Cancel gives an empty path, which capture_view_to_file takes as nothing to do.
  if (dialogs.show_modal(dialog) != wxID_OK) return WString();
  return normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
}

void move_renderers(vtkRenderWindow* from, vtkRenderWindow* to) {
  // Takes the first renderer until none is left. Removal shortens the collection, so stepping
  // through it with an iterator could skip entries.
  while (vtkRenderer* first = from->GetRenderers()->GetFirstRenderer()) {
    // Held here: the window may own the only reference.
    vtkSmartPointer<vtkRenderer> renderer = first;
    from->RemoveRenderer(renderer);
    to->AddRenderer(renderer);
  }
}

// The window system may grant another size than requested, so a second round adds the difference.
// Asked for 800 by 600 and given 784 by 561, round one finds dw = 16 and dh = 39, and round two
// requests 816 by 639. A difference left after that is accepted.
void fit_render_window_size(vtkRenderWindow* window, int width, int height) {
  int dw = 0, dh = 0;
  for (int round = 0; round < 2; ++round) {
    window->SetSize(width + dw, height + dh);
    window->Modified();
    window->Render();
    const int* actual = window->GetSize();
    if (actual == nullptr) return;
    dw = width - actual[0];
    dh = height - actual[1];
  }
}

bool export_render_window(const ViewSettings& settings, const WString& path, vtkRenderer* renderer) {
  const ViewWriter writer = view_writer_for_extension(lower_file_extension(path).view());
  // Refused before anything is written: a world file without its image
  // would be worse than nothing.
  if (writer == ViewWriter::kNone || renderer == nullptr || renderer->GetRenderWindow() == nullptr) return false;
  CharArray file;
  // An early test, made before the view is redrawn or its renderers move; the writers convert the
  // name they are given themselves.
  if (!path_to_utf8(path, file)) return false;
  vtkRenderWindow* view = renderer->GetRenderWindow();
  // Copied, because GetSize returns a pointer to the window's own storage.
  const int size[2] = {view->GetSize()[0], view->GetSize()[1]};

  auto off_screen = vtkSmartPointer<vtkRenderWindow>::New();
  auto source = vtkSmartPointer<vtkWindowToImageFilter>::New();
  // Declared after off_screen and therefore destroyed before it, so the renderers move back while
  // that window still exists.
  RenderersBack back;
  if (writer == ViewWriter::kPng && settings.transparent_png) {
    off_screen->SetOffScreenRendering(1);
    off_screen->SetSize(size[0], size[1]);
    // Set before the move, so an exception during the move or the rendering still brings the
    // renderers back.
    back.view = view;
    back.off_screen = off_screen;
    move_renderers(view, off_screen);
    off_screen->Render();
    source->SetInput(off_screen);
    source->SetInputBufferTypeToRGBA();
    source->ReadFrontBufferOff();
    source->Update();
  } else {
    view->Render();
    source->SetInput(view);
    source->SetInputBufferTypeToRGB();
    // Reads the back buffer, so windows lying over the view do not end up in the picture.
    source->ReadFrontBufferOff();
  }

  double world_values[6];
  // The renderer may sit in the off-screen window here, which has the same size, so the values fit
  // either case. A false result just means that no world file follows.
  const bool world = top_view_world_values(renderer, size, world_values);
  const bool written = is_image_writer(writer) ? write_image(writer, path, source)
                                               : write_scene(writer, path, back.off_screen ? off_screen.Get() : view);
  if (!written) return false;
  // Comes after the image is in place, and applies to extensions that have a world file
  // counterpart. The result of writing it becomes the result of the export.
  if (world && !world_file_extension(lower_file_extension(path).view()).empty())
    return write_world_file(path, world_values);
  return true;
}

bool capture_view(const ViewSettings& settings, const WString& path, vtkRenderer* renderer, bool* memory_failure) {
  if (memory_failure) *memory_failure = false;
  if (renderer == nullptr || renderer->GetRenderWindow() == nullptr) return false;
  vtkRenderWindow* window = renderer->GetRenderWindow();
  const int* size = window->GetSize();
  if (size == nullptr || size[0] <= 0 || size[1] <= 0) return false;
  // Copied before resizing, since size points into the window and would show the new values
  // afterwards.
  const int before[2] = {size[0], size[1]};
  const bool resized = capture_size_applies(settings.capture_width, settings.capture_height);
  if (resized)
    fit_render_window_size(window, static_cast<int>(settings.capture_width), static_cast<int>(settings.capture_height));
  bool ok = false;
  try {
    ok = export_render_window(settings, path, renderer);
  } catch (const std::bad_alloc&) {
    // Caught here so that the old window size is still restored below. The caller learns of it
    // through memory_failure, which may be null.
    if (memory_failure) *memory_failure = true;
  }
  if (resized) fit_render_window_size(window, before[0], before[1]);
  return ok;
}

// Cancel ends silently, a memory shortage gets its own message, and other failures name the path.
void capture_view_to_file(DialogService& dialogs, const ViewSettings& settings, vtkRenderer* renderer,
                          wxWindow* parent) {
  if (renderer == nullptr) return;
  const WString path = choose_view_export_file(dialogs, parent);
  if (path.is_empty()) return;
  bool memory = false;
  if (capture_view(settings, path, renderer, &memory)) return;
  if (memory) {
    show_message_box(dialogs, std::u16string_view(tr(msg_memory_error_try_to_reduce_plot_size)), u"Message", wxOK);
    return;
  }
  WString text = concat_wstring(wstring_from_utf16(tr(msg_error_can_not_save_the_file)), path);
  show_message_box(dialogs, text, wstring_from_utf16(u"Message"), wxOK);
}

// The chart tool serves as the parent window of the file dialog.
void on_chart_capture(DialogService& dialogs, const ViewSettings& settings, wxWindow* chart_tool,
                      vtkRenderer* renderer) {
  capture_view_to_file(dialogs, settings, renderer, chart_tool);
}
