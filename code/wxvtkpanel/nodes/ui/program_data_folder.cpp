/*
 * Returns a copy of the data folder named in the paths, or one worked out from the running
 * executable's path when that is empty.
 */
#include "code/wxvtkpanel/nodes/ui/program_data_folder.h"

#include <wx/stdpaths.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/wx_string.h"

WString data_folder_of(const ProgramPaths& paths) {
  if (!paths.data_folder.is_empty_text()) return copy_wstring(paths.data_folder);
  return program_data_folder_now(from_wx_string(wxStandardPaths::Get().GetExecutablePath()));
}
