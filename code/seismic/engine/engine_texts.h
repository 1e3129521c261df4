#pragma once
// The catalogue texts the seismic engine reports with: the start-up copies
// of the catalogue entries, fixed for the whole run. Every other engine
// text is fixed English and written where it is used.
#include "code/i18n/message_catalog.h"
#include "core/wstring.h"

// "Error: Can not load the file " followed by path.
WString load_error_text(const WString& path) noexcept;
// "Error: Can not save the file " followed by path.
WString save_error_text(const WString& path) noexcept;
WString memory_error_text() noexcept;
WString bad_parameter_text() noexcept;
