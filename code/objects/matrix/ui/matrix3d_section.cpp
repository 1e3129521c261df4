/*
 * Cuts a model along a plane, or along a vertical curtain under a polyline when fence is set, and
 * draws the cut as contour lines, a plain or banded fill, labels and, for a plane, two measured
 * axes. build_pipeline creates and wires the VTK objects; update_view then refreshes the cut and
 * calls one helper per kind of drawing. The helpers take most settings from the section that
 * settings_source returns, passed as s, but draw with this node's own actors. A section below the
 * globals has no pipeline and only asks sections of the same name to update.
 */
#include "code/objects/matrix/ui/matrix3d_section.h"

#include <array>
#include <algorithm>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkAxisActor2D.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCellArray.h>
#include <vtkCellDataToPointData.h>
#include <vtkCleanPolyData.h>
#include <vtkClipPolyData.h>
#include <vtkContourFilter.h>
#include <vtkCoordinate.h>
#include <vtkCutter.h>
#include <vtkDataSetMapper.h>
#include <vtkGeometryFilter.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkLabeledDataMapper.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkMapperCollection.h>
#include <vtkMaskPoints.h>
#include <vtkPlane.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyLine.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRibbonFilter.h>
#include <vtkSplineFilter.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTransformFilter.h>
#include <vtkTransformPolyDataFilter.h>

#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/fence_geometry.h"
#include "code/objects/matrix/polyline_record.h"
#include "code/objects/matrix/section_geometry.h"
#include "code/objects/matrix/section_request.h"
#include "code/objects/matrix/ui/contour_pipeline.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d_base.h"
#include "code/vtk/ui/grid_plane_cutter.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/view3d/view_settings.h"
#include "core/change_stamp.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/labels_and_colour_scale.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr int kFenceSubdivisions = 100;
// The line width, the label limit and the label format given here are only starting values:
// draw_lines and draw_labels replace them from the widgets when they draw.
constexpr double kLineWidth = 2;
// Every 5th contour point can carry a label, so 100 contour points give about 20 labels unless the
// limit is lower.
constexpr int kMaskOnRatio = 5;
constexpr int kMaskMaxPoints = 200;
constexpr double kGeometryExtent = 1000;
constexpr int kAxisTickLength = 5;
constexpr double kFenceRibbonFraction = 100;  // the slab is h / 100 wide
constexpr char16_t kCaptureStart[] = u"0";
constexpr char16_t kOriginX[] = u"Origin point: X";
constexpr char16_t kOriginY[] = u"Y";
constexpr char16_t kOriginZ[] = u"Z";
constexpr char16_t kPolylineEditorButton[] = u"PolylineEditor";
constexpr char16_t kStartFormat[] = u"%3.0f";


const PolylineKeys kFenceKeys{scene_key_fencepolylinex, scene_key_fencepolyliney, scene_key_fencepolylinez};

// A node without a name widget matches nothing. This comparison alone ties a global section to the
// sections that use it, so renaming either one breaks the tie.
bool same_name(BoxGUI* a, BoxGUI* b) {
  return a->name_widget != nullptr && b->name_widget != nullptr && a->name_widget->name.equals(b->name_widget->name);
}

// Interleaved copy of a point set's points (empty without points).
std::vector<double> points_of(vtkDataSet* data) {
  std::vector<double> xyz;
  if (data == nullptr) return xyz;
  const vtkIdType n = data->GetNumberOfPoints();
  // Point i starts at index 3 * i, so 2 points give 6 numbers and the second begins at index 3.
  // For an empty result the callers pass a null pointer and a count of 0 to the geometry
  // functions.
  xyz.resize(static_cast<size_t>(3 * n));
  for (vtkIdType i = 0; i < n; ++i) data->GetPoint(i, xyz.data() + 3 * i);
  return xyz;
}

// The fence's polyline as three coordinate columns.
bool save_fence_polyline(dvp_Matrix3D_Section& node, const WString&, JsonValue& record, const WString&) {
  return save_polyline_columns(record, kFenceKeys, node.fence_polyline);
}
bool load_fence_polyline(dvp_Matrix3D_Section& node, const WString&, JsonValue& record, const WString&) {
  load_polyline_columns(record, kFenceKeys, node.fence_polyline);
  // A fresh stamp marks the points as changed for code that compares stamps. The polyline editor
  // is given the address of the same stamp.
  take_change_stamp(node.polyline_stamp);
  return true;
}

// The record in parts, in order: the node's own members; the section
// control, or the fence's polyline columns and widgets; the display
// settings; the section's values list and axes (not for a fence). The
// places are on the notebook's pages: the node's own members, the control,
// the fence's widgets and the axes on "Section", the display settings and
// the values on "Contour".
using Section = dvp_Matrix3D_Section;
using SectionField = RecordField<Section, dv_Tool>;
// The length is part of the array's type, so a field added to one of these lists needs its count
// raised as well, or the code does not compile.
constexpr std::array<SectionField, 2> kSectionNode = {SectionField::member<&Section::visible_widget>(scene_key_visible),
                                                      SectionField::member<&Section::name_widget>(scene_key_name)};
constexpr std::array<SectionField, 1> kSectionPlane = {SectionField::member<&Section::section_control>(scene_key_ctrl)};
// The first entry has no key of its own: its two functions write and read the polyline's columns
// under the three keys of kFenceKeys.
constexpr std::array<SectionField, 5> kFenceLine = {
    SectionField::value(nullptr, save_fence_polyline, load_fence_polyline),
    SectionField::member<&Section::spline>(scene_key_fencespline),
    SectionField::member<&Section::fence_line_transparency>(scene_key_fencelinetransparency),
    SectionField::member<&Section::fence_line_colour>(scene_key_fencelinecolor),
    SectionField::member<&Section::fence_line_width>(scene_key_fencelinewidth)};
