/*
 * Holds one penetrometer test as a scene node, with its widgets, its saved record and its two VTK
 * actors, a cone and a histogram. The constructor gives the widgets their labels and defaults,
 * build_pipeline creates the VTK objects, and update_view carries widget values and layers into
 * them. Saving and loading share one table of fields, and a successful load requests an update so
 * that the scene follows the new values. The layers have no widget in the node's panel; the node
 * offers a separate tool through its context menu.
 */
#include "code/geotech/ui/penetrometer_node.h"

#include <wx/menu.h>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkCellArray.h>
#include <vtkConeSource.h>
#include <vtkFollower.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkQuad.h>
#include <vtkRenderer.h>

#include "code/geotech/penetrometer_layers.h"
#include "code/geotech/ui/penetrometer_tools.h"
#include "code/geotech/ui/tool_windows.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/quadrupole_views_and_multi_unit_sequences.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr int kConeResolution = 18;
// The highest number offered in "Numero Prova"; a blank entry comes before 1.
constexpr int kTestNumbers = 15;

// Used for labels and choice texts as well as for record keys.
WString key(const char16_t* text) { return wstring_from_utf16(text); }

WStringArray texts_of(std::initializer_list<const char16_t*> list) {
  WStringArray texts;
  for (const char16_t* t : list) texts.push_back(key(t));
  return texts;
}

// The test's layers name their own keys.
bool save_layers(dv_GUIPanel_DPM& node, const WString&, JsonValue& record, const WString&) {
  return save_penetrometer_layers(node.layers, record);
}
// Returns true in every case, so the layers never make the loading of this field report a failure.
bool load_layers(dv_GUIPanel_DPM& node, const WString&, JsonValue& record, const WString&) {
  load_penetrometer_layers(record, node.layers);
  return true;
}

using PenetrometerField = RecordField<dv_GUIPanel_DPM, dv_Tool>;
// One list drives both directions, so a widget added here is saved and loaded alike, and one left
// out is lost when the scene is stored. The layers' entry has a null key because save_layers and
// load_layers receive the whole record and deal with their keys themselves. Changing a key changes
// the record format.
constexpr PenetrometerField kPenetrometerFields[] = {
    PenetrometerField::member<&dv_GUIPanel_DPM::name_widget>(scene_key_name),
    PenetrometerField::member<&dv_GUIPanel_DPM::visible_widget>(scene_key_visible),
    PenetrometerField::member<&dv_GUIPanel_DPM::transparency>(scene_key_transparency),
    PenetrometerField::member<&dv_GUIPanel_DPM::colour>(scene_key_color),
    PenetrometerField::member<&dv_GUIPanel_DPM::transform_widget>(scene_key_rototranslation),
    PenetrometerField::member<&dv_GUIPanel_DPM::marker_visible>(scene_key_markervisible),
    PenetrometerField::member<&dv_GUIPanel_DPM::marker_size>(scene_key_markersize),
    PenetrometerField::member<&dv_GUIPanel_DPM::histogram_visible>(scene_key_histvisible),
    PenetrometerField::member<&dv_GUIPanel_DPM::histogram_size>(scene_key_histsize),
    PenetrometerField::value(nullptr, save_layers, load_layers),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_id>(scene_key_pradel_id),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_remota>(scene_key_pradel_remota),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_tipo>(scene_key_pradel_tipo),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_numprova>(scene_key_pradel_numprova),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_quotafond>(scene_key_pradel_quotafond),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_quotavolsign>(scene_key_pradel_quotavolsign),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_seq_int>(scene_key_pradel_seq_int),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_accettato>(scene_key_pradel_accettato),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_dausare>(scene_key_pradel_dausare),
    PenetrometerField::member<&dv_GUIPanel_DPM::pradel_motivoarresto>(scene_key_pradel_motivoarresto)};
constexpr RecordTable<dv_GUIPanel_DPM, dv_Tool> kPenetrometerRecord{scene_key_dpm, kPenetrometerFields};

