/*
 * Puts labels and simple solids into the VTK scene as nodes with a settings panel and a saved
 * record. build_pipeline asks the concrete class for a source and links it through the mapper to a
 * follower; update_view then copies the panel's settings onto that follower, so nothing shows
 * before the pipeline exists. Panels and records are declared as tables, which the solids share
 * unchanged. The label swaps in its own panel and keeps its single size in the placement's scale
 * numbers, which ties its save and load together.
 */
#include "code/objects/graphic/ui/shape_nodes.h"

#include <vtkCamera.h>
#include <vtkConeSource.h>
#include <vtkCubeSource.h>
#include <vtkCylinderSource.h>
#include <vtkFollower.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformFilter.h>
#include <vtkVectorText.h>
#include <wx/menu.h>

#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/objects/graphic/graphic_objects_folder.h"
#include "code/vtk/ui/pyramid_source.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr int kShapeResolution = 18;
// Half a unit, so the sphere, cylinder and cone are 1 across, equal to the height of 1 set below.
// The placement's scale then reads directly as a size: scale 5 gives a shape 5 units wide.
constexpr double kShapeRadius = 0.5;
constexpr double kFirstScale = 5;
constexpr double kCylinderTilt = 90;
constexpr int64_t kSizeSteps = 1000;
constexpr double kSizeMax = 100;
constexpr uint64_t kTransformCount = 9;
// The placement is nine numbers with the scale at 6, 7 and 8. The label code checks for exactly
// nine before it uses these indices.
constexpr uint64_t kFirstScaleIndex = 6;
const wxColour kShapeColour(240, 240, 240);

WString key(const char16_t* text) { return wstring_from_utf16(text); }

// The view points into type_text, so it must not outlive the shape.
std::u16string_view shape_word(const dvp_Shape& shape) { return shape.type_text.view(); }

constexpr auto kShapeFields = common_property_fields<dvp_Shape, shape_word>();
// One table serves both saving and loading, which keeps the two in step when a field changes.
constexpr RecordTable<dvp_Shape, dv_Tool> kShapeRecord{scene_key_basicshapes, kShapeFields};

// A new shape stands at the centre of what the view shows.
void centre_new_shape(dvp_Shape& shape, wxWindow*, wxSizer*) {
  // Without a placement widget the flag stays set, so a later panel build can still centre the
  // shape. Once cleared, a rebuild no longer moves what the user has placed.
  if (shape.transform_widget == nullptr || !shape.is_new) return;
  shape.transform_widget->centre_on_visible_bounds(shape.find_renderer());
  shape.is_new = false;
}

// The rows every shape starts with; its placement follows them, a label's
// after its size, which is a row of its own.
constexpr auto kShapeHead = [] {
  using N = dvp_Shape;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::centre_button<&N::centre_button>(), P::widget<&N::name_widget>()),
      P::row(P::widget<&N::transparency>()),
      P::row(P::widget<&N::colour>()));
}();
constexpr auto kShapePanel = [] {
  using N = dvp_Shape;
  using P = PanelPart<N>;
  return P::panel(kShapeHead, P::row(P::step(centre_new_shape), P::widget<&N::transform_widget>()));
}();
// A label's placement shows the position only.
constexpr auto kLabelPanel = [] {
  using N = dvp_Shape;
  using P = PanelPart<N>;
  // The table is typed on dvp_Shape, which has no size, hence the downcast. It holds only while
  // dvp_Label::build_panel is the sole user of this table.
  return P::panel(kShapeHead,
                  P::row(P::reach([](N& label) -> dv_Tool* { return &static_cast<dvp_Label&>(label).size; })),
                  P::row(P::step(centre_new_shape),
                         P::step(placement_position_only<N>),
                         P::widget<&N::transform_widget>()));
}();

}  // namespace

// ---- what every shape shares ----

dvp_Shape::dvp_Shape(wxWindow* parent_window, const char16_t* type) : dv_GUIPanel(parent_window), type_text(key(type)) {
  colour.setup(catalogue_text(msg_colour), kShapeColour);
}

dvp_Shape::~dvp_Shape() = default;

bool dvp_Shape::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kShapeRecord.save(*this, record_key, record, folder);
}

