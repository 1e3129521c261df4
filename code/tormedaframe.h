#pragma once
// The main window of the desktop program.
#include <wx/frame.h>

class TormedaFrame : public wxFrame {
 public:
  TormedaFrame();
};
