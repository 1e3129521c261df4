/*
 * Fixes the spelling of the texts that identify scene nodes and their settings in a saved
 * document. The constants fall into record keys, shape words and member names, the last grouped by
 * the record that holds them. Two tables turn a number into a key: one goes from a model kind to
 * its record key, the other from an axis and a position to a member name. Changing a text here
 * changes the stored form, so documents saved with the old spelling no longer match it.
 */
#pragma once
// The vocabulary of saved scene documents: the record key under which each
// node files its sub-document, the member names inside it and the shape
// words of the basic graphic objects. Keys are compared exactly, with case
// ("section" is not "Section"). A text that serves two roles is one constant.

// Record keys of the nodes.
inline constexpr char16_t scene_key_global[] = u"global";  // the Global node stores only its key
// Each constant is an array whose length counts the closing zero: 12 units here for 11 letters.
// Using == on two of them compares addresses, so texts must be compared character by character.
// Being inline, a key is one object shared by all the files that include the header.
inline constexpr char16_t scene_key_graphicdata[] = u"graphicdata";
inline constexpr char16_t scene_key_ertdata[] = u"ertdata";
inline constexpr char16_t scene_key_electrodes[] = u"electrodes";
inline constexpr char16_t scene_key_quadrupoles[] = u"quadrupoles";
// Like "graphicdata", "isosurface" and "pradel_proj", this key has no member group of its own
// below.
inline constexpr char16_t scene_key_topography[] = u"topography";
inline constexpr char16_t scene_key_surface[] = u"surface";
// Begins with the whole of the next key, "mesh", so a test on the beginning of a text would take
// one record for the other.
inline constexpr char16_t scene_key_meshmodel[] = u"meshmodel";
inline constexpr char16_t scene_key_mesh[] = u"mesh";
// The six model_ keys are also reached by number through scene_model_record_keys, where the
// position is the model kind: kind 2 gives "model_ip". Reordering the constants here is harmless,
// reordering that table is not.
inline constexpr char16_t scene_key_model_res[] = u"model_res";
inline constexpr char16_t scene_key_model_cond[] = u"model_cond";
inline constexpr char16_t scene_key_model_ip[] = u"model_ip";
inline constexpr char16_t scene_key_model_sens[] = u"model_sens";
inline constexpr char16_t scene_key_model_metal[] = u"model_metal";
inline constexpr char16_t scene_key_model_entity[] = u"model_entity";
inline constexpr char16_t scene_key_delimiter[] = u"delimiter";
// Plain and fence sections are separate records although they have most members in common; the
// record key tells whether to expect "ctrl" or the fence members.
inline constexpr char16_t scene_key_section[] = u"section";
inline constexpr char16_t scene_key_fencesection[] = u"fencesection";
inline constexpr char16_t scene_key_volume[] = u"volume";
inline constexpr char16_t scene_key_isosurface[] = u"isosurface";
inline constexpr char16_t scene_key_pointcloud[] = u"pointcloud";
inline constexpr char16_t scene_key_basicshapes[] = u"basicshapes";  // member "type" holds the shape word
inline constexpr char16_t scene_key_colorbar[] = u"colorbar";
inline constexpr char16_t scene_key_grid[] = u"grid";
// The per-axis members of this record come from scene_axes_axis_keys, not from single constants.
inline constexpr char16_t scene_key_axes[] = u"axes";
inline constexpr char16_t scene_key_pradel_proj[] = u"pradel_proj";
inline constexpr char16_t scene_key_pradel_injections[] = u"pradel_injections";
inline constexpr char16_t scene_key_dpm[] = u"dpm";
inline constexpr char16_t scene_key_coresample[] = u"coresample";

// The model node's record key by its model kind 0..5 (resistivity,
// conductivity, IP, sensitivity, metal factor, entity).
inline constexpr const char16_t* scene_model_record_keys[6] = {
    scene_key_model_res,  scene_key_model_cond,  scene_key_model_ip,
    scene_key_model_sens, scene_key_model_metal, scene_key_model_entity,
};