bool dvp_Shape::load_record(WString record_key, JsonValue& record, const WString& folder) {
  return kShapeRecord.load(*this, record_key, record, folder);
}

void dvp_Shape::build_panel() { build_declared_panel(*this, kShapePanel); }

void dvp_Shape::build_pipeline() {
  // Has to come first: it sets output, which the mapper connects to next.
  make_source();
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputConnection(output->GetOutputPort());
  actor = vtkSmartPointer<vtkFollower>::New();
  actor->SetMapper(mapper);
  // The label's follower turns the text towards the camera.
  vtkRenderer* scene = find_renderer();
  // Solids get no camera, so their follower acts like an ordinary actor and keeps its own
  // orientation.
  if (is_label() && scene != nullptr) actor->SetCamera(scene->GetActiveCamera());
  // A starting state only: black, at the origin, scaled by 5. update_view applies the panel's
  // settings over it.
  actor->SetPosition(0, 0, 0);
  actor->GetProperty()->SetColor(0, 0, 0);
  actor->SetScale(kFirstScale);
  add_actor(actor);
}

// Does nothing before build_pipeline has made the actor. A missing visible_widget counts as
// visible. While the shape is hidden its settings are not applied; the first update after it is
// shown again picks them all up.
void dvp_Shape::update_view() {
  if (actor == nullptr) return;
  if (visible_widget == nullptr || visible_widget->is_visible()) {
    add_actor(actor);
    if (transform_widget != nullptr) transform_widget->apply_transform(actor, is_label());
    transparency.apply_opacity(actor);
    colour.apply_to_property(actor->GetProperty());
    // Has to follow apply_transform, because the label sets its own scale here.
    show_extras();
  } else {
    remove_actor(actor);
  }
  centre_button.update_enabled();
}

void dvp_Shape::destroy_view() {
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

void dvp_Shape::fill_context_menu(wxMenu& menu) { append_delete_entry(menu, this); }

// ---- the label ----

dvp_Label::dvp_Label(wxWindow* parent_window) : dvp_Shape(parent_window, scene_key_label) {}

void dvp_Label::define_properties() {
  size.setup(catalogue_text(msg_size), 1, 0, kSizeMax, true, false, false, kSizeSteps);
}

void dvp_Label::make_source() {
  auto text = vtkSmartPointer<vtkVectorText>::New();
  // show_extras sets the text again, so a renamed label changes at the next update_view without a
  // new pipeline.
  text->SetText(label_text().c_str());
  source = text;
  output = text;
}

std::string dvp_Label::label_text() const {
  if (name_widget == nullptr) return std::string();
  // The toolkit's current conversion; a name it cannot convert shows nothing.
  const wxCharBuffer narrow = to_wx_string(name_widget->name.view()).mb_str();
  // Copied into a string because the wx buffer ends with this call.
  return narrow.data() != nullptr ? std::string(narrow.data()) : std::string();
}

void dvp_Label::build_panel() { build_declared_panel<dvp_Shape>(*this, kLabelPanel); }

void dvp_Label::show_extras() {
  // SafeDownCast gives null for a missing source, and then only the text is skipped. The actor
  // needs no test, since update_view returns early without one.
  if (auto* text = vtkVectorText::SafeDownCast(source)) text->SetText(label_text().c_str());
  actor->SetScale(size.get_value());
}

// Puts the size into the placement before the shared save runs: with size 3 the numbers at 6, 7
// and 8 become 3, and load_record takes the 3 back from index 6. The first six numbers are handed
// back as read. If the count is not nine, the widget is left alone.
bool dvp_Label::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  if (transform_widget != nullptr) {
    DoubleArray values;
    transform_widget->get_values(values);
    if (values.count == kTransformCount) {
      for (uint64_t k = kFirstScaleIndex; k < kTransformCount; ++k) values[k] = size.get_value();
      transform_widget->set_values(values);
    }
  }
  return dvp_Shape::save_record(record_key, record, folder);
}

