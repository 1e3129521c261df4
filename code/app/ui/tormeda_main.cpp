// The entry point of the desktop program. Without an X display the toolkit
// cannot start and the 3D view cannot exist: the program says so and ends
// (MyApp::OnInit also checks that the display has OpenGL).
#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/log.h>

#include "code/app/ui/my_app.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !display[0]) {
    std::fprintf(stderr, "Tormeda needs a graphical display with OpenGL: no X display (DISPLAY is not set).\n");
    return 1;
  }
  wxSetAssertHandler(nullptr);
  wxLog::SetLogLevel(wxLOG_Info);
  return wxEntry(argc, argv);
}
