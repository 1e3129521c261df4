/*
 * Builds a dialog whose four VTK viewports show three point sets computed from the survey, plus
 * copies of props that the project's electrode and section nodes already hold. The build runs once
 * and in a fixed order: the layout creates the renderers, the scenes fill them, one camera is then
 * shared by all, and that camera is placed last. From then on, dragging in one viewport raises an
 * interaction event that redraws all four. Electrode markers and sections are copied for each
 * viewport, so no two windows use the same mapper.
 */
#include "code/ert/measurement_plots/ui/report_2d.h"

#include <algorithm>
#include <vector>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkDoubleArray.h>
#include <vtkMapper2D.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyVertex.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/measurement_plots/report_2d_layout.h"
#include "code/ert/ui/model_node.h"
#include "code/ert/model_tool/ui/model_edit_tool.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/i18n/column_labels.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "ert/editing/electrode_editing.h"
#include "ert/model/data_columns.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

constexpr int kCaptionBorder = 20;
constexpr int kViewBorder = 10;
constexpr int kViewMinWidth = 400;
constexpr int kViewMinHeight = 150;
// Compared with a model node's model_key.kind, not with report_kind, although 0 stands for
// resistivity in both.
constexpr int kModelKindResistivity = 0;

// Searches below the node, so passing the project root finds nodes of the whole project while
// passing a model finds those of that model alone.
DynArray<BoxGUI*> tagged(BoxGUI* node, const char16_t* tag) {
  return node->find_descendants_with_tag(wstring_from_utf16(tag));
}

void add_caption(wxWindow* panel, wxSizer* column, const char* text) {
  auto* caption = new wxStaticText(panel, wxID_ANY, text);
  wxFont font = caption->GetFont();
  font.SetWeight(wxFONTWEIGHT_BOLD);
  caption->SetFont(font);
  column->Add(caption, 0, wxEXPAND | wxLEFT | wxTOP, kCaptionBorder);
}

// Needs a panel that already exists, and leaves the view with its interactor, renderer and style
// set, which the later build steps use unchecked. Each view starts with a camera of its own
// looking straight down z at (5, 5, 0) from 50 above it. That placement remains when no better one
// can be computed.
void add_viewport(wxWindow* panel, wxSizer* column, ReportSectionView& view) {
  view.interactor = new wxVTKRenderWindowInteractor(panel, "panel");
  view.interactor->SetMinSize(wxSize(kViewMinWidth, kViewMinHeight));
  column->Add(view.interactor, 1, wxEXPAND | wxALL, kViewBorder);
  view.renderer = vtkSmartPointer<vtkRenderer>::New();
  view.interactor->GetRenderWindow()->AddRenderer(view.renderer);
  vtkCamera* camera = view.renderer->GetActiveCamera();
  camera->SetPosition(5, 5, 50);
  camera->SetFocalPoint(5, 5, 0);
  camera->SetViewUp(0, 1, 0);
  camera->SetClippingRange(1, 1000);
  view.renderer->SetBackground(1, 1, 1);
  view.style = vtkSmartPointer<vtkMyInteractorStyleTrackballCamera>::New();
  view.interactor->SetInteractorStyle(view.style);
  view.interactor->SetPicker(nullptr);
}

