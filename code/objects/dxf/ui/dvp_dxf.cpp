/*
 * Shows one DXF drawing as a scene node with a panel. load_dxf_file reads the file and builds its
 * poly data as a job with progress, then puts the result into data_set, the mapper's input;
 * update_view carries the state of the widgets over to the actor. Setting a source and loading a
 * record both fill the properties and path first, then load the file and request an update. What a
 * record holds and how the panel is laid out are declared in constant tables that shared helpers
 * work through.
 */
#include "code/objects/dxf/ui/dvp_dxf.h"

#include <vtkActor.h>
#include <vtkCompositePolyDataMapper2.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include "code/objects/topo_layer_settings.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/objects/ui/common_properties.h"
#include "code/objects/dxf/dxf_reader.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/unique_file_path.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/work_progress_dialog.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/file_size.h"
#include "core/progress_node.h"
#include "core/json_members.h"
#include "core/path.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"

namespace {

std::u16string_view dxf_word(const dvp_DXF&) { return scene_key_dxf; }

// The drawing is copied beside the scene; a record without its name is
// refused.
bool save_drawing(dvp_DXF& node, const WString&, JsonValue& record, const WString& folder) {
  return save_file_beside_scene(record, node.file_path, folder);
}
bool load_drawing(dvp_DXF& node, const WString& key, JsonValue& record, const WString& folder) {
  WString stored;
  // Returns before file_path is touched, so a refused record leaves the node's path as it was.
  if (!get_json_member_text_from_start(record, copy_wstring(key), stored)) return false;
  node.file_path = scene_side_file_path(folder, stored);
  return true;
}

using DxfField = RecordField<dvp_DXF, dv_Tool>;
// The array size is written out, so a new field needs a larger number here too.
constexpr std::array<DxfField, 2> kDxfOwnFields = {
    DxfField::member<&dvp_DXF::use_colours>(scene_key_coloruselut),
    DxfField::value(scene_key_filename, save_drawing, load_drawing)};
constexpr auto kDxfFields = join_fields(common_property_fields<dvp_DXF, dxf_word>(), kDxfOwnFields);
constexpr RecordTable<dvp_DXF, dv_Tool> kDxfRecord{scene_key_basicshapes, kDxfFields};

constexpr auto kDxfPanel = [] {
  using N = dvp_DXF;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()),
                  P::row(P::centre_button<&N::centre_button>()),
                  P::row(P::widget<&N::name_widget>(), P::widget<&N::transparency>(), P::widget<&N::use_colours>()),
                  P::row(P::widget<&N::colour>(), P::widget<&N::transform_widget>()),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

}  // namespace

dvp_DXF::dvp_DXF(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dvp_DXF::~dvp_DXF() = default;

void dvp_DXF::define_properties() { use_colours.setup(wstring_from_utf16(tr(msg_use_colours)), true); }

void dvp_DXF::build_pipeline() {
  data_set = vtkSmartPointer<vtkMultiBlockDataSet>::New();
  mapper = vtkSmartPointer<vtkCompositePolyDataMapper2>::New();
  // The mapper keeps this one data set for good; loading exchanges the block inside it, never the
  // data set.
  mapper->SetInputDataObject(data_set);
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  // In screen pixels; it affects vertex cells, not lines or polygons.
  actor->GetProperty()->SetPointSize(2.0);
  add_actor(actor);
}

void dvp_DXF::build_panel() { build_declared_panel(*this, kDxfPanel); }

void dvp_DXF::set_source_data(void* data) {
  if (data == nullptr) return;
  // The caller must pass a TopoLayerSettings, as the cast cannot check it. The object is also
  // written to: read_cancelled reports a cancelled load back.
  auto& settings = *static_cast<TopoLayerSettings*>(data);
  apply_common_source(settings, common_widgets());
  use_colours.set_value(settings.colour_uses_lut != 0);
  file_path = normalize_path(settings.file_name);
  if (!load_dxf_file()) settings.read_cancelled = 1;
  request_update(true, false);
}

// Returns false only when the job was cancelled, and the drawing shown before then stays. A file
// that cannot be read empties the node and still returns true.
bool dvp_DXF::load_dxf_file() {
  // The job fills only this local result; the members change after it has ended, so a half-built
  // drawing is never shown.
  DxfDrawing made;
  const int64_t bytes = file_length(file_path);
  // The total is in bytes, the unit read_dxf reports its steps in. The test keeps a negative
  // length from turning into a huge unsigned total.
  const JobEnd end = run_with_progress(dialog_service(*this), this, bytes > 0 ? static_cast<uint64_t>(bytes) : 0,
                                       [&](ProgressNode& progress) {
                                         // The poly data is made off the window's thread too.
                                         DxfPieceList read;
                                         return read_dxf(progress, file_path, read) &&
                                                build_dxf_drawing(read, made, &progress);
                                       });
  if (end == JobEnd::kCancelled) return false;
  pieces.clear();
  drawing = nullptr;
  if (data_set == nullptr) return true;
  // Emptied first, so that a failed job does not leave the previous drawing in view.
  data_set->SetNumberOfBlocks(0);
  if (end == JobEnd::kDone) {
    pieces = std::move(made.pieces);
    drawing = made.data;
    data_set->SetNumberOfBlocks(1);
    data_set->SetBlock(0, drawing);
  }
  data_set->Modified();
  return true;
}

void dvp_DXF::update_view() {
  if (actor == nullptr) return;
  // A node without the visibility widget counts as shown.
  const bool shown = visible_widget == nullptr || visible_widget->is_visible();
  if (shown) {
    add_actor(actor);
    if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
    // A transparency of 0.25 gives an opacity of 0.75.
    actor->GetProperty()->SetOpacity(1.0 - transparency.get_value());
    // With scalars on, the cells take their colours from the data; with them off, the whole
    // drawing takes the panel's single colour.
    if (use_colours.get_value()) {
      mapper->ScalarVisibilityOn();
    } else {
      mapper->ScalarVisibilityOff();
      colour.apply_to_property(actor->GetProperty());
    }
  } else {
    remove_actor(actor);
  }
  centre_button.update_enabled();
}

void dvp_DXF::destroy_view() {
  // The actor is taken out before the base class does its own teardown.
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

void dvp_DXF::fill_context_menu(wxMenu& menu) { append_delete_entry(menu, this); }

CommonPropertyWidgets dvp_DXF::common_widgets() {
  // The values are matched by position, so their order must follow CommonPropertyWidgets.
  return {name_widget, visible_widget, &transparency, &colour, transform_widget};
}

bool dvp_DXF::save_record(WString& key, JsonValue& record, const WString& folder) {
  return kDxfRecord.save(*this, key, record, folder);
}

bool dvp_DXF::load_record(WString key, JsonValue& record, const WString& folder) {
  if (!kDxfRecord.load(*this, key, record, folder)) return false;
  // The result is ignored on purpose of the record: a cancelled load does not refuse it, and the
  // node keeps its properties and path.
  load_dxf_file();
  request_update(true, false);
  return true;
}

void register_dxf_node(NodeTypeRegistry& node_types) {
  node_types.add(kDxfDrawingNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_DXF(p); });
}
