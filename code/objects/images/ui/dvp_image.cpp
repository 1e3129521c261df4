/*
 * Scene nodes that show a picture file, either as a flat image or draped as a texture over another
 * node's surface, and optionally remember the map request that produced it. The node classes share
 * one implementation and differ by the flags textured and is_map_image. A picture arrives through
 * set_source_data, load_record or on_edit; each sets image_path, calls load_image_by_extension and
 * requests an update. Loading reads the file, scales it to a longest side of 1 and, for draped
 * nodes, makes a framed RGBA copy. update_view then decides which actors are in the scene and
 * where they stand, so build_pipeline must have created them first.
 */
#include "code/objects/images/ui/dvp_image.h"

#include <array>
#include <algorithm>
#include <cmath>


#include <vtkActor.h>
#include <vtkBMPReader.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkJPEGReader.h>
#include <vtkPNGReader.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTIFFReader.h>
#include <vtkTexture.h>
#include <vtkTextureMapToPlane.h>

#include "code/objects/topo_layer_settings.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/objects/ui/common_properties.h"
#include "code/objects/images/image_world_file.h"
#include "code/objects/maps/map_tiles.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/unique_file_path.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/path.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"

namespace {

WString key_of(const char16_t* text) { return wstring_from_utf16(text); }

// Reads a number member; false when it is missing or not a number.
bool number_member(JsonValue& record, const char16_t* key, double& out) {
  return get_json_member_number_from_start(record, key_of(key), out);
}

// Zoom and definition: not negative, rounded to the nearest whole number
// (halves away from zero).
bool whole_member(JsonValue& record, const char16_t* key, uint32_t& out) {
  double value = 0;
  // Written as !(value >= 0) so that NaN is refused too. The upper bound is the largest uint32_t,
  // which keeps the cast below defined; 2.5 is stored as 3.
  if (!number_member(record, key, value) || !(value >= 0) || value > 4294967295.0) return false;
  out = static_cast<uint32_t>(std::round(value));
  return true;
}

bool bool_member(JsonValue& record, const char16_t* key, bool& out) {
  // out is written only when the member was read, so a failed read leaves the caller's value
  // alone.
  uint8_t flag = 0;
  uint64_t iterator = 0;
  if (!get_json_member_bool(record, key_of(key), flag, iterator)) return false;
  out = flag != 0;
  return true;
}

// The reader's messages about a missing or broken picture stay quiet: the
// node then simply shows no picture.
class QuietVtk {
 public:
  // The warning switch is global to VTK, so the earlier setting is remembered and put back when
  // the scope ends. Keep the scope tight around the reads, or unrelated warnings vanish as well.
  QuietVtk() : previous_(vtkObject::GetGlobalWarningDisplay()) { vtkObject::GlobalWarningDisplayOff(); }
  ~QuietVtk() { vtkObject::SetGlobalWarningDisplay(previous_); }

