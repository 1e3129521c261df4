#pragma once
// The favourite points of view of a 3D view: a table of stored cameras
// (position, focal point, view-up: nine numbers a row) with their names,
// its record, and the camera table's cell texts.
//
// Record: one member per view, in table order, named by the owner's key,
// whose value is an object {"name": text, "values": [nine numbers]}.
#include <cstdint>

#include "core/json.h"
#include "core/matrix.h"
#include "core/wstring.h"

inline constexpr uint64_t kViewValueCount = 9;

struct FavouriteViews {
  Matrix views;  // one row per view, kViewValueCount columns
  WStringArray names;  // same count and order as the rows

  uint64_t count() const noexcept { return names.count; }
};

// Appends a view; an empty name stores nothing. The name is added only once
// the row is. false when nothing was stored.
bool add_favourite_view(FavouriteViews& views, const WString& name, const double values[kViewValueCount]) noexcept;
// Removes view index (row and name); false for an index that is no view.
bool remove_favourite_view(FavouriteViews& views, uint64_t index) noexcept;
// The nine values of view index into out; false for an index that is no view.
bool get_favourite_view(const FavouriteViews& views, uint64_t index, double out[kViewValueCount]) noexcept;

// Writes every view under key; false as soon as one write fails. No views
// write nothing.
bool save_favourite_views(const FavouriteViews& views, const WString& key, JsonValue& record) noexcept;
// Appends the views of the record: members of another kind are skipped; an
// object without a "name" text or without a "values" list of exactly nine
// numbers ends the reading. The number of views read.
uint64_t load_favourite_views(FavouriteViews& views, const WString& key, JsonValue& record) noexcept;

// The camera table's text of a value: rounded to 4 decimals.
WString camera_table_text(double value) noexcept;
// A cell's number: a leading finite number; false for anything else (text,
// NaN, infinity), which leaves the camera as it is.
bool parse_camera_table_cell(const WString& text, double& value) noexcept;
