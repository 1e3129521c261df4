/*
 * Edits a node's point matrix through the mouse and Delete key in the 3D view, through grid cells
 * and through text files. An edit changes the matrix or the selection, stamps what changed and
 * calls rebuild_view, which refills grid, VTK data and colours only if a stamp is newer than the
 * last redraw. Matrix, stamps and controls belong to the node, so release_node drops them as soon
 * as the node's windows or the editor go away. PolylineEditorSlot tracks a caller's editor and
 * uses a session flag to keep a second one from opening.
 */
#include "code/extras/ui/polyline_editor.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSplineFilter.h>

#include <cmath>

#include "code/i18n/message_catalog.h"
#include "code/i18n/untranslated_texts.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/pick_geometry.h"
#include "code/view3d/ui/picker_settings_dialog.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/transform_values.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/text_import/ui/import_file_data.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"


namespace {

constexpr int kSplineSubdivisions = 1000;
constexpr double kScalarRangeMax = 255;
constexpr int kDeleteKey = WXK_DELETE;            // 127
constexpr int kNumpadDeleteKey = WXK_NUMPAD_DELETE;  // 385
wxColour accepted_cell_colour() { return wxColour(255, 255, 255); }
wxColour refused_cell_colour() {
  return wxColour(invalid_cell_colour.red, invalid_cell_colour.green, invalid_cell_colour.blue);
}
const char* const kFileFilter = "Text file (*.txt)|*.txt|XYZ file (*.xyz)|*.xyz";

// The keypad's Delete has a key code of its own, so both codes count.
bool is_delete_key(const wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  return code == kDeleteKey || code == kNumpadDeleteKey;
}

// The view the editor works in: the window that shows the panel's renderer
// (the main view).
wxVTKRenderWindowInteractor* view_of(vtkRenderer* renderer) {
  // A renderer need not be in a window yet, and the window may have another kind of interactor;
  // both give null, and the editor then works without mouse editing.
  if (renderer == nullptr || renderer->GetRenderWindow() == nullptr) return nullptr;
  return dynamic_cast<wxVTKRenderWindowInteractor*>(renderer->GetRenderWindow()->GetInteractor());
}

// Callers may have supplied no stamp, hence the null test.
void stamp(uint32_t* s) {
  if (s != nullptr) take_change_stamp(*s);
}

}  // namespace

// The main view as the editing rules see it.
class PolylineEditor::ViewProbe : public PolylineViewProbe {
 public:
  ViewProbe(PolylineEditor& editor) : e(editor) {}

