/*
 * Passes error texts to print_error, taking the memory message from message_table().
 */
#include "ert/model/report.h"

#include "core/message_log.h"
#include "core/message_table.h"

void report_error(const WString& text) noexcept { print_error(text); }

void report_memory_error() noexcept { print_error(message_table().error_memory); }
