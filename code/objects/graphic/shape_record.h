#pragma once
// A saved shape, image or DXF record ("basicshapes") read into the display
// record of a draped image or a restored shape.
#include "code/objects/topo_layer_settings.h"
#include "core/json.h"
#include "core/wstring.h"

// Reads "type" (returned in type; without it the read fails and nothing
// else is read), "name", "visible" (absent: on), "transparency" (a
// percentage, made 0 to 1; absent: 0), "color", "size" (absent: 1),
// "rototranslation", "coloruselut" and "filename" (folder + the stored
// name; absent: the folder alone). Members of the wrong kind count as
// absent; what the table leaves alone keeps the value the caller gave.
// A stored name that is not a bare file name (is_bare_file_name) fails
// the read the same way, before anything is changed.
bool read_shape_record(JsonValue& record, const WString& folder, WString& type, TopoLayerSettings& settings) noexcept;
