/*
 * Draws a set of injection points as spheres sized by the injected kilograms, each with a pipe
 * towards the surface and a kilogram label. build_pipeline has to run first, since update_view
 * does nothing without the label mapper. update_view then reads the points and the widgets, calls
 * rebuild_objects when the point count differs, and pushes changed values into the VTK sources.
 * The flag bulbs_in_renderer is shared by rebuild_objects, destroy_view and update_view and must
 * match what the renderer lists. Two constant tables describe the saved record and the panel, so a
 * new saved widget needs an entry in both.
 */
#include "code/geotech/ui/injection_node.h"

#include <cmath>

#include <wx/menu.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCylinderSource.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkLabeledDataMapper.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyVertex.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTransformFilter.h>

#include "code/geotech/ui/injection_tools.h"
#include "code/geotech/ui/tool_windows.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

// Facets of both the spheres and the pipes. At 18 by 18 one sphere has 576 triangles, and the
// number grows with the square of this value, once per point.
constexpr int kBulbResolution = 18;

WString key(const char16_t* text) { return wstring_from_utf16(text); }

// The injection points name their own keys.
bool save_points(dv_GUIPanel_Inj& node, const WString&, JsonValue& record, const WString&) {
  return save_injection_lists(node.points, record);
}
bool load_points(dv_GUIPanel_Inj& node, const WString&, JsonValue& record, const WString&) {
  // The load reports success whatever the lists held, so the points cannot make the whole record
  // fail.
  load_injection_lists(node.points, record);
  return true;
}

using InjectionField = RecordField<dv_GUIPanel_Inj, dv_Tool>;
// Ties each widget to its key in the record; saving and loading both run through this one table
// and so stay in step. Changing a key cuts off the scenes already saved with it. The last entry
// has a null key because the two point functions write several keys straight into the record.
constexpr InjectionField kInjectionFields[] = {
    InjectionField::member<&dv_GUIPanel_Inj::name_widget>(scene_key_name),
    InjectionField::member<&dv_GUIPanel_Inj::visible_widget>(scene_key_visible),
    InjectionField::member<&dv_GUIPanel_Inj::transparency>(scene_key_transparency),
    InjectionField::member<&dv_GUIPanel_Inj::colour>(scene_key_color),
    InjectionField::member<&dv_GUIPanel_Inj::meters_per_kg>(scene_key_size),
    InjectionField::member<&dv_GUIPanel_Inj::label_visible>(scene_key_labelvisible),
    InjectionField::member<&dv_GUIPanel_Inj::label_size>(scene_key_labelsize),
    InjectionField::member<&dv_GUIPanel_Inj::transform_widget>(scene_key_rototranslation),
    InjectionField::value(nullptr, save_points, load_points)};
constexpr RecordTable<dv_GUIPanel_Inj, dv_Tool> kInjectionRecord{scene_key_pradel_injections, kInjectionFields};

