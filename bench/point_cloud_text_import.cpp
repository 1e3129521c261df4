// The point-cloud text import as the import dialog runs it on an X Y Z V
// file: the opening pass (line and separator counts), the first preview,
// and the streamed read of the four columns as numbers. Against it, on the
// smaller file only, the kept-cell final parse (every line, then every
// cell, kept as texts before the numbers are read), which costs many times
// the data. Reports the time and the peak heap (every operator new of the
// process is counted here) of each, and that peak over the bytes of the
// values kept. The files are made here, in a temp folder, and are in the
// page cache.
//
//   bench_point_cloud_text_import          2 MB (the smoke size, CI)
//   bench_point_cloud_text_import --full   50 MB and 500 MB
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/full_size_flag.h"
#include "bench/heap_counter.h"
#include "bench/step_timing.h"
#include "code/wxvtkpanel/text_import/delimited_text_import.h"
#include "core/progress_node.h"
#include "core/text_file.h"

namespace {

constexpr uint64_t kColumns = 4;
// Beyond this the kept-cell parse needs more memory than the machine has.
constexpr uint64_t kKeptCellLimitBytes = uint64_t{100} * 1000 * 1000;

uint64_t make_file(const std::string& path, uint64_t bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> d(0, 1000);
  uint64_t written = 0;
  uint64_t rows = 0;
  char line[128];
  while (written < bytes) {
    const int n = std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.2f\n", 300000 + d(rng), 5000000 + d(rng),
                                d(rng) / 10, d(rng) * 3);
    std::fwrite(line, 1, static_cast<size_t>(n), f);
    written += static_cast<uint64_t>(n);
    ++rows;
  }
  std::fclose(f);
  return rows;
}

ImportOptions options_for(const DelimitedTextImport& table) {
  ImportOptions o;
  o.space = table.separator_guess() == ImportSeparator::kSpace;
  o.last_line = static_cast<int64_t>(table.line_count()) - 1;
  return o;
}

void names_xyzv(DelimitedTextImport& table) {
  for (const char16_t* name : {u"X", u"Y", u"Z", u"V"}) table.requested_names.append(wstring_from_utf16(name));
}

void report(const char* what, const heap::Figures& f, double mb, uint64_t value_bytes) {
  std::printf("  %-34s %8.3f s %8.1f MB/s  peak heap %6ld MB  %5.2fx the values  (peak RSS so far %ld MB)\n", what,
              f.best_seconds, mb / f.best_seconds, f.peak_mb,
              static_cast<double>(f.peak_mb) * (1 << 20) / static_cast<double>(value_bytes), peak_resident_mb());
}

void measure(const std::string& path, uint64_t megabytes) {
  const uint64_t rows = make_file(path, megabytes * 1000 * 1000);
  const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  const uint64_t value_bytes = rows * kColumns * sizeof(double);
  std::printf("%.1f MB of X Y Z V, %llu rows, %.1f MB of values\n", mb, static_cast<unsigned long long>(rows),
              static_cast<double>(value_bytes) / 1e6);
  const WString wpath = wstring_from_narrow(path.c_str());
  const int runs = megabytes > kKeptCellLimitBytes / 1000000 ? 1 : 3;

  uint64_t got = 0;
  const auto open = [&](DelimitedTextImport& table) {
    names_xyzv(table);
    if (!table.open_file(copy_wstring(wpath)) || !table.split_lines(options_for(table), false)) std::exit(1);
  };
  // The dialog's opening, on the window's thread.
  const heap::Figures opened = heap::measure(runs, [&] {
    DelimitedTextImport table;
    open(table);
  });
  report("open and first preview", opened, mb, value_bytes);
  const heap::Figures streamed = heap::measure(runs, [&] {
    DelimitedTextImport table;
    open(table);
    ProgressNode progress;
    DynArray<DoubleArray> values;
    if (!table.read_column_values(progress, options_for(table), kColumns, values)) std::exit(1);
    got = values[kColumns - 1].count;
  });
  if (got != rows) std::printf("  STREAMED READ GAVE %llu ROWS\n", static_cast<unsigned long long>(got));
  report("open, preview, streamed read", streamed, mb, value_bytes);

  if (megabytes * 1000 * 1000 > kKeptCellLimitBytes) return;
  const heap::Figures kept = heap::measure(runs, [&] {
    DelimitedTextImport table;
    names_xyzv(table);
    if (!read_text_file_lines(table.lines, copy_wstring(wpath))) std::exit(1);
    const ImportOptions o = options_for(table);
    if (!table.split_lines(o, false) || !table.split_lines(o, true)) std::exit(1);
    for (uint64_t k = 0; k < kColumns; ++k) got = table.column_values(k).count;
  });
  report("lines, cells, then numbers (kept)", kept, mb, value_bytes);
  std::printf("  streamed / kept: %.2fx the time, %.2fx the peak\n", streamed.best_seconds / kept.best_seconds,
              static_cast<double>(streamed.peak_mb) / static_cast<double>(kept.peak_mb > 0 ? kept.peak_mb : 1));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_point_cloud_text_import_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "xyzv.txt").string();
  for (uint64_t megabytes : full ? std::vector<uint64_t>{50, 500} : std::vector<uint64_t>{2}) {
    measure(path, megabytes);
    std::filesystem::remove(path);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