constexpr auto kPenetrometerPanel = [] {
  using N = dv_GUIPanel_DPM;
  using P = PanelPart<N>;
  // Steps stand in the rows beside the widgets they concern: the position-only placement comes
  // before transform_widget, and the two visibility steps come before the marker and histogram
  // groups. The first update is placed last, after the rows that hold the widgets update_view
  // reads.
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::widget<&N::name_widget>()),
      P::row(P::widget<&N::transparency>()),
      P::row(P::widget<&N::colour>()),
      P::row(P::step(placement_position_only<dv_GUIPanel_DPM>), P::widget<&N::transform_widget>()),
      P::row(P::step(follows_node_visibility<N, &N::marker_visible>),
             P::step(follows_node_visibility<N, &N::histogram_visible>),
             P::group<&N::marker_group>(P::line(P::widget<&N::marker_size>(), P::widget<&N::marker_visible>()))),
      P::row(
          P::group<&N::histogram_group>(P::line(P::widget<&N::histogram_size>(), P::widget<&N::histogram_visible>()))),
      P::row(P::group<&N::pradel_group>(
          P::line(P::widget<&N::pradel_id>()),
          P::line(P::widget<&N::pradel_remota>(), P::widget<&N::pradel_tipo>(), P::widget<&N::pradel_numprova>()),
          P::line(P::widget<&N::pradel_quotafond>(), P::widget<&N::pradel_quotavolsign>()),
          P::line(P::widget<&N::pradel_seq_int>()),
          P::line(P::widget<&N::pradel_accettato>(), P::widget<&N::pradel_dausare>()),
          P::line(P::widget<&N::pradel_motivoarresto>()))),
      P::row(P::step(first_update<N, false, false>)));
}();

}  // namespace

// The cone starts visible and the histogram hidden, so a new node shows just its marker. The
// choice lists begin with a blank entry at index 0, which is also the initial selection and means
// that nothing has been set.
dv_GUIPanel_DPM::dv_GUIPanel_DPM(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  colour.setup(key(tr(msg_colour)), wxColour(100, 100, 100));
  marker_group.setup(key(tr(msg_marker)));
  marker_size.setup(key(tr(msg_size_m)), 1);
  marker_visible.setup(key(tr(msg_visible)), true);
  histogram_group.setup(key(tr(msg_histogram)));
  histogram_size.setup(key(tr(msg_meters_per_shot)), 0.1);
  histogram_visible.setup(key(tr(msg_visible)), false);
  pradel_group.setup(key(u"Pradel"));
  pradel_id.setup(key(u"ID"), key(u"0"));
  pradel_remota.setup(key(u"Remota"), false);
  pradel_tipo.setup(key(u"Tipo Prova"), texts_of({u"", u"Pre", u"Intermedia", u"Post"}), 0, true);
  WStringArray numbers;
  // With the blank first, the index equals the test number: entry 7 reads 7, and the list has 16
  // entries for 15 numbers.
  numbers.push_back(WString());
  for (int i = 1; i <= kTestNumbers; ++i) numbers.push_back(format_double(i));
  pradel_numprova.setup(key(u"Numero Prova"), std::move(numbers), 0, true);
  pradel_quotafond.setup(key(u"Quota fondazione"), 0);
  pradel_quotavolsign.setup(key(u"Quota Volume significativo"), 0);
  pradel_seq_int.setup(key(tr(msg_intervention_sequence)), texts_of({u"", u"A", u"B", u"C", u"D"}), 0, true);
  pradel_accettato.setup(key(u"Accettata"), false);
  pradel_dausare.setup(key(u"Significativa"), false);
  pradel_motivoarresto.setup(
      key(u"Motivo dell'Arresto"),
      texts_of({u"", u"Arresto volontario", u"Rifiuto", u"Fine bulbo", u"Fine raggio di azione"}), 0, true);
  // This tag is what job_penetrometer_nodes searches for; without it the test would be missing
  // from the job's comparison chart.
  add_type_tag(key(tag_dv_GUIPanel_DPM));
}

dv_GUIPanel_DPM::~dv_GUIPanel_DPM() = default;

void dv_GUIPanel_DPM::build_pipeline() {
  cone = vtkSmartPointer<vtkConeSource>::New();
  // VTK places a cone by the middle of its axis. With centre z 0.5, height 1 and a downward
  // direction, the tip lies at 0.5 - 0.5 = 0 and the base at z 1, so the tip sits on the node's
  // origin.
  cone->SetCenter(0, 0, 0.5);
  cone->SetDirection(0, 0, -1);
  cone->SetHeight(1);
  cone->SetRadius(0.5);
  cone->SetResolution(kConeResolution);
  cone_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  cone_mapper->SetInputConnection(cone->GetOutputPort());
  marker = vtkSmartPointer<vtkFollower>::New();
  marker->SetMapper(cone_mapper);
  bar_cells = vtkSmartPointer<vtkCellArray>::New();
  bar_points = vtkSmartPointer<vtkPoints>::New();
  bar_data = vtkSmartPointer<vtkPolyData>::New();
  bar_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  histogram = vtkSmartPointer<vtkFollower>::New();
  histogram->SetMapper(bar_mapper);
  // A follower turns toward the camera it is given, which keeps the flat bars facing the viewer.
  // When no renderer is found, no camera is set here.
  if (vtkRenderer* view = find_renderer()) histogram->SetCamera(view->GetActiveCamera());
  // Only the cone is added at this point; update_view adds the histogram once it is to be shown,
  // and gives its mapper the bar data in the same pass.
  add_actor(marker);
}

