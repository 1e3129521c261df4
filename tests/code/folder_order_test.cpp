// The folders of the shared library and the desktop program stand in a
// declared order, bottom to top; a file includes headers of its own folder
// and of folders below it only. An include that runs up the order ties a
// lower folder to a higher one, and two such ties make a cycle that no
// library boundary can follow: any upward include fails, and the folder
// graph the includes draw has no cycle. A folder that lists its subfolders
// in a subfolder_order.txt (code/ert, code/objects, code/wxvtkpanel) is held
// to that order the same way inside it; its own files and its ui/ stand
// below them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace folder_order_test {

namespace {

namespace fs = std::filesystem;

using testsupport::source_root;

struct FolderPlace {
  std::string prefix;
  int level;
};

// Bottom to top, from the list the build checks the libraries' links
// against (one folder a line, '#' starts a comment line). Generated headers
// stand with the folder that makes them.
std::vector<FolderPlace> read_order(const fs::path& list) {
  std::vector<FolderPlace> places;
  std::ifstream in(list);
  std::string line;
  int level = 0;
  while (std::getline(in, line)) {
    const std::string::size_type first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::string folder = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    places.push_back({folder + "/", level});
    if (folder == "code/i18n") places.push_back({"generated/i18n/", level});
    ++level;
  }
  return places;
}

const std::vector<FolderPlace>& order() {
  static const std::vector<FolderPlace> places = read_order(source_root() / "cmake" / "folder_order.txt");
  return places;
}

// Any file directly in code/ stands with app/.
int top_level_code_files() {
  for (const FolderPlace& place : order()) {
    if (place.prefix == "code/app/") return place.level;
  }
  return -1;
}
constexpr int kNoPlace = -1;

// The scanned trees: the shared library and the desktop program.
constexpr const char* kScannedFolders[] = {"core", "ert", "code"};

int level_of(const std::string& path) {
  for (const FolderPlace& place : order()) {
    if (path.rfind(place.prefix, 0) == 0) return place.level;
  }
  if (path.rfind("code/", 0) == 0 && path.find('/', 5) == std::string::npos) return top_level_code_files();
  return kNoPlace;
}

// A project header: a path from the tree's root ("code/...", "core/...").
// System and library headers have no folder of ours.
bool is_project_header(const std::string& header) {
  const std::string::size_type slash = header.find('/');
  if (slash == std::string::npos) return false;
  const std::string first = header.substr(0, slash);
  return first == "core" || first == "ert" || first == "solver" || first == "code" || first == "generated";
}

// The header named by an #include line, or "" for any other line.
std::string included_header(const std::string& line) {
  std::string::size_type i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_of("\"<", i + 7);
  if (i == std::string::npos) return "";
  const char close = line[i] == '"' ? '"' : '>';
  const std::string::size_type end = line.find(close, i + 1);
  if (end == std::string::npos) return "";
  return line.substr(i + 1, end - i - 1);
}

// The name of a place in messages: its first folder in the order.
std::string place_name(int level) {
  for (const FolderPlace& place : order()) {
    if (place.level == level) return place.prefix;
  }
  return "code/";
}

using Include = std::pair<std::string, std::string>;  // file, header
using FolderGraph = std::map<int, std::set<int>>;      // place -> places it includes

// A folder's declared subfolder order: each listed subfolder's place (1 up,
// bottom first); the folder's own files and its ui/ stand at 0.
struct SubfolderOrder {
  std::string folder;  // "code/ert/"
  std::map<std::string, int> places;
};
constexpr const char* kSubfolderOrderFile = "subfolder_order.txt";

// The folders of the order under root that list their subfolders.
std::vector<SubfolderOrder> read_subfolder_orders(const fs::path& root) {
  std::vector<SubfolderOrder> orders;
  for (const FolderPlace& place : order()) {
    std::ifstream in(root / place.prefix / kSubfolderOrderFile);
    if (!in) continue;
    SubfolderOrder sub{place.prefix, {}};
    std::string line;
    int level = 0;
    while (std::getline(in, line)) {
      const std::string::size_type first = line.find_first_not_of(" \t\r");
      if (first == std::string::npos || line[first] == '#') continue;
      sub.places[line.substr(first, line.find_last_not_of(" \t\r") - first + 1)] = ++level;
    }
    orders.push_back(sub);
  }
  return orders;
}

// The subfolder of path inside its folder: "" for the folder's own files and
// its ui/.
std::string subfolder_of(const SubfolderOrder& sub, const std::string& path) {
  const std::string inside = path.substr(sub.folder.size());
  const std::string::size_type slash = inside.find('/');
  if (slash == std::string::npos) return "";
  const std::string first = inside.substr(0, slash);
  return first == "ui" ? "" : first;
}

constexpr int kNoSubfolderPlace = -1;
int subfolder_level(const SubfolderOrder& sub, const std::string& path) {
  const std::string name = subfolder_of(sub, path);
  if (name.empty()) return 0;
  const auto it = sub.places.find(name);
  return it != sub.places.end() ? it->second : kNoSubfolderPlace;
}

struct Scan {
  std::set<Include> upward;
  std::set<std::string> without_place;  // files and headers outside the order
  FolderGraph folders;                  // includes between different places
  // Inside the folders that list their subfolders: includes up that order,
  // files in no listed subfolder, and the includes between subfolders.
  std::set<Include> subfolder_upward;
  std::set<std::string> without_subfolder_place;
  std::map<std::string, FolderGraph> subfolders;
};

// The groups of places that include each other around a cycle (strongly
// connected components of more than one place), each sorted, bottom first.
std::vector<std::vector<int>> folder_cycles(const FolderGraph& graph) {
  std::set<int> places;
  for (const auto& [from, to] : graph) {
    places.insert(from);
    places.insert(to.begin(), to.end());
  }
  std::map<int, int> index;
  std::map<int, int> low;
  std::vector<int> stack;
  std::set<int> on_stack;
  std::vector<std::vector<int>> cycles;
  int next = 0;
  std::function<void(int)> visit = [&](int v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    on_stack.insert(v);
    const auto out = graph.find(v);
    if (out != graph.end()) {
      for (int w : out->second) {
        if (index.count(w) == 0) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (on_stack.count(w) != 0) {
          low[v] = std::min(low[v], index[w]);
        }
      }
    }
    if (low[v] != index[v]) return;
    std::vector<int> group;
    int w = 0;
    do {
      w = stack.back();
      stack.pop_back();
      on_stack.erase(w);
      group.push_back(w);
    } while (w != v);
    if (group.size() > 1) {
      std::sort(group.begin(), group.end());
      cycles.push_back(group);
    }
  };
  for (int v : places) {
    if (index.count(v) == 0) visit(v);
  }
  std::sort(cycles.begin(), cycles.end());
  return cycles;
}

// Within one folder: an include up its subfolder order, if it lists one.
void scan_subfolders(const std::vector<SubfolderOrder>& orders, const std::string& file, const std::string& header,
                     Scan& scan) {
  for (const SubfolderOrder& sub : orders) {
    if (file.rfind(sub.folder, 0) != 0 || header.rfind(sub.folder, 0) != 0) continue;
    const int from = subfolder_level(sub, file);
    const int to = subfolder_level(sub, header);
    if (from == kNoSubfolderPlace) scan.without_subfolder_place.insert(file);
    if (to == kNoSubfolderPlace) scan.without_subfolder_place.insert(header);
    if (from == kNoSubfolderPlace || to == kNoSubfolderPlace || from == to) return;
    scan.subfolders[sub.folder][from].insert(to);
    if (to > from) scan.subfolder_upward.insert({file, header});
    return;
  }
}

Scan scan_tree(const fs::path& root) {
  Scan scan;
  const std::vector<SubfolderOrder> subfolder_orders = read_subfolder_orders(root);
  for (const char* folder : kScannedFolders) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = entry.path().lexically_relative(root).generic_string();
      const int file_level = level_of(file);
      if (file_level == kNoPlace) scan.without_place.insert(file);
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const std::string header = included_header(line);
        if (!is_project_header(header)) continue;
        const int header_level = level_of(header);
        if (header_level == kNoPlace) {
          scan.without_place.insert(header);
          continue;
        }
        if (file_level == kNoPlace) continue;
        if (header_level == file_level) {
          scan_subfolders(subfolder_orders, file, header, scan);
          continue;
        }
        scan.folders[file_level].insert(header_level);
        if (header_level > file_level) scan.upward.insert({file, header});
      }
    }
  }
  return scan;
}

