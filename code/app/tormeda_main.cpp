// The entry point of the desktop program.
#include <wx/app.h>

#include "code/tormedaframe.h"

class MyApp : public wxApp {
 public:
  bool OnInit() override {
    (new TormedaFrame())->Show();
    return true;
  }
};

wxIMPLEMENT_APP(MyApp);