// Turns one point set into a single poly-vertex cell with one scalar per point. The renderer must
// exist already, since the finished actor is added to it. The x array sets the number of points,
// so y, z and value must be at least as long. With 3 points the cell holds the ids 0, 1, 2 and the
// scalars sit at the same indices.
void fill_point_view(ReportPointView& view, const ReportPointSet& set) {
  const auto n = static_cast<vtkIdType>(set.x.count);
  view.points = vtkSmartPointer<vtkPoints>::New();
  view.points->SetNumberOfPoints(n);
  view.vertex = vtkSmartPointer<vtkPolyVertex>::New();
  view.vertex->GetPointIds()->SetNumberOfIds(n);
  view.values = vtkSmartPointer<vtkDoubleArray>::New();
  view.values->SetNumberOfComponents(1);
  view.values->SetNumberOfTuples(n);
  for (vtkIdType i = 0; i < n; ++i) {
    const auto k = static_cast<uint64_t>(i);
    view.points->SetPoint(i, set.x.data[k], set.y.data[k], set.z.data[k]);
    // Point i of the cell is point i of the point array, which keeps each scalar on its own
    // position.
    view.vertex->GetPointIds()->SetId(i, i);
    view.values->SetValue(i, set.value.data[k]);
  }
  view.cells = vtkSmartPointer<vtkCellArray>::New();
  view.cells->InsertNextCell(view.vertex);
  view.poly_data = vtkSmartPointer<vtkPolyData>::New();
  view.poly_data->SetPoints(view.points);
  view.poly_data->SetVerts(view.cells);
  view.poly_data->GetPointData()->SetScalars(view.values);
  view.mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  view.mapper->SetInputData(view.poly_data);
  // Sends the values through the lookup table, so the model's colours and range set later in
  // fill_scenes decide how the points look.
  view.mapper->SetColorModeToMapScalars();
  view.actor = vtkSmartPointer<vtkActor>::New();
  view.actor->SetMapper(view.mapper);
  view.renderer->AddActor(view.actor);
}

// A node's prop as one viewport shows it: a prop of its own on the node's
// data and property, with a mapper of its own. A mapper's graphics buffers
// belong to one window's context; sharing it between windows crashes the
// driver.
// The mapper's data connection, when its own copy did not take it.
void share_input(vtkAbstractMapper* mapper, vtkAbstractMapper* source) {
  // Does nothing when the copied mapper already has an input or the source has none to give.
  if (mapper->GetNumberOfInputConnections(0) == 0 && source->GetNumberOfInputConnections(0) > 0)
    mapper->SetInputConnection(source->GetInputConnection(0, 0));
}

// The shallow copy of an actor still points to the node's own mapper, so a second mapper is
// created, given the same settings and input, and put in its place. 3D actors and 2D actors need
// separate branches because their mapper classes differ. A prop of another kind, or one without a
// mapper, is returned as the plain shallow copy.
vtkSmartPointer<vtkProp> copy_for_viewport(vtkProp* prop) {
  vtkSmartPointer<vtkProp> copy;
  // NewInstance returns an object that already carries one reference. TakeReference adopts it,
  // where a plain assignment would add a second one and leak the object.
  copy.TakeReference(prop->NewInstance());
  copy->ShallowCopy(prop);
  if (auto* actor = vtkActor::SafeDownCast(copy); actor != nullptr && actor->GetMapper() != nullptr) {
    vtkMapper* source = actor->GetMapper();
    vtkSmartPointer<vtkMapper> mapper;
    mapper.TakeReference(source->NewInstance());
    if (auto* poly = vtkPolyDataMapper::SafeDownCast(mapper)) {
      // The data and colouring settings only: the OpenGL mapper's own copy
      // also takes its deprecated shader texts, with a warning each.
      poly->vtkPolyDataMapper::ShallowCopy(source);
    } else {
      mapper->ShallowCopy(source);
    }
    share_input(mapper, source);
    actor->SetMapper(mapper);
  } else if (auto* flat = vtkActor2D::SafeDownCast(copy); flat != nullptr && flat->GetMapper() != nullptr) {
    vtkMapper2D* source = flat->GetMapper();
    vtkSmartPointer<vtkMapper2D> mapper;
    mapper.TakeReference(source->NewInstance());
    mapper->ShallowCopy(source);
    share_input(mapper, source);
    flat->SetMapper(mapper);
  }
  return copy;
}

// The list of shown nodes keeps a section from being added twice. fill_scenes may add a model's
// section and place_camera may then choose the same node as the best one; the second call returns
// at once.
void add_node_props(vtkRenderer* renderer, BoxGUI* node, std::vector<BoxGUI*>& shown) {
  if (std::find(shown.begin(), shown.end(), node) != shown.end()) return;
  shown.push_back(node);
  for (uint64_t i = 0; i < node->actors_3d.count; ++i) renderer->AddViewProp(copy_for_viewport(node->actors_3d.data[i]));
  for (uint64_t i = 0; i < node->actors_2d.count; ++i) renderer->AddViewProp(copy_for_viewport(node->actors_2d.data[i]));
}