  // Picks in world coordinates and returns the point in the node's own coordinates, as the matrix
  // stores them. On false, local may already be partly written and must not be used.
  bool pick(int x, int y, double local[3]) override {
    vtkMyInteractorStyleTrackballCamera* style = camera_style();
    if (style == nullptr || e.transform == nullptr) return false;
    // Before the view's own handlers have seen a mouse event the style has
    // no renderer of its own yet.
    if (style->GetCurrentRenderer() == nullptr) style->SetCurrentRenderer(first_renderer());
    double world[3];
    if (!style->pick_point(x, y, world)) return false;
    TransformMatrix inverse;
    // A transform without an inverse, such as one with a zero scale, cannot lead back to the
    // node's coordinates, so the pick fails.
    if (!invert_transform_matrix(e.transform->build_matrix(false), inverse)) return false;
    transform_point(inverse, world);
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite(world[k])) return false;
      // Picked coordinates are stored in thousandths, matching the three decimals of the grid:
      // 1.23456 becomes 1.235.
      local[k] = round_to_thousandth(world[k]);
    }
    return true;
  }

  // Projects the points to the screen and returns the row indexes of those close to (x, y), in
  // ascending order. Several may be returned when points overlap on the screen.
  Int64Array near_points(int x, int y) override {
    Int64Array near;
    vtkRenderWindow* window = render_window();
    vtkRenderer* first = first_renderer();
    if (window == nullptr || first == nullptr || e.points == nullptr || e.points->is_empty()) return near;
    const int* size = window->GetSize();
    const TransformMatrix matrix = e.transform != nullptr ? e.transform->build_matrix(false) : TransformMatrix();
    for (uint64_t i = 0; i < e.points->rows; ++i) {
      double p[3] = {e.points->at(i, 0), e.points->at(i, 1), e.points->at(i, 2)};
      // The matrix holds local coordinates, so the node's transform has to come before the
      // camera's projection.
      transform_point(matrix, p);
      first->SetWorldPoint(p[0], p[1], p[2], 1.0);
      first->WorldToView();
      double v[3];
      first->GetViewPoint(v);
      // View coordinates run from -1 to 1 across the window: 0.5 in a window 800 pixels wide gives
      // 1.5 / 2 * 800 = 600.
      const double px = (v[0] + 1) / 2 * size[0];
      const double py = (v[1] + 1) / 2 * size[1];
      // The comparison is strict, so a point exactly kPolylineNearPixels away is not near.
      if (std::hypot(px - x, py - y) < kPolylineNearPixels) near.push_back(static_cast<int64_t>(i));
    }
    return near;
  }

  bool objects_mode() override {
    return e.services != nullptr && view_settings(*e.services).pick_mode == kPickObjects;
  }

 private:
  vtkRenderWindow* render_window() const { return e.view != nullptr ? e.view->GetRenderWindow() : nullptr; }
  vtkRenderer* first_renderer() const {
    vtkRenderWindow* w = render_window();
    return w != nullptr ? w->GetRenderers()->GetFirstRenderer() : nullptr;
  }
  vtkMyInteractorStyleTrackballCamera* camera_style() const {
    vtkRenderWindow* w = render_window();
    if (w == nullptr || w->GetInteractor() == nullptr) return nullptr;
    vtkInteractorObserver* style = w->GetInteractor()->GetInteractorStyle();
    // The class name test is what makes the static_cast below valid; with any other style there is
    // no picking.
    if (style == nullptr || !style->IsA("vtkMyInteractorStyleTrackballCamera")) return nullptr;
    return static_cast<vtkMyInteractorStyleTrackballCamera*>(style);
  }

  PolylineEditor& e;
};

PolylineEditor::PolylineEditor(const PolylineEditorArgs& args, DialogService& dialog_service)
    : wxFrame(tool_window_detail::tool_window_parent(args.owner, args.panel), wxID_ANY,
              to_wx_string(std::u16string_view(polyline_editor_title)), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxSTAY_ON_TOP),
      closed(args.closed),
      dialogs(dialog_service),
      services(args.services),
      panel(args.panel),
      owner(args.owner != nullptr ? args.owner : args.panel),
      points(args.points),
      points_stamp(args.points_stamp),
      spline_check(args.spline_check),
      transparency(args.transparency),
      colour(args.colour),
      size(args.size),
      transform(args.transform) {
  tool_window_detail::set_program_icon(this);
  // Gives the first rebuild_view something newer than the last redraw, even if none of the node's
  // controls has changed.
  take_change_stamp(own_stamp);
  // bind_view finds the window through this renderer, so it must be set first.
  if (panel != nullptr) renderer = panel->find_renderer();
  build_window();
  build_pipeline();
  if (owner != nullptr) owner->Bind(wxEVT_DESTROY, &PolylineEditor::on_owner_destroy, this);
  // owner falls back to the panel when the caller gives none; the second test keeps the handler
  // from being bound twice to one window.
  if (panel != nullptr && panel != owner) panel->Bind(wxEVT_DESTROY, &PolylineEditor::on_owner_destroy, this);
  Bind(wxEVT_SIZE, &PolylineEditor::on_size, this);
  Bind(wxEVT_CLOSE_WINDOW, &PolylineEditor::on_close, this);
  bind_view();
  // Comes last because it fills the grid and the pipeline made above.
  rebuild_view();
}

PolylineEditor::~PolylineEditor() {
  // Covers a frame destroyed without a close event; after a normal close there is nothing left to
  // release. The slot must be told as well, or it would keep a dangling pointer.
  release_node(nullptr);
  if (slot != nullptr) slot->forget(this);
}