// Shape words ("type" of a "basicshapes" record). "label" and "plane" are
// also member keys.
inline constexpr char16_t scene_key_label[] = u"label";
// As a shape word this text is a value, stored under "type"; as a member key it is a name. The
// place where it stands tells the two roles apart.
inline constexpr char16_t scene_key_plane[] = u"plane";
// A saved cube has the record key "basicshapes" and, inside the record, the member "type" with the
// value "cube"; the shape word is not a record key.
inline constexpr char16_t scene_key_cube[] = u"cube";
inline constexpr char16_t scene_key_sphere[] = u"sphere";
inline constexpr char16_t scene_key_cylinder[] = u"cylinder";
inline constexpr char16_t scene_key_cone[] = u"cone";
inline constexpr char16_t scene_key_pyramid[] = u"pyramid";
inline constexpr char16_t scene_key_dxf[] = u"dxf";
inline constexpr char16_t scene_key_image[] = u"image";          // image actor or image texture
inline constexpr char16_t scene_key_gmapimage[] = u"gmapimage";  // geographic map image or map texture

// Members shared by many records.
inline constexpr char16_t scene_key_name[] = u"name";
// The bare name is distinct from its longer relatives: "point_visible", "surf_visible",
// "linevisible" and "visible_x" are separate members, and a value stored under one is not found
// under another.
inline constexpr char16_t scene_key_visible[] = u"visible";
inline constexpr char16_t scene_key_transparency[] = u"transparency";
// The form of the value depends on the record: a "coresample" keeps several layer colours here, so
// the key alone does not promise a single colour.
inline constexpr char16_t scene_key_color[] = u"color";
inline constexpr char16_t scene_key_size[] = u"size";
inline constexpr char16_t scene_key_rototranslation[] = u"rototranslation";  // position, rotation, scale
inline constexpr char16_t scene_key_favpov[] = u"favpov";                    // favourite views
inline constexpr char16_t scene_key_values[] = u"values";  // also a favourite view's list of numbers

// "basicshapes".
inline constexpr char16_t scene_key_type[] = u"type";
inline constexpr char16_t scene_key_coloruselut[] = u"coloruselut";
// Not interchangeable with "datafilename", the "ertdata" member that ends in the same word.
inline constexpr char16_t scene_key_filename[] = u"filename";
// Also the map downloader's keys in the program settings.
inline constexpr char16_t scene_key_gmap_latitude[] = u"gmap_latitude";
// The gmap_ texts are stored in two places, so a new spelling would cut off saved program settings
// as well as saved scenes.
inline constexpr char16_t scene_key_gmap_longitude[] = u"gmap_longitude";
inline constexpr char16_t scene_key_gmap_zoom[] = u"gmap_zoom";
inline constexpr char16_t scene_key_gmap_maptype[] = u"gmap_maptype";
inline constexpr char16_t scene_key_gmap_larger[] = u"gmap_larger";
inline constexpr char16_t scene_key_gmap_highres[] = u"gmap_highres";
inline constexpr char16_t scene_key_gmap_definition[] = u"gmap_definition";

// "ertdata".
inline constexpr char16_t scene_key_log[] = u"log";
// The Italian wording is part of the stored text; translating or tidying it would leave saved
// values without a matching key.
inline constexpr char16_t scene_key_pradel_classificazione[] = u"pradel_classificazione";
inline constexpr char16_t scene_key_pradel_accettato[] = u"pradel_accettato";
inline constexpr char16_t scene_key_pradel_motivononaccettato[] = u"pradel_motivononaccettato";
inline constexpr char16_t scene_key_pradel_rumorepercdati[] = u"pradel_rumorepercdati";
// The four pradel_numfilt_ keys differ in their endings alone: pot, cur, k and appres. Each is a
// member by itself, so a further one needs its own constant.
inline constexpr char16_t scene_key_pradel_numfilt_pot[] = u"pradel_numfilt_pot";
inline constexpr char16_t scene_key_pradel_numfilt_cur[] = u"pradel_numfilt_cur";
inline constexpr char16_t scene_key_pradel_numfilt_k[] = u"pradel_numfilt_k";
inline constexpr char16_t scene_key_pradel_numfilt_appres[] = u"pradel_numfilt_appres";
inline constexpr char16_t scene_key_pradel_percrem[] = u"pradel_percrem";
inline constexpr char16_t scene_key_pradel_motivopercrem[] = u"pradel_motivopercrem";
inline constexpr char16_t scene_key_pradel_gradiente[] = u"pradel_gradiente";
inline constexpr char16_t scene_key_datafilename[] = u"datafilename";