void render_view(const ReportSectionView& view) {
  // The interactor is null until build_layout has run and again once the destructor has destroyed
  // the window.
  if (view.interactor != nullptr) view.interactor->GetRenderWindow()->Render();
}

// The client pointer is the dialog that build passes with SetClientData. All four viewports are
// redrawn because they share the camera that the drag has just moved.
void on_interaction(vtkObject*, unsigned long, void* client, void*) {
  static_cast<wxErtReport2D*>(client)->render_all();
}

WString column_label(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

}  // namespace

// Stores its arguments and creates no child windows; those come with build.
wxErtReport2D::wxErtReport2D(wxWindow* parent, const wxString& title, long style, dv_GUIPanel_ErtRoot* root,
                             uint64_t kind)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style), project_root(root),
      report_kind(kind) {}

// Destroys the four render windows while the renderers and styles, which are members, still exist.
// Left to the base class, the child windows would go after those members.
wxErtReport2D::~wxErtReport2D() {
  for (ReportSectionView* view : {static_cast<ReportSectionView*>(&field_view), static_cast<ReportSectionView*>(&filtered_view),
                                  static_cast<ReportSectionView*>(&calculated_view), &section_view}) {
    if (view->interactor == nullptr) continue;
    // The qualified name calls the canvas version directly and bypasses an override in the
    // interactor class.
    view->interactor->wxGLCanvas::Destroy();  // the toolkit owns the window
    view->interactor = nullptr;
  }
}

// Building here covers callers that go straight to the modal loop. After show_report_2d has built
// the dialog, this call to build returns immediately.
int wxErtReport2D::ShowModal() {
  build();
  return wxDialog::ShowModal();
}

// The order matters. Scenes need the renderers from build_layout, and place_camera needs the
// scenes for its bounds, the final window size for its scale and the shared camera for its result
// to reach all viewports. Without a project root the four viewports are still laid out and linked,
// but stay empty.
void wxErtReport2D::build() {
  if (built_) return;
  built_ = true;
  build_layout();
  if (project_root != nullptr) fill_scenes();
  render_all();
  Maximize(true);
  Fit();
  Refresh();
  Update();
  // One camera for all four from here on.
  vtkCamera* shared = field_view.renderer->GetActiveCamera();
  // place_camera moves the field view's camera alone, so the other renderers must hold the same
  // object by then. Their own cameras from add_viewport are replaced here.
  for (ReportSectionView* view : {static_cast<ReportSectionView*>(&filtered_view),
                                  static_cast<ReportSectionView*>(&calculated_view), &section_view})
    view->renderer->SetActiveCamera(shared);
  for (ReportSectionView* view : {static_cast<ReportSectionView*>(&field_view), static_cast<ReportSectionView*>(&filtered_view),
                                  static_cast<ReportSectionView*>(&calculated_view), &section_view}) {
    vtkNew<vtkCallbackCommand> redraw;
    redraw->SetCallback(on_interaction);
    redraw->SetClientData(this);
    // Each viewport has its own style object, so each needs an observer for a drag in it to reach
    // the others.
    view->style->AddObserver(vtkCommand::InteractionEvent, redraw);
  }
  if (project_root != nullptr) place_camera();
}

void wxErtReport2D::render_all() {
  render_view(field_view);
  render_view(filtered_view);
  render_view(calculated_view);
  render_view(section_view);
}

// Two columns of equal width, each with two captioned viewports that share its height equally. The
// left column holds field above filtered data, the right one the section above the calculated
// data.
void wxErtReport2D::build_layout() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  top->Add(panel, 1, wxEXPAND | wxALL, 0);
  SetSizer(top);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* right = new wxBoxSizer(wxVERTICAL);
  columns->Add(left, 1, wxEXPAND | wxALL, 0);
  columns->Add(right, 1, wxEXPAND | wxALL, 0);
  panel->SetSizer(columns);
  add_caption(panel, left, "Field Data:");
  add_viewport(panel, left, field_view);
  add_caption(panel, left, "Filtered Data:");
  add_viewport(panel, left, filtered_view);
  add_caption(panel, right, "Inverted Section:");
  add_viewport(panel, right, section_view);
  add_caption(panel, right, "Calculated Data:");
  add_viewport(panel, right, calculated_view);
}