void PolylineEditor::build_window() {
  auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  frame_sizer->Add(body, 1, wxEXPAND);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  import_button = new wxButton(body, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_import))));
  import_button->SetBitmap(wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_BUTTON), wxLEFT);
  export_button = new wxButton(body, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_export))));
  export_button->SetBitmap(wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_BUTTON), wxLEFT);
  picker_button = new wxButton(body, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_view_picker_settings))));
  for (wxButton* b : {import_button, export_button, picker_button}) buttons->Add(b, 0, wxALL, 2);
  column->Add(buttons, 0);
  grid = new wxGrid(body, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  // Cells are selected one by one, so on_grid_key_up has to work out for itself which rows are
  // selected whole.
  grid->CreateGrid(0, 3, wxGrid::wxGridSelectCells);
  const char* labels[3] = {"X", "Y", "Z"};
  for (int c = 0; c < 3; ++c) {
    grid->SetColLabelValue(c, labels[c]);
    // Width -1 leaves the width open, and 3 is the number of decimals shown.
    grid->SetColFormatFloat(c, -1, 3);
  }
  column->Add(grid, 1, wxEXPAND);
  body->SetSizer(column);
  SetSizer(frame_sizer);
  SetClientSize(wxSize(420, 360));

  import_button->Bind(wxEVT_BUTTON, &PolylineEditor::on_import, this);
  export_button->Bind(wxEVT_BUTTON, &PolylineEditor::on_export, this);
  picker_button->Bind(wxEVT_BUTTON, &PolylineEditor::on_picker_settings, this);
  grid->Bind(wxEVT_GRID_CELL_CHANGED, &PolylineEditor::on_cell_changed, this);
  grid->Bind(wxEVT_KEY_UP, &PolylineEditor::on_grid_key_up, this);
}

// Builds three parallel branches for line, handles and spline, each with its own mapper and actor.
// They share one colour function, so refilling it recolours all three. The data objects stay empty
// until fill_view.
void PolylineEditor::build_pipeline() {
  colours = vtkSmartPointer<vtkColorTransferFunction>::New();
  display_points = vtkSmartPointer<vtkPoints>::New();
  handle_points = vtkSmartPointer<vtkPoints>::New();
  main_cells = vtkSmartPointer<vtkCellArray>::New();
  handle_cells = vtkSmartPointer<vtkCellArray>::New();
  point_scalars = vtkSmartPointer<vtkDoubleArray>::New();
  handle_scalars = vtkSmartPointer<vtkDoubleArray>::New();
  main_data = vtkSmartPointer<vtkPolyData>::New();
  handle_data = vtkSmartPointer<vtkPolyData>::New();
  spline_input = vtkSmartPointer<vtkPolyData>::New();
  spline = vtkSmartPointer<vtkSplineFilter>::New();
  // The spline is cut into a fixed number of pieces, whatever its length.
  spline->SetSubdivideToSpecified();
  spline->SetNumberOfSubdivisions(kSplineSubdivisions);
  main_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  handle_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  spline_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  main_mapper->SetInputData(main_data);
  handle_mapper->SetInputData(handle_data);
  spline_mapper->SetInputConnection(spline->GetOutputPort());
  for (vtkPolyDataMapper* m : {main_mapper.Get(), handle_mapper.Get(), spline_mapper.Get()}) {
    m->SetLookupTable(colours);
    m->ScalarVisibilityOn();
    // Colours come from a scalar per point, looked up in colours over 0 to 255; this is how
    // fill_view can mark single points.
    m->SetScalarModeToUsePointData();
    m->SetColorModeToMapScalars();
    m->SetScalarRange(0, kScalarRangeMax);
  }
  main_actor = vtkSmartPointer<vtkActor>::New();
  handle_actor = vtkSmartPointer<vtkActor>::New();
  spline_actor = vtkSmartPointer<vtkActor>::New();
  main_actor->SetMapper(main_mapper);
  handle_actor->SetMapper(handle_mapper);
  spline_actor->SetMapper(spline_mapper);
  if (panel != nullptr) {
    panel->add_actor(main_actor);
    panel->add_actor(handle_actor);
    panel->add_actor(spline_actor);
  }
}

void PolylineEditor::bind_view() {
  wxVTKRenderWindowInteractor* shown_in = view_of(renderer);
  // Without a view the editor still works through its grid and files; view stays null and
  // event_position then refuses every position.
  if (shown_in == nullptr) return;
  view = shown_in;
  view_window = view;
  view->Bind(wxEVT_MOTION, &PolylineEditor::on_view_motion, this);
  view->Bind(wxEVT_RIGHT_DOWN, &PolylineEditor::on_view_right_down, this);
  view->Bind(wxEVT_RIGHT_UP, &PolylineEditor::on_view_right_up, this);
  view->Bind(wxEVT_KEY_DOWN, &PolylineEditor::on_view_key_down, this);
  view->Bind(wxEVT_KEY_UP, &PolylineEditor::on_view_key_up, this);
}