 private:
  int previous_;
};

std::u16string_view picture_word(const dvp_Image_Base& node) {
  return node.is_map_image ? scene_key_gmapimage : scene_key_image;
}

// The picture is copied beside the scene; a record without its name is
// refused. The saved placement then wins over the view centre.
bool save_picture(dvp_Image_Base& node, const WString&, JsonValue& record, const WString& folder) {
  return save_file_beside_scene(record, node.image_path, folder);
}
bool load_picture(dvp_Image_Base& node, const WString& key, JsonValue& record, const WString& folder) {
  node.place_at_view_centre = false;
  WString stored;
  if (!get_json_member_text_from_start(record, copy_wstring(key), stored)) return false;
  // Only the path is set here; load_record reads the picture once the whole record has been
  // accepted.
  node.image_path = scene_side_file_path(folder, stored);
  return true;
}

// The map's request: all of its members or none (the record is refused).
bool save_map_request(dvp_Image_Base& node, const WString&, JsonValue& record, const WString&) {
  // The chain stops at the first member that fails, and the false result reports the request as
  // not saved.
  return set_json_member_number(record, key_of(scene_key_gmap_latitude), node.latitude, false) &&
         set_json_member_number(record, key_of(scene_key_gmap_longitude), node.longitude, false) &&
         set_json_member_integer(record, key_of(scene_key_gmap_zoom), node.zoom) &&
         set_json_member_text(record, key_of(scene_key_gmap_maptype), node.map_type) &&
         set_json_member_bool(record, key_of(scene_key_gmap_larger), node.larger, false) &&
         set_json_member_bool(record, key_of(scene_key_gmap_highres), node.highres, false) &&
         set_json_member_integer(record, key_of(scene_key_gmap_definition), node.definition);
}
bool load_map_request(dvp_Image_Base& node, const WString&, JsonValue& record, const WString&) {
  // Everything is read into locals and copied to the node only when all members are present and
  // valid, so a refused request leaves the node's own request unchanged.
  double lat = 0, lon = 0;
  uint32_t new_zoom = 0, new_definition = 0;
  WString new_type;
  bool new_larger = false, new_highres = false;
  if (!number_member(record, scene_key_gmap_latitude, lat) || !number_member(record, scene_key_gmap_longitude, lon) ||
      !whole_member(record, scene_key_gmap_zoom, new_zoom) ||
      !get_json_member_text_from_start(record, key_of(scene_key_gmap_maptype), new_type) ||
      !bool_member(record, scene_key_gmap_larger, new_larger) ||
      !bool_member(record, scene_key_gmap_highres, new_highres) ||
      !whole_member(record, scene_key_gmap_definition, new_definition)) {
    return false;
  }
  node.latitude = lat;
  node.longitude = lon;
  node.zoom = new_zoom;
  node.map_type = std::move(new_type);
  node.larger = new_larger;
  node.highres = new_highres;
  node.definition = new_definition;
  return true;
}

using PictureField = RecordField<dvp_Image_Base, dv_Tool>;
constexpr std::array<PictureField, 1> kPictureFile = {
    PictureField::value(scene_key_filename, save_picture, load_picture)};
// One field without a key of its own covers the whole request, because the two callbacks name the
// members themselves.
constexpr std::array<PictureField, 1> kMapRequest = {PictureField::value(nullptr, save_map_request, load_map_request)};
// The map table is the picture table plus the request, so a field added to kPictureFields is saved
// and loaded for both kinds of node.
constexpr auto kPictureFields = join_fields(common_property_fields<dvp_Image_Base, picture_word>(), kPictureFile);
constexpr auto kMapPictureFields = join_fields(kPictureFields, kMapRequest);
constexpr RecordTable<dvp_Image_Base, dv_Tool> kPictureRecord{scene_key_basicshapes, kPictureFields};
constexpr RecordTable<dvp_Image_Base, dv_Tool> kMapPictureRecord{scene_key_basicshapes, kMapPictureFields};

}  // namespace

dvp_Image_Base::dvp_Image_Base(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  add_type_tag(wstring_from_utf16(tag_dvp_Image_Base));
}

dvp_Image_Base::~dvp_Image_Base() = default;

dvp_Image::dvp_Image(wxWindow* parent_window) : dvp_Image_Base(parent_window) {}

// The flag selects the record table, the edit button and the copying of the map request; it must
// be set before any of these is used.
dvp_GMapImage::dvp_GMapImage(wxWindow* parent_window) : dvp_Image_Base(parent_window) { is_map_image = true; }

// textured must be set before build_pipeline runs, which otherwise stops after the flat image
// actor.
dvp_ImageTex::dvp_ImageTex(wxWindow* parent_window) : dvp_Image_Base(parent_window) {
  textured = true;
  add_type_tag(wstring_from_utf16(tag_dvp_ImageTex));
}

dvp_GMapImageTex::dvp_GMapImageTex(wxWindow* parent_window) : dvp_Image_Base(parent_window) {
  textured = true;
  is_map_image = true;
  add_type_tag(wstring_from_utf16(tag_dvp_GMapImageTex));
}

void dvp_Image_Base::define_properties() {
  ghost_visible.setup(wstring_from_utf16(tr(msg_ghost_image_visible)), false);
}

