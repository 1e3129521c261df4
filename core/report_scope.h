#pragma once
// Scoped ways around the installed report sink, for the few places that
// must not report the usual way for a while. The installed sink itself is
// never replaced (core/report.h).
#include <memory>
#include <vector>

#include "core/report.h"
#include "core/wstring.h"

// Reports made on the creating thread while a scope lives go to its sink
// (a null member drops them) instead of the installed one; scopes nest, the
// innermost wins. For work that must not report the usual way, such as
// checks run on every keystroke, without replacing the installed sink.
class ThreadReportScope {
 public:
  explicit ThreadReportScope(const ReportSink& sink) noexcept;
  ~ThreadReportScope();
  ThreadReportScope(const ThreadReportScope&) = delete;
  ThreadReportScope& operator=(const ThreadReportScope&) = delete;

  const ReportSink sink;

 private:
  const ThreadReportScope* outer_;
};

// While it lives, errors reported on any thread but the creating one are
// held instead of reported (messages and keyed lines go on as usual), for
// the creator to show once the threads it waits for are done. One hold at a
// time: a second one made while another lives holds nothing.
class OtherThreadErrorHold {
 public:
  OtherThreadErrorHold() noexcept;
  ~OtherThreadErrorHold();
  OtherThreadErrorHold(const OtherThreadErrorHold&) = delete;
  OtherThreadErrorHold& operator=(const OtherThreadErrorHold&) = delete;

  // The errors held so far, oldest first; the hold is empty afterwards.
  std::vector<WString> take();
  // report_error's call for the active hold: keeps text unless the caller
  // is the creator (false then).
  bool hold(const WString& text) noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
