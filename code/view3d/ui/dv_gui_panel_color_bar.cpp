/*
 * Draws a colour scale over the view for the dv_GUIPanel_Color above it in the tree, and edits
 * that source's range, map, log, inversion and symmetry settings. build_pipeline creates the bar,
 * frame and title; the labels are made later, when their number is known. update_view first pushes
 * the widgets' values into the source, then, if the scale is visible, refreshes labels, geometry,
 * colours and texts. The last_ fields and cached_table remember what was drawn, so unchanged parts
 * are skipped. Dragging on the histogram changes a range slider and asks for an update, which
 * takes the same path.
 */
#include "code/view3d/ui/dv_gui_panel_color_bar.h"

#include <array>
#include <cmath>

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkPointData.h>
#include <vtkProperty2D.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>
#include <wx/statbmp.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/labels_and_colour_scale.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

// Both sizes are starting values; a visible update replaces them with the size slider's value.
constexpr int kTitleFontSize = 20;
constexpr int kLabelFontSize = 15;
// The title's size is cut to a whole number after scaling: a label size of 15 gives 19.5 and so a
// title of 19.
constexpr double kTitleScale = 1.3;
// Rows of the colour table and of the bar alike. The bar has two points per row, 512 in all, and a
// table with another number of rows is not drawn.
constexpr uint64_t kBarRows = 256;

WString label(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// Texts reach VTK as UTF-8.
std::string utf8_of(const WString& text) {
  const wxString wide = to_wx_string(copy_wstring(text));
  // The named buffer keeps the bytes alive until the string has copied them.
  const wxScopedCharBuffer bytes = wide.utf8_str();
  return std::string(bytes.data(), bytes.length());
}

void style_text(vtkTextProperty* p, int size) {
  // The alignment set here is a starting value too; update_geometry chooses it again to suit the
  // title and the direction of the scale.
  p->SetJustificationToCentered();
  p->SetVerticalJustificationToCentered();
  p->SetFontSize(size);
  p->BoldOff();
  p->ItalicOff();
  p->ShadowOn();
}

// Positions become fractions of the viewport from 0 to 1, so a text keeps its relative place when
// the window is resized. The bar and the frame get the same effect from viewport_coordinate on
// their mappers.
void place_in_viewport(vtkActor2D* actor) { actor->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport(); }

bool same_table(const Int64Matrix& a, const Int64Matrix& b) {
  // Equal sizes come first, so that one index is valid in both tables.
  if (a.rows != b.rows || a.cols != b.cols || a.count != b.count) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (a.data[i] != b.data[i]) return false;
  }
  return true;
}