void PolylineEditor::unbind_view() {
  // Unbind runs only while view_window still yields the window. Both pointers are cleared in any
  // case, so a repeated call does nothing.
  if (view != nullptr && view_window.get() != nullptr) {
    view->Unbind(wxEVT_MOTION, &PolylineEditor::on_view_motion, this);
    view->Unbind(wxEVT_RIGHT_DOWN, &PolylineEditor::on_view_right_down, this);
    view->Unbind(wxEVT_RIGHT_UP, &PolylineEditor::on_view_right_up, this);
    view->Unbind(wxEVT_KEY_DOWN, &PolylineEditor::on_view_key_down, this);
    view->Unbind(wxEVT_KEY_UP, &PolylineEditor::on_view_key_up, this);
  }
  view = nullptr;
  view_window = nullptr;
}

// Lets go of everything borrowed from the node. going is the window being destroyed, or null when
// the editor itself closes; calls into that window are left out. Running it again is harmless,
// because the first run clears the pointers tested here.
void PolylineEditor::release_node(wxWindow* going) {
  if (points == nullptr && panel == nullptr) return;
  // Comes first, so no mouse or key event can reach the handlers while the rest is taken apart.
  unbind_view();
  if (owner != nullptr && owner != going) owner->Unbind(wxEVT_DESTROY, &PolylineEditor::on_owner_destroy, this);
  if (panel != nullptr && panel != owner && panel != going)
    panel->Unbind(wxEVT_DESTROY, &PolylineEditor::on_owner_destroy, this);
  vtkProp* props[3] = {main_actor, handle_actor, spline_actor};
  for (vtkProp* prop : props) {
    // A panel that is going away has lost its lists already: the renderer
    // (held here) lets go of the prop directly.
    if (panel != nullptr && panel != going) panel->remove_actor(prop);
    if (renderer != nullptr) renderer->RemoveViewProp(prop);
  }
  // Draws the view without the removed actors, but not while one of its windows is being
  // destroyed.
  if (renderer != nullptr && renderer->GetRenderWindow() != nullptr && going == nullptr)
    renderer->GetRenderWindow()->Render();
  // The event handlers test released() before touching these pointers, so a late event finds
  // nothing to edit.
  panel = nullptr;
  owner = nullptr;
  points = nullptr;
  points_stamp = nullptr;
  spline_check = nullptr;
  transparency = nullptr;
  colour = nullptr;
  size = nullptr;
  transform = nullptr;
  renderer = nullptr;
}

void PolylineEditor::on_owner_destroy(wxWindowDestroyEvent& event) {
  event.Skip();
  wxWindow* going = dynamic_cast<wxWindow*>(event.GetEventObject());
  // Destroy events travel up from child windows, so the owner also receives those of its children.
  // Only the end of the owner or the panel itself counts.
  if (going == nullptr || (going != owner && going != panel)) return;
  release_node(going);
  // The forced close cannot be refused. It runs on_close, where release_node finds its work
  // already done.
  Close(true);
}

void PolylineEditor::on_close(wxCloseEvent& event) {
  release_node(nullptr);
  if (slot != nullptr) slot->forget(this);
  // The default handler reached through Skip destroys the frame.
  event.Skip();
}

// Compares the stamps of all sources with that of the last redraw: after a redraw stamped 40, a
// colour stamp of 41 asks for a new one and 40 does not. Sources the caller left out are passed
// over.
bool PolylineEditor::anything_newer() const {
  auto newer = [this](uint32_t s) { return s > last_redraw_stamp; };
  if (points_stamp != nullptr && newer(*points_stamp)) return true;
  if (newer(own_stamp)) return true;
  if (spline_check != nullptr && newer(spline_check->change_stamp)) return true;
  if (transparency != nullptr && newer(transparency->change_stamp)) return true;
  if (colour != nullptr && newer(colour->change_stamp)) return true;
  if (size != nullptr && newer(size->change_stamp)) return true;
  // The drawn positions follow the parents' placements too.
  for (const dvt_PosRotScal* t = transform; t != nullptr; t = t->parent_transform) {
    if (newer(t->change_stamp)) return true;
  }
  return false;
}

