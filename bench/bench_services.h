#pragma once
// The program's services of a benchmark scene, built as start-up builds the
// program's but with a dialog service that cancels every dialog unseen: a
// benchmark never waits on a modal window. A benchmark registers the node
// types it makes in node_types.
#include <ctime>

#include <wx/dialog.h>
#include <wx/thread.h>

#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"

class CancellingDialogs : public DialogService {
 protected:
  int run_modal(wxDialog&) override { return wxID_CANCEL; }
};

struct BenchServices : ProgramServices {
  BenchServices() {
    dialogs = &cancelling;
    clock = [] { return std::time(nullptr); };
    processor_count = [] { return wxThread::GetCPUCount(); };
  }
  BenchServices(const BenchServices&) = delete;
  BenchServices& operator=(const BenchServices&) = delete;

  CancellingDialogs cancelling;
};
