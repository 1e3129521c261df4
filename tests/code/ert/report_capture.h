#pragma once
// Collects the errors the shared library reports while it lives, and puts
// the solver's channel back afterwards.
#include <string>
#include <vector>

#include "core/report.h"

class ReportCapture {
 public:
  ReportCapture() {
    errors().clear();
    set_report_sink({&on_error, &on_error, nullptr});
  }
  ~ReportCapture() { set_report_sink(message_channel_sink()); }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  static std::vector<std::u16string>& errors() {
    static std::vector<std::u16string> list;
    return list;
  }

 private:
  static void on_error(const WString& text) noexcept { errors().emplace_back(text.view()); }
};
