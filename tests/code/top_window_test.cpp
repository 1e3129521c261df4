// A part of the program reaches the window it works for from its caller: a
// node's tool windows belong to the main window of the node's scene tree,
// the main window is handed on by the start-up that built it. The toolkit's
// "top window" is whatever window it finds first, or none, so no file of
// code/ asks for it; the application object, which gives the toolkit its
// main window, is the one place that may.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace top_window_test {

namespace {

using Source = testsupport::SourceFile;

const std::set<std::string> kMayAsk = {"code/app/ui/my_app.h", "code/app/ui/my_app.cpp"};

// "path:line" of each line that asks for the top window outside kMayAsk.
std::vector<std::string> top_window_lookups(const std::vector<Source>& sources) {
  std::vector<std::string> places;
  for (const Source& s : sources) {
    if (kMayAsk.count(s.path) != 0 || s.text.find("GetTopWindow") == std::string::npos) continue;
    std::istringstream lines(s.text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (line.find("GetTopWindow") != std::string::npos) places.push_back(s.path + ":" + std::to_string(number));
    }
  }
  return places;
}

}  // namespace

TEST(TopWindow, TheScanFindsEachLookUpOutsideTheApplicationObject) {
  struct Case {
    const char* path;
    const char* text;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"code/wxvtkpanel/ui/frame.cpp", "int a;\nwxWindow* w = wxTheApp->GetTopWindow();\n",
       {"code/wxvtkpanel/ui/frame.cpp:2"}},
      {"code/ert/ui/tool.h", "if (wxWindow* top = GetTopWindow()) top->Close(false);",
       {"code/ert/ui/tool.h:1"}},
      {"code/app/ui/my_app.cpp", "if (wxWindow* top = GetTopWindow()) top->Close(false);\n", {}},
      {"code/app/ui/my_app_parts.cpp", "GetTopWindow();\n", {"code/app/ui/my_app_parts.cpp:1"}},
      {"code/app/ui/tormedaframe.cpp", "wxWindow* main = wxGetTopLevelParent(caller);\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(top_window_lookups({{c.path, c.text}}), c.found) << c.path;
}

TEST(TopWindow, NoPartOfTheProgramAsksForTheTopWindow) {
  const std::vector<Source> sources = testsupport::source_files("code");
  ASSERT_GT(sources.size(), 100u);  // the scan found the program
  std::string places;
  for (const std::string& place : top_window_lookups(sources)) places += "\n  " + place;
  EXPECT_TRUE(places.empty()) << "the top window asked for in:" << places;
}

}  // namespace top_window_test