// "electrodes".
inline constexpr char16_t scene_key_usepalette[] = u"usepalette";
// A separate member from "usepalette" above, although that text ends in this one.
inline constexpr char16_t scene_key_palette[] = u"palette";
inline constexpr char16_t scene_key_showmarker[] = u"showmarker";
// Similar names are spelled in three ways: "showlabel" here, "label_visible" under "quadrupoles"
// and "labelvisible" in the section records. They are not aliases, so a member must be looked up
// with the constant of its own group.
inline constexpr char16_t scene_key_showlabel[] = u"showlabel";
inline constexpr char16_t scene_key_angle[] = u"angle";
inline constexpr char16_t scene_key_showline[] = u"showline";
inline constexpr char16_t scene_key_autosize[] = u"autosize";
inline constexpr char16_t scene_key_showremotepole[] = u"showremotepole";

// "quadrupoles".
inline constexpr char16_t scene_key_label_visible[] = u"label_visible";
// Differs from the "labelsize" of the section records by the underscore alone, which is enough for
// the two not to match.
inline constexpr char16_t scene_key_label_size[] = u"label_size";
inline constexpr char16_t scene_key_numdigit[] = u"numdigit";
inline constexpr char16_t scene_key_showskipped[] = u"showskipped";

// "surface" and "pointcloud".
inline constexpr char16_t scene_key_point_visible[] = u"point_visible";
// Points and surface each have a visible, transparency, color and size key. The prefixes point_
// and surf_ keep the two sets apart within one record, and apart from the shared "visible",
// "transparency", "color" and "size".
inline constexpr char16_t scene_key_point_transparency[] = u"point_transparency";
inline constexpr char16_t scene_key_point_color[] = u"point_color";
inline constexpr char16_t scene_key_point_size[] = u"point_size";
inline constexpr char16_t scene_key_surf_visible[] = u"surf_visible";
inline constexpr char16_t scene_key_surf_transparency[] = u"surf_transparency";
inline constexpr char16_t scene_key_surf_color[] = u"surf_color";
// This key and "surf_smoother" have no point_ counterpart: there are four point_ keys against six
// surf_ keys, so the two sets cannot be walked in step.
inline constexpr char16_t scene_key_surf_wireframe[] = u"surf_wireframe";
inline constexpr char16_t scene_key_surf_size[] = u"surf_size";
inline constexpr char16_t scene_key_surf_smoother[] = u"surf_smoother";

// "meshmodel", "mesh" and the model records.
inline constexpr char16_t scene_key_showforeground[] = u"showforeground";
// A different key from "surf_wireframe", which belongs to the surface and point cloud group.
inline constexpr char16_t scene_key_wireframe[] = u"wireframe";
inline constexpr char16_t scene_key_outlineonly[] = u"outlineonly";
inline constexpr char16_t scene_key_showascell[] = u"showascell";
inline constexpr char16_t scene_key_contourvalues[] = u"contourvalues";

// "delimiter": the delimiting polyline's coordinates (lists of numbers).
inline constexpr char16_t scene_key_polylinex[] = u"polylinex";
// The coordinates lie in parallel lists, one per axis: vertex 2 is the third number of
// "polylinex", "polyliney" and "polylinez". The three lists must therefore keep the same length
// and order.
inline constexpr char16_t scene_key_polyliney[] = u"polyliney";
inline constexpr char16_t scene_key_polylinez[] = u"polylinez";
inline constexpr char16_t scene_key_direction[] = u"direction";
inline constexpr char16_t scene_key_reverse[] = u"reverse";