// Gathers the columns through their labels, splits them into three point sets, then borrows
// markers, point size, colours and sections from the project's nodes. A node that is absent simply
// leaves out its part.
void wxErtReport2D::fill_scenes() {
  ErtProjectData& data = project_root->data;
  // Run first because the positions and the columns read below come from this cache.
  const DerivedDataCache& derived = refresh_quad_derived_values(project_root);
  const bool ip = report_kind == 1;
  DoubleArray measured, calculated;
  // Columns are looked up by their displayed text, so the label is translated the same way as the
  // labels it is compared with.
  column_values_by_label(column_label(ip ? msg_ip_mv_v : msg_app_res_ohm_m), data.settings, data.electrodes,
                         data.quadrupoles, derived, measured, translated_column_label);
  column_values_by_label(column_label(ip ? msg_calc_ip_mv_v : msg_calc_app_res_ohm_m), data.settings,
                         data.electrodes, data.quadrupoles, derived, calculated, translated_column_label);
  // Holds pointers to the local arrays and the cache rather than copies, so these must stay alive
  // and unchanged until report_point_sets returns.
  const ReportData report{data.quadrupoles.count, &derived.pos_x, &derived.pos_y, &derived.pos_z,
                          &data.quadrupoles.skip, &measured, &calculated};
  ReportPointSets sets;
  report_point_sets(report, sets);
  // These calls create the mappers and actors that the point size and colour steps below
  // dereference.
  fill_point_view(field_view, sets.field);
  fill_point_view(filtered_view, sets.filtered);
  fill_point_view(calculated_view, sets.calculated);
  ReportPointView* data_views[] = {&field_view, &filtered_view, &calculated_view};
  vtkRenderer* renderers[] = {field_view.renderer, filtered_view.renderer, calculated_view.renderer,
                              section_view.renderer};

  const DynArray<BoxGUI*> electrode_nodes = tagged(project_root, tag_dv_GUIPanel_ER_Elec);
  if (auto* electrodes = electrode_nodes.count > 0 ? dynamic_cast<dv_GUIPanel_ER_Elec*>(electrode_nodes.data[0]) : nullptr) {
    // Copies each marker four times, once per renderer.
    for (const auto& actor : electrodes->marker_actors)
      for (vtkRenderer* r : renderers) r->AddViewProp(copy_for_viewport(actor));
  }
  const DynArray<BoxGUI*> quad_nodes = tagged(project_root, tag_dv_GUIPanel_ER_Quad);
  if (auto* quads = quad_nodes.count > 0 ? dynamic_cast<dv_GUIPanel_ER_Quad*>(quad_nodes.data[0]) : nullptr) {
    for (ReportPointView* view : data_views)
      view->actor->GetProperty()->SetPointSize(static_cast<float>(quads->point_size.get_value()));
  }
  // Both kinds take the resistivity model's colours and its section.
  const DynArray<BoxGUI*> models = tagged(project_root, tag_dv_GUIPanel_ER_Model);
  // With several resistivity models the last one decides the point colours, because each pass
  // overwrites the table and range, while the sections they lend add up in the viewport.
  for (uint64_t m = 0; m < models.count; ++m) {
    auto* model = dynamic_cast<dv_GUIPanel_ER_Model*>(models.data[m]);
    if (model == nullptr || model->model_key.kind != kModelKindResistivity) continue;
    for (ReportPointView* view : data_views) {
      view->mapper->SetLookupTable(model->get_lookup_table());
      view->mapper->SetScalarRange(model->range_min, model->range_max);
      view->mapper->ScalarVisibilityOn();
    }
    const DynArray<BoxGUI*> sections = tagged(model, tag_dvp_Matrix3D_Section);
    const int64_t lent = model_section_for_report(sections.count);
    // The index counts within this model's sections; a negative one means that none is lent.
    if (lent >= 0) add_node_props(section_view.renderer, sections.data[lent], shown_sections_);
  }
}