void dvp_Image_Base::build_pipeline() {
  // Draped nodes need this actor too: it is the ghost image, and its mapper is where
  // connect_texture looks for the picture when there is no framed copy.
  image_actor = vtkSmartPointer<vtkImageActor>::New();
  if (!textured) return;
  texture = vtkSmartPointer<vtkTexture>::New();
  // With repeat off, a surface larger than the picture shows it once instead of tiled.
  texture->RepeatOff();
  texture->EdgeClampOff();
  texture_plane_map = vtkSmartPointer<vtkTextureMapToPlane>::New();
  // Automatic generation would fit a plane to the surface's points and ignore the corners given
  // below.
  texture_plane_map->AutomaticPlaneGenerationOff();
  // Three corners define the mapping: the texture's first axis runs from origin to point1, its
  // second from origin to point2. These are starting values; update_view sets the corners again
  // with the node's transform applied.
  const double origin[3] = {-half_extent_x, -half_extent_y, 0};
  const double point1[3] = {half_extent_x, -half_extent_y, 0};
  const double point2[3] = {-half_extent_x, half_extent_y, 0};
  set_texture_plane(origin, point1, point2);
  texture_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  // The plane map has no input yet; drape_over connects the surface to it.
  texture_mapper->SetInputConnection(texture_plane_map->GetOutputPort());
  texture_actor = vtkSmartPointer<vtkActor>::New();
  texture_actor->SetMapper(texture_mapper);
  texture_actor->SetTexture(texture);
}

void dvp_Image_Base::set_texture_plane(const double origin[3], const double point1[3], const double point2[3]) {
  texture_plane_map->SetOrigin(origin[0], origin[1], origin[2]);
  texture_plane_map->SetPoint1(point1[0], point1[1], point1[2]);
  texture_plane_map->SetPoint2(point2[0], point2[1], point2[2]);
}

void dvp_Image_Base::build_panel() {
  wxSizer* row = get_current_sizer(this);
  // The name, visibility and transform widgets can be absent, so each is tested; the other tools
  // are members of the node.
  if (visible_widget != nullptr) attach_tool(visible_widget, this, row);
  centre_button.node = this;
  attach_tool(&centre_button, this, row);
  if (name_widget != nullptr) attach_tool(name_widget, this, row);
  next_sizer_row(row);
  if (textured) {
    ghost_visible.parent_visible = visible_widget;
    attach_tool(&ghost_visible, this, row);
    next_sizer_row(row);
  }
  attach_tool(&transparency, this, row);
  next_sizer_row(row);
  attach_tool(&colour, this, row);
  next_sizer_row(row);
  if (transform_widget != nullptr) {
    // Centring is for a node that was given no placement. set_source_data and load_picture clear
    // the flag, so a supplied or restored transform is not overwritten here.
    if (place_at_view_centre) transform_widget->centre_on_visible_bounds(find_renderer());
    attach_tool(transform_widget, this, row);
  }
  next_sizer_row(row);
  if (is_map_image) {
    auto* edit = new wxButton(this, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_edit))));
    // The button is a child of this panel, so the captured this stays valid for as long as it can
    // be clicked.
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_edit(); });
    row->Add(edit, wxSizerFlags(0).Border(wxALL, 5));
    next_sizer_row(row);
  }
}

void dvp_Image_Base::set_source_data(void* data) {
  // Without data the node stays as it was. Otherwise data must point to a TopoLayerSettings,
  // because the cast below cannot check it.
  if (data == nullptr) return;
  const auto& settings = *static_cast<TopoLayerSettings*>(data);
  place_at_view_centre = false;
  apply_common_source(settings, common_widgets());
  image_path = normalize_path(settings.file_name);
  if (textured) surface_source = settings.geometry;
  if (is_map_image) {
    latitude = settings.latitude;
    longitude = settings.longitude;
    // The zoom travels in the general count member, a signed value. Clamping before the cast turns
    // -1 into 0 rather than 4294967295.
    zoom = static_cast<uint32_t>(std::clamp<int64_t>(settings.count, 0, UINT32_MAX));
    map_type = copy_wstring(settings.kind);
    larger = settings.larger != 0;
    highres = settings.highres != 0;
    definition = settings.flag;
  }
  // This must come before the transform is set, because loading is what fills world_placement from
  // the file beside the picture.
  load_image_by_extension();
  DoubleArray placed;
  // The conversion succeeds only for four placement values, so a picture without a usable world
  // file keeps the transform it already has.
  if (transform_widget != nullptr && world_placement_transform(world_placement, placed)) {
    transform_widget->set_values(placed);
  }
  // Draping follows loading so that connect_texture finds the new picture.
  if (textured && surface_source != nullptr) drape_over(surface_source);
  request_update(true, false);
}

