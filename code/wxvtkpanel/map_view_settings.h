#pragma once
// The settings of the map dialog: where the map is centred, how far it is
// zoomed and how it is drawn. A plain copyable value; the map dialog saves
// the first seven members in the program settings under the "gmap_" keys
// (code/i18n/scene_keys.h) and the injection-job panel fills one to open the
// map at a job's position.
#include <cstdint>
#include <string>

struct MapViewSettings {
  double latitude = 0;
  double longitude = 0;
  int32_t zoom = 2;
  std::u16string map_type;
  bool larger = false;
  bool high_resolution = false;
  int32_t definition = 1;
  // The PNG the dialog writes; empty: the dialog asks for a file.
  std::u16string image_path;
  // Hides the dialog's "Definition" controls and skips its PNG save.
  bool embedded = false;
};
