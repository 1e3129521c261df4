#pragma once
// The settings of the map dialog: where the map is centred, how far it is
// zoomed and how it is drawn. A plain copyable value; the map dialog keeps
// the first seven members in the program settings (the declarations below,
// under the "gmap_" keys the map image records use too) and the
// injection-job panel fills one to open the map at a job's position.
#include <cstdint>
#include <string>

#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/settings/setting.h"

inline constexpr ProgramSetting<double> setting_gmap_latitude{scene_key_gmap_latitude, u"map dialog", 0};
inline constexpr ProgramSetting<double> setting_gmap_longitude{scene_key_gmap_longitude, u"map dialog", 0};
// Whole numbers above 0; another value keeps the default.
inline constexpr ProgramSetting<double> setting_gmap_zoom{scene_key_gmap_zoom, u"map dialog", 2};
inline constexpr ProgramSetting<WString> setting_gmap_maptype{scene_key_gmap_maptype, u"map dialog"};
inline constexpr ProgramSetting<bool> setting_gmap_larger{scene_key_gmap_larger, u"map dialog", false};
inline constexpr ProgramSetting<bool> setting_gmap_highres{scene_key_gmap_highres, u"map dialog", false};
inline constexpr ProgramSetting<double> setting_gmap_definition{scene_key_gmap_definition, u"map dialog", 1};

struct MapViewSettings {
  double latitude = setting_gmap_latitude.fallback;
  double longitude = setting_gmap_longitude.fallback;
  int32_t zoom = static_cast<int32_t>(setting_gmap_zoom.fallback);
  std::u16string map_type{setting_gmap_maptype.fallback};
  bool larger = setting_gmap_larger.fallback;
  bool high_resolution = setting_gmap_highres.fallback;
  int32_t definition = static_cast<int32_t>(setting_gmap_definition.fallback);
  // The PNG the dialog writes; empty: the dialog asks for a file.
  std::u16string image_path;
  // Hides the dialog's "Definition" controls and skips its PNG save.
  bool embedded = false;
};
