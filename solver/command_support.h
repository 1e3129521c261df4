#pragma once
// Reporting helpers shared by the command layer.
#include <string_view>

#include "core/progress_node.h"
#include "core/wstring.h"

// "Error: Bad Parameter" as a LOG line (the command layer's choice for an
// unusable number word).
void report_bad_parameter() noexcept;

// One ERR line saying that the command's body is not part of this build;
// always false.
bool not_available(std::u16string_view command_word) noexcept;