// "section" ("ctrl") and "fencesection" (the fence members instead of "ctrl").
inline constexpr char16_t scene_key_ctrl[] = u"ctrl";
// The fence keys repeat the delimiter's endings x, y and z under a prefix of their own, so the
// constants of the two records cannot be swapped.
inline constexpr char16_t scene_key_fencepolylinex[] = u"fencepolylinex";
inline constexpr char16_t scene_key_fencepolyliney[] = u"fencepolyliney";
inline constexpr char16_t scene_key_fencepolylinez[] = u"fencepolylinez";
inline constexpr char16_t scene_key_fencespline[] = u"fencespline";
// A "fencesection" record can hold the fenceline members and the line members below side by side;
// the prefix keeps "fencelinecolor" apart from "linecolor".
inline constexpr char16_t scene_key_fencelinetransparency[] = u"fencelinetransparency";
inline constexpr char16_t scene_key_fencelinecolor[] = u"fencelinecolor";
inline constexpr char16_t scene_key_fencelinewidth[] = u"fencelinewidth";
// Members of both section records.
inline constexpr char16_t scene_key_smoother[] = u"smoother";
// The names that follow carry the part they belong to as a prefix without an underscore: line,
// label, plane or axis. Thus "linecolor", "labelcolor", "planecolor" and "axiscolor" are four
// independent members.
inline constexpr char16_t scene_key_linevisible[] = u"linevisible";
inline constexpr char16_t scene_key_linetransparency[] = u"linetransparency";
// The line and plane parts have a uselut key beside their color key; the label and axis parts have
// a color key but no uselut.
inline constexpr char16_t scene_key_lineuselut[] = u"lineuselut";
inline constexpr char16_t scene_key_linecolor[] = u"linecolor";
inline constexpr char16_t scene_key_linewidth[] = u"linewidth";
inline constexpr char16_t scene_key_labelvisible[] = u"labelvisible";
inline constexpr char16_t scene_key_labelcolor[] = u"labelcolor";
inline constexpr char16_t scene_key_labelsize[] = u"labelsize";
inline constexpr char16_t scene_key_labelbold[] = u"labelbold";
inline constexpr char16_t scene_key_labeldecimal[] = u"labeldecimal";
inline constexpr char16_t scene_key_labelnumber[] = u"labelnumber";
inline constexpr char16_t scene_key_planevisible[] = u"planevisible";
inline constexpr char16_t scene_key_planetransparency[] = u"planetransparency";
inline constexpr char16_t scene_key_planeuselut[] = u"planeuselut";
inline constexpr char16_t scene_key_planecolor[] = u"planecolor";
inline constexpr char16_t scene_key_planebanded[] = u"planebanded";
// The digit pairs the keys: "axisvisible1" goes with "flip1", "axisvisible2" with "flip2".
// "axiscolor" and "axissize" carry no digit and exist once.
inline constexpr char16_t scene_key_axisvisible1[] = u"axisvisible1";
inline constexpr char16_t scene_key_flip1[] = u"flip1";
inline constexpr char16_t scene_key_axisvisible2[] = u"axisvisible2";
inline constexpr char16_t scene_key_flip2[] = u"flip2";
inline constexpr char16_t scene_key_axiscolor[] = u"axiscolor";
inline constexpr char16_t scene_key_axissize[] = u"axissize";
// Here the position is spread over three keys, one per axis, while the "position" of a "colorbar"
// record is a single member.
inline constexpr char16_t scene_key_axisposx[] = u"axisposx";
inline constexpr char16_t scene_key_axisposy[] = u"axisposy";
inline constexpr char16_t scene_key_axisposz[] = u"axisposz";

// "volume".
inline constexpr char16_t scene_key_applythreshold[] = u"applythreshold";
// The threshold limits have their own keys and do not stand for the "min" and "max" of the
// "colorbar" record.
inline constexpr char16_t scene_key_thresholdmin[] = u"thresholdmin";
inline constexpr char16_t scene_key_thresholdmax[] = u"thresholdmax";
inline constexpr char16_t scene_key_lutlimitasthreshold[] = u"lutlimitasthreshold";

// "colorbar".
inline constexpr char16_t scene_key_vertical[] = u"vertical";
// Not to be confused with "log", which is a member of "ertdata".
inline constexpr char16_t scene_key_scalelog[] = u"scalelog";
inline constexpr char16_t scene_key_logstrength[] = u"logstrength";
inline constexpr char16_t scene_key_scaleinv[] = u"scaleinv";
inline constexpr char16_t scene_key_scalesymm[] = u"scalesymm";
inline constexpr char16_t scene_key_position[] = u"position";
// "offset", "min" and "max" come back in the axes table with an axis ending, as in "offset_x". The
// table holds complete literals that are not built from these constants, so a change here does not
// reach it.
inline constexpr char16_t scene_key_offset[] = u"offset";
inline constexpr char16_t scene_key_width[] = u"width";
inline constexpr char16_t scene_key_height[] = u"height";
// The section records use the same two words in reverse, "labelnumber"; the two keys do not match
// each other.
inline constexpr char16_t scene_key_numlabel[] = u"numlabel";
inline constexpr char16_t scene_key_min[] = u"min";
inline constexpr char16_t scene_key_max[] = u"max";
inline constexpr char16_t scene_key_autorange[] = u"autorange";
inline constexpr char16_t scene_key_lutname[] = u"lutname";

// "grid".
inline constexpr char16_t scene_key_orientation[] = u"orientation";
// The digit is part of the text and starts at 1, so code that counts the two from 0 must add one.
inline constexpr char16_t scene_key_dim1[] = u"dim1";
inline constexpr char16_t scene_key_dim2[] = u"dim2";
inline constexpr char16_t scene_key_centered[] = u"centered";