void dvp_Image_Base::drape_over(vtkAlgorithm* surface) {
  // The surface is remembered even when the pipeline does not exist yet. A null surface leaves the
  // plane map's old input connected, but update_view then takes the draped actor out of the scene.
  surface_source = surface;
  if (!textured || texture_plane_map == nullptr) return;
  connect_texture();
  if (surface != nullptr) texture_plane_map->SetInputConnection(surface->GetOutputPort());
}

void dvp_Image_Base::connect_texture() {
  if (texture == nullptr) return;
  // The framed copy is preferred. Otherwise the texture shares whatever feeds the image actor's
  // mapper, and the connection count is tested first because a mapper without a picture has no
  // connection to hand over.
  if (framed_image != nullptr) {
    texture->SetInputData(framed_image);
  } else if (image_actor != nullptr && image_actor->GetMapper()->GetNumberOfInputConnections(0) > 0) {
    texture->SetInputConnection(image_actor->GetMapper()->GetInputConnection(0, 0));
  }
}

void dvp_Image_Base::load_with_world_file(vtkImageReader2* reader) {
  {
    QuietVtk quiet;
    reader->SetFileName(to_wx_string(copy_wstring(image_path)).utf8_str());
    // The first read makes the picture's extent known; spacing and origin can only be worked out
    // from it.
    reader->Update();
  }
  // Must run before normalise_image_extent, which replaces the six file values with four placement
  // values in the same array.
  find_world_file(image_path, world_placement);
  int extent[6];
  reader->GetDataExtent(extent);
  // VTK extents are inclusive index pairs, so 0 to 399 means 400 pixels, hence the + 1.
  const ImageExtent e = normalise_image_extent(extent[1] - extent[0] + 1, extent[3] - extent[2] + 1,
                                               extent[5] - extent[4] + 1, world_placement);
  reader->SetDataSpacing(e.spacing, e.spacing, e.spacing);
  reader->SetDataOrigin(e.origin[0], e.origin[1], e.origin[2]);
  // Kept on the node because update_view builds the texture plane's corners from them.
  half_extent_x = e.half_extent[0];
  half_extent_y = e.half_extent[1];
  half_extent_z = e.half_extent[2];
  {
    QuietVtk quiet;
    // The new spacing and origin mark the reader as modified. This second update makes its output
    // carry them; otherwise the image would keep the geometry of the first read.
    reader->Update();
  }
  // This also replaces a framed copy that an earlier load gave the mapper.
  if (image_actor != nullptr) image_actor->GetMapper()->SetInputConnection(reader->GetOutputPort());
}