constexpr std::array<SectionField, 17> kSectionDisplay = {
    SectionField::member<&Section::smoother>(scene_key_smoother),
    SectionField::member<&Section::line_visible>(scene_key_linevisible),
    SectionField::member<&Section::line_transparency>(scene_key_linetransparency),
    SectionField::member<&Section::line_use_colour_map>(scene_key_lineuselut),
    SectionField::member<&Section::line_colour>(scene_key_linecolor),
    SectionField::member<&Section::line_width>(scene_key_linewidth),
    SectionField::member<&Section::label_visible>(scene_key_labelvisible),
    SectionField::member<&Section::label_colour>(scene_key_labelcolor),
    SectionField::member<&Section::label_size>(scene_key_labelsize),
    SectionField::member<&Section::label_bold>(scene_key_labelbold),
    SectionField::member<&Section::label_decimals>(scene_key_labeldecimal),
    SectionField::member<&Section::label_number>(scene_key_labelnumber),
    SectionField::member<&Section::fill_visible>(scene_key_planevisible),
    SectionField::member<&Section::fill_transparency>(scene_key_planetransparency),
    SectionField::member<&Section::fill_use_colour_map>(scene_key_planeuselut),
    SectionField::member<&Section::fill_colour>(scene_key_planecolor),
    SectionField::member<&Section::banded>(scene_key_planebanded)};
constexpr std::array<SectionField, 1> kSectionValues = {SectionField::member<&Section::values>(scene_key_values)};
// A pointer to member cannot name one element of an array, so the axis arrays are reached through
// array_element with a fixed index.
constexpr std::array<SectionField, 9> kSectionAxes = {
    SectionField::reach(scene_key_axisvisible1, array_element<Section, &Section::axis_shown, 0>),
    SectionField::reach(scene_key_flip1, array_element<Section, &Section::axis_flipped, 0>),
    SectionField::reach(scene_key_axisvisible2, array_element<Section, &Section::axis_shown, 1>),
    SectionField::reach(scene_key_flip2, array_element<Section, &Section::axis_flipped, 1>),
    SectionField::member<&Section::axis_colour>(scene_key_axiscolor),
    SectionField::member<&Section::axis_label_size>(scene_key_axissize),
    SectionField::reach(scene_key_axisposx, array_element<Section, &Section::axis_origin, 0>),
    SectionField::reach(scene_key_axisposy, array_element<Section, &Section::axis_origin, 1>),
    SectionField::reach(scene_key_axisposz, array_element<Section, &Section::axis_origin, 2>)};
constexpr auto kSectionFields =
    join_fields(kSectionNode, kSectionPlane, kSectionDisplay, kSectionValues, kSectionAxes);
constexpr auto kFenceFields = join_fields(kSectionNode, kFenceLine, kSectionDisplay);
// Planes and fences are saved under different keys and with different fields. save_record and
// load_record must therefore choose by fence in the same way.
constexpr RecordTable<dvp_Matrix3D_Section, dv_Tool> kSectionRecord{scene_key_section, kSectionFields};
constexpr RecordTable<dvp_Matrix3D_Section, dv_Tool> kFenceRecord{scene_key_fencesection, kFenceFields};

// The "Section" page: the node's own row; the control, the capture list
// with its "Run" and the axes box; or the fence's editor button, spline and
// line box.
void place_capture_row(Section& node, wxWindow* page, wxSizer* row) {
  row->Add(new wxStaticText(page, wxID_ANY, to_wx_string(catalogue_text(msg_auto_capture_values))), label_layout());
  // The text field is kept in the node because on_auto_capture reads it when "Run" is pressed. It
  // stays null for a fence, whose page has no such row.
  node.capture_text = new wxTextCtrl(page, wxID_ANY, to_wx_string(wstring_from_utf16(kCaptureStart)));
  row->Add(node.capture_text, expand_layout(true));
  auto* run = new wxButton(page, wxID_ANY, to_wx_string(catalogue_text(msg_run)));
  row->Add(run, label_layout());
  // The handler holds the node by reference, so the node has to live as long as the button. The
  // same goes for the editor button below.
  run->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) { node.on_auto_capture(); });
}
void place_editor_button(Section& node, wxWindow* page, wxSizer* row) {
  auto* editor_button = new wxButton(page, wxID_ANY, to_wx_string(wstring_from_utf16(kPolylineEditorButton)));
  row->Add(editor_button, label_layout());
  editor_button->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) { node.open_polyline_editor(); });
}

constexpr auto kPlanePage = [] {
  using N = Section;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::centre_button<&N::centre_button>(), P::widget<&N::name_widget>()),
      P::row(P::widget<&N::section_control>()),
      P::row(P::step(place_capture_row)),
      P::row(P::group<&N::axes_group>(
          P::line(P::reach(array_element<N, &N::axis_shown, 0>), P::reach(array_element<N, &N::axis_flipped, 0>)),
          P::line(P::reach(array_element<N, &N::axis_shown, 1>), P::reach(array_element<N, &N::axis_flipped, 1>)),
          P::line(P::widget<&N::axis_colour>(), P::widget<&N::axis_label_size>()),
          P::line(P::reach(array_element<N, &N::axis_origin, 0>),
                  P::reach(array_element<N, &N::axis_origin, 1>),
                  P::reach(array_element<N, &N::axis_origin, 2>)))));
}();
// The first row is the same as on the plane page. build_panel takes one page or the other by
// fence, so the widgets of the page left out are never placed.
constexpr auto kFencePage = [] {
  using N = Section;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::centre_button<&N::centre_button>(), P::widget<&N::name_widget>()),
      P::row(P::step(place_editor_button), P::widget<&N::spline>()),
      P::row(P::group<&N::fence_line_group>(
          P::line(P::widget<&N::fence_line_transparency>()),
          P::line(P::widget<&N::fence_line_colour>(), P::widget<&N::fence_line_width>()))));
}();

// The "Contour" page: the smoother, then the line, fill, label and values
// boxes.
constexpr auto kContourPage = [] {
  using N = Section;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::smoother>()),
      P::row(P::group<&N::line_group>(P::line(P::widget<&N::line_visible>()),
                                      P::line(P::widget<&N::line_transparency>()),
                                      P::line(P::widget<&N::line_use_colour_map>(), P::widget<&N::line_colour>()),
                                      P::line(P::widget<&N::line_width>()))),
      P::row(P::group<&N::fill_group>(P::line(P::widget<&N::fill_visible>()),
                                      P::line(P::widget<&N::fill_transparency>()),
                                      P::line(P::widget<&N::fill_use_colour_map>(), P::widget<&N::fill_colour>()),
                                      P::line(P::widget<&N::banded>()))),
      P::row(P::group<&N::label_group>(
          P::line(P::widget<&N::label_visible>()),
          P::line(P::widget<&N::label_colour>(), P::widget<&N::label_size>(), P::widget<&N::label_bold>()),
          P::line(P::widget<&N::label_number>(), P::widget<&N::label_decimals>()))),
      P::row(P::group<&N::values_group>(P::line(P::widget<&N::values>()))),
      // The panel closes with a gap.
      P::gap_rows(1));
}();

}  // namespace

