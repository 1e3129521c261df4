#pragma once
// The side file of a point-cloud node: its points written as a
// tab-separated table beside the scene file (the scene record keeps only
// the file's name under "filename").
//
// Format: one row per point, X Y Z then V (with values) or R G B (with
// colours), format_double numbers joined by one tab, CR LF between rows and
// none after the last, one byte per character.
#include "code/objects/point_cloud/point_cloud_data.h"
#include "core/matrix.h"
#include "core/wstring.h"

struct TextFile;

// The side-file text of the cloud written to an open file block by block
// (blocks of rows formatted on worker threads, written in order): memory
// stays at a few blocks whatever the cloud's size. false at the first
// failed write.
bool write_point_cloud_side_rows(const PointCloudData& cloud, TextFile& file) noexcept;
// The side-file text as the whole content of path (missing folders
// created), through a temporary file that replaces path only when whole: a
// failed write leaves an existing file at path as it was.
bool write_point_cloud_side_file(const PointCloudData& cloud, const WString& path) noexcept;

// Writes the cloud as folder + (node name made a safe file name) + ".txt",
// or as name_1.txt, name_2.txt, ... when that is taken by other bytes; a
// file already holding the same bytes is reused. No temporary file is
// left. stored_name becomes the file's name without folder. false when a
// write, move or delete fails (stored_name then empty).
bool save_point_cloud_side_file(const PointCloudData& cloud, const WString& folder, const WString& node_name,
                                WString& stored_name) noexcept;

// Reads folder + stored_name: 4 columns load values, 6 load colours (NaN
// and negatives as 0, others truncated, above 255 kept), any other count
// of 3 or more the points only. false, cloud unchanged, for a name that is
// not bare, a file that does not read as a number table or one with fewer
// than 3 columns.
bool load_point_cloud_side_file(const WString& folder, const WString& stored_name, PointCloudData& cloud) noexcept;
