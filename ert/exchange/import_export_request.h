#pragma once
// The requests of the solver's IMPORT and EXPORT commands, filled from their
// parameter files; field names are the keys of those files.
#include <cstdint>

#include "core/wstring.h"

struct ImportRequest {
  WString ConfigFilePath;  // the instrument data file
  WString ConfigFileType;
  WString ConvTablePath;   // the electrode conversion table
  uint64_t ImportLevel = 0;
  uint64_t value_index = 0;  // IP window handed to the instrument reader; always 0 from the solver
};

struct ExportRequest {
  WString OutputFilePath;
  WString ExportEntity;
  WString ExportMethod;
  WString ExportParams;
};

inline void destroy_import_request(ImportRequest& r) noexcept {
  r.ConfigFilePath.release();
  r.ConfigFileType.release();
  r.ConvTablePath.release();
}

inline void destroy_export_request(ExportRequest& r) noexcept {
  r.OutputFilePath.release();
  r.ExportEntity.release();
  r.ExportMethod.release();
  r.ExportParams.release();
}