// Picks the section that best faces the viewing direction, joins the bounds of the four scenes and
// points the shared camera at them. The section goes in before the bounds are taken, so the view
// makes room for it.
void wxErtReport2D::place_camera() {
  const double azimuth = report_viewing_azimuth(electrode_line_direction(project_root->data.electrodes));
  const DynArray<BoxGUI*> sections = tagged(project_root, tag_dvp_Matrix3D_Section);
  DynArray<SectionNormal> normals;
  for (uint64_t i = 0; i < sections.count; ++i) {
    SectionNormal n;
    if (auto* section = dynamic_cast<dvp_Matrix3D_Section*>(sections.data[i])) {
      double v[3];
      section->section_control.get_normal(v);
      n = {v[0], v[1], v[2]};
    }
    // Pushed even when the cast failed, with the default normal, so that an index into normals is
    // also an index into sections.
    normals.push_back(n);
  }
  const int64_t best = nearest_vertical_section(normals, azimuth);
  if (best >= 0) add_node_props(section_view.renderer, sections.data[best], shown_sections_);

  double bounds[6] = {0, 0, 0, 0, 0, 0};
  bool first = true;
  for (vtkRenderer* r : {section_view.renderer.Get(), field_view.renderer.Get(), filtered_view.renderer.Get(),
                         calculated_view.renderer.Get()}) {
    double b[6];
    // One viewport with nothing visible ends the placement, even when the others have content.
    if (!compute_visible_bounds(r, b)) return;  // the camera keeps its first placement
    for (int k = 0; k < 6; k += 2) {
      // Even places hold the lower limits and odd ones the upper. With x from 0 to 10 in one scene
      // and from -2 to 8 in the next, the union is -2 to 10. The first scene replaces the initial
      // zeros, which would otherwise pull the box to the origin.
      bounds[k] = first ? b[k] : std::min(bounds[k], b[k]);
      bounds[k + 1] = first ? b[k + 1] : std::max(bounds[k + 1], b[k + 1]);
    }
    first = false;
  }
  // The section viewport's size in pixels stands for all four when the camera is fitted.
  const int* size = section_view.interactor->GetRenderWindow()->GetSize();
  const ReportCamera placed = report_camera(bounds, size[0], size[1], azimuth);
  vtkCamera* camera = field_view.renderer->GetActiveCamera();
  if (placed.parallel) {
    camera->ParallelProjectionOn();
    camera->SetParallelScale(placed.parallel_scale);
  }
  camera->SetPosition(placed.position);
  camera->SetFocalPoint(placed.focal_point);
  camera->SetViewUp(placed.view_up);
  field_view.renderer->ResetCameraClippingRange();
}

// The null test comes first, as the electrodes are read through root.
bool report_2d_offered(dv_GUIPanel_ErtRoot* root) {
  return root != nullptr && is_regular_axis_line(root->data.electrodes);
}

// The dialog lives on the stack and ends with this call. Kind 1 gives the IP report and any other
// value the resistivity one.
void show_report_2d(wxWindow* parent, dv_GUIPanel_ErtRoot* root, int kind) {
  wxErtReport2D dialog(parent, to_wx_string(std::u16string_view(tr(msg_2d_report))),
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER, root,
                       kind == 1 ? 1u : 0u);
  // Built before it is handed over, so its contents do not depend on the service calling
  // ShowModal.
  dialog.build();
  dialog_service(*root).show_modal(dialog);
}

// The function types must match those of the keys.
void register_report_2d(ToolRegistry& tools) {
  tools.add(kReport2dOffered, std::function<bool(dv_GUIPanel_ErtRoot*)>(&report_2d_offered));
  tools.add(kShowReport2d, std::function<void(wxWindow*, dv_GUIPanel_ErtRoot*, int)>(&show_report_2d));
}
