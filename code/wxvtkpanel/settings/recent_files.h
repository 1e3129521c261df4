#pragma once
// The lists of recently used project files in the settings document: lists
// of texts, newest first, at most 10. Toolkit-free.
#include <cstdint>

#include "code/wxvtkpanel/settings/setting.h"
#include "core/json.h"
#include "core/wstring.h"

inline constexpr ProgramSetting<WStringArray> setting_recent_ert{u"RecentERT", u"recent files"};
inline constexpr ProgramSetting<WStringArray> setting_recent_seism{u"RecentSEISM", u"recent files"};

inline constexpr uint64_t kRecentFileCount = 10;

// path goes to the front of the list, as given. The first entry equal to it
// (blanks at both ends ignored, A-Z folded) is removed, the list is cut to
// 10 and stored back, replacing a member of another kind. false when memory
// runs out (the member is then left as it was).
bool add_recent_file(JsonValue& settings, const ProgramSetting<WStringArray>& list_setting, const WString& path);