void PolylineEditor::rebuild_view() {
  // The released test must come first, since the fill methods read points without a null check.
  if (released() || !anything_newer()) return;
  // Taken before the fill, so that a change stamped during it still counts as newer at the next
  // call.
  take_change_stamp(last_redraw_stamp);
  fill_grid();
  fill_view();
  apply_colours_and_sizes();
  if (panel != nullptr) panel->request_update(true, false);
  render_view();
}

void PolylineEditor::render_view() {
  if (renderer != nullptr && renderer->GetRenderWindow() != nullptr) renderer->GetRenderWindow()->Render();
}

void PolylineEditor::fill_grid() {
  // Row numbers may mean other points after the refill, so an old selection must not survive it.
  grid->ClearSelection();
  const int n = points->is_empty() ? 0 : static_cast<int>(points->rows);
  while (grid->GetNumberRows() > n) grid->DeleteRows(0, 1);
  if (grid->GetNumberRows() < n) grid->AppendRows(n - grid->GetNumberRows());
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < 3; ++c) {
      const wxString text = to_wx_string(format_number(points->at(r, c), u"", u"f"));
      // Writes only cells whose text differs, which spares the grid needless updates.
      if (grid->GetCellValue(r, c) != text) grid->SetCellValue(r, c, text);
    }
  }
}

// Rebuilds the three data sets from the matrix. Transformed copies of the points go through the
// polyline_ functions, which add the selection's effect and give the handles, scalars and cell
// ids; the matrix itself keeps its local coordinates.
void PolylineEditor::fill_view() {
  const uint64_t n = points->is_empty() ? 0 : points->rows;
  Matrix drawn;
  if (n > 0) drawn.resize(n, 3);
  for (uint64_t i = 0; i < n; ++i) {
    double p[3] = {points->at(i, 0), points->at(i, 1), points->at(i, 2)};
    if (transform != nullptr) transform->transform_point_and_refresh(p);
    for (uint64_t c = 0; c < 3; ++c) drawn.at(i, c) = p[c];
  }
  const Matrix display = polyline_display_points(drawn, selection);
  // The count comes from the returned matrix and not from n, because the selection also goes into
  // what is displayed.
  const uint64_t count = display.is_empty() ? 0 : display.rows;
  const Matrix handles = polyline_handle_points(display);
  const DoubleArray scalars = polyline_point_scalars(n, selection);
  const DoubleArray handle_values = polyline_handle_scalars(scalars);

  // Reset empties the arrays but keeps their memory for the next fill.
  display_points->Reset();
  handle_points->Reset();
  point_scalars->Reset();
  handle_scalars->Reset();
  for (uint64_t i = 0; i < count; ++i) {
    display_points->InsertNextPoint(display.at(i, 0), display.at(i, 1), display.at(i, 2));
    // handles is read with the same index, so it must have at least as many rows as display.
    handle_points->InsertNextPoint(handles.at(i, 0), handles.at(i, 1), handles.at(i, 2));
    // Every drawn point needs a scalar for its colour. With 5 drawn points and 4 scalars, the
    // fifth gets the plain value.
    point_scalars->InsertNextValue(i < scalars.count ? scalars.data[i] : kPolylineScalarPlain);
    handle_scalars->InsertNextValue(i < handle_values.count ? handle_values.data[i] : kPolylineScalarPlain);
  }
  // Inserting points does not mark the object as changed, so VTK has to be told or it may keep
  // drawing the old positions.
  display_points->Modified();
  handle_points->Modified();

  // Puts all ids into a single cell. An empty list gives an array without cells instead of a cell
  // of length zero.
  auto cell_of = [](const Int64Array& ids) {
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    if (ids.count > 0) {
      cells->InsertNextCell(static_cast<vtkIdType>(ids.count));
      for (uint64_t i = 0; i < ids.count; ++i) cells->InsertCellPoint(ids.data[i]);
    }
    return cells;
  };
  const Int64Array line_ids = polyline_line_cell(count, closed);
  const Int64Array handle_ids = polyline_handle_cell(count, closed);
  main_cells = cell_of(line_ids);
  handle_cells = cell_of(handle_ids);

  // Initialize drops points, cells and scalars alike, so all of them must be set again below.
  main_data->Initialize();
  main_data->SetPoints(display_points);
  main_data->SetLines(main_cells);
  // The ids of the line are given again as vertices; without them the point size would have
  // nothing to act on.
  main_data->SetVerts(cell_of(line_ids));
  main_data->GetPointData()->SetScalars(point_scalars);
  handle_data->Initialize();
  handle_data->SetPoints(handle_points);
  handle_data->SetVerts(handle_cells);
  handle_data->GetPointData()->SetScalars(handle_scalars);
  spline_input->Initialize();
  spline_input->SetPoints(display_points);
  spline_input->SetLines(cell_of(line_ids));
  spline_input->GetPointData()->SetScalars(point_scalars);
  for (vtkPolyData* d : {main_data.Get(), handle_data.Get(), spline_input.Get()}) d->Modified();

  // Two points would only give the straight line that is already drawn, so the spline starts at
  // three.
  const bool want_spline = spline_check != nullptr && spline_check->get_value() && count > 2;
  if (want_spline) {
    spline->SetInputData(spline_input);
    if (panel != nullptr) panel->add_actor(spline_actor);
  } else if (panel != nullptr) {
    // Until a spline is first wanted the filter has no input, so its actor must leave the panel
    // before rendering.
    panel->remove_actor(spline_actor);
  }
  spline_shown = want_spline;
}

