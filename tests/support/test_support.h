#pragma once
// Helpers shared by the test programs.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh empty folder under the system temp folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::string& bytes);
// Path of a fixture under tests/data.
std::string data_path(const std::string& relative);
// The checkout's root (tests/ is one folder below it).
std::filesystem::path source_root();
// The .h and .cpp files under folder (from the root), each with its path
// from the root and its text, in no particular order.
struct SourceFile {
  std::string path;
  std::string text;
};
std::vector<SourceFile> source_files(const std::string& folder);
// A document under docs/ whose tables the tree makes: made (its own text
// above the tables, then the tables) must equal the committed text.
// BRELITH_DOCS_UPDATE set writes a differing document again (written).
// differences: the table rows ("| `" lines) that each side lacks.
struct MadeDocument {
  bool equal = false;
  bool written = false;
  std::string differences;
};
MadeDocument check_made_document(const std::string& path, const std::string& committed, const std::string& made);
// Path of a program of this build (its bin/ folder).
std::string bin_path(const std::string& name);

}  // namespace testsupport
