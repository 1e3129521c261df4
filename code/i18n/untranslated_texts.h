#pragma once
// Untranslated program-wide texts: names the program gives to what it
// creates, option words of two lists and a few fixed labels. The same text serves every language.
#include <cstdint>

#include "code/i18n/scene_keys.h"

// Name of group 0 of a seismic source or receiver list when the program
// starts the group itself.
inline constexpr char16_t first_source_group_name[] = u"Src1";
inline constexpr char16_t first_receiver_group_name[] = u"Rec1";

// Value columns of a time-lapse ("4D") data set, in the order they are set.
inline constexpr char16_t column_4d_res_ref[] = u"4D_Res_REF";
inline constexpr char16_t column_4d_res_var[] = u"4D_Res_VAR";
inline constexpr char16_t column_4d_ip_ref[] = u"4D_IP_REF";
inline constexpr char16_t column_4d_ip_var[] = u"4D_IP_VAR";
inline constexpr const char16_t* time_lapse_column_names[4] = {
    column_4d_res_ref, column_4d_res_var, column_4d_ip_ref, column_4d_ip_var};

// The map-tile cache folder, in the program's folder; tile files and the map
// list are looked up under it.
inline constexpr char16_t map_cache_folder[] = u"MapCache/";

// Option words, in list order; the seismogram plot compares the selected
// item with them.
inline constexpr const char16_t* grid_orientation_words[3] = {u"XY", u"XZ", u"YZ"};
inline constexpr const char16_t* seismogram_direction_words[4] = {u"Bottom", u"Top", u"Left", u"Right"};
inline constexpr const char16_t* seismogram_area_mode_words[4] = {u"Positive", u"Negative", u"Both", u"Null"};

// Title of the polyline editor and label of the button that opens it.
inline constexpr char16_t polyline_editor_title[] = u"PolylineEditor";

// Background of a configuration table cell whose text is not a valid value
// (a valid cell gets the toolkit's standard white).
struct RgbColour {
  uint8_t red, green, blue;
};
inline constexpr char16_t invalid_cell_colour_text[] = u"#FFAAAA";
inline constexpr RgbColour invalid_cell_colour{255, 170, 170};