// "axes": after its node members, ten members per axis, x first, each key
// with "_" and the axis letter appended; last "lockticks" (one flag per axis).
inline constexpr char16_t scene_key_lockticks[] = u"lockticks";
// Sets the row length of the table below and must change together with it. An eleventh text in a
// row would not compile, but a row with only nine would, leaving a null pointer in its last place.
inline constexpr int kAxesPerAxisMemberCount = 10;
// The first index is the axis (0 for x, 1 for y, 2 for z), the second the member: [1][5] is
// "min_y" and [2][9] is "minorticks_z". The three rows must list their members in the same order,
// because a position has to mean the same member on each axis.
inline constexpr const char16_t* scene_axes_axis_keys[3][kAxesPerAxisMemberCount] = {
    {u"name_x", u"visible_x", u"title_x", u"label_x", u"offset_x", u"min_x", u"max_x", u"step_x", u"ticks_x",
     u"minorticks_x"},
    {u"name_y", u"visible_y", u"title_y", u"label_y", u"offset_y", u"min_y", u"max_y", u"step_y", u"ticks_y",
     u"minorticks_y"},
    {u"name_z", u"visible_z", u"title_z", u"label_z", u"offset_z", u"min_z", u"max_z", u"step_z", u"ticks_z",
     u"minorticks_z"},
};

// "pradel_injections".
inline constexpr char16_t scene_key_pradel_seq_int[] = u"pradel_seq_int";
inline constexpr char16_t scene_key_pradel_posx[] = u"pradel_posx";
inline constexpr char16_t scene_key_pradel_posy[] = u"pradel_posy";
inline constexpr char16_t scene_key_pradel_posz[] = u"pradel_posz";
inline constexpr char16_t scene_key_pradel_porzsurf[] = u"pradel_porzsurf";
inline constexpr char16_t scene_key_pradel_level[] = u"pradel_level";
inline constexpr char16_t scene_key_pradel_foundbase[] = u"pradel_foundbase";
inline constexpr char16_t scene_key_pradel_founddepth[] = u"pradel_founddepth";
// This text is also the beginning of "pradel_numfilt_pot" and "pradel_numprova", so pradel_ keys
// cannot be told apart by their first letters.
inline constexpr char16_t scene_key_pradel_num[] = u"pradel_num";
inline constexpr char16_t scene_key_pradel_kgshot[] = u"pradel_kgshot";
inline constexpr char16_t scene_key_pradel_maxsub[] = u"pradel_maxsub";

// "dpm" (dynamic penetrometer tests).
inline constexpr char16_t scene_key_markervisible[] = u"markervisible";
inline constexpr char16_t scene_key_markersize[] = u"markersize";
// The marker and hist parts each have a visible and a size key, separate from the shared "visible"
// and "size".
inline constexpr char16_t scene_key_histvisible[] = u"histvisible";
inline constexpr char16_t scene_key_histsize[] = u"histsize";
// One constant serves both "dpm" and "coresample", so a new spelling meant for one record would
// change the other too.
inline constexpr char16_t scene_key_datathk[] = u"datathk";  // also the core sample's layer thicknesses
inline constexpr char16_t scene_key_datanum[] = u"datanum";
// A constant's name is scene_key_ followed by its text, letter for letter. A key seen in a
// document, such as "pradel_tipo", therefore leads straight to scene_key_pradel_tipo; keep to this
// when adding one.
inline constexpr char16_t scene_key_pradel_id[] = u"pradel_id";
inline constexpr char16_t scene_key_pradel_remota[] = u"pradel_remota";
inline constexpr char16_t scene_key_pradel_tipo[] = u"pradel_tipo";
inline constexpr char16_t scene_key_pradel_numprova[] = u"pradel_numprova";
inline constexpr char16_t scene_key_pradel_quotafond[] = u"pradel_quotafond";
inline constexpr char16_t scene_key_pradel_quotavolsign[] = u"pradel_quotavolsign";
inline constexpr char16_t scene_key_pradel_dausare[] = u"pradel_dausare";
inline constexpr char16_t scene_key_pradel_motivoarresto[] = u"pradel_motivoarresto";

// "coresample": layer names (list of strings); "color" holds the layer colours.
inline constexpr char16_t scene_key_dataname[] = u"dataname";
