#include "code/objects/graphic/shape_record.h"

#include "code/i18n/scene_keys.h"
#include "core/json_members.h"
#include "core/stored_file_name.h"

namespace {

WString key(const char16_t* text) { return wstring_from_utf16(text); }

}  // namespace

bool read_shape_record(JsonValue& record, const WString& folder, WString& type, TopoLayerSettings& settings) noexcept {
  WString word;
  if (!get_json_member_text_from_start(record, key(scene_key_type), word)) return false;
  // A record from elsewhere must not name a file outside the scene's folder;
  // checked first, so a refused record changes nothing.
  WString stored;
  get_json_member_text_from_start(record, key(scene_key_filename), stored);
  if (!stored.is_empty_text() && !is_bare_file_name(stored)) return false;
  type = std::move(word);

  uint64_t at = 0;
  get_json_member_text(record, key(scene_key_name), settings.name, at);
  at = 0;
  settings.visible = 1;
  get_json_member_bool(record, key(scene_key_visible), settings.visible, at);
  double percent = 0;
  get_json_member_number_from_start(record, key(scene_key_transparency), percent);
  const double transparency = percent / 100.0;
  // A transparency is an opacity complement: nothing outside 0 to 1 draws.
  settings.transparency = transparency > 0 ? (transparency > 1 ? 1 : transparency) : 0;
  at = 0;
  get_json_member_number_list(record, key(scene_key_color), settings.colour, at);
  settings.size = 1.0;
  get_json_member_number_from_start(record, key(scene_key_size), settings.size);
  at = 0;
  get_json_member_number_list(record, key(scene_key_rototranslation), settings.rototranslation, at);
  at = 0;
  get_json_member_bool(record, key(scene_key_coloruselut), settings.colour_uses_lut, at);
  settings.file_name = concat_wstring(copy_wstring(folder), stored);
  return true;
}
