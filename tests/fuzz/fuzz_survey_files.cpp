// The survey text files a user is handed: electrode files (LOADELECTRODES,
// appended to a table that already holds a cable), electrode conversion
// tables in their three forms, and the tabular survey block. The first byte
// picks the reader. Any bytes give tables of consistent lengths, or a
// refusal that leaves the electrode table as it was.
#include "core/matrix.h"
#include "core/progress_node.h"
#include "ert/exchange/conversion_table.h"
#include "ert/exchange/electrode_file.h"
#include "ert/project/survey_readers.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

void electrodes(const WString& path) {
  ElectrodeTable table;
  ElectrodeRow row;
  if (!table.cable_names.append(wstring_from_narrow("A")) || !add_electrode(table, row)) return;
  ProgressNode node;
  const bool ok = load_electrodes(node, table, path);
  if (!ok && table.count != 1) std::abort();
  fuzz_file::check_electrodes(table);
}

void conversion(const WString& path) {
  Matrix table;
  WStringArray cable_names;
  Int64Array row_ids;
  Int64Matrix sequence;
  WString message;
  ProgressNode node;
  if (!read_conversion_table(node, path, table, cable_names, row_ids, sequence, message)) return;
  if (table.rows != 0 && table.cols != 7) std::abort();
  if (row_ids.count != 0 && row_ids.count != table.rows) std::abort();
  if (sequence.rows != 0 && sequence.cols != 5) std::abort();
}

void tab_block(const WString& path) {
  Matrix rows;
  Int64Matrix measurements;
  ProgressNode node;
  if (!read_tab_block(node, path, rows, measurements)) return;
  if ((rows.rows != 0 && rows.cols != 4) || (measurements.rows != 0 && measurements.cols != 5)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const WString path = fuzz_file::write("survey_files", ".txt", data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: electrodes(path); break;
    case 1: conversion(path); break;
    default: tab_block(path); break;
  }
  return 0;
}