void PolylineEditor::apply_colours_and_sizes() {
  // White stands in when the node has no colour control.
  uint64_t rgb[3] = {255, 255, 255};
  if (colour != nullptr) colour->get_rgb(rgb);
  PolylineColourPoint table[3];
  polyline_colour_points(rgb, table);
  colours->SetColorSpaceToRGB();
  // Old entries must go first, or those at scalars no longer in the table would still bend the
  // colours.
  colours->RemoveAllPoints();
  for (const auto& p : table) colours->AddRGBPoint(p.scalar, p.rgb[0], p.rgb[1], p.rgb[2]);
  // One size value scales everything: 2 gives line points of 6, handles of 4 and lines of width 2.
  const double s = size != nullptr ? size->get_value() : 1;
  main_actor->GetProperty()->SetPointSize(static_cast<float>(3 * s));
  main_actor->GetProperty()->SetLineWidth(static_cast<float>(s));
  handle_actor->GetProperty()->SetPointSize(static_cast<float>(2 * s));
  spline_actor->GetProperty()->SetLineWidth(static_cast<float>(s));
  if (transparency != nullptr) {
    for (vtkActor* a : {main_actor.Get(), handle_actor.Get(), spline_actor.Get()}) transparency->apply_opacity(a);
  }
}

// Converts a position in the view's client area to the display position the editing rules expect.
// On false the handlers return at once, and their uninitialised x and y are not read.
bool PolylineEditor::event_position(int x, int y, int& out_x, int& out_y) const {
  if (view == nullptr) return false;
  return polyline_display_position(x, y, view->GetClientSize().y, out_x, out_y);
}

// change is a set of bits. A new selection alone stamps only the editor, so the node's points do
// not count as changed; an edit of the points stamps the caller's counter too, if there is one.
void PolylineEditor::after_edit(unsigned change) {
  if (change & kPolylinePointsChanged) stamp(points_stamp);
  if (change & kPolylineSelectionChanged) take_change_stamp(own_stamp);
  if (change != kPolylineNoChange) rebuild_view();
}

void PolylineEditor::on_view_motion(wxMouseEvent& event) {
  // Skipped before any return, so the view's own camera handling still gets the event. The other
  // view handlers do the same.
  event.Skip();
  int x, y;
  if (released() || !event_position(event.GetX(), event.GetY(), x, y)) return;
  // The probe lasts for this one event and answers the rules' questions about the view, so the
  // rules themselves need no window.
  ViewProbe probe(*this);
  after_edit(polyline_mouse_motion(*points, closed, selection, probe, x, y));
}

void PolylineEditor::on_view_right_down(wxMouseEvent& event) {
  event.Skip();
  int x, y;
  if (released() || !event_position(event.GetX(), event.GetY(), x, y)) return;
  ViewProbe probe(*this);
  after_edit(polyline_right_down(*points, closed, selection, probe, x, y));
}