void dv_GUIPanel_DPM::build_panel() { build_declared_panel(*this, kPenetrometerPanel); }

void dv_GUIPanel_DPM::update_view() {
  // The VTK objects do not exist until build_pipeline has run, so an earlier call has nothing to
  // update.
  if (!marker) return;
  // The slider holds transparency, VTK wants opacity: 0.3 becomes 0.7. Both actors use the same
  // value.
  const double opacity = 1 - transparency.get_value();
  if (marker_visible.is_visible()) {
    add_actor(marker);
    if (transform_widget != nullptr) transform_widget->apply_transform(marker, false);
    marker->GetProperty()->SetOpacity(opacity);
    colour.apply_to_property(marker->GetProperty());
    const double s = marker_size.get_value();
    // Centre and height change together to hold the tip at the origin. For size 2 the centre is at
    // z 1 and the height is 2, so the tip is at 1 - 1 = 0; the radius of 1 keeps the proportions.
    cone->SetCenter(0, 0, s / 2);
    cone->SetHeight(s);
    cone->SetRadius(s / 2);
  } else {
    remove_actor(marker);
  }
  if (histogram_visible.is_visible()) {
    add_actor(histogram);
    const DynArray<HistogramBar> bars = histogram_bars(layers, histogram_shot_width(histogram_size.get_value()));
    // The cells and points are reused between updates. Without the reset, quads of the previous
    // layers would remain and refer to points that have been moved or dropped.
    bar_cells->Reset();
    bar_points->SetNumberOfPoints(static_cast<vtkIdType>(4 * bars.count));
    for (uint64_t i = 0; i < bars.count; ++i) {
      const HistogramBar& bar = bars.data[i];
      // Each bar owns four points in a row, so bar 2 uses points 8 to 11. They go round the
      // rectangle, from the top at x 0 down to the bottom, across to the bar's length and back up;
      // another order would make the quad cross itself.
      const auto first = static_cast<vtkIdType>(4 * i);
      bar_points->SetPoint(first, 0, bar.top, 0);
      bar_points->SetPoint(first + 1, 0, bar.bottom, 0);
      bar_points->SetPoint(first + 2, bar.length, bar.bottom, 0);
      bar_points->SetPoint(first + 3, bar.length, bar.top, 0);
      vtkNew<vtkQuad> quad;
      for (int k = 0; k < 4; ++k) quad->GetPointIds()->SetId(k, first + k);
      // The cell array copies the point ids, so the quad may be released at the end of the turn.
      bar_cells->InsertNextCell(quad);
    }
    // SetPoint does not mark the points as changed, so this is needed for the new coordinates to
    // be drawn.
    bar_points->Modified();
    bar_data->SetPoints(bar_points);
    bar_data->SetPolys(bar_cells);
    bar_data->Modified();
    bar_mapper->SetInputData(bar_data);
    if (transform_widget != nullptr) transform_widget->apply_transform(histogram, false);
    histogram->GetProperty()->SetOpacity(opacity);
    colour.apply_to_property(histogram->GetProperty());
    histogram_size.set_disabled(false);
  } else {
    remove_actor(histogram);
    // The size has no effect while the histogram is hidden, so its field is disabled until the
    // other branch enables it again.
    histogram_size.set_disabled(true);
  }
}

bool dv_GUIPanel_DPM::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kPenetrometerRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_DPM::load_record(WString record_key, JsonValue& record, const WString& folder) {
  // A failed load returns before the update is requested, so the caller gets false and no redraw
  // is asked for here.
  if (!kPenetrometerRecord.load(*this, record_key, record, folder)) return false;
  request_update(true, false);
  return true;
}

void dv_GUIPanel_DPM::fill_context_menu(wxMenu& menu) {
  // The entry's action holds a plain pointer to this node, so the node must still exist when the
  // entry is chosen.
  offer_tools_entry(menu, [this] { open_tool(); });
}

void dv_GUIPanel_DPM::open_tool() { open_penetrometer_tool(this); }

void register_penetrometer_node(NodeTypeRegistry& node_types) {
  // The registry stores a way to create the node, not a node: each call of the function makes a
  // new one under the given parent window.
  node_types.add(kPenetrometerNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_DPM(parent); });
}
