#pragma once
// The option words of a VWER model export: "FULL" and "FORE" (any case, the
// later one winning) choose the extent; every other word is handed to the
// mesh file writer as typed.
#include "core/wstring.h"

// false when memory runs out (words then empty).
bool mesh_view_options(const WString& options, bool& foreground_only, WStringArray& words) noexcept;
