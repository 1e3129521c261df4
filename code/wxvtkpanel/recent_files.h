#pragma once
// The lists of recently used project files in the settings document (keys
// "RecentERT" and "RecentSEISM"): lists of texts, newest first, at most 10.
// Toolkit-free.
#include <cstdint>

#include "core/json.h"
#include "core/wstring.h"

inline constexpr uint64_t kRecentFileCount = 10;

// A copy of the list of texts under key; empty when the member is missing or
// holds another kind of value.
WStringArray get_settings_string_list(JsonValue& settings, const WString& key);

// path goes to the front of the list under key, as given. The first entry
// equal to it (blanks at both ends ignored, A-Z folded) is removed, the list
// is cut to 10 and stored back, replacing a member of another kind. false
// when memory runs out (the member is then left as it was).
bool add_recent_file(JsonValue& settings, const WString& key, const WString& path);
