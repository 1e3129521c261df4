// The side file of a point-cloud node, read as a scene's loading reads it
// (the file named in the scene, beside it), then written back beside it. Any
// bytes give a cloud that keeps its invariant (n x 3 points, values n or
// none, colours n x 3 or none), or a refusal that leaves the cloud alone.
#include <cstdlib>
#include <string>

#include "code/objects/point_cloud/point_cloud_side_file.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WString path = fuzz_file::write("point_cloud_side", ".txt", data, size);
  const std::u16string_view full = path.view();
  const size_t slash = full.rfind(u'/');
  const WString folder = wstring_from_utf16(full.substr(0, slash + 1));
  const WString name = wstring_from_utf16(full.substr(slash + 1));
  PointCloudData cloud;
  if (!cloud.points.resize(1, 3)) return 0;
  if (!load_point_cloud_side_file(folder, name, cloud)) {
    if (cloud.points.rows != 1) std::abort();
    return 0;
  }
  const uint64_t n = cloud.point_count();
  if (n == 0 || (cloud.values.count != 0 && cloud.values.count != n)) std::abort();
  if (cloud.colours.count != 0 && (cloud.colours.rows != n || cloud.colours.cols != 3)) std::abort();
  write_point_cloud_side_file(cloud, concat_wstring(copy_wstring(path), wstring_from_utf16(u".back")));
  return 0;
}
