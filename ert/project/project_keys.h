#pragma once
// The settings keys of the keyword project file, as the reader stores them.
#include "core/wstring.h"
#include "ert/model/run_settings.h"

enum class SettingResult { kStored, kIgnored, kUnknown, kRefused };

// Validates value for key and stores it with its set flag. kRefused: the
// message is printed (validator, layer_ref or memory); kUnknown: no such key
// (the caller warns); kIgnored: a key that is accepted and not kept.
SettingResult store_project_setting(RunSettings& settings, const WString& key, const WString& value) noexcept;