dvp_Matrix3D_Section::dvp_Matrix3D_Section(wxWindow* parent_window) : dv_GUIPanel_ColorWrapper(parent_window) {
  take_change_stamp(polyline_stamp);
  add_type_tag(wstring_from_utf16(tag_dvp_Matrix3D_Section));
}

dvp_Matrix3D_Section::~dvp_Matrix3D_Section() = default;

dvp_Matrix3D_CurvSect::dvp_Matrix3D_CurvSect(wxWindow* parent_window) : dvp_Matrix3D_Section(parent_window) {
  // The base constructor has already added the section tag, so a fence carries both tags and a
  // search for sections finds fences too.
  add_type_tag(wstring_from_utf16(tag_dvp_Matrix3D_CurvSect));
  // This is set after the base constructor has run, so that constructor cannot depend on it. Later
  // steps such as building the panel, the pipeline and the record all do.
  fence = true;
}

bool dvp_Matrix3D_Section::is_global() const {
  // The cast is there because the search takes a non-const node. A section counts as global by its
  // place in the tree and not by a stored flag, so the answer follows the tree.
  return find_ancestor_with_tag(const_cast<dvp_Matrix3D_Section*>(this), wstring_from_utf16(tag_dv_GUIPanel_Globals)) !=
         nullptr;
}

// ---- colour source ----

bool dvp_Matrix3D_Section::has_cell_scalars() {
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  return model != nullptr && model->show_as_cell.get_value();
}

vtkScalarsToColors* dvp_Matrix3D_Section::get_lookup_table() {
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  return model != nullptr ? model->get_lookup_table() : nullptr;
}

double dvp_Matrix3D_Section::get_range_min() {
  // A global section is not tied to one model and reports the range 0 to 1, as does a section
  // without a model.
  dv_GUIPanel_Matrix3D_Base* model = is_global() ? nullptr : find_model_node(this);
  return model != nullptr ? model->data_min : 0;
}

double dvp_Matrix3D_Section::get_range_max() {
  dv_GUIPanel_Matrix3D_Base* model = is_global() ? nullptr : find_model_node(this);
  return model != nullptr ? model->data_max : 1;
}

vtkDataSet* dvp_Matrix3D_Section::get_point_data_set() {
  // The cutter is null before build_pipeline has run and stays so for a global section, hence the
  // check.
  return plane_cutter != nullptr ? vtkDataSet::SafeDownCast(plane_cutter->GetOutput()) : nullptr;
}

// One cut serves both requests, since it carries cell or point scalars according to the model's
// output.
vtkDataSet* dvp_Matrix3D_Section::get_cell_data_set() { return get_point_data_set(); }

vtkMapperCollection* dvp_Matrix3D_Section::get_mapper_collection() {
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  return model != nullptr ? model->mapper_collection.GetPointer() : nullptr;
}

// ---- properties and panel ----

void dvp_Matrix3D_Section::define_properties() {
  use_global.setup(catalogue_text(msg_use_global), false);
  spline.setup(catalogue_text(msg_spline), false);
  fence_line_group.setup(catalogue_text(msg_line));
  fence_line_colour.setup(catalogue_text(msg_colour), wxColour(77, 77, 230));
  fence_line_width.setup(catalogue_text(msg_size_px), 5, 1, 20, true, false, false, 191);
  // The value becomes the number of Loop subdivisions of the cut. Each one splits a triangle into
  // 4, so a value of 3 makes 4 x 4 x 4 = 64 triangles out of one.
  smoother.setup(catalogue_text(msg_smoother), 0, 0, 3, false, false, false, -1);
  line_group.setup(catalogue_text(msg_line));
  line_visible.setup(catalogue_text(msg_visible), true);
  line_use_colour_map.setup(catalogue_text(msg_use_colormap), false);
  line_colour.setup(catalogue_text(msg_colour), wxColour(0, 0, 0));
  line_width.setup(catalogue_text(msg_width), 1, 1, 20, true, false, false, 191);
  label_group.setup(catalogue_text(msg_label));
  label_visible.setup(catalogue_text(msg_visible), false);
  label_colour.setup(catalogue_text(msg_colour), wxColour(240, 240, 240));
  label_size.setup(catalogue_text(msg_size), 10, 1, 50, true, false, false, 491);
  label_bold.setup(catalogue_text(msg_bold), false);
  label_decimals.setup(catalogue_text(msg_decimal_places), 0, 0, 2, true, false, false, 3);
  label_number.setup(catalogue_text(msg_number), 30, 10, 200, true, false, false, 191);
  fill_group.setup(catalogue_text(msg_fill));
  fill_visible.setup(catalogue_text(msg_visible), true);
  fill_use_colour_map.setup(catalogue_text(msg_use_colormap), true);
  fill_colour.setup(catalogue_text(msg_colour), wxColour(240, 240, 240));
  banded.setup(catalogue_text(msg_show_banded), false);
  values_group.setup(catalogue_text(msg_values));
  // This range is only a start: contour_values_of overwrites it from the model each time the
  // levels are needed.
  values.setup(catalogue_text(msg_values), get_range_min(), get_range_max());
  axes_group.setup(catalogue_text(msg_section_related_axes));
  axis_shown[0].setup(catalogue_text(msg_show_axis_1), false);
  axis_shown[1].setup(catalogue_text(msg_show_axis_2), false);
  axis_flipped[0].setup(catalogue_text(msg_flip_labels_side), false);
  // The second axis starts flipped and the first does not, so their labels begin with opposite
  // side settings.
  axis_flipped[1].setup(catalogue_text(msg_flip_labels_side), true);
  axis_colour.setup(catalogue_text(msg_colour), wxColour(0, 0, 0));
  axis_label_size.setup(catalogue_text(msg_size_of_labels), 1, 0.1, 2, true, false, false, 1901);
  const char16_t* origin_labels[3] = {kOriginX, kOriginY, kOriginZ};
  for (int k = 0; k < 3; ++k) axis_origin[k].setup(wstring_from_utf16(origin_labels[k]), 0);
  if (!is_global()) {
    // The list keeps a pointer into the model node, which has to outlive it. A global section gets
    // no link, as it serves sections of different models.
    if (dv_GUIPanel_Matrix3D_Base* model = find_model_node(this)) values.link = &model->contour_values;
  }
}

