#pragma once
// Whole-record operations on the run settings: the copy a project takes of a
// data set's configuration and the release of its list values.
#include "ert/model/run_settings.h"

// Every key's value and set flag from source; list, text-list and matrix
// values are copied into storage of the target's own (its old storage is
// replaced). false when a list cannot be copied (that list is then empty;
// every other key is copied).
bool copy_run_settings(RunSettings& target, const RunSettings& source) noexcept;

// Frees every list, text-list and matrix value (counts 0); scalar values
// stay as they are.
void destroy_run_settings(RunSettings& settings) noexcept;

// Releases the list and matrix values of the run settings at program exit.
void release_settings_lists(RunSettings& settings) noexcept;
