/*
 * Writes project data to a temporary file before placing it under its final name, and cuts a
 * stored name down to its last path component.
 */
#include "code/ert/project_data_file.h"

#include <utility>

#include "code/wxvtkpanel/unique_file_path.h"
#include "core/path.h"

WString data_file_name_for_node(const WString& node_name) noexcept {
  return file_name_for_node(node_name, u".data");
}

bool stored_data_file_name(const WString& stored, WString& name) noexcept {
  const std::u16string_view text = stored.view();
  const size_t slash = text.find_last_of(u"/\\");
  const std::u16string_view tail = slash == std::u16string_view::npos ? text : text.substr(slash + 1);
  // tail still points into stored's buffer here, so name must not be the same object as stored.
  name.release();
  // A stored "runs/a.data" yields "a.data", while "runs/" leaves an empty tail and is refused.
  if (tail.empty() || tail == u"." || tail == u"..") return false;
  name = wstring_from_utf16(tail);
  return !name.is_empty_text();
}

bool save_project_data_file(ErtProjectData& project, const WString& folder, const WString& node_name,
                            WString& stored_name) noexcept {
  stored_name.release();
  WString target = normalize_path(concat_wstring(copy_wstring(folder), data_file_name_for_node(node_name)));
  const WString temporary = make_unique_folder_path(target);
  const bool placed = write_project_data_file(project, temporary) && make_unique_file_path(temporary, target);
  // Placing copies the file (or finds an identical one): the temporary file
  // is never left behind.
  if (path_exists(temporary)) remove_file(temporary);
  if (!placed) return false;
  // Placing may have moved target on to a "_1" variant, so the name is read from it only now.
  stored_name = name_and_extension(target);
  return true;
}