void dvp_Matrix3D_Section::build_panel() {
  wxSizer* row = get_current_sizer(this);
  const bool below_job = find_ancestor_with_tag(this, wstring_from_utf16(tag_dv_GUIPanel_Pradel)) != nullptr;
  if (program_services(*this).settings.beta_features) {
    // use_global is not part of the record, so it is set afresh here: on below a job, off
    // elsewhere. When beta features are off it keeps the false from define_properties, and
    // settings_source returns the node itself.
    use_global.set_value(below_job);
    attach_tool(&use_global, this, row);
    // Hiding the box does not change its value, so for a global section use_global can be on while
    // the box cannot be seen.
    if (use_global.check_box != nullptr) use_global.check_box->Show(below_job && !is_global());
    next_sizer_row(row);
  }
  attach_tool(&notebook, this, row);

  wxSizer* page_row = nullptr;
  // add_page hands back the page and its first row through the arguments. A null page means there
  // is nothing to place widgets on, so building stops there.
  notebook.add_page(catalogue_text(msg_section), section_page, page_row, false);
  if (section_page == nullptr) return;
  // The two page tables have different types, and panel_table brings them to one type so that the
  // conditional can choose between them.
  build_declared_rows(*this, fence ? panel_table(kFencePage) : panel_table(kPlanePage), section_page, page_row);
  notebook.add_page(catalogue_text(msg_contour), contour_page, page_row, false);
  if (contour_page == nullptr) return;
  build_declared_rows(*this, kContourPage, contour_page, page_row);
}

void dvp_Matrix3D_Section::set_source_data(void* data) {
  if (data == nullptr) return;
  // The pointer arrives untyped and is read as a SectionRequest without a check, so the caller
  // must pass exactly that type.
  const auto& request = *static_cast<const SectionRequest*>(data);
  if (!request.name.is_empty() && name_widget != nullptr) name_widget->set_name(copy_wstring(request.name));
  if (visible_widget != nullptr) visible_widget->set_value(request.visible);
  // A fence has no plane to set, so it takes only the name and the visibility from the request.
  if (fence) return;
  // The orientation is used as an index into the buttons, so a value out of range is skipped and
  // the present orientation stays. The button itself is null until the panel has been built.
  if (request.orientation < kSectionOrientationCount) {
    section_control.section.orientation = request.orientation;
    if (wxRadioButton* button = section_control.orientation_buttons[request.orientation]) button->SetValue(true);
  }
  // A centre or normal needs at least three numbers. With fewer, the control keeps the one it has.
  if (request.origin.count > 2) std::copy(request.origin.data, request.origin.data + 3, section_control.section.centre);
  if (request.direction.count > 2) {
    std::copy(request.direction.data, request.direction.data + 3, section_control.section.normal);
  }
  // The refresh comes last, so that it sees the orientation, the centre and the normal together.
  section_control.refresh_orientation();
}

// ---- pipeline ----