void dvp_Image_Base::load_image_by_extension() {
  const WString extension = lower_picture_extension(image_path);
  // A borrowed pointer: the reader belongs to the smart pointer member set in the chosen case,
  // which keeps it alive after this method returns.
  vtkImageReader2* reader = nullptr;
  switch (picture_kind(extension.view())) {
    case PictureKind::kBmp:
      bmp_reader = vtkSmartPointer<vtkBMPReader>::New();
      reader = bmp_reader;
      break;
    case PictureKind::kJpeg:
      jpeg_reader = vtkSmartPointer<vtkJPEGReader>::New();
      reader = jpeg_reader;
      break;
    case PictureKind::kPng:
      png_reader = vtkSmartPointer<vtkPNGReader>::New();
      reader = png_reader;
      break;
    case PictureKind::kTiff:
      tiff_reader = vtkSmartPointer<vtkTIFFReader>::New();
      // Otherwise the file's own resolution and position tags win over
      // the scene size set below.
      tiff_reader->SpacingSpecifiedFlagOn();
      tiff_reader->OriginSpecifiedFlagOn();
      reader = tiff_reader;
      break;
    case PictureKind::kNone: return;
  }
  // Dropped before reading, so that connect_texture cannot pick up the previous picture's copy if
  // the new one cannot be framed.
  framed_image = nullptr;
  load_with_world_file(reader);
  // A flat picture is finished here, its mapper reading straight from the reader.
  if (!textured || image_actor == nullptr) return;

  // Draped pictures: an RGBA copy whose outermost pixels are transparent, so
  // the surface beyond the picture shows no smeared edge colours.
  vtkImageData* input = reader->GetOutput();
  const int type = input->GetScalarType();
  int dimensions[3];
  input->GetDimensions(dimensions);
  // The block only points into the reader's output, so the reader must not run again before the
  // copy is made. Scalar types other than 8-bit and 16-bit unsigned get a component size of 0,
  // which framed_rgba_size refuses.
  const PixelBlock block{input->GetScalarPointer(), dimensions[0], dimensions[1], dimensions[2],
                         input->GetNumberOfScalarComponents(),
                         type == VTK_UNSIGNED_CHAR ? 1 : (type == VTK_UNSIGNED_SHORT ? 2 : 0)};
  // A picture that cannot be framed is still draped, using the reader's output directly.
  if (framed_rgba_size(block) == 0) {
    connect_texture();
    return;
  }
  auto framed = vtkSmartPointer<vtkImageData>::New();
  framed->SetDimensions(dimensions);
  // The same origin and spacing as the reader's output keep the copy exactly where the original
  // picture lies.
  framed->SetOrigin(reader->GetDataOrigin());
  framed->SetSpacing(reader->GetDataSpacing());
  // Four bytes for each pixel of these dimensions is the size framed_rgba_size reports, so
  // rebuild_framed_rgba fills the buffer exactly.
  framed->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
  if (!rebuild_framed_rgba(block, static_cast<uint8_t*>(framed->GetScalarPointer()))) return;
  // The pixels were written through a raw pointer, which VTK cannot notice, so the change has to
  // be announced.
  framed->Modified();
  framed_image = framed;
  // The ghost image shows the framed copy as well, in place of the reader's output.
  image_actor->GetMapper()->SetInputData(framed_image);
  connect_texture();
}

void dvp_Image_Base::update_view() {
  // A node without a visibility widget counts as shown.
  const bool shown = visible_widget == nullptr || visible_widget->is_visible();
  if (!shown) {
    // Hiding takes out both actors, whatever the ghost setting says, and returns before any
    // placement work.
    if (texture_actor != nullptr) remove_actor(texture_actor);
    if (image_actor != nullptr) remove_image_actor(image_actor);
    centre_button.update_enabled();
    return;
  }
  if (image_actor == nullptr) return;
  if (textured && texture_actor != nullptr) {
    // Without a surface the draped actor has nothing to draw.
    if (surface_source != nullptr) {
      add_actor(texture_actor);
    } else {
      remove_actor(texture_actor);
    }
    // For a draped node the flat image is an extra that its own switch controls; both actors can
    // be in the scene together.
    if (ghost_visible.is_visible()) {
      add_image_actor(image_actor);
    } else {
      remove_image_actor(image_actor);
    }
    // The plane lies in the surface's own frame: the node's own placement
    // only, the surface's node placing the draped actor.
    double corners[3][3] = {{-half_extent_x, -half_extent_y, 0},
                            {half_extent_x, -half_extent_y, 0},
                            {-half_extent_x, half_extent_y, 0}};
    if (transform_widget != nullptr) {
      // The corners are rebuilt from the half extents on each call, so the transform never
      // accumulates. With half extents 0.5 and 0.25, scale 800 and position (1400, 4800), they
      // become (1000, 4600), (1800, 4600) and (1000, 5000).
      for (auto& corner : corners) transform_widget->transform_point(corner, true);
    }
    set_texture_plane(corners[0], corners[1], corners[2]);
    BoxGUI* surface_node = find_tree_ancestor();
    if (surface_node != nullptr && surface_node->transform_widget != nullptr) {
      // Only the draped actor follows the surface's node; the flat image gets this node's own
      // transform below.
      surface_node->transform_widget->apply_transform(texture_actor, false);
    }
  } else {
    add_image_actor(image_actor);
  }
  if (transform_widget != nullptr) transform_widget->apply_transform(image_actor, false);
  // The tool holds transparency while VTK wants opacity: 0.25 becomes 0.75. The draped actor and
  // the flat image share the value.
  const double opacity = 1.0 - transparency.get_value();
  if (texture_actor != nullptr) texture_actor->GetProperty()->SetOpacity(opacity);
  image_actor->GetProperty()->SetOpacity(opacity);
  centre_button.update_enabled();
}

