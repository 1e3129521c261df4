// A merged file that cannot be written reaches the user as the writer's
// message box (the desktop's report sink, through the dialog service).
#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/wxvtkpanel/ui/desktop_report_sink.h"
#include "core/report.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/ert/instrument_fixtures.h"

namespace multi_transmitter_save_gui_test {

TEST(MultiTransmitterSave, FailedWriteIsReported) {
  testsupport::TempDir dir;
  auto write = [&](const std::string& name) {
    std::string bytes;
    for (int r = 0; r < 3; ++r) bytes += fixture::rpp_record(fixture::line_measurement(r), 10004, 100 + r, 5);
    testsupport::write_file_bytes(dir.file(name), bytes);
    return dir.file(name);
  };
  const std::string a = write("a.rpp"), b = write("b.rpp");
  testsupport::write_file_bytes(dir.file("blocker"), "x");  // a file where a folder should be
  const ReportSink previous = current_report_sink();
  ScriptedDialogs dialogs;
  install_desktop_report_sink(dialogs);
  dialogs.answer_files({a, b});
  dialogs.answer_file(dir.file("blocker/merged.data"));
  dialogs.answer(wxID_OK);
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "merge");
  run_multi_transmitter_merge(dialogs, frame, 0);
  set_report_sink(previous);
  frame->Destroy();
  pump_events(20);
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked[2].message.Find("Error: Can not save the file "), 0) << dialogs.asked[2].message;
}

}  // namespace multi_transmitter_save_gui_test
