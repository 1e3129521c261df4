#pragma once
// The layers of a dynamic penetrometer test and their rules, toolkit-free.
//
// The layer matrix has one row per layer, top first: column 0 the thickness
// in metres (> 0), column 1 the shot number (blows, a whole number); an
// imported file may bring further columns, which are kept. Depths are
// derived (layer_depths.h). The text file holds the matrix as TAB-separated
// numbers, one line per layer, lines joined by CR LF.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/json.h"
#include "core/matrix.h"
#include "core/wstring.h"

// The layers of a record: "datathk" and "datanum", the first member of each
// name that holds a list of numbers. Lists missing, of unequal length, a
// thickness not above 0 or not finite, or a shot number that is not finite
// or not above 0 once rounded (halves away from zero) give no layers.
void load_penetrometer_layers(JsonValue& record, Matrix& layers) noexcept;
// Columns 0 and 1 as "datathk" and "datanum" ("[]" when empty); false when
// memory runs out.
bool save_penetrometer_layers(const Matrix& layers, JsonValue& record) noexcept;

enum class PenetrometerImport : uint8_t {
  kLoaded,
  kCannotLoad,     // "Error: Can not load the file "
  kMustBePositive  // "The value must be positive"
};
// Reads the text file at path into layers (replaced only on kLoaded): a
// file that cannot be read, with a token that is not a number, lines of
// unequal length, fewer than two columns or a value that is not finite
// cannot be loaded; shot numbers are rounded (halves away from zero) and
// every value must then be above 0.
PenetrometerImport read_penetrometer_file(const WString& path, Matrix& layers) noexcept;
// The file's text: format_matrix of the whole matrix.
WString penetrometer_file_text(const Matrix& layers) noexcept;

// The four columns of the layer table.
enum PenetrometerColumn : int { kDpmThickness = 0, kDpmStartDepth, kDpmEndDepth, kDpmShots, kDpmColumnCount };
// The text of a cell (format_double of the column's value).
WString penetrometer_cell_text(const Matrix& layers, uint64_t row, int column) noexcept;

enum class LayerEdit : uint8_t {
  kStored,
  kBadParameter,    // "Error: Bad Parameter"
  kMustBePositive,  // "The value must be positive"
  kIgnored          // no such row, or a read-only column
};
// A typed thickness (leading number of the text, finite, > 0) or shot
// number (finite, rounded halves away from zero, >= 0).
LayerEdit store_penetrometer_cell(Matrix& layers, uint64_t row, int column, const WString& text) noexcept;

// Appends count layers at the end, each with the thickness of layer at
// (the last layer when at is -1 or past the end) and one shot; on an empty
// matrix layers of 0.1 m. Further columns of new rows are 0.
bool append_penetrometer_layers(Matrix& layers, int64_t at, uint64_t count) noexcept;
// Removes the listed rows (any order; repeats and rows past the end
// ignored).
bool delete_penetrometer_layers(Matrix& layers, const Int64Array& rows) noexcept;

// The histogram's width of one shot: |meters per shot|, 0 taken as 0.1.
double histogram_shot_width(double meters_per_shot) noexcept;
// One bar of the histogram in the node's plane: from depth top down to
// bottom, length shots x width along x.
struct HistogramBar {
  double top;
  double bottom;
  double length;
};
// Bar i hangs from its layer's start depth down 0.9 of its thickness, so
// bars of unequal layers neither overlap nor leave gaps beyond the 0.1
// spacing.
DynArray<HistogramBar> histogram_bars(const Matrix& layers, double shot_width) noexcept;