void dvp_Matrix3D_Section::build_pipeline() {
  // A global section draws nothing itself. Its VTK members stay null, which is what the null
  // checks in the other methods rely on.
  if (is_global()) return;
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  if (model == nullptr) return;
  vtkDataSet* output = model->get_model_output();
  // An empty data set reports inverted bounds, with a minimum of 1 and a maximum of -1, so the
  // control is given bounds only when there are points.
  if (!fence && output != nullptr && output->GetNumberOfPoints() > 0) {
    double b[6];
    output->GetBounds(b);
    section_control.set_bounds(b[0], b[1], b[2], b[3], b[4], b[5]);
  }
  // A plane through the model's grid cuts only the cells it crosses.
  plane_cutter = vtkSmartPointer<vtkGridPlaneCutter>::New();
  plane = vtkSmartPointer<vtkPlane>::New();
  // A fence is cut in two stages. The polyline swept downwards makes a curtain, and the model is
  // cut where the signed distance to it is zero. That zero surface runs on past the ends of an
  // open sheet, so a thin slab swept from a ribbon along the same line then trims the cut to the
  // fence itself.
  if (fence) {
    fence_points = vtkSmartPointer<vtkPoints>::New();
    fence_line = vtkSmartPointer<vtkPolyLine>::New();
    fence_cells = vtkSmartPointer<vtkCellArray>::New();
    fence_data = vtkSmartPointer<vtkPolyData>::New();
    fence_spline = vtkSmartPointer<vtkSplineFilter>::New();
    curtain = vtkSmartPointer<vtkLinearExtrusionFilter>::New();
    curtain_distance = vtkSmartPointer<vtkImplicitPolyDataDistance>::New();
    fence_cutter = vtkSmartPointer<vtkCutter>::New();
    line_cleaner = vtkSmartPointer<vtkCleanPolyData>::New();
    ribbon = vtkSmartPointer<vtkRibbonFilter>::New();
    ribbon_cleaner = vtkSmartPointer<vtkCleanPolyData>::New();
    slab = vtkSmartPointer<vtkLinearExtrusionFilter>::New();
    slab_normals = vtkSmartPointer<vtkPolyDataNormals>::New();
    slab_distance = vtkSmartPointer<vtkImplicitPolyDataDistance>::New();
    trimmer = vtkSmartPointer<vtkClipPolyData>::New();
    fence_spline->SetSubdivideToSpecified();
    // The smoothed line has 100 pieces however many points the polyline has.
    fence_spline->SetNumberOfSubdivisions(kFenceSubdivisions);
    curtain->SetInputConnection(fence_spline->GetOutputPort());
    curtain->SetExtrusionTypeToVectorExtrusion();
    // The direction has length 1 and points down. rebuild_fence supplies the model's height as the
    // scale factor, so the sweep starts at the top of the model and covers that height.
    curtain->SetVector(0, 0, -1);
    if (output != nullptr) fence_cutter->SetInputData(output);
    // The cleaner merges coincident points. A repeated point would otherwise give the ribbon a
    // segment without a direction.
    ribbon->SetInputConnection(line_cleaner->GetOutputPort());
    // With an upward normal and no twist the ribbon lies flat, so its width is horizontal and
    // sweeping it down gives a standing slab.
    ribbon->SetDefaultNormal(0, 0, 1);
    ribbon->UseDefaultNormalOn();
    ribbon_cleaner->SetInputConnection(ribbon->GetOutputPort());
    slab->SetInputConnection(ribbon_cleaner->GetOutputPort());
    slab->SetExtrusionTypeToVectorExtrusion();
    slab->SetVector(0, 0, -1);
    slab_normals->SetInputConnection(slab->GetOutputPort());
    trimmer->SetInputConnection(fence_cutter->GetOutputPort());
    // This keeps the part of the cut where the distance to the slab is negative and drops the
    // rest.
    trimmer->InsideOutOn();
  }
  subdivision = vtkSmartPointer<vtkLoopSubdivisionFilter>::New();
  cell_to_point = vtkSmartPointer<vtkCellDataToPointData>::New();
  contour_filter = vtkSmartPointer<vtkContourFilter>::New();
  geometry_filter = vtkSmartPointer<vtkGeometryFilter>::New();
  banded_filter = vtkSmartPointer<vtkBandedPolyDataContourFilter>::New();
  band_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  band_actor = vtkSmartPointer<vtkActor>::New();
  point_mask = vtkSmartPointer<vtkMaskPoints>::New();
  node_transform = vtkSmartPointer<vtkTransform>::New();
  label_transform_filter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  label_mapper = vtkSmartPointer<vtkLabeledDataMapper>::New();
  label_actor = vtkSmartPointer<vtkActor2D>::New();
  fill_mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  fill_actor = vtkSmartPointer<vtkActor>::New();
  for (int k = 0; k < 2; ++k) {
    offset_transforms[k] = vtkSmartPointer<vtkTransform>::New();
    offset_filters[k] = vtkSmartPointer<vtkTransformFilter>::New();
    line_mappers[k] = vtkSmartPointer<vtkDataSetMapper>::New();
    line_actors[k] = vtkSmartPointer<vtkActor>::New();
    axis_actors[k] = vtkSmartPointer<vtkAxisActor2D>::New();
  }
  plane->SetOrigin(0, 0, 0);
  plane->SetNormal(0, 0, 1);
  plane_cutter->SetCutFunction(plane);
  if (output != nullptr) plane_cutter->SetInputData(output);
  // These connections are a valid start for a plane with point values. update_view, draw_bands and
  // rebuild_fence change them to suit the cell mode or the fence.
  subdivision->SetInputConnection(plane_cutter->GetOutputPort());
  cell_to_point->SetInputConnection(fence ? trimmer->GetOutputPort() : plane_cutter->GetOutputPort());
  contour_filter->SetInputConnection(plane_cutter->GetOutputPort());
  // Both copies of the lines read the same contour filter, so the contours are computed once and
  // drawn twice, each with its own offset.
  for (int k = 0; k < 2; ++k) {
    offset_transforms[k]->Identity();
    offset_filters[k]->SetTransform(offset_transforms[k]);
    offset_filters[k]->SetInputConnection(contour_filter->GetOutputPort());
    line_mappers[k]->SetInputConnection(offset_filters[k]->GetOutputPort());
    line_mappers[k]->ScalarVisibilityOn();
    line_mappers[k]->SetScalarModeToUsePointData();
    model->colour_mapper(line_mappers[k]);
    line_actors[k]->SetMapper(line_mappers[k]);
    line_actors[k]->GetProperty()->SetLineWidth(kLineWidth);
  }
  geometry_filter->SetInputConnection(plane_cutter->GetOutputPort());
  geometry_filter->SetExtent(0, kGeometryExtent, 0, kGeometryExtent, 0, kGeometryExtent);
  banded_filter->SetInputConnection(geometry_filter->GetOutputPort());
  // Each band cell carries a value and not the index of its band, so the mapper, which reads cell
  // data, can colour it on the same scale as the model.
  banded_filter->SetScalarModeToValue();
  point_mask->SetInputConnection(contour_filter->GetOutputPort());
  point_mask->SetOnRatio(kMaskOnRatio);
  point_mask->SetMaximumNumberOfPoints(kMaskMaxPoints);
  // Regular sampling, so labels stay put while nothing changes.
  point_mask->RandomModeOff();
  point_mask->GenerateVerticesOn();
  // A 2D actor takes no 3D transform, so the label points are moved by a filter ahead of the
  // mapper, while the 3D actors get the node's transform directly.
  if (transform_widget != nullptr) transform_widget->build_transform(node_transform);
  label_transform_filter->SetTransform(node_transform);
  label_transform_filter->SetInputConnection(point_mask->GetOutputPort());
  band_mapper->SetInputConnection(banded_filter->GetOutputPort());
  band_mapper->ScalarVisibilityOn();
  band_mapper->SetScalarModeToUseCellData();
  model->colour_mapper(band_mapper);
  band_actor->SetMapper(band_mapper);
  label_mapper->SetInputConnection(label_transform_filter->GetOutputPort());
  label_mapper->SetLabelFormat(to_wx_string(wstring_from_utf16(kStartFormat)).utf8_str());
  label_mapper->SetLabelModeToLabelScalars();
  vtkTextProperty* text = label_mapper->GetLabelTextProperty();
  text->BoldOff();
  text->ItalicOff();
  text->ShadowOff();
  label_actor->SetMapper(label_mapper);
  fill_mapper->SetInputConnection(subdivision->GetOutputPort());
  model->colour_mapper(fill_mapper);
  fill_actor->SetMapper(fill_mapper);
  // A cut shows the colours of its colour scale from either side and at any
  // slant: the view's light would darken them as the plane turns from it.
  for (vtkActor* surface : {band_actor.Get(), fill_actor.Get()}) surface->GetProperty()->LightingOff();
  for (auto& axis : axis_actors) {
    // World coordinates let place_axes give the ends as points in space, and the axes then follow
    // the cut as the camera moves.
    axis->GetPositionCoordinate()->SetCoordinateSystemToWorld();
    axis->GetPosition2Coordinate()->SetCoordinateSystemToWorld();
    axis->SetTitle("");
    for (vtkTextProperty* p : {axis->GetTitleTextProperty(), axis->GetLabelTextProperty()}) {
      p->BoldOff();
      p->ItalicOff();
      p->ShadowOff();
      p->SetColor(0, 0, 0);
    }
    axis->GetProperty()->SetColor(0, 0, 0);
    axis->TickVisibilityOn();
    axis->LabelVisibilityOn();
    axis->SetTickLength(kAxisTickLength);
  }
}