void PolylineEditor::on_view_right_up(wxMouseEvent& event) {
  event.Skip();
  int x, y;
  if (released() || !event_position(event.GetX(), event.GetY(), x, y)) return;
  ViewProbe probe(*this);
  // The rules change the matrix in place and report what they touched; after_edit does the
  // stamping and the redraw.
  after_edit(polyline_right_up(*points, selection, probe, x, y));
}

void PolylineEditor::on_view_key_down(wxKeyEvent& event) {
  event.Skip();
  int x, y;
  if (released() || !is_delete_key(event) || !event_position(event.GetX(), event.GetY(), x, y)) return;
  ViewProbe probe(*this);
  // Pressing Delete passes on only the selection; the points are handed over when the key is
  // released, in on_view_key_up. The position in a key event is that of the mouse pointer.
  after_edit(polyline_delete_down(selection, probe, x, y));
}

void PolylineEditor::on_view_key_up(wxKeyEvent& event) {
  event.Skip();
  int x, y;
  if (released() || !is_delete_key(event) || !event_position(event.GetX(), event.GetY(), x, y)) return;
  ViewProbe probe(*this);
  after_edit(polyline_delete_up(*points, selection, probe, x, y));
}

void PolylineEditor::on_cell_changed(wxGridEvent& event) {
  event.Skip();
  const int row = event.GetRow();
  const int col = event.GetCol();
  // The grid's row is used directly as a matrix row, so it has to exist there.
  if (released() || row < 0 || col < 0 || col >= 3 || points->is_empty() ||
      static_cast<uint64_t>(row) >= points->rows)
    return;
  double value = 0;
  // The grid caches attributes it merged from the column's: the cell's own
  // colour must not go into such a copy.
  grid->RefreshAttr(row, col);
  // Refused text leaves matrix and stamp alone. The rebuild below then has nothing new to draw on
  // its account, and the typed text stays in the cell, coloured, to be corrected.
  if (polyline_cell_value(from_wx_string(grid->GetCellValue(row, col)), value)) {
    points->at(static_cast<uint64_t>(row), static_cast<uint64_t>(col)) = value;
    stamp(points_stamp);
    grid->SetCellBackgroundColour(row, col, accepted_cell_colour());
  } else {
    grid->SetCellBackgroundColour(row, col, refused_cell_colour());
  }
  grid->ForceRefresh();
  rebuild_view();
}

void PolylineEditor::on_grid_key_up(wxKeyEvent& event) {
  event.Skip();
  if (released() || !is_delete_key(event) || points->is_empty()) return;
  // Grid rows are about to serve as matrix rows, which is right only while both have the same
  // number.
  if (grid->GetNumberCols() != 3 || grid->GetNumberRows() <= 0 ||
      static_cast<uint64_t>(grid->GetNumberRows()) != points->rows)
    return;
  Int64Array whole_rows;
  for (int r = 0; r < grid->GetNumberRows(); ++r) {
    // A row counts only with all three cells selected: X and Y alone of row 4 delete nothing.
    if (grid->IsInSelection(r, 0) && grid->IsInSelection(r, 1) && grid->IsInSelection(r, 2)) whole_rows.push_back(r);
  }
  // If no row was removed, nothing is stamped and nothing redrawn.
  if (whole_rows.count == 0 || !points->remove_listed_rows(std::move(whole_rows))) return;
  stamp(points_stamp);
  rebuild_view();
}

void PolylineEditor::on_size(wxSizeEvent& event) {
  event.Skip();
  // A size event can be handled only once the grid exists.
  if (grid == nullptr) return;
  const int scroll = grid->HasScrollbar(wxVERTICAL) ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid) : 0;
  // The row labels and the three columns get the same width, with the scroll bar's share taken
  // into account. A width of 0 leaves the layout as it is.
  const int w = polyline_grid_column_width(GetClientSize().x, scroll);
  if (w == 0) return;
  grid->SetRowLabelSize(w);
  for (int c = 0; c < 3; ++c) grid->SetColSize(c, w);
  Layout();
}

