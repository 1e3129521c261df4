/*
 * Names and colours are parallel lists that grow together; resolving a colour looks the layer name
 * up only for BYBLOCK and BYLAYER.
 */
#include "code/objects/dxf/dxf_layer_table.h"

void DxfLayerTable::add_entry() {
  names.emplace_back();
  colours.push_back(-1);
}

int64_t DxfLayerTable::find(std::u16string_view name) const noexcept {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int64_t>(i);
  }
  return -1;
}

int64_t resolve_dxf_colour(const DxfLayerTable& layers, int64_t colour, std::u16string_view layer) noexcept {
  constexpr int64_t kLastRow = 255;
  if (colour < 0) return -1;
  // A direct number needs no layer: 7 stays 7, while 300 gives -1.
  if (colour != kDxfColourByBlock && colour != kDxfColourByLayer) return colour <= kLastRow ? colour : -1;
  const int64_t entry = layers.find(layer);
  if (entry < 0) return -1;
  const int64_t c = layers.colours[static_cast<size_t>(entry)];
  return c >= 0 && c <= kLastRow ? c : -1;
}
