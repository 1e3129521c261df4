#pragma once
// The resin injection points of one injection node, their scene record,
// the resin they hold, their global numbering across a job, the CSV text and
// the rules of the injection tables. Toolkit-free.
//
// Resin of a point: kilograms = shots / Kg/Shots (a division), 0 when the
// Kg/Shots value is 0; the same figure in totals, labels, tables and files.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/json.h"
#include "core/wstring.h"

using UInt64Array = DynArray<uint64_t>;

// Eleven parallel lists, one element per point; the point count is the
// length of shots, and every list has that length.
struct InjectionPoints {
  UInt64Array sequence;  // article of the job: 0 = A .. 3 = D
  DoubleArray x, y, z;
  DoubleArray z_surf;  // ground surface above the point
  UInt64Array level;   // 0 = none
  DoubleArray foundation_base;
  DoubleArray foundation_depth;
  UInt64Array shots;
  DoubleArray kg_shots;
  ByteArray max_subsidence;  // 0 or 1

  InjectionPoints() noexcept = default;
  InjectionPoints(InjectionPoints&&) noexcept = default;
  InjectionPoints& operator=(InjectionPoints&&) noexcept = default;
  InjectionPoints(const InjectionPoints&) = delete;
  InjectionPoints& operator=(const InjectionPoints&) = delete;

  uint64_t size() const noexcept { return shots.count; }
  // Every list holds size() elements.
  bool is_consistent() const noexcept;
  void clear() noexcept;
  // Deep copy; false (this record then empty) when memory runs out.
  bool assign(const InjectionPoints& source) noexcept;
};

// The kilograms of a point.
double injected_kg(uint64_t shots, double kg_shots) noexcept;
// round(10 x shots / Kg/Shots) / 10, halves away from zero; 0 when the
// Kg/Shots value is 0. The "Kg resin" column of tables and files.
double resin_column_value(uint64_t shots, double kg_shots) noexcept;


// Writes the eleven lists (sequence, level and shots as unsigned integers,
// the flags as true/false). false when a member cannot be written.
bool save_injection_lists(const InjectionPoints& points, JsonValue& document) noexcept;
// Reads the eleven lists. The record is replaced only when all eleven are
// present with the same length and every sequence, level and rounded shot
// value is a whole number in the unsigned range; otherwise it is emptied
// (the node has no points). Sequence and level drop their fraction, shots
// round to the nearest whole number (halves away from zero).
void load_injection_lists(InjectionPoints& points, JsonValue& document) noexcept;

// The resin of the points of one article (0 = A), optionally only of the
// maximum-subsidence points, over several records.
double total_injected_kg(const InjectionPoints* const* records, uint64_t record_count, uint64_t article,
                         bool max_subsidence_only) noexcept;

// The letter of a sequence value: 'A' + value, from its low 16 bits.
char16_t sequence_letter(uint64_t sequence) noexcept;

// The thirteen columns of the tables and the CSV file.
enum InjectionColumn : int {
  kColGlobalIndex = 0,
  kColSequence,
  kColX,
  kColY,
  kColZ,
  kColZSurf,
  kColLevel,
  kColFoundationBase,
  kColFoundationDepth,
  kColShots,
  kColKgShots,
  kColKgResin,
  kColMaxSubsidence,
  kInjectionColumnCount
};
// The heading of a column in the current language.
WString injection_column_heading(int column) noexcept;

// The CSV file: the heading line, then one line per point of the records
// in order, numbered from first_index; CR LF after every line.
WString injections_csv_text(const InjectionPoints* const* records, uint64_t record_count,
                            uint64_t first_index) noexcept;
// Writes the text through a temporary file that replaces path only when
// whole; false (any file at path untouched) when the write fails.
bool write_injections_csv(const WString& text, const WString& path) noexcept;

// The text a table shows in a cell of point row, numbered from first_index
// (the sequence as its letter, level 0 as an empty text, the flag as "1" or
// an empty text, numbers through format_double).
WString injection_cell_text(const InjectionPoints& points, uint64_t row, int column, uint64_t first_index) noexcept;

// The colour (r, g, b) of the "Global index" cells of the node at position
// p of its job when a grid shows the points of several nodes.
void global_index_colour(uint64_t p, uint8_t rgb[3]) noexcept;

// The outcome of an edit of the record from a table.
enum class InjectionEdit : uint8_t {
  kStored,
  kBadParameter,     // "Error: Bad Parameter"
  kMustBePositive,   // "The value must be positive"
  kIgnored,          // no such row or column, or a read-only column
};
// Checks and stores the text typed into a cell: the sequence as a whole
// number 0 .. 3 or one of the letters A .. D, the level as a whole number
// (a blank text is 0), the
// numbers as the leading real number of the text (finite), Shots and
// Kg/Shots not below 0 (Shots truncated, within the unsigned range), the
// flag set by any non-empty text. The record is unchanged unless stored.
InjectionEdit store_injection_cell(InjectionPoints& points, uint64_t row, int column, const WString& text) noexcept;

// Appends one point per entry of rows: a copy of point r with Shots 0 (r of
// -1 or past the end meaning the current last point, the count growing as
// points are appended); on an empty record blank points (everything 0)
// with Kg/Shots new_kg_shots. false when memory runs out (the record is
// then as it was).
bool append_injection_points(InjectionPoints& points, const Int64Array& rows, double new_kg_shots) noexcept;
// Removes the listed rows (any order, repeats and rows past the end
// ignored) from every list.
bool delete_injection_points(InjectionPoints& points, const Int64Array& rows) noexcept;
// Whether "Set to ..." applies to a column (X, Y, Z, Z surf, the two
// foundation figures, Kg/Shots).
bool is_range_fill_column(int column) noexcept;
// Sets count rows from first_row of the column to start .. stop in equal
// steps (one row takes start). Non-finite values are a bad parameter;
// Kg/Shots refuses negative or non-finite values as not positive. Nothing
// changes unless the result is kStored.
InjectionEdit set_injection_range(InjectionPoints& points, uint64_t first_row, uint64_t count, int column,
                                  double start, double stop) noexcept;
