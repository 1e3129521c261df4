/*
 * Joins a batch of texts into stamped lines first, so the log grows by one insert or not at all.
 */
#include "code/ert/project_log.h"

#include <utility>

#include "core/message_log.h"
#include "core/text_builder.h"

void append_project_log_entries(WString& log, WStringArray texts, LogStampSource stamp) noexcept {
  TextBuilder entries;
  for (uint64_t i = 0; i < texts.count; ++i) {
    // stamp runs once per text, so stamps within one batch can differ.
    entries.add(stamp().view());
    entries.add(texts.data[i].view());
    entries.add(u"\r\n");
  }
  texts.release();
  const WString added = entries.finish();
  // insert leaves the log as it was when memory runs out.
  if (!added.is_empty_text()) log.insert(log.length(), added);
}

void append_project_log_entries(WString& log, WStringArray texts) noexcept {
  append_project_log_entries(log, std::move(texts), local_log_time_stamp);
}
