/*
 * Appends numbers to a TextBuilder, first formatting each into a local WString that must outlive
 * the view handed to the builder.
 */
#pragma once
// Small pieces shared by the export writers.
#include <cstdint>

#include "core/message_table.h"
#include "core/number_format.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "core/wstring.h"

inline void add_double_text(TextBuilder& b, double v) noexcept {
  const WString t = format_double(v);
  b.add(t.view());
}

inline void add_count_text(TextBuilder& b, uint64_t v) noexcept {
  const WString t = format_value(static_cast<int64_t>(v), u"", u"I64u");
  b.add(t.view());
}