std::string listing(const std::set<Include>& includes) {
  std::string text;
  for (const Include& inc : includes) text += "  " + inc.first + " -> " + inc.second + "\n";
  return text;
}

TEST(FolderOrder, PlacesFilesByTheirFolder) {
  struct Case {
    const char* path;
    int level;
  };
  const Case cases[] = {
      {"core/wstring.h", 0},
      {"ert/model/mesh.h", 1},
      {"generated/i18n/catalog_entries.h", 2},
      {"code/wxvtkpanel/box_gui.h", 4},
      {"code/widgets/Colormap/x.h", 5},
      {"code/ert/run/run_driver.h", 9},
      {"code/tormedaframe.h", top_level_code_files()},
      {"code/app/ui/tormedaframe.h", 13},
      {"code/ui/tormedaframe.h", kNoPlace},
      {"code/seismic/engine/engine_texts.h", 10},
      {"code/app/my_app.h", 13},
      {"code/newfolder/x.h", kNoPlace},
      {"solver/pcg_solve.h", kNoPlace},
  };
  for (const Case& c : cases) EXPECT_EQ(level_of(c.path), c.level) << c.path;
}

TEST(FolderOrder, ReadsIncludeLinesOnly) {
  struct Case {
    const char* line;
    const char* header;
  };
  const Case cases[] = {
      {"#include \"code/app/my_app.h\"", "code/app/my_app.h"},
      {"  #  include <core/path.h>  // why", "core/path.h"},
      {"// #include \"code/app/my_app.h\"", ""},
      {"out += \"#include \\\"code/i18n/message_entry.h\\\"\";", ""},
      {"#define include_guard", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(included_header(c.line), c.header) << c.line;
}

// The scan on a small tree: a lower folder naming a higher one is caught,
// includes down the order, within a folder and of system headers are not.
TEST(FolderOrder, ScanFindsIncludesRunningUp) {
  testsupport::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "code/vtk");
  fs::create_directories(root / "code/app");
  fs::create_directories(root / "code/nowhere");
  testsupport::write_file_bytes((root / "code/vtk/a.h").string(),
                                "#include <vector>\n#include \"core/wstring.h\"\n#include \"code/vtk/b.h\"\n"
                                "#include \"code/app/my_app.h\"\n");
  testsupport::write_file_bytes((root / "code/app/my_app.h").string(), "#include \"code/vtk/a.h\"\n");
  testsupport::write_file_bytes((root / "code/nowhere/c.cpp").string(), "#include \"solver/x.h\"\n");

  const Scan scan = scan_tree(root);
  EXPECT_EQ(scan.upward, (std::set<Include>{{"code/vtk/a.h", "code/app/my_app.h"}}));
  EXPECT_EQ(scan.without_place, (std::set<std::string>{"code/nowhere/c.cpp", "solver/x.h"}));
  // core/ once, code/app/ both ways: vtk/ and app/ include each other.
  EXPECT_EQ(scan.folders, (FolderGraph{{3, {0, 13}}, {13, {3}}}));
  EXPECT_EQ(folder_cycles(scan.folders), (std::vector<std::vector<int>>{{3, 13}}));
}

// The subfolder check on scratch copies of a folder that lists its
// subfolders: an include up the list fails, one down it or within a
// subfolder does not, the folder's own files and ui/ stand below every
// subfolder, and a subfolder the list misses has no place.
TEST(FolderOrder, ScanFindsIncludesRunningUpTheSubfolderOrder) {
  struct Case {
    const char* what;
    const char* file;
    const char* header;
    bool upward;
    bool without_place;
  };
  const Case cases[] = {
      {"down the list", "code/ert/run/ui/run_driver.cpp", "code/ert/data_in/x.h", false, false},
      {"up the list", "code/ert/data_in/x.cpp", "code/ert/run/ui/run_driver.h", true, false},
      {"the root's node including a tool", "code/ert/ui/ert_root_node.cpp", "code/ert/run/ui/run_driver.h", true,
       false},
      {"the root's own header including a tool", "code/ert/ert_tool_openers.h", "code/ert/data_in/x.h", true,
       false},
      {"a tool including the root", "code/ert/data_in/ui/y.cpp", "code/ert/ui/ert_root_node.h", false, false},
      {"within a subfolder", "code/ert/data_in/ui/y.cpp", "code/ert/data_in/x.h", false, false},
      {"a subfolder the list misses", "code/ert/unlisted/z.cpp", "code/ert/ui/ert_root_node.h", false, true},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories((root / c.file).parent_path());
    testsupport::write_file_bytes((root / "code/ert" / kSubfolderOrderFile).string(),
                                  "# bottom to top\ndata_in\nrun\n");
    testsupport::write_file_bytes((root / c.file).string(), std::string("#include \"") + c.header + "\"\n");
    const Scan scan = scan_tree(root);
    EXPECT_EQ(scan.subfolder_upward.size(), c.upward ? 1u : 0u) << c.what;
    EXPECT_EQ(scan.without_subfolder_place.count(c.file), c.without_place ? 1u : 0u) << c.what;
    EXPECT_TRUE(scan.upward.empty()) << c.what << ": one folder, no include up the folder order";
  }
}

TEST(FolderOrder, FindsEveryCycleOfFolders) {
  struct Case {
    const char* what;
    FolderGraph graph;
    std::vector<std::vector<int>> cycles;
  };
  const Case cases[] = {
      {"down the order only", {{5, {4, 3}}, {4, {3}}, {9, {5}}}, {}},
      {"two folders", {{4, {5}}, {5, {4}}, {6, {5}}}, {{4, 5}}},
      {"round three folders", {{4, {6}}, {6, {8}}, {8, {4}}}, {{4, 6, 8}}},
      {"two separate cycles", {{2, {3}}, {3, {2}}, {9, {10}}, {10, {9}}, {12, {9}}}, {{2, 3}, {9, 10}}},
      {"one cycle through a shared folder", {{4, {5}}, {5, {4, 6}}, {6, {5}}}, {{4, 5, 6}}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(folder_cycles(c.graph), c.cycles) << c.what;
}

// The list the build checks the links against is the one read here: every
// code/ folder with a build file of its own stands in it.
TEST(FolderOrder, ReadsTheBuildsFolderList) {
  std::set<std::string> listed;
  for (const FolderPlace& place : order()) listed.insert(place.prefix);
  ASSERT_FALSE(order().empty()) << "cmake/folder_order.txt not read";
  EXPECT_EQ(order().front().prefix, "core/");
  EXPECT_EQ(order().back().prefix, "code/app/");
  for (const auto& entry : fs::directory_iterator(source_root() / "code")) {
    if (!entry.is_directory() || !fs::exists(entry.path() / "CMakeLists.txt")) continue;
    const std::string folder = "code/" + entry.path().filename().string() + "/";
    EXPECT_EQ(listed.count(folder), 1u) << folder << " is missing from cmake/folder_order.txt";
  }
}

TEST(FolderOrder, EveryFolderHasAPlaceInTheOrder) {
  const Scan scan = scan_tree(source_root());
  std::string missing;
  for (const std::string& path : scan.without_place) missing += "  " + path + "\n";
  EXPECT_TRUE(scan.without_place.empty()) << "outside the declared folder order:\n" << missing;
}

TEST(FolderOrder, NoIncludeRunsUpTheOrder) {
  const Scan scan = scan_tree(source_root());
  EXPECT_TRUE(scan.upward.empty()) << "includes that run up the folder order (move the included piece down, or "
                                      "pass what is needed from above through the program's services):\n"
                                   << listing(scan.upward);
}

// Every subfolder of a folder that lists them stands in its list, and no
// include runs up it: the subfolders include each other in no cycle.
TEST(FolderOrder, ListsEverySubfolderOfTheOrderedFolders) {
  const std::vector<SubfolderOrder> orders = read_subfolder_orders(source_root());
  std::set<std::string> folders;
  for (const SubfolderOrder& sub : orders) folders.insert(sub.folder);
  EXPECT_EQ(folders, (std::set<std::string>{"code/ert/", "code/objects/", "code/wxvtkpanel/"}));
  for (const SubfolderOrder& sub : orders) {
    for (const auto& entry : fs::directory_iterator(source_root() / sub.folder)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_directory() || name == "ui") continue;
      EXPECT_EQ(sub.places.count(name), 1u) << sub.folder << name << " is missing from its " << kSubfolderOrderFile;
    }
  }
}

TEST(FolderOrder, NoIncludeRunsUpASubfolderOrder) {
  const Scan scan = scan_tree(source_root());
  EXPECT_TRUE(scan.without_subfolder_place.empty());
  EXPECT_TRUE(scan.subfolder_upward.empty())
      << "includes that run up a subfolder order (move the piece down, or reach the tool above through the "
         "program's tool registry):\n"
      << listing(scan.subfolder_upward);
  for (const auto& [folder, graph] : scan.subfolders) {
    EXPECT_TRUE(folder_cycles(graph).empty()) << folder << ": subfolders that include each other";
  }
}

TEST(FolderOrder, FoldersIncludeEachOtherInNoCycle) {
  const Scan scan = scan_tree(source_root());
  std::string text;
  for (const std::vector<int>& cycle : folder_cycles(scan.folders)) {
    text += " ";
    for (int level : cycle) text += " " + place_name(level);
    text += "\n";
  }
  EXPECT_TRUE(text.empty()) << "folders that include each other around a cycle:\n" << text;
}

}  // namespace

}  // namespace folder_order_test
