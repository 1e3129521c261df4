#pragma once
// Shown windows as a window manager left them, read through xdotool (which
// finds the clients inside the manager's frames): for the tests that run
// under a real window manager.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace managedwindows {

inline std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

struct ShownWindow {
  unsigned long id = 0;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;  // the client window on the screen
};

// The shown windows xdotool finds for these search arguments (say
// "--pid 123 --class ." or "--name '^Title$'"); gone ones are left out.
inline std::vector<ShownWindow> shown_windows(const std::string& search) {
  std::vector<ShownWindow> out;
  std::istringstream ids(output_of("xdotool search --onlyvisible " + search + " 2>/dev/null"));
  for (unsigned long id = 0; ids >> id;) {
    ShownWindow w;
    w.id = id;
    w.title = output_of("xdotool getwindowname " + std::to_string(id) + " 2>/dev/null");
    if (!w.title.empty() && w.title.back() == '\n') w.title.pop_back();
    std::map<std::string, int> values;
    std::istringstream shell(output_of("xdotool getwindowgeometry --shell " + std::to_string(id) + " 2>/dev/null"));
    for (std::string line; std::getline(shell, line);) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    if (values.count("WIDTH") == 0) continue;
    w.x = values["X"];
    w.y = values["Y"];
    w.width = values["WIDTH"];
    w.height = values["HEIGHT"];
    out.push_back(w);
  }
  return out;
}

// The shown windows of the program with this process id.
inline std::vector<ShownWindow> program_windows(long pid) {
  return shown_windows("--pid " + std::to_string(pid) + " --class .");
}

}  // namespace managedwindows
