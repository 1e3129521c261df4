#pragma once
// The creation record of an image draped over a layer surface, and the
// display record a saved shape, image or DXF record is read into
// (read_shape_record). Toolkit-free: the draped surface is only pointed at.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

class vtkAlgorithm;

struct TopoLayerSettings {
  WString name;
  uint8_t visible = 1;
  double transparency = 0;  // 0 to 1
  DoubleArray colour;
  double size = 1.0;
  DoubleArray rototranslation;
  uint8_t colour_uses_lut = 0;
  WString file_name;
  vtkAlgorithm* geometry = nullptr;  // the surface the image drapes over
  void* link_2 = nullptr;
  void* link_3 = nullptr;
  int64_t count = 2;                              // map images: the zoom level
  WString kind = wstring_from_utf16(u"terrain");  // map images: the map type
  uint16_t value16 = 0;
  uint8_t flag = 1;  // map images: the definition (map side in tiles)
  // Map images: the map's centre and the map downloader's two flags.
  double latitude = 0;
  double longitude = 0;
  uint8_t larger = 0;
  uint8_t highres = 0;
  // Set by a node whose file read the user cancelled: the creator then
  // removes the node again.
  uint8_t read_cancelled = 0;
};