void dvp_Image_Base::destroy_view() {
  if (texture_actor != nullptr) remove_actor(texture_actor);
  if (image_actor != nullptr) remove_image_actor(image_actor);
  dv_GUIPanel::destroy_view();
}

void dvp_Image_Base::fill_context_menu(wxMenu& menu) { append_delete_entry(menu, this); }

CommonPropertyWidgets dvp_Image_Base::common_widgets() {
  // The name, visibility and transform pointers may be null, so code that receives this bundle has
  // to allow for that. The transparency and colour tools are members, so their addresses are
  // always valid.
  return {name_widget, visible_widget, &transparency, &colour, transform_widget};
}

bool dvp_Image_Base::save_record(WString& key, JsonValue& record, const WString& folder) {
  // The flag must match on saving and loading: the map table refuses a record that lacks the
  // request members.
  return (is_map_image ? kMapPictureRecord : kPictureRecord).save(*this, key, record, folder);
}

bool dvp_Image_Base::load_record(WString key, JsonValue& record, const WString& folder) {
  const RecordTable<dvp_Image_Base, dv_Tool>& table = is_map_image ? kMapPictureRecord : kPictureRecord;
  // A refused record returns before any picture is read.
  if (!table.load(*this, key, record, folder)) return false;
  // The saved placement stays: a world file beside the copy is read, not applied.
  load_image_by_extension();
  if (textured) connect_texture();
  request_update(true, false);
  return true;
}

void dvp_Image_Base::fill_map_params(MapViewSettings& params) const {
  params.latitude = latitude;
  params.longitude = longitude;
  // The limit is applied before the cast, since a larger value does not fit an int: 4000000000
  // becomes 2147483647.
  params.zoom = static_cast<int>(std::min<uint32_t>(zoom, INT32_MAX));
  params.map_type = std::u16string(map_type.view());
  params.larger = larger;
  params.high_resolution = highres;
  params.definition = static_cast<int>(std::min<uint32_t>(definition, INT32_MAX));
  params.image_path = std::u16string(image_path.view());
}

void dvp_Image_Base::on_edit() {
  if (!is_map_image) return;
  MapViewSettings initial;
  fill_map_params(initial);
  ProgramSettings& settings = program_services(*this).settings;
  wxMapDownloader dialog(dialog_service(*this), settings.paths, initial);
  // Any result other than OK leaves the node and the stored program settings untouched.
  if (dialog_service(*this).show_modal(dialog) != wxID_OK) return;
  dialog.save_settings(settings.document);
  // A reference into the dialog, valid because the dialog lives until the end of this method.
  const MapViewSettings& done = dialog.params;
  image_path = normalize_path(wstring_from_utf16(done.image_path));
  // The dialog's panel computes the placement when there is one; otherwise it is derived from the
  // returned position, zoom and definition.
  const std::array<double, 9> placement =
      dialog.panel != nullptr ? dialog.panel->compute_map_placement()
                              : compute_map_placement(done.latitude, done.longitude, done.zoom, done.definition);
  DoubleArray values;
  // If the array cannot be allocated, the old transform stays while the new picture is still
  // loaded.
  if (transform_widget != nullptr && values.resize(9)) {
    std::copy(placement.begin(), placement.end(), values.data);
    transform_widget->set_values(values);
  }
  latitude = done.latitude;
  longitude = done.longitude;
  // Negative values become 0 before the cast, which would otherwise turn -1 into 4294967295.
  zoom = static_cast<uint32_t>(std::max(0, done.zoom));
  map_type = wstring_from_utf16(done.map_type);
  larger = done.larger;
  highres = done.high_resolution;
  definition = static_cast<uint32_t>(std::max(0, done.definition));
  // Any world file found during this load is not applied; the placement computed above stays in
  // force.
  load_image_by_extension();
  if (textured) connect_texture();
  request_update(true, false);
}

void register_image_nodes(NodeTypeRegistry& node_types) {
  // Each entry creates a new panel under the parent it is given. The class chosen here fixes the
  // two flags, and so whether the node is draped and whether it carries a map request.
  node_types.add(kPictureNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Image(p); });
  node_types.add(kMapPictureNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_GMapImage(p); });
  node_types.add(kDrapedPictureNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_ImageTex(p); });
  node_types.add(kDrapedMapPictureNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_GMapImageTex(p); });
}
