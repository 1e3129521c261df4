/*
 * Measures the file through an open handle; a path cleaned to nothing gives -1 unopened.
 */
#include "core/file_size.h"

#include "core/path.h"
#include "core/text_file.h"

int64_t file_length(const WString& path) noexcept {
  TextFile f;
  const WString clean = normalize_path(path);
  if (clean.is_empty_text() || !f.open_read(clean)) return -1;
  return f.measure_size();
}
