/*
 * Scans a watched folder once per call and carries each settled ".data" file through load, move,
 * inversion and output. process_batch_folder lists the files, passes over those changed too
 * recently and hands the rest one by one to process_one_file, which reports each step through the
 * status callback. Paths are made by plain concatenation, so the folder must already end with '/'.
 * No state is kept between scans: moving the input out of the folder is what marks it as taken.
 */
#include "code/app/batch_logic.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "code/ert/ert_project_data.h"
#include "code/i18n/message_catalog.h"
#include "core/path.h"
#include "core/text_file.h"
#include "core/utf8_text.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"

namespace {

WString text(std::u16string_view s) { return wstring_from_utf16(s); }

// The views are only read during the call, so callers may pass views of temporaries, which live
// until the full expression ends.
WString joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view p : parts) out += p;
  return wstring_from_utf16(out);
}

// False covers both a path that has no UTF-8 form and a failing stat; st is meaningful only on
// true.
bool stat_path(const WString& path, struct stat& st) {
  CharArray utf8;
  return path_to_utf8(path, utf8) && stat(utf8.data, &st) == 0;
}

}  // namespace

WString batch_folder_from_settings(JsonValue& settings) noexcept {
  const WString folder = read_setting(settings, setting_batch_folder);
  // An empty setting stays empty, which the dialog relies on to keep its run button disabled.
  return folder.is_empty() ? WString() : normalize_path(folder);
}

WString batch_folder_from_choice(const WString& chosen) noexcept {
  return normalize_path(joined({chosen.view(), u"/"}));
}

WString batch_status_line(const std::tm& t, const WString& message) noexcept {
  char stamp[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01.
  std::snprintf(stamp, sizeof stamp, "[%04d/%02d/%02d %02d:%02d:%02d] ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return joined({wstring_from_narrow(stamp).view(), message.view(), u"\r\n"});
}

bool append_batch_log(const WString& folder, const WString& line) noexcept {
  TextFile log;
  if (!log.open_append(normalize_path(joined({folder.view(), u"Log.txt"})))) return false;
  const bool written = log.write_text(line);
  // close comes first in the condition so that it also runs after a failed write.
  return log.close() == 0 && written;
}

WString free_results_folder(const WString& results_root, const WString& name) noexcept {
  WString candidate = joined({results_root.view(), name.view(), u"/"});
  // This only looks for a free name and creates nothing; the name counts as taken once
  // process_one_file has made the folder.
  for (uint64_t n = 1; path_exists(candidate); ++n) {
    candidate = joined({results_root.view(), name.view(), u"_", wstring_from_narrow(std::to_string(n).c_str()).view(),
                        u"/"});
  }
  return candidate;
}

BatchPaths batch_paths(const WString& folder, const WString& file) noexcept {
  const WString results_root = normalize_path(joined({folder.view(), u"Results/"}));
  const WString whole_name = name_and_extension(file);
  BatchPaths paths;
  paths.results_folder = free_results_folder(results_root, file_name(file));
  paths.moved_input = normalize_path(joined({paths.results_folder.view(), u"In/", whole_name.view()}));
  paths.output = normalize_path(joined({paths.results_folder.view(), u"Out/", whole_name.view()}));
  return paths;
}

WStringArray list_batch_files(const WString& folder) noexcept {
  WStringArray files;
  CharArray utf8;
  if (!path_to_utf8(folder, utf8) || utf8.count <= 1) return files;
  DIR* dir = opendir(utf8.data);
  if (dir == nullptr) return files;
  while (const dirent* entry = readdir(dir)) {
    const WString name = wstring_from_utf8(entry->d_name);
    // ".data" is five characters, so the length test drops a file named just ".data". The match is
    // case-sensitive.
    if (!name.view().ends_with(u".data") || name.length() <= 5) continue;
    WString path = normalize_path(joined({folder.view(), name.view()}));
    struct stat st {};
    if (!stat_path(path, st) || !S_ISREG(st.st_mode)) continue;
    files.append(std::move(path));
  }
  closedir(dir);
  return files;
}

// With a change at 10000 ms, a scan at 11999 still waits and one at 12000 takes the file. A
// modification time in the future gives a negative difference, so that file waits too.
bool batch_file_settled(int64_t modified_ms, int64_t now_ms) noexcept { return now_ms - modified_ms >= kBatchSettleMs; }

bool file_modified_ms(const WString& path, int64_t& modified_ms) noexcept {
  struct stat st {};
  if (!stat_path(path, st)) return false;
  modified_ms = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return true;
}

namespace {

// The file is loaded before it is moved, so one that cannot be read stays in the folder and is
// reported again at the next scan. It is moved before the run, so a failed run leaves it under
// "In/" and it is not tried again.
void process_one_file(const WString& folder, const WString& path, const BatchRunner& run, const BatchStatus& status) {
  status(joined({u"Found the file ", path.view()}));
  ErtDataset data;
  if (!read_dataset_file(data, path)) {
    status(joined({tr(msg_error_can_not_load_the_file), path.view()}));
    return;
  }
  const BatchPaths paths = batch_paths(folder, path);
  if (!create_directory_path(paths.moved_input) || !rename_file(path, paths.moved_input)) {
    status(joined({tr(msg_error_can_not_save_the_file), paths.moved_input.view()}));
    return;
  }
  // A run that did not start or brought nothing back leaves no output that
  // could pass for a result.
  if (run(data, paths.results_folder) != BatchRunOutcome::results) {
    status(joined({u"Error: No results for the file ", path.view()}));
    return;
  }
  if (!write_dataset_file(data, paths.output)) {
    status(joined({tr(msg_error_can_not_save_the_file), paths.output.view()}));
    return;
  }
  status(text(u"Done"));
}

}  // namespace

void process_batch_folder(const WString& folder, int64_t now_ms, const BatchRunner& run,
                          const BatchStatus& status) noexcept {
  // The list is complete before the first file is moved, so the moves do not disturb the directory
  // reading. now_ms is fixed for the whole scan: a file changed while an earlier one was running
  // waits for the next scan.
  const WStringArray files = list_batch_files(folder);
  for (uint64_t i = 0; i < files.count; ++i) {
    int64_t modified = 0;
    if (!file_modified_ms(files.data[i], modified) || !batch_file_settled(modified, now_ms)) continue;
    process_one_file(folder, files.data[i], run, status);
  }
}