constexpr auto kInjectionPanel = [] {
  using N = dv_GUIPanel_Inj;
  using P = PanelPart<N>;
  // The step ahead of the meters_per_kg entry sets 0.1 again, the same default as in the
  // constructor; the two have to be changed together.
  return P::panel(P::row(P::widget<&N::visible_widget>(), P::widget<&N::name_widget>()),
                  P::row(P::widget<&N::transparency>()),
                  P::row(P::widget<&N::colour>()),
                  P::row(P::step([](N& node, wxWindow*, wxSizer*) { node.meters_per_kg.set_value(0.1); }),
                         P::widget<&N::meters_per_kg>()),
                  P::row(P::step(follows_node_visibility<N, &N::label_visible>),
                         P::widget<&N::label_visible>(),
                         P::widget<&N::label_size>()),
                  P::row(P::widget<&N::transform_widget>()),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

}  // namespace

dv_GUIPanel_Inj::dv_GUIPanel_Inj(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  colour.setup(key(tr(msg_colour)), wxColour(240, 240, 240));
  meters_per_kg.setup(key(tr(msg_meters_per_kg)), 0.1);
  label_visible.setup(key(tr(msg_visible)), true);
  label_size.setup(key(tr(msg_size)), 10, 1, 50, false, true, true, 50);
  // job_injection_nodes finds the injection nodes of a job by this tag, so the numbering, the job
  // table and the export depend on it.
  add_type_tag(key(tag_dv_GUIPanel_Inj));
}

dv_GUIPanel_Inj::~dv_GUIPanel_Inj() = default;

// Makes the objects that exist once per node. What exists once per point is left to
// rebuild_objects, because the number of points is not fixed here.
void dv_GUIPanel_Inj::build_pipeline() {
  label_points = vtkSmartPointer<vtkPoints>::New();
  label_vertex = vtkSmartPointer<vtkPolyVertex>::New();
  label_cells = vtkSmartPointer<vtkCellArray>::New();
  label_values = vtkSmartPointer<vtkDoubleArray>::New();
  label_data = vtkSmartPointer<vtkPolyData>::New();
  label_mapper = vtkSmartPointer<vtkLabeledDataMapper>::New();
  label_actor = vtkSmartPointer<vtkActor2D>::New();
  vtkTextProperty* text = label_mapper->GetLabelTextProperty();
  text->SetColor(0, 0, 0);
  text->BoldOff();
  text->ItalicOff();
  text->ShadowOff();
  text->SetJustificationToCentered();
  text->SetVerticalJustificationToCentered();
  // The label text is the scalar of its point, so the kilograms in label_values are what gets
  // printed: 12.34 shows as 12.3.
  label_mapper->SetLabelModeToLabelScalars();
  label_mapper->SetLabelFormat("%.1f");
  label_actor->SetMapper(label_mapper);
}

void dv_GUIPanel_Inj::build_panel() { build_declared_panel(*this, kInjectionPanel); }

// Recreates the per-point objects for n points but leaves positions, radii and label values unset.
// update_view has to fill them in the same pass, which it does by treating every point as changed
// after a rebuild.
void dv_GUIPanel_Inj::rebuild_objects(uint64_t n) {
  // The old actors leave the renderer before the vectors are overwritten; afterwards no pointer
  // would be left here to remove them by.
  for (auto& actor : sphere_actors) remove_actor(actor);
  for (auto& actor : cylinder_actors) remove_actor(actor);
  sphere_sources.assign(n, nullptr);
  sphere_mappers.assign(n, nullptr);
  sphere_actors.assign(n, nullptr);
  cylinder_sources.assign(n, nullptr);
  cylinder_transforms.assign(n, nullptr);
  cylinder_filters.assign(n, nullptr);
  cylinder_mappers.assign(n, nullptr);
  cylinder_actors.assign(n, nullptr);
  label_points->SetNumberOfPoints(static_cast<vtkIdType>(n));
  label_vertex->GetPointIds()->SetNumberOfIds(static_cast<vtkIdType>(n));
  label_values->SetNumberOfValues(static_cast<vtkIdType>(n));
  for (uint64_t i = 0; i < n; ++i) {
    sphere_sources[i] = vtkSmartPointer<vtkSphereSource>::New();
    sphere_sources[i]->SetThetaResolution(kBulbResolution);
    sphere_sources[i]->SetPhiResolution(kBulbResolution);
    sphere_mappers[i] = vtkSmartPointer<vtkPolyDataMapper>::New();
    sphere_mappers[i]->SetInputConnection(sphere_sources[i]->GetOutputPort());
    sphere_actors[i] = vtkSmartPointer<vtkActor>::New();
    sphere_actors[i]->SetMapper(sphere_mappers[i]);
    add_actor(sphere_actors[i]);
    // The pipe has one stage more than the sphere: source, transform filter, mapper, actor. The
    // filter turns the geometry itself, which leaves the actor's user transform free for the
    // node's placement.
    cylinder_sources[i] = vtkSmartPointer<vtkCylinderSource>::New();
    cylinder_sources[i]->SetResolution(kBulbResolution);
    // The source's axis is y: turned about x it stands along z, its centre
    // (x, c, -y) going to (x, y, c).
    cylinder_transforms[i] = vtkSmartPointer<vtkTransform>::New();
    cylinder_transforms[i]->RotateX(90);
    cylinder_transforms[i]->RotateY(0);
    cylinder_transforms[i]->RotateZ(0);
    cylinder_transforms[i]->Scale(1, 1, 1);
    cylinder_filters[i] = vtkSmartPointer<vtkTransformFilter>::New();
    cylinder_filters[i]->SetTransform(cylinder_transforms[i]);
    cylinder_filters[i]->SetInputConnection(cylinder_sources[i]->GetOutputPort());
    cylinder_mappers[i] = vtkSmartPointer<vtkPolyDataMapper>::New();
    cylinder_mappers[i]->SetInputConnection(cylinder_filters[i]->GetOutputPort());
    cylinder_actors[i] = vtkSmartPointer<vtkActor>::New();
    cylinder_actors[i]->SetMapper(cylinder_mappers[i]);
    add_actor(cylinder_actors[i]);
  }
  // The actors were just added whether or not the node is visible. With the flag set, update_view
  // sees the mismatch on a hidden node and takes them out again.
  bulbs_in_renderer = true;
}

void dv_GUIPanel_Inj::destroy_view() {
  dv_GUIPanel::destroy_view();
  // The VTK objects are kept and only their listing counts as gone, so the next update of a
  // visible node adds the bulbs again without a rebuild.
  bulbs_in_renderer = false;
}

void dv_GUIPanel_Inj::update_view() {
  if (!label_mapper) return;
  // Lists that do not match in length count as no points: the old bulbs are removed and nothing is
  // read past the end of a shorter list.
  const uint64_t n = points.is_consistent() ? points.size() : 0;
  const double m = meters_per_kg.get_value();
  const double t = transparency.get_value();
  const bool rebuilt = n != sphere_actors.size();
  if (rebuilt) rebuild_objects(n);
  last_update_rebuilt = rebuilt;
  last_update_touched = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const double kg = injected_kg(points.shots.data[i], points.kg_shots.data[i]);
    const double r = m * kg;
    const double x = points.x.data[i], y = points.y.data[i], z = points.z.data[i];
    const double z_surf = points.z_surf.data[i];
    // The pipe runs from the top of the bulb, z + r, to the surface. With 20 kg at 0.1 m per kg, r
    // is 2; for z = -10 and a surface at 0 the height is 8. A bulb that reaches the surface gets
    // height 0 instead of a negative one.
    const double h = std::max(0.0, z_surf - z - r);
    vtkSphereSource* sphere = sphere_sources[i];
    vtkCylinderSource* cylinder = cylinder_sources[i];
    const double* centre = sphere->GetCenter();
    // The sources serve as the memory of the last update. Exact comparison of doubles works
    // because they hand back the very values set before.
    if (!rebuilt && centre[0] == x && centre[1] == y && centre[2] == z && cylinder->GetHeight() == h &&
        sphere->GetRadius() == r)
      continue;
    ++last_update_touched;
    sphere->SetCenter(x, y, z);
    // The middle of the pipe, in the source's own axes before the turn. In the example above it is
    // (-10 + 2 + 0) / 2 = -4, so the pipe covers -8 to 0.
    cylinder->SetCenter(x, (z + r + z_surf) / 2, -y);
    cylinder->SetHeight(h);
    label_points->SetPoint(static_cast<vtkIdType>(i), x, y, z);
    label_vertex->GetPointIds()->SetId(static_cast<vtkIdType>(i), static_cast<vtkIdType>(i));
    label_values->SetValue(static_cast<vtkIdType>(i), kg);
    // A new sphere source starts with radius 0.5. Without the test for a rebuild, a bulb of
    // exactly that radius would skip this block and its pipe would keep the source's default
    // radius instead of 0.05.
    if (rebuilt || sphere->GetRadius() != r) {
      sphere->SetRadius(r);
      cylinder->SetRadius(r / 10);
    }
  }
  // The labels follow the node's placement like the bulbs: their points are
  // moved before the mapper sees them.
  vtkNew<vtkTransform> placement;
  if (transform_widget != nullptr) transform_widget->build_transform(placement);
  // TransformPoints appends to its output, so each update needs a fresh, empty vtkPoints.
  // label_points keeps the unmoved coordinates for the next pass.
  vtkNew<vtkPoints> placed;
  placement->TransformPoints(label_points, placed);
  label_cells->Reset();
  label_cells->InsertNextCell(label_vertex);
  label_data->SetPoints(placed);
  label_data->SetVerts(label_cells);
  label_data->GetPointData()->SetScalars(label_values);
  label_mapper->SetInputData(label_data);
  // Values written in place do not mark their array as modified, so the mapper is told directly.
  label_mapper->Modified();

  const bool shown = visible_widget == nullptr || visible_widget->is_visible();
  // Listing a prop costs a search of the node's and the renderer's lists:
  // the bulbs go in and out only when the node is shown or hidden.
  if (shown != bulbs_in_renderer) {
    for (uint64_t i = 0; i < n; ++i) {
      for (vtkActor* actor : {sphere_actors[i].Get(), cylinder_actors[i].Get()}) {
        if (shown) {
          add_actor(actor);
        } else {
          remove_actor(actor);
        }
      }
    }
    bulbs_in_renderer = shown;
  }
  // Opacity, colour and placement go to all shown bulbs, also those skipped above, because the
  // widgets can change without any point changing. A hidden node catches up when it is shown. The
  // actors share one transform and hold references to it, so it outlives this function.
  for (uint64_t i = 0; shown && i < n; ++i) {
    for (vtkActor* actor : {sphere_actors[i].Get(), cylinder_actors[i].Get()}) {
      if (transform_widget != nullptr) actor->SetUserTransform(placement);
      actor->GetProperty()->SetOpacity(1 - t);
      colour.apply_to_property(actor->GetProperty());
    }
  }
  if (label_visible.is_visible() && n > 0) {
    add_actor_2d(label_actor);
    label_actor->GetProperty()->SetOpacity(1 - t);
    colour.apply_to_property2d(label_actor->GetProperty());
    label_mapper->GetLabelTextProperty()->SetFontSize(static_cast<int>(label_size.get_value()));
  } else {
    remove_actor_2d(label_actor);
  }
}

bool dv_GUIPanel_Inj::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kInjectionRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_Inj::load_record(WString record_key, JsonValue& record, const WString& folder) {
  return kInjectionRecord.load(*this, record_key, record, folder);
}

void dv_GUIPanel_Inj::fill_context_menu(wxMenu& menu) {
  offer_tools_entry(menu, [this] { open_tools(); });
}

void dv_GUIPanel_Inj::open_tools() { open_injection_tool(this); }

void register_injection_node(NodeTypeRegistry& node_types) {
  node_types.add(kInjectionNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_Inj(parent); });
}
