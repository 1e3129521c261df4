/*
 * Writes a point cloud as a text table, and reads such a table back. Saving formats blocks of rows
 * in parallel but writes them in row order, first to a temporary file beside the target and from
 * there to a name that is free or already holds the same bytes. Loading picks values or colours by
 * the column count alone, since the file has no header row. Both directions report failure through
 * their result, and the loader fills a local cloud before it touches the caller's.
 */
#include "code/objects/point_cloud/point_cloud_side_file.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "code/wxvtkpanel/unique_file_path.h"
#include "core/number_print.h"
#include "core/path.h"
#include "core/stored_file_name.h"
#include "core/text_file.h"
#include "core/text_table.h"
#include "core/worker_threads.h"

namespace {

constexpr uint64_t kValueColumns = 4;
constexpr uint64_t kColourColumns = 6;
constexpr uint64_t kRowsPerBlock = 16384;
// print_standard_double's buffer: the longest number it writes fits.
constexpr uint64_t kNumberRoom = 400;

// The text of rows [begin, end), each row after a CR LF but the file's
// first: X Y Z, then the value or the colours as numbers.
bool format_side_rows(const PointCloudData& cloud, uint64_t begin, uint64_t end, CharArray& out) noexcept {
  const bool values = cloud.has_values();
  const bool colours = cloud.has_colours();
  const uint64_t cols = 3 + (values ? 1 : 0) + (colours ? 3 : 0);
  // Room for the widest possible row plus CR LF: a cloud with values needs 4 * 400 + 2 = 1602
  // characters. Reserving it before the row lets the code below write through p without further
  // checks.
  const uint64_t row_room = cols * kNumberRoom + 2;
  const uint64_t n = cloud.point_count();
  double row[7];
  for (uint64_t r = begin; r < end; ++r) {
    if (!out.make_room(row_room)) return false;
    // Taken anew for each row, after make_room, because growing can move the buffer.
    char* p = out.data + out.count;
    if (r > 0) {
      *p++ = '\r';
      *p++ = '\n';
    }
    uint64_t c = 0;
    // The matrices are stored column by column, so column c of row r lies at r + c * n.
    for (; c < 3; ++c) row[c] = cloud.points.data[r + c * n];
    if (values) row[c++] = cloud.values.data[r];
    if (colours) {
      for (uint64_t k = 0; k < 3; ++k) row[c++] = static_cast<double>(cloud.colours.data[r + k * n]);
    }
    for (uint64_t k = 0; k < cols; ++k) {
      if (k > 0) *p++ = '\t';
      p += print_standard_double(p, row[k]);
    }
    out.count = static_cast<uint64_t>(p - out.data);
  }
  return true;
}

}  // namespace

bool write_point_cloud_side_rows(const PointCloudData& cloud, TextFile& file) noexcept {
  const uint64_t n = cloud.point_count();
  if (n == 0) return true;
  // Rounded up so that a partial last block counts: 40000 points give (40000 + 16383) / 16384 = 3
  // blocks, the last one holding rows 32768 to 39999.
  const uint64_t blocks = (n + kRowsPerBlock - 1) / kRowsPerBlock;
  const auto workers = static_cast<unsigned>(std::min<uint64_t>(worker_thread_count(0), blocks));
  DynArray<CharArray> texts;
  if (!texts.resize(workers)) return false;
  for (uint64_t first = 0; first < blocks; first += workers) {
    const auto round = static_cast<unsigned>(std::min<uint64_t>(workers, blocks - first));
    // Atomic because several threads may clear it in the same round. It is read only after the
    // threads have finished.
    std::atomic<bool> formatted{true};
    run_worker_threads(round, [&](unsigned t, unsigned) {
      CharArray& text = texts[t];
      text.count = 0;  // the block from the last round is reused
      const uint64_t begin = (first + t) * kRowsPerBlock;
      if (!format_side_rows(cloud, begin, std::min(n, begin + kRowsPerBlock), text)) formatted = false;
    });
    if (!formatted) return false;
    // Written by block index, not in the order the threads finish, which keeps the rows in point
    // order.
    for (unsigned t = 0; t < round; ++t) {
      if (!file.write_raw(texts[t].data, texts[t].count)) return false;
    }
  }
  return true;
}

bool write_point_cloud_side_file(const PointCloudData& cloud, const WString& path) noexcept {
  if (!create_directory_path(path)) return false;
  return write_file_replacing(path, [&](TextFile& f) { return write_point_cloud_side_rows(cloud, f); });
}

bool save_point_cloud_side_file(const PointCloudData& cloud, const WString& folder, const WString& node_name,
                                WString& stored_name) noexcept {
  // Emptied first, so every failing return below leaves no name behind.
  stored_name.release();
  WString target = normalize_path(concat_wstring(copy_wstring(folder), file_name_for_node(node_name, u".txt")));
  const WString temporary = make_unique_folder_path(target);
  const bool placed =
      write_point_cloud_side_file(cloud, temporary) && make_unique_file_path(temporary, target);
  // Placing copies the file (or finds an identical one): the temporary file
  // never stays.
  if (path_exists(temporary) && !remove_file(temporary)) return false;
  if (!placed) return false;
  // Read from target only after placing, which may have changed it to a numbered name.
  stored_name = name_and_extension(target);
  return true;
}

bool load_point_cloud_side_file(const WString& folder, const WString& stored_name, PointCloudData& cloud) noexcept {
  if (!is_bare_file_name(stored_name)) return false;
  Matrix table;
  const WString path = normalize_path(concat_wstring(copy_wstring(folder), stored_name));
  if (!read_number_matrix_file(table, copy_wstring(path)) || table.cols < 3 || table.rows == 0) return false;
  const uint64_t n = table.rows;
  // Filled apart from cloud, so a failed resize leaves the caller's points as they were.
  PointCloudData read;
  if (!read.points.resize(n, 3)) return false;
  for (uint64_t c = 0; c < 3; ++c) {
    for (uint64_t r = 0; r < n; ++r) read.points.at(r, c) = table.at(r, c);
  }
  if (table.cols == kValueColumns) {
    if (!read.values.resize(n)) return false;
    for (uint64_t r = 0; r < n; ++r) read.values[r] = table.at(r, 3);
  } else if (table.cols == kColourColumns) {
    if (!read.colours.resize(n, 3)) return false;
    for (uint64_t c = 0; c < 3; ++c) {
      for (uint64_t r = 0; r < n; ++r) read.colours.at(r, c) = colour_from_number(table.at(r, 3 + c));
    }
  }
  cloud = std::move(read);
  return true;
}
