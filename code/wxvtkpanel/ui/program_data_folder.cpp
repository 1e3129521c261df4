/*
 * Yields the data folder: a non-empty paths.data_folder wins, as a copy; otherwise the folder is
 * worked out from the running executable's path.
 */
#include "code/wxvtkpanel/ui/program_data_folder.h"

#include <wx/stdpaths.h>

#include "code/wxvtkpanel/app_settings.h"
#include "code/wxvtkpanel/program_services.h"
#include "code/wxvtkpanel/ui/wx_string.h"

WString data_folder_of(const ProgramPaths& paths) {
  if (!paths.data_folder.is_empty_text()) return copy_wstring(paths.data_folder);
  return program_data_folder_now(from_wx_string(wxStandardPaths::Get().GetExecutablePath()));
}