// Every widget must be there: a scale without its visibility saves nothing.
using ScaleField = RecordField<dv_GUIPanel_ColorBar, dv_Tool>;
// The display options load first, then the range ends once their sliders
// span the source's data, then the map.
constexpr std::array<ScaleField, 15> kScaleOptions = {
    ScaleField::member<&dv_GUIPanel_ColorBar::visible_widget>(scene_key_visible, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::transparency>(scene_key_transparency, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::vertical>(scene_key_vertical, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::log_scale>(scene_key_scalelog, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::strength>(scene_key_logstrength, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::inverted>(scene_key_scaleinv, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::symmetric>(scene_key_scalesymm, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::position>(scene_key_position, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::offset>(scene_key_offset, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::width>(scene_key_width, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::height>(scene_key_height, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::label_count>(scene_key_numlabel, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::digits>(scene_key_numdigit, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::label_size>(scene_key_labelsize, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::colour>(scene_key_color, ScaleField::Kind::kRequiredWidget)};
// The automatic flag belongs to this group, so it is restored together with the ends it governs.
constexpr std::array<ScaleField, 3> kScaleRange = {
    ScaleField::member<&dv_GUIPanel_ColorBar::range_min>(scene_key_min, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::range_max>(scene_key_max, ScaleField::Kind::kRequiredWidget),
    ScaleField::member<&dv_GUIPanel_ColorBar::auto_range_check>(scene_key_autorange,
                                                                ScaleField::Kind::kRequiredWidget)};
constexpr std::array<ScaleField, 1> kScaleMap = {
    ScaleField::member<&dv_GUIPanel_ColorBar::colour_map>(scene_key_lutname, ScaleField::Kind::kRequiredWidget)};
// Saving uses the joined table, while load_record goes through the three groups one by one. A new
// field therefore has to go into one of the groups to be both saved and loaded.
constexpr auto kScaleFields = join_fields(kScaleOptions, kScaleRange, kScaleMap);
constexpr RecordTable<dv_GUIPanel_ColorBar, dv_Tool> kScaleRecord{scene_key_colorbar, kScaleFields};

// The histogram of the source's values, where the range ends are dragged.
void place_histogram_picture(dv_GUIPanel_ColorBar& node, wxWindow*, wxSizer* row) {
  // Gives the picture a plain fill to show until update_view draws the first histogram.
  node.histogram.fill(0, 0, 0);
  node.histogram_picture = new wxStaticBitmap(&node, wxID_ANY, bitmap_from_rgb(node.histogram));
  row->Add(node.histogram_picture, wxSizerFlags(0).Border(wxLEFT | wxTOP, 5));
  wxStaticBitmap* picture = node.histogram_picture;
  // The handlers keep a reference to the node, which is the picture's parent window. They pass on
  // x alone, since values run along the width.
  picture->Bind(wxEVT_LEFT_DOWN, [&node](wxMouseEvent& e) { node.histogram_press(e.GetX()); });
  picture->Bind(wxEVT_MOTION, [&node](wxMouseEvent& e) { node.histogram_motion(e.GetX()); });
  picture->Bind(wxEVT_LEFT_UP, [&node](wxMouseEvent& e) { node.histogram_release(e.GetX()); });
  // A drag that leaves the picture goes on until a release over it.
  picture->Bind(wxEVT_LEAVE_WINDOW, [](wxMouseEvent&) {});
}

// The table is a constant and holds no node: widgets are named by member pointers, and each step
// receives the node it works on.
constexpr auto kScalePanel = [] {
  using N = dv_GUIPanel_ColorBar;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::visible_widget>(),
             // A new colour scale stays hidden until the user ticks it.
             P::step([](dv_GUIPanel_ColorBar& node, wxWindow*, wxSizer*) { node.visible_widget->set_value(false); })),
      P::row(P::widget<&N::transparency>()),
      P::row(P::widget<&N::vertical>(), P::widget<&N::log_scale>(), P::widget<&N::strength>(),
             P::widget<&N::inverted>(), P::widget<&N::symmetric>()),
      P::row(P::widget<&N::position>(), P::widget<&N::offset>(), P::widget<&N::width>(), P::widget<&N::height>()),
      P::row(P::widget<&N::label_count>(), P::widget<&N::digits>(), P::widget<&N::label_size>()),
      P::row(P::widget<&N::colour>()), P::row(P::step(place_histogram_picture)),
      P::row(P::widget<&N::range_min>(), P::widget<&N::range_max>(), P::widget<&N::auto_range_check>()),
      P::row(P::widget<&N::statistics>()), P::row(P::widget<&N::colour_map>()));
}();

}  // namespace

dv_GUIPanel_ColorBar::dv_GUIPanel_ColorBar(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  // ensure_color_scale finds an existing scale by this tag.
  add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ColorBar));
}

// update_bar_colours moved the table into this node, so the node releases it.
dv_GUIPanel_ColorBar::~dv_GUIPanel_ColorBar() { cached_table.release(); }

dv_GUIPanel_Color* dv_GUIPanel_ColorBar::color_source() const {
  // Null when there is no such ancestor or it has another type, so callers must test the result
  // before using it.
  return dynamic_cast<dv_GUIPanel_Color*>(find_tree_ancestor());
}

void dv_GUIPanel_ColorBar::define_properties() {
  vertical.setup(label(msg_vertical), true);
  log_scale.setup(label(msg_log_scale), false);
  strength.setup(label(msg_strength), 1, 1, 10, false, false, false, 10);
  inverted.setup(label(msg_inverted_scale), false);
  symmetric.setup(label(msg_symmetric_scale), false);
  // 1001 positions from 0 to 1 give steps of 0.001, and the width and height counts give the same
  // step over their shorter ranges.
  position.setup(label(msg_position_colon), 0.9, 0, 1, true, false, false, 1001);
  offset.setup(label(msg_offset), 0.5, 0, 1, true, false, false, 1001);
  width.setup(label(msg_width), 0.015, 0, 0.5, true, false, false, 501);
  height.setup(label(msg_height), 0.6, 0.1, 0.9, true, false, false, 801);
  label_count.setup(label(msg_number_of_labels), 5, 2, 20, true, false, false, 19);
  digits.setup(label(msg_number_of_digits), 3, 1, 10, true, false, false, 10);
  label_size.setup(label(msg_size), 15, 0, 100, true, false, false, 101);
  colour.setup(label(msg_colour), wxColour(0, 0, 0));
  // The limits 0 and 1 stand until the source's data limits replace them, in synchronise_range or
  // load_record.
  range_min.setup(label(msg_data_range), 0, 0, 1, true, false, true, 1000);
  range_max.setup(WString(), 0, 0, 1, true, false, true, 1000);
  // Typed range ends outside the data limits are taken.
  for (dvt_Slider* s : {&range_min, &range_max}) {
    s->scale.clamp_low = 0;
    s->scale.clamp_high = 0;
  }
  auto_range_check.setup(label(msg_auto), true);
  // Equal ends mean that there is no histogram to drag on, and the three mouse methods return
  // early while that holds.
  histogram_first = 0;
  histogram_last = 0;
  drag_target = RangeEnd::kNone;
}

void dv_GUIPanel_ColorBar::build_panel() { build_declared_panel(*this, kScalePanel); }

void dv_GUIPanel_ColorBar::build_pipeline() {
  bar_points = vtkSmartPointer<vtkPoints>::New();
  bar_colours = vtkSmartPointer<vtkUnsignedCharArray>::New();
  bar_cells = vtkSmartPointer<vtkCellArray>::New();
  bar_data = vtkSmartPointer<vtkPolyData>::New();
  viewport_coordinate = vtkSmartPointer<vtkCoordinate>::New();
  viewport_coordinate->SetCoordinateSystemToNormalizedViewport();
  bar_mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
  bar_actor = vtkSmartPointer<vtkActor2D>::New();
  frame_points = vtkSmartPointer<vtkPoints>::New();
  frame_cells = vtkSmartPointer<vtkCellArray>::New();
  frame_data = vtkSmartPointer<vtkPolyData>::New();
  frame_mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
  frame_actor = vtkSmartPointer<vtkActor2D>::New();
  title_mapper = vtkSmartPointer<vtkTextMapper>::New();
  title_actor = vtkSmartPointer<vtkActor2D>::New();

  dv_GUIPanel_Color* source = color_source();
  bar_points->SetNumberOfPoints(2 * kBarRows);
  bar_colours->SetNumberOfComponents(3);
  // SetTypedTuple writes into existing storage without growing it, so the array gets its full size
  // before update_bar_colours fills it.
  bar_colours->SetNumberOfTuples(2 * kBarRows);
  // Row j owns points 2j and 2j + 1, one on either long edge of the bar; update_geometry and
  // update_bar_colours rely on this numbering. The coordinates are a first layout that
  // update_geometry overwrites.
  for (uint64_t j = 0; j < kBarRows; ++j) {
    const double x = 0.2 + static_cast<double>(j) * 0.6 / 256;
    bar_points->SetPoint(static_cast<vtkIdType>(2 * j), x, 0.15, 0);
    bar_points->SetPoint(static_cast<vtkIdType>(2 * j + 1), x, 0.175, 0);
  }
  for (vtkIdType j = 3; j < static_cast<vtkIdType>(2 * kBarRows); j += 2) {
    // The corners go round the strip between two rows: j = 3 gives points 0, 1, 3, 2. Listing them
    // in plain order would make the quad cross itself. With j ending at 511 there are 255 quads
    // for 256 rows.
    const vtkIdType quad[4] = {j - 3, j - 2, j, j - 1};
    bar_cells->InsertNextCell(4, quad);
  }
  bar_data->SetPoints(bar_points);
  bar_data->SetPolys(bar_cells);
  bar_data->GetPointData()->SetScalars(bar_colours);
  // Fills the cached table and the bar's colours from the source's table.
  update_bar_colours(source);
  bar_mapper->SetInputData(bar_data);
  // Unsigned char scalars with three components are used by VTK as colours directly, so the mapper
  // needs no lookup table.
  bar_mapper->SetScalarModeToUsePointData();
  bar_mapper->ScalarVisibilityOn();
  bar_mapper->SetTransformCoordinate(viewport_coordinate);
  bar_actor->SetMapper(bar_mapper);

  frame_points->SetNumberOfPoints(4);
  const double corners[4][2] = {{0.2, 0.15}, {0.2, 0.75}, {0.3, 0.75}, {0.3, 0.15}};
  for (vtkIdType i = 0; i < 4; ++i) frame_points->SetPoint(i, corners[i][0], corners[i][1], 0);
  // The first point is repeated at the end to close the line.
  const vtkIdType loop[5] = {0, 1, 2, 3, 0};
  frame_cells->InsertNextCell(5, loop);
  frame_data->SetPoints(frame_points);
  frame_data->SetLines(frame_cells);
  frame_mapper->SetInputData(frame_data);
  frame_mapper->SetTransformCoordinate(viewport_coordinate);
  frame_actor->SetMapper(frame_mapper);

  style_text(title_mapper->GetTextProperty(), kTitleFontSize);
  title_actor->SetMapper(title_mapper);
  place_in_viewport(title_actor);
}

void dv_GUIPanel_ColorBar::destroy_view() {
  // The smart pointers still hold the actors after this; they are taken out of the view, not
  // destroyed.
  remove_actor_2d(bar_actor);
  remove_actor_2d(frame_actor);
  remove_actor_2d(title_actor);
  for (auto& a : label_actors) remove_actor_2d(a);
  dv_GUIPanel::destroy_view();
}

void dv_GUIPanel_ColorBar::update_view() {
  dv_GUIPanel_Color* source = color_source();
  if (source == nullptr) return;
  const bool automatic = auto_range_check.get_value();
  range_min.set_disabled(automatic);
  range_max.set_disabled(automatic);
  // Values that are not finite (no-value markers) take part in nothing.
  DoubleArray values = finite_values(source->get_scalar_values());
  // The range is settled before the histogram is drawn, because the histogram takes its ends from
  // the source. A source without a range yet is left to find its own.
  if (source->range_set) synchronise_range(source, values);
  draw_histogram(source, values);
  statistics.set_text(statistics_text(values));
  colour_map.apply_to_color_source(source);
  apply_display_options(source);
  // A hidden scale stops here, after the map, the range and the display options have reached the
  // source, so those widgets work whether or not the scale is shown.
  if (visible_widget == nullptr || !visible_widget->is_visible()) {
    show_actors(false);
    return;
  }
  show_actors(true);
  const WString title = source->name_widget != nullptr ? copy_wstring(source->name_widget->name) : WString();
  title_mapper->SetInput(utf8_of(title).c_str());
  // New labels start without position or text, so the result is passed on to force both to be set
  // even if no slider moved. The loops below likewise give them size, opacity and colour.
  const bool labels_rebuilt = rebuild_labels();
  const auto size = static_cast<int>(label_size.get_value());
  for (auto& m : label_mappers) m->GetTextProperty()->SetFontSize(size);
  title_mapper->GetTextProperty()->SetFontSize(static_cast<int>(size * kTitleScale));
  const double opacity = 1 - transparency.get_value();
  bar_actor->GetProperty()->SetOpacity(opacity);
  frame_actor->GetProperty()->SetOpacity(opacity);
  title_mapper->GetTextProperty()->SetOpacity(opacity);
  for (auto& m : label_mappers) m->GetTextProperty()->SetOpacity(opacity);
  update_geometry(labels_rebuilt);
  colour.apply_to_property2d(title_mapper->GetTextProperty());
  colour.apply_to_property2d(frame_actor->GetProperty());
  for (auto& m : label_mappers) colour.apply_to_property2d(m->GetTextProperty());
  update_bar_colours(source);
  update_label_texts(source, labels_rebuilt);
}

void dv_GUIPanel_ColorBar::synchronise_range(dv_GUIPanel_Color* source, DoubleArray& values) {
  double low = 0;
  double high = 0;
  // auto_range writes low and high; if it reports no range, the sliders keep their values.
  if (auto_range_check.get_value() && auto_range(values, low, high)) {
    range_min.set_value(low);
    range_max.set_value(high);
  }
  // The sliders follow new limits only on the first synchronisation, so the
  // data's own range shows first.
  const double dmin = source->data_min;
  const double dmax = source->data_max;
  range_min.set_range(dmin, dmax, dmin, dmax, first_update, true);
  range_max.set_range(dmin, dmax, dmin, dmax, first_update, false);
  first_update = false;
  double lo = range_min.get_value();
  double hi = range_max.get_value();
  // The user may drag one end past the other. Sliders at 8 and 3 give the source the range 3 to 8,
  // while the sliders themselves stay as they are.
  if (lo > hi) std::swap(lo, hi);
  // Without this return every update would ask for another one below, even with the range
  // unchanged.
  if (lo == source->range_min && hi == source->range_max) return;
  // Between the two assignments the source pairs the new minimum with the old maximum: going from
  // 0..1 to 5..9 passes through 5..1. The second rebuild is the one made from the complete range.
  source->range_min = lo;
  source->rebuild_transfer_function();
  source->range_max = hi;
  source->rebuild_transfer_function();
  source->range_set = 1;
  source->request_update(true, false);
}

void dv_GUIPanel_ColorBar::draw_histogram(dv_GUIPanel_Color* source, const DoubleArray& values) {
  // Besides painting the picture, this sets histogram_first and histogram_last, with which the
  // mouse methods turn a pixel into a value.
  draw_value_histogram(values, source->range_min, source->range_max, histogram, histogram_first, histogram_last);
  show_histogram();
}

void dv_GUIPanel_ColorBar::show_histogram() {
  // The picture does not exist before the panel is built.
  if (histogram_picture != nullptr) histogram_picture->SetBitmap(bitmap_from_rgb(histogram));
}

void dv_GUIPanel_ColorBar::apply_display_options(dv_GUIPanel_Color* source) {
  if (log_scale.get_value()) {
    source->log_scale = 1;
    source->rebuild_transfer_function();
    strength.set_disabled(false);
    // A whole number of decades, at least one: 3.7 becomes 3 and 0.4 becomes 1. The lower bound is
    // applied before the cast, since a negative number has no valid unsigned value.
    source->log_decades = static_cast<uint64_t>(std::max(1.0, std::trunc(strength.get_value())));
    source->rebuild_transfer_function();
  } else {
    source->log_scale = 0;
    source->rebuild_transfer_function();
    strength.set_disabled(true);
  }
  source->inverted = inverted.get_value() ? 1 : 0;
  source->rebuild_transfer_function();
  source->symmetric = symmetric.get_value() ? 1 : 0;
  source->rebuild_transfer_function();
}

void dv_GUIPanel_ColorBar::show_actors(bool shown) {
  if (!shown) {
    remove_actor_2d(bar_actor);
    remove_actor_2d(frame_actor);
    remove_actor_2d(title_actor);
    for (auto& a : label_actors) remove_actor_2d(a);
    return;
  }
  // This runs on every visible update, so add_actor_2d has to accept an actor that is already in
  // the view.
  add_actor_2d(bar_actor);
  add_actor_2d(frame_actor);
  add_actor_2d(title_actor);
  for (auto& a : label_actors) add_actor_2d(a);
}

bool dv_GUIPanel_ColorBar::rebuild_labels() {
  const auto count = static_cast<int64_t>(label_count.get_value());
  const auto digit_count = static_cast<int64_t>(digits.get_value());
  // A change of digits alone also rebuilds the labels. That is what refreshes their texts, because
  // update_label_texts does not compare the digits itself.
  if (count == last_label_count && digit_count == last_digits) return false;
  // The slider's count is stored, not the corrected one below, so that the comparison above
  // matches at the next update.
  last_label_count = count;
  last_digits = digit_count;
  // The old actors must leave the view before the list is cleared; the renderer has its own
  // references and would go on drawing them.
  for (auto& a : label_actors) remove_actor_2d(a);
  label_actors.clear();
  label_mappers.clear();
  // At least two labels: one would divide the spacing by zero.
  const int64_t n = std::max<int64_t>(count, 2);
  for (int64_t k = 0; k < n; ++k) {
    auto mapper = vtkSmartPointer<vtkTextMapper>::New();
    style_text(mapper->GetTextProperty(), kLabelFontSize);
    auto actor = vtkSmartPointer<vtkActor2D>::New();
    actor->SetMapper(mapper);
    place_in_viewport(actor);
    // show_actors has already run in this update, over the old list, so new actors are added here.
    add_actor_2d(actor);
    label_mappers.push_back(mapper);
    label_actors.push_back(actor);
  }
  ++label_rebuilds;
  return true;
}

void dv_GUIPanel_ColorBar::update_geometry(bool labels_rebuilt) {
  ColourScaleLayout layout;
  layout.vertical = vertical.get_value();
  layout.position = position.get_value();
  layout.offset = offset.get_value();
  layout.width = width.get_value();
  layout.height = height.get_value();
  // Exact comparison is enough, since the stored numbers are copies of what the sliders returned.
  // Rebuilt labels skip the test because they have no position yet.
  if (!labels_rebuilt && layout.vertical == last_vertical && layout.position == last_position &&
      layout.offset == last_offset && layout.width == last_width && layout.height == last_height)
    return;
  last_vertical = layout.vertical;
  last_position = layout.position;
  last_offset = layout.offset;
  last_width = layout.width;
  last_height = layout.height;
  // The row count must be the one build_pipeline used: the points are written by index into
  // storage of fixed size.
  const ColourScaleGeometry g = colour_scale_geometry(layout, kBarRows, label_actors.size());
  for (uint64_t i = 0; i < g.bar.size(); ++i) bar_points->SetPoint(static_cast<vtkIdType>(i), g.bar[i].x, g.bar[i].y, 0);
  // SetPoint does not mark the points as changed; without Modified VTK could go on drawing the old
  // shape.
  bar_points->Modified();
  for (vtkIdType i = 0; i < 4; ++i) frame_points->SetPoint(i, g.frame[i].x, g.frame[i].y, 0);
  frame_points->Modified();
  vtkTextProperty* title = title_mapper->GetTextProperty();
  title->SetJustificationToCentered();
  // The title stands on its anchor point and grows upwards from it, whatever its font size.
  title->SetVerticalJustificationToBottom();
  title_actor->SetPosition(g.title.x, g.title.y);
  for (uint64_t k = 0; k < label_actors.size() && k < g.labels.size(); ++k) {
    vtkTextProperty* p = label_mappers[k]->GetTextProperty();
    // Beside a vertical bar the texts start at their anchor and are centred on its height; under a
    // horizontal one they are centred across and hang below it.
    if (layout.vertical) {
      p->SetJustificationToLeft();
      p->SetVerticalJustificationToCentered();
    } else {
      p->SetJustificationToCentered();
      p->SetVerticalJustificationToTop();
    }
    label_actors[k]->SetPosition(g.labels[k].x, g.labels[k].y);
  }
  ++geometry_updates;
}

void dv_GUIPanel_ColorBar::update_bar_colours(dv_GUIPanel_Color* source) {
  Int64Matrix table = source != nullptr ? source->effective_color_table() : black_colour_table();
  // A table of another shape leaves the last colours in place. An unchanged table is skipped,
  // which spares VTK from processing the colours again.
  if (table.rows != kBarRows || table.cols != 3 || same_table(table, cached_table)) return;
  cached_table = std::move(table);
  // Both points of a row get the same colour, row 10 filling points 20 and 21, so colour varies
  // along the bar and not across it.
  for (uint64_t j = 0; j < kBarRows; ++j) {
    // Table colours go to VTK as bytes, as they are.
    const unsigned char rgb[3] = {static_cast<unsigned char>(cached_table.at(j, 0)),
                                  static_cast<unsigned char>(cached_table.at(j, 1)),
                                  static_cast<unsigned char>(cached_table.at(j, 2))};
    bar_colours->SetTypedTuple(static_cast<vtkIdType>(2 * j), rgb);
    bar_colours->SetTypedTuple(static_cast<vtkIdType>(2 * j + 1), rgb);
  }
  // SetTypedTuple does not report a change, so VTK has to be told that the colours are new.
  bar_colours->Modified();
}

void dv_GUIPanel_ColorBar::update_label_texts(dv_GUIPanel_Color* source, bool labels_rebuilt) {
  // Cut to a whole number and, further down, raised to at least 1, as apply_display_options does
  // for the source, so labels and colours agree on the number of decades.
  const auto s = static_cast<int64_t>(strength.get_value());
  const bool log = log_scale.get_value();
  if (!labels_rebuilt && source->range_min == last_range_min && source->range_max == last_range_max &&
      s == last_strength && log == last_log_scale)
    return;
  last_range_min = source->range_min;
  last_range_max = source->range_max;
  last_strength = s;
  last_log_scale = log;
  const uint64_t n = label_mappers.size();
  for (uint64_t k = 0; k < n; ++k) {
    const double v = colour_scale_label_value(k, n, source->range_min, source->range_max, log,
                                              static_cast<uint64_t>(std::max<int64_t>(s, 1)));
    // last_digits is set by rebuild_labels, which therefore has to run before this method.
    label_mappers[k]->SetInput(utf8_of(colour_scale_label_text(v, static_cast<int>(last_digits))).c_str());
  }
  ++label_text_updates;
}

void dv_GUIPanel_ColorBar::histogram_press(int x) {
  // A negative x would turn into a huge number when cast to unsigned. The same test guards motion
  // and release.
  if (histogram_first == histogram_last || x < 0) return;
  const double v = histogram_value_at(static_cast<uint64_t>(x), histogram.width, histogram_first, histogram_last);
  // The press only chooses which end the drag will move; the sliders keep their values until the
  // release.
  drag_target = nearer_range_end(v, range_min.get_value(), range_max.get_value());
  draw_histogram_cursor(histogram, static_cast<uint64_t>(x));
  show_histogram();
}

void dv_GUIPanel_ColorBar::histogram_motion(int x) {
  if (histogram_first == histogram_last || drag_target == RangeEnd::kNone || x < 0) return;
  // Moving redraws the cursor and nothing else, so the source is not recoloured during the drag.
  draw_histogram_cursor(histogram, static_cast<uint64_t>(x));
  show_histogram();
}

void dv_GUIPanel_ColorBar::histogram_release(int x) {
  // A release without a press that chose an end is ignored.
  if (histogram_first == histogram_last || drag_target == RangeEnd::kNone || x < 0) return;
  const double v = histogram_value_at(static_cast<uint64_t>(x), histogram.width, histogram_first, histogram_last);
  dvt_Slider& target = drag_target == RangeEnd::kMin ? range_min : range_max;
  target.set_value(round_to_significant_digits(v, kRangeDragDigits));
  // With automatic range still on, synchronise_range would overwrite the dragged value during the
  // update requested below.
  auto_range_check.set_value(false);
  drag_target = RangeEnd::kNone;
  request_update(true, false);
}

bool dv_GUIPanel_ColorBar::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kScaleRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_ColorBar::load_record(WString record_key, JsonValue& record, const WString& folder) {
  // A record with another key is refused before anything in the node has changed.
  if (!kScaleRecord.is_key(record_key)) return false;
  load_record_fields(*this, std::span<const ScaleField>(kScaleOptions), record, folder);
  dv_GUIPanel_Color* source = color_source();
  if (source != nullptr) {
    // The sliders take the data's limits first, so that the ends loaded next are set on the right
    // scale. Without a source they keep the limits they have.
    range_min.set_range(source->data_min, source->data_max, source->data_min, source->data_max, true, true);
    range_max.set_range(source->data_min, source->data_max, source->data_min, source->data_max, true, false);
  }
  load_record_fields(*this, std::span<const ScaleField>(kScaleRange), record, folder);
  // The source keeps the loaded range instead of taking its data's, and so
  // do the sliders: a range set wider than the data (to compare surveys on
  // one scale) must not give way to the data's limits at the first update.
  if (source != nullptr) source->range_set = 1;
  first_update = false;
  load_record_fields(*this, std::span<const ScaleField>(kScaleMap), record, folder);
  return true;
}

void register_color_bar_node(NodeTypeRegistry& node_types) {
  node_types.add(kColourScaleNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ColorBar(parent); });
}

dv_GUIPanel_ColorBar* ensure_color_scale(dv_GUIPanel_Color* source, int type) {
  if (source == nullptr) return nullptr;
  DynArray<BoxGUI*> found = source->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_ColorBar));
  // If several scales exist, the first one found is returned.
  if (found.count > 0) return dynamic_cast<dv_GUIPanel_ColorBar*>(found.data[0]);
  // The new node hangs under the source's own tree item, so that color_source can find the source
  // as its ancestor. The cast gives null if the node could not be made or has another type.
  dv_GUIPanel* node = create_scene_node(source->GetParent(), source->find_tree(), source->find_renderer(),
                                        type, source->find_tree_item(), nullptr);
  return dynamic_cast<dv_GUIPanel_ColorBar*>(node);
}