void dvp_Matrix3D_Section::destroy_view() {
  // The members are null when the pipeline was never built, as in a global section, so each one is
  // checked before it is removed.
  for (int k = 0; k < 2; ++k) {
    if (line_actors[k] != nullptr) remove_actor(line_actors[k]);
    if (axis_actors[k] != nullptr) remove_actor_2d(axis_actors[k]);
  }
  if (band_actor != nullptr) remove_actor(band_actor);
  if (label_actor != nullptr) remove_actor_2d(label_actor);
  if (fill_actor != nullptr) remove_actor(fill_actor);
  dv_GUIPanel::destroy_view();
}

// ---- update ----

void dvp_Matrix3D_Section::fan_out_global_update() {
  // The search starts at the home root and so reaches sections in every branch below it.
  BoxGUI* home = find_ancestor_with_tag(this, wstring_from_utf16(tag_dv_GUIPanel_HomeRoot));
  if (home == nullptr) return;
  const DynArray<BoxGUI*> sections = home->find_descendants_with_tag(wstring_from_utf16(tag_dvp_Matrix3D_Section));
  for (uint64_t i = 0; i < sections.count; ++i) {
    auto* other = dynamic_cast<dvp_Matrix3D_Section*>(sections.data[i]);
    // Global sections are skipped, this one included. Since a global section answers an update by
    // fanning out again, two of the same name would otherwise keep triggering each other.
    if (other == nullptr || other == this || other->is_global() || !same_name(this, other)) continue;
    other->request_update(true, false);
  }
}

// Returns the section whose widgets the drawing reads: the first visible global section of the
// same name below the same job, or this node when there is none. If two global sections are called
// "A" and the first is hidden, the second is used. The result is never null.
dvp_Matrix3D_Section* dvp_Matrix3D_Section::settings_source() {
  if (!use_global.get_value()) return this;
  BoxGUI* job = find_ancestor_with_tag(this, wstring_from_utf16(tag_dv_GUIPanel_Pradel));
  if (job == nullptr) return this;
  const DynArray<BoxGUI*> sections = job->find_descendants_with_tag(wstring_from_utf16(tag_dvp_Matrix3D_Section));
  for (uint64_t i = 0; i < sections.count; ++i) {
    auto* other = dynamic_cast<dvp_Matrix3D_Section*>(sections.data[i]);
    if (other == nullptr || !other->is_global() || other->visible_widget == nullptr ||
        !other->visible_widget->is_visible() || !same_name(this, other)) {
      continue;
    }
    return other;
  }
  return this;
}

// The steps depend on their order: the bounds and the plane come before the cut, a fence is
// rebuilt before anything reads its trimmed output, and the contour filter gets its input before
// the helpers draw.
void dvp_Matrix3D_Section::update_view() {
  if (is_global()) {
    fan_out_global_update();
    return;
  }
  dv_GUIPanel_Matrix3D_Base* model = find_model_node(this);
  if (model == nullptr || plane_cutter == nullptr) return;
  dvp_Matrix3D_Section* s = settings_source();
  // The choice of use_global alone hides the pages, whether or not a matching global section was
  // found.
  if (notebook.notebook != nullptr) notebook.notebook->Show(!use_global.get_value());
  vtkDataSet* output = model->get_model_output();
  const bool has_points = output != nullptr && output->GetNumberOfPoints() > 0;
  if (!fence && has_points) {
    double b[6];
    output->GetBounds(b);
    // s may be a global section shared by several models. Its control then holds the bounds of
    // whichever section updated last, so they are set again here before the plane and the axes are
    // taken from it.
    s->section_control.set_bounds(b[0], b[1], b[2], b[3], b[4], b[5]);
  }
  // Cell values belong to whole cut cells, so in that mode the cut passes through with 0
  // subdivisions and the smoother has no effect.
  subdivision->SetNumberOfSubdivisions(model->show_as_cell.get_value() ? 0 : static_cast<int>(s->smoother.get_value()));
  if (fence) rebuild_fence(output);
  const bool shown = visible_widget == nullptr || visible_widget->is_visible();
  if (shown && output != nullptr) {
    // The plane takes its position from the control of s, but it is this node's plane and cuts
    // this node's model.
    if (!fence) s->section_control.apply_to_plane(plane);
    plane_cutter->SetInputData(output);
    plane_cutter->Update();
  }
  // The lines and their labels follow the corner values when cells are shown.
  if (has_cell_scalars()) {
    contour_filter->SetInputConnection(cell_to_point->GetOutputPort());
  } else {
    contour_filter->SetInputConnection(subdivision->GetOutputPort());
  }
  // An empty cut draws nothing.
  const bool drawn = shown && has_points;
  // The helpers run even when nothing is to be drawn, because each one removes its own actors when
  // told false. Skipping the calls would leave the old picture in the view.
  draw_lines(s, model, drawn);
  draw_bands(s, model, drawn);
  draw_labels(s, drawn);
  draw_fill(s, model, drawn);
  if (fence) {
    editor.rebuild_view();
  } else {
    // The axes get shown and not drawn, as place_axes looks at the points of the cut itself and
    // hides the axes when there are none.
    place_axes(s, shown);
  }
  centre_button.update_enabled();
}

DoubleArray dvp_Matrix3D_Section::contour_values_of(dvp_Matrix3D_Section* s, dv_GUIPanel_Matrix3D_Base* model) {
  // The ranges are written into s just before its list is read. If sections of a 0 to 10 model and
  // a 0 to 100 model share one global section, each of them gets levels worked out with its own
  // range and not the one left by the other.
  s->values.range_min = model->data_min;
  s->values.range_max = model->data_max;
  s->values.colour_min = model->range_min;
  s->values.colour_max = model->range_max;
  return s->values.get_values();
}

