#pragma once
// The tile server test page "Map.html": one table row per map type with its
// name, its first template and one sample tile per server, every server asked
// for the same tile (column 69321, row 47800, zoom 17) so the rows compare
// side by side. Lines end with CR LF. Names and templates are escaped for
// HTML ('&', '<', '>', and in the single-quoted src attribute also '\''), so
// a text from "Map.txt" can never add markup to the page.
#include "code/objects/maps/map_list.h"
#include "core/wstring.h"

inline constexpr char16_t kMapTestPageName[] = u"Map.html";

WString map_test_page_text(const MapList& list) noexcept;