bool dvp_Label::load_record(WString record_key, JsonValue& record, const WString& folder) {
  // A failed shared load leaves the size as it was. So does a record whose placement is missing or
  // not nine numbers long, though that one still counts as loaded.
  if (!dvp_Shape::load_record(std::move(record_key), record, folder)) return false;
  // The placement widget keeps only the position: the size comes from the
  // record's own scale numbers.
  DoubleArray values;
  uint64_t at = 0;
  if (get_json_member_number_list(record, key(scene_key_rototranslation), values, at) &&
      values.count == kTransformCount)
    size.set_value(values[kFirstScaleIndex]);
  return true;
}

// ---- the solids ----

dvp_Plane::dvp_Plane(wxWindow* parent_window) : dvp_Shape(parent_window, scene_key_plane) {}
void dvp_Plane::make_source() {
  // VTK's defaults already give a square of side 1 in the XY plane, centred on the origin.
  source = vtkSmartPointer<vtkPlaneSource>::New();
  output = source;
}

dvp_Cube::dvp_Cube(wxWindow* parent_window) : dvp_Shape(parent_window, scene_key_cube) {}
void dvp_Cube::make_source() {
  source = vtkSmartPointer<vtkCubeSource>::New();
  output = source;
}

dvp_Sphere::dvp_Sphere(wxWindow* parent_window) : dvp_Shape(parent_window, scene_key_sphere) {}
void dvp_Sphere::make_source() {
  auto sphere = vtkSmartPointer<vtkSphereSource>::New();
  sphere->SetCenter(0, 0, 0);
  sphere->SetRadius(kShapeRadius);
  // 18 steps round the axis make facets of 360 / 18 = 20 degrees.
  sphere->SetThetaResolution(kShapeResolution);
  sphere->SetPhiResolution(kShapeResolution);
  source = sphere;
  output = sphere;
}

dvp_Cylinder::dvp_Cylinder(wxWindow* parent_window) : dvp_Shape(parent_window, scene_key_cylinder) {}
void dvp_Cylinder::make_source() {
  auto cylinder = vtkSmartPointer<vtkCylinderSource>::New();
  cylinder->SetCenter(0, 0, 0);
  cylinder->SetRadius(kShapeRadius);
  cylinder->SetHeight(1);
  cylinder->SetResolution(kShapeResolution);
  // VTK's cylinder stands along Y; the scene's axis of a cylinder is Z.
  auto tilt = vtkSmartPointer<vtkTransform>::New();
  // A quarter turn about X carries +Y to +Z: the end at (0, 0.5, 0) lands at (0, 0, 0.5).
  tilt->RotateX(kCylinderTilt);
  tilt->RotateY(0);
  tilt->RotateZ(0);
  tilt->Scale(1, 1, 1);
  auto filter = vtkSmartPointer<vtkTransformFilter>::New();
  filter->SetTransform(tilt);
  filter->SetInputConnection(cylinder->GetOutputPort());
  source = cylinder;
  // The mapper must read the filter; connected to the source, it would draw the cylinder lying
  // along Y.
  output = filter;
}

dvp_Cone::dvp_Cone(wxWindow* parent_window) : dvp_Shape(parent_window, scene_key_cone) {}
void dvp_Cone::make_source() {
  auto cone = vtkSmartPointer<vtkConeSource>::New();
  cone->SetCenter(0, 0, 0);
  // This source takes a direction, so no filter is needed. Height 1 about the centre puts the base
  // at z = -0.5 and the tip at z = 0.5.
  cone->SetDirection(0, 0, 1);
  cone->SetHeight(1);
  cone->SetRadius(kShapeRadius);
  cone->SetResolution(kShapeResolution);
  source = cone;
  output = cone;
}

dvp_Pyramid::dvp_Pyramid(wxWindow* parent_window) : dvp_Shape(parent_window, scene_key_pyramid) {}
void dvp_Pyramid::make_source() {
  source = vtkSmartPointer<vtkMyPyramidSource>::New();
  output = source;
}

// A factory only constructs the node. Its VTK objects wait for build_pipeline, and update_view and
// destroy_view both allow for a null actor until then.
void register_shape_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kLabelNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Label(p); });
  node_types.add(kPlaneNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Plane(p); });
  node_types.add(kCubeNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Cube(p); });
  node_types.add(kSphereNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Sphere(p); });
  node_types.add(kCylinderNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Cylinder(p); });
  node_types.add(kConeNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Cone(p); });
  node_types.add(kPyramidNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Pyramid(p); });
}