void dvp_Matrix3D_Section::draw_lines(dvp_Matrix3D_Section* s, dv_GUIPanel_Matrix3D_Base* model, bool shown) {
  if (!shown || !s->line_visible.is_visible()) {
    for (auto& actor : line_actors) remove_actor(actor);
    return;
  }
  for (auto& actor : line_actors) add_actor(actor);
  double n[3] = {0, 0, 0};
  double size = 0;
  if (fence) {
    // Reading the output does not run the filter, so it is updated first. The points would
    // otherwise be those of an earlier fence.
    trimmer->Update();
    const std::vector<double> xyz = points_of(trimmer->GetOutput());
    // A fence has no single normal, so the direction and size of the offset come from the points
    // of the trimmed cut. For a plane they come from its normal and the control's bounds.
    fence_offset_direction(xyz.empty() ? nullptr : xyz.data(), xyz.size() / 3, n);
    size = points_extent_sum(xyz.empty() ? nullptr : xyz.data(), xyz.size() / 3);
  } else {
    plane->GetNormal(n);
    size = box_extent_sum(s->section_control.section.bounds);
  }
  double offset[3];
  contour_offset_vector(n, size, offset);
  for (int k = 0; k < 2; ++k) {
    // The copies move to opposite sides of the cut, so that from either side one of them lies in
    // front of the fill. With an offset of (0, 0, 0.1) copy 0 moves up by 0.1 and copy 1 down by
    // 0.1.
    const double sign = k == 0 ? 1 : -1;
    // Translate adds to the present transform. Without the reset the lines would drift further
    // from the cut with every update.
    offset_transforms[k]->Identity();
    offset_transforms[k]->Translate(sign * offset[0], sign * offset[1], sign * offset[2]);
    if (transform_widget != nullptr) transform_widget->apply_transform(line_actors[k], false);
    s->line_transparency.apply_opacity(line_actors[k]);
    line_actors[k]->GetProperty()->SetLineWidth(static_cast<float>(s->line_width.get_value()));
    s->line_colour.colour_actor(s->line_use_colour_map.is_visible(), line_mappers[k], line_actors[k]);
  }
  const DoubleArray list = contour_values_of(s, model);
  // The labels are sampled from this filter's output, so these levels also decide where labels can
  // stand.
  set_contour_levels(contour_filter, list);
}

void dvp_Matrix3D_Section::draw_bands(dvp_Matrix3D_Section* s, dv_GUIPanel_Matrix3D_Base* model, bool shown) {
  // Bands need the fill to be visible and banded to be on. draw_fill tests the opposite of banded,
  // so at most one of the two surfaces is in the view.
  if (!shown || !s->fill_visible.is_visible() || !s->banded.get_value()) {
    remove_actor(band_actor);
    return;
  }
  add_actor(band_actor);
  // The band filter works on point scalars, so cell values are averaged onto the points first.
  // With point values the bands follow the smoothed cut.
  if (model->show_as_cell.get_value()) {
    geometry_filter->SetInputConnection(cell_to_point->GetOutputPort());
  } else {
    geometry_filter->SetInputConnection(subdivision->GetOutputPort());
  }
  banded_filter->SetInputConnection(geometry_filter->GetOutputPort());
  plane_cutter->Update();
  if (transform_widget != nullptr) transform_widget->apply_transform(band_actor, false);
  s->fill_transparency.apply_opacity(band_actor);
  const DoubleArray list = contour_values_of(s, model);
  set_band_levels(banded_filter, list);
}

void dvp_Matrix3D_Section::draw_labels(dvp_Matrix3D_Section* s, bool shown) {
  if (!shown || !s->label_visible.is_visible()) {
    remove_actor_2d(label_actor);
    return;
  }
  add_actor_2d(label_actor);
  // Starting from the identity keeps the labels in place when the node has no transform widget,
  // and drops whatever the last update left.
  node_transform->Identity();
  if (transform_widget != nullptr) transform_widget->build_transform(node_transform);
  label_transform_filter->SetTransform(node_transform);
  vtkTextProperty* text = label_mapper->GetLabelTextProperty();
  text->SetFontSize(static_cast<int>(s->label_size.get_value()));
  text->SetBold(s->label_bold.get_value() ? 1 : 0);
  s->label_colour.apply_to_property2d(text);
  label_mapper->SetLabelFormat(to_wx_string(section_label_format(s->label_decimals.get_value())).utf8_str());
  // This is an upper limit: a short contour gives fewer labels, because the mask still takes only
  // every 5th point.
  point_mask->SetMaximumNumberOfPoints(static_cast<vtkIdType>(s->label_number.get_value()));
}

void dvp_Matrix3D_Section::draw_fill(dvp_Matrix3D_Section* s, dv_GUIPanel_Matrix3D_Base* model, bool shown) {
  if (!shown || !s->fill_visible.is_visible() || s->banded.get_value()) {
    remove_actor(fill_actor);
    return;
  }
  add_actor(fill_actor);
  // The scalars of the cut sit in the cell data or the point data depending on the model's mode,
  // and the mapper has to read the matching one.
  if (model->show_as_cell.get_value()) {
    fill_mapper->SetScalarModeToUseCellData();
  } else {
    fill_mapper->SetScalarModeToUsePointData();
  }
  if (transform_widget != nullptr) transform_widget->apply_transform(fill_actor, false);
  s->fill_transparency.apply_opacity(fill_actor);
  s->fill_colour.colour_actor(s->fill_use_colour_map.is_visible(), fill_mapper, fill_actor);
}

void dvp_Matrix3D_Section::place_axes(dvp_Matrix3D_Section* s, bool shown) {
  // The plane's frame and normal come from s, but which axes are shown, their origin, sides,
  // colour and label size are read from this node's own widgets, even when a global section
  // supplies the rest.
  const bool any = shown && (axis_shown[0].is_visible() || axis_shown[1].is_visible());
  bool has_points = false;
  if (any) {
    double origin[3], a1[3], a2[3], normal[3];
    s->section_control.get_plane_frame(origin, a1, a2);
    s->section_control.get_normal(normal);
    const double axis_point[3] = {axis_origin[0].get_value(), axis_origin[1].get_value(), axis_origin[2].get_value()};
    // The cut is brought up to date before its points are measured, so the ends of the axes match
    // the plane set in this update.
    plane_cutter->Update();
    const std::vector<double> xyz = points_of(plane_cutter->GetOutput());
    const SectionAxes axes = section_axes(origin, a1, a2, normal, axis_point, xyz.empty() ? nullptr : xyz.data(),
                                          xyz.size() / 3, axis_flipped[0].get_value(), axis_flipped[1].get_value());
    has_points = axes.has_points;
    for (int k = 0; k < 2 && has_points; ++k) {
      double first[3], second[3];
      // The ends are copied because the transform changes the points in place.
      std::copy(axes.axis[k].first, axes.axis[k].first + 3, first);
      std::copy(axes.axis[k].second, axes.axis[k].second + 3, second);
      if (transform_widget != nullptr) {
        transform_widget->transform_point_and_refresh(first);
        transform_widget->transform_point_and_refresh(second);
      }
      vtkAxisActor2D* axis = axis_actors[k];
      axis->GetPositionCoordinate()->SetValue(first);
      axis->GetPosition2Coordinate()->SetValue(second);
      // The range comes from the measured axis and not from the transformed ends, so the numbers
      // stay those of the untransformed model when the node is moved or scaled.
      axis->SetRange(axes.axis[k].range[0], axes.axis[k].range[1]);
      axis_colour.apply_to_property2d(axis->GetProperty());
      axis_colour.apply_to_property2d(axis->GetTitleTextProperty());
      axis_colour.apply_to_property2d(axis->GetLabelTextProperty());
      axis->SetFontFactor(axis_label_size.get_value());
    }
  }
  // Without cut points there is nothing to measure: the axes stay hidden.
  for (int k = 0; k < 2; ++k) {
    // has_points stays false when no axis was asked for, so this one test covers a hidden node, an
    // empty cut and an axis that is switched off.
    if (has_points && shown && axis_shown[k].is_visible()) {
      add_actor_2d(axis_actors[k]);
    } else {
      remove_actor_2d(axis_actors[k]);
    }
  }
}