void PolylineEditor::on_import(wxCommandEvent&) {
  if (released()) return;
  wxFileDialog chooser(this, to_wx_string(std::u16string_view(tr(msg_choose_the_file_name))), "", "", kFileFilter,
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, wxDefaultPosition, wxDefaultSize,
                       "filedlg");
  // Cancelling here or in the next dialog leaves the points untouched.
  if (dialogs.show_modal(chooser) != wxID_OK) return;
  const WString path = normalize_path(from_wx_string(dialogs.chosen_path(chooser)));
  wxImportFileData dialog(this, dialogs, copy_wstring(path));
  WStringArray names;
  for (const char* name : {"X", "Y", "Z"}) names.append(wstring_from_narrow(name));
  dialog.set_column_names(std::move(names));
  dialog.build_dialog();
  // The first three included columns are read as X, Y and Z, so fewer than three cannot make
  // points.
  if (dialogs.show_modal(dialog) != wxID_OK || dialog.included_column_count() < 3) return;
  // Events are still handled while the dialogs are open, so the node may have gone in the meantime
  // and points may be null.
  if (released()) return;
  // The columns go into a separate matrix, so a failed import leaves the current points as they
  // were.
  Matrix imported;
  switch (polyline_points_from_columns(dialog.column_values(0), dialog.column_values(1), dialog.column_values(2),
                                      imported)) {
    case PolylineImport::kDataNotFound:
      show_message(dialogs, tr(msg_error_data_not_found));
      return;
    case PolylineImport::kInvalidFile:
      show_message(dialogs, tr(msg_error_invalid_file));
      return;
    case PolylineImport::kOk:
      break;
  }
  *points = std::move(imported);
  // The old selection refers to points that no longer exist.
  selection = PolylineSelection();
  stamp(points_stamp);
  rebuild_view();
}

void PolylineEditor::on_export(wxCommandEvent&) {
  if (released()) return;
  wxFileDialog chooser(this, to_wx_string(std::u16string_view(tr(msg_choose_the_file_name))), "", "", kFileFilter,
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  if (dialogs.show_modal(chooser) != wxID_OK) return;
  const WString path = normalize_path(from_wx_string(dialogs.chosen_path(chooser)));
  // The matrix holds the node's own coordinates, so the file does not contain the effect of the
  // transform.
  if (!write_text_file(polyline_export_text(*points), copy_wstring(path))) {
    show_message(dialogs, tr(msg_error_can_not_save_the_file));
  }
}

void PolylineEditor::on_picker_settings(wxCommandEvent&) {
  if (panel != nullptr && services != nullptr)
    show_picker_settings_dialog(dialogs, view_settings(*services), panel->find_renderer());
}

// ---- the callers' slot

PolylineEditorSlot::~PolylineEditorSlot() {
  if (editor == nullptr) return;
  PolylineEditor* e = editor;
  // Cuts the links in both directions first, so the editor cannot call back into a slot that is
  // being destroyed.
  forget(e);
  // Destroy may delete the frame only later, while the node can vanish at once, so the borrowed
  // pointers are dropped now.
  e->release_node(nullptr);
  e->Destroy();
}

void PolylineEditorSlot::forget(PolylineEditor* e) {
  // Ignores any editor but the current one, which also makes a second call for the same editor
  // harmless.
  if (editor != e || e == nullptr) return;
  e->slot = nullptr;
  editor = nullptr;
  // Clearing the session flag allows an editor to be opened again from any slot that shares it.
  if (open_flag_ != nullptr) *open_flag_ = false;
  open_flag_ = nullptr;
}

void PolylineEditorSlot::toggle(const PolylineEditorArgs& args, DialogService& dialogs) {
  if (editor != nullptr) {
    editor->Close(false);
    // The close handler has normally cleared editor by now, and this call then gets null and does
    // nothing. Otherwise it cuts the link here.
    forget(editor);
    return;
  }
  bool* open = args.services != nullptr ? &args.services->session.at(kPolylineEditorOpen) : nullptr;
  // The flag is already set although this slot has no editor, so one is open elsewhere and the
  // request is dropped. Without services there is no flag and no such limit.
  if (open != nullptr && *open) return;
  editor = new PolylineEditor(args, dialogs);
  editor->slot = this;
  open_flag_ = open;
  if (open_flag_ != nullptr) *open_flag_ = true;
  editor->Show();
}

void PolylineEditorSlot::rebuild_view() {
  // Callers may report changes at any time; with no open editor there is nothing to redraw.
  if (editor != nullptr) editor->rebuild_view();
}
