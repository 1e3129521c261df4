#pragma once
// Core samples, toolkit-free: the layer list of a core, the table of layer
// colours, the record lists, the table's edit rules and the export text.
//
// Layer colours belong to the layer name, not to the core: one table for
// the whole run (kept in the program's session memory), shared by every core
// sample, so every layer called Clay (or CLAY: 'A'..'Z' fold to lower case,
// nothing else does) is drawn alike. An entry keeps the spelling with which
// it was first added and is never removed. The table is used from the
// user-interface thread only.
#include <array>
#include <cstdint>

#include "core/dyn_array.h"
#include "core/json.h"
#include "core/wstring.h"

struct CoreLayers {
  DoubleArray thicknesses;  // m, top first
  WStringArray names;       // same count

  uint64_t size() const noexcept { return thicknesses.count; }
  bool is_consistent() const noexcept { return thicknesses.count == names.count; }
};

// Equal lengths and equal characters once 'A'..'Z' are lowered.
bool same_layer_name(std::u16string_view a, std::u16string_view b) noexcept;

struct LayerColours {
  WStringArray names;
  DynArray<std::array<int, 3>> colours;  // same count
};

// r, g, b of the first entry matching name; false (and 0, 0, 0) when none.
bool find_layer_colour(const LayerColours& table, const WString& name, int& r, int& g, int& b) noexcept;
// Replaces the colour of the matching entry, or appends name with it.
void set_layer_colour(LayerColours& table, const WString& name, int r, int g, int b) noexcept;
// The names of the table in table order (the name cell's choices).
WStringArray layer_colour_names(const LayerColours& table) noexcept;

// '#' and two upper-case hexadecimal digits for each of r, g, b (their low
// 8 bits): 255, 128, 0 gives "#FF8000".
WString colour_to_hex_text(int r, int g, int b) noexcept;
// Blanks, tabs, CR and LF trimmed at both ends; then '#' and three pairs of
// hexadecimal digits (either case), further characters ignored. false (and
// 0, 0, 0) otherwise.
bool parse_hex_colour(const WString& text, int& r, int& g, int& b) noexcept;

// The layers of a record: "datathk" (numbers), "dataname" and "color"
// (texts), the first member of each name. Taken when all three are found
// with one length and every thickness is finite and above 0; each colour
// text that parses then becomes its name's colour. Otherwise no layers.
// Empty names are accepted: a layer appended in the table has one.
void load_core_layers(JsonValue& record, CoreLayers& layers, LayerColours& colours) noexcept;
// "datathk", "dataname" and "color" (each name's colour text, #000000 for a
// name without colour); false when memory runs out.
bool save_core_layers(const CoreLayers& layers, const LayerColours& colours, JsonValue& record) noexcept;

enum class CoreEdit : uint8_t {
  kStored,
  kBadParameter,    // "Error: Bad Parameter"
  kMustBePositive,  // "The value must be positive"
  kIgnored
};
// A typed thickness: the leading number of the text, finite and above 0.
CoreEdit store_core_thickness(CoreLayers& layers, uint64_t row, const WString& text) noexcept;
// A typed name: refused when it holds a TAB, CR, LF or double quote (they
// would break the export's lines and fields). The new name keeps its own
// colour when it has one, else takes the old name's (black when neither).
CoreEdit rename_core_layer(CoreLayers& layers, LayerColours& colours, uint64_t row, const WString& text) noexcept;
// A layer as thick as the last one (1 m on an empty core) with an empty name.
bool append_core_layer(CoreLayers& layers) noexcept;
// Removes the listed rows (any order; repeats and rows past the end ignored).
bool delete_core_layers(CoreLayers& layers, const Int64Array& rows) noexcept;

// The table's depth cells.
WString core_start_depth_text(const CoreLayers& layers, uint64_t row) noexcept;
WString core_end_depth_text(const CoreLayers& layers, uint64_t row) noexcept;

// The export text: per layer the thickness, TAB, the name in double quotes,
// TAB, the colour text in double quotes; lines joined by CR LF, none after
// the last. TAB, CR, LF and double quotes inside a name (from an older
// record) become blanks, and characters beyond one byte become '?', so
// every line keeps its three fields.
WString core_export_text(const CoreLayers& layers, const LayerColours& colours) noexcept;