void dvp_Matrix3D_Section::rebuild_fence(vtkDataSet* output) {
  // The drawing chain is switched from the plane's cut to the trimmed one. This comes before the
  // early return, so a fence without a usable polyline still does not show the plane's cut.
  subdivision->SetInputConnection(trimmer->GetOutputPort());
  fill_mapper->SetInputConnection(subdivision->GetOutputPort());
  const uint64_t n = fence_polyline.rows;
  // Fewer than 2 points keep the fence drawn last.
  if (n < 2 || fence_polyline.cols < 2 || output == nullptr) return;
  const std::vector<double> xyz = points_of(output);
  const FenceHeight height = fence_height_range(xyz.empty() ? nullptr : xyz.data(), xyz.size() / 3);
  fence_points = vtkSmartPointer<vtkPoints>::New();
  fence_line = vtkSmartPointer<vtkPolyLine>::New();
  fence_cells = vtkSmartPointer<vtkCellArray>::New();
  fence_points->SetNumberOfPoints(static_cast<vtkIdType>(n));
  fence_line->GetPointIds()->SetNumberOfIds(static_cast<vtkIdType>(n));
  for (uint64_t i = 0; i < n; ++i) {
    // Only the first two columns of the polyline are used, and every point is put at the top of
    // the model. With z_max 50 and a height of 50, a point (10, 20) becomes (10, 20, 50) and the
    // curtain hangs from there down to 0.
    fence_points->SetPoint(static_cast<vtkIdType>(i), fence_polyline.at(i, 0), fence_polyline.at(i, 1),
                           height.z_max);
    fence_line->GetPointIds()->SetId(static_cast<vtkIdType>(i), static_cast<vtkIdType>(i));
  }
  // The cell array copies the point ids at this call, so they must all be filled in by now.
  fence_cells->InsertNextCell(fence_line);
  fence_data = vtkSmartPointer<vtkPolyData>::New();
  fence_data->SetPoints(fence_points);
  fence_data->SetLines(fence_cells);
  fence_spline->SetInputData(fence_data);
  // The curtain and the ribbon must follow the same line. If one were smoothed and the other not,
  // the slab would trim away parts of the cut that lie on the curtain.
  if (spline.get_value()) {
    curtain->SetInputConnection(fence_spline->GetOutputPort());
    line_cleaner->SetInputConnection(fence_spline->GetOutputPort());
  } else {
    curtain->SetInputData(fence_data);
    line_cleaner->SetInputData(fence_data);
  }
  curtain->SetScaleFactor(height.height);
  // The ribbon's width grows with the model's height, so the trimming slab keeps its proportions
  // for small and large models alike.
  ribbon->SetWidth(height.height / kFenceRibbonFraction);
  slab->SetScaleFactor(height.height);
  // The distance function takes the surface as it is at this moment and is not connected to the
  // filter. The curtain must be updated first and handed over again at each rebuild, and so must
  // the slab below.
  curtain->Update();
  curtain_distance->SetInput(curtain->GetOutput());
  fence_cutter->SetInputData(output);
  // The cutter's default level is 0, so it cuts where the distance to the curtain is zero.
  fence_cutter->SetCutFunction(curtain_distance);
  fence_cutter->Update();
  slab_normals->Update();
  slab_distance->SetInput(slab_normals->GetOutput());
  trimmer->SetClipFunction(slab_distance);
  trimmer->Update();
}

// ---- actions ----

void dvp_Matrix3D_Section::open_polyline_editor() {
  PolylineEditorArgs args;
  args.panel = this;
  args.owner = this;
  // The editor works on the node's own polyline, stamp and widgets through these pointers and not
  // on copies, so the node has to outlive an open editor.
  args.points = &fence_polyline;
  args.points_stamp = &polyline_stamp;
  args.spline_check = &spline;
  args.transparency = &fence_line_transparency;
  args.colour = &fence_line_colour;
  args.size = &fence_line_width;
  args.transform = transform_widget;
  // The fence is an open line: its last point is not joined to the first.
  args.closed = false;
  args.services = &program_services(*this);
  editor.toggle(args, dialog_service(*this));
}

void dvp_Matrix3D_Section::on_auto_capture() {
  // capture_text exists only once the plane page has been built, so the check also turns away a
  // fence.
  if (is_global() || capture_text == nullptr || plane_cutter == nullptr) return;
  // The export is given this section's own cutter and plane and not copies of them.
  section_control.export_section_series(dialog_service(*this), view_settings(program_services(*this)),
                                        from_wx_string(capture_text->GetValue()), plane_cutter, plane, find_renderer());
}

// ---- records ----

bool dvp_Matrix3D_Section::save_record(WString& key, JsonValue& record, const WString& folder) {
  // The table follows from fence, which the constructor sets, so the choice is already settled
  // when a record is loaded into a new node.
  return (fence ? kFenceRecord : kSectionRecord).save(*this, key, record, folder);
}

bool dvp_Matrix3D_Section::load_record(WString key, JsonValue& record, const WString& folder) {
  if (!(fence ? kFenceRecord : kSectionRecord).load(*this, key, record, folder)) return false;
  // The update is requested once, after all the fields are in. A record that fails to load returns
  // before it and asks for no redraw.
  request_update(true, false);
  return true;
}
