/*
 * Runs the seismic root's three long computations and ties each to the desktop. Each launcher puts
 * a DesktopRunView on its stack, wraps the engine call in a lambda over the root's own members and
 * hands both to run_seismic_computation, which reports progress, errors and finished results
 * through the view. The full waveform inversion also gets a viewer that takes the dispersion image
 * to the launcher's thread and holds the computation until the window is closed. View and viewer
 * are passed by reference, so they must outlive the computation.
 */
#include "code/seismic/ui/seismic_launchers.h"

#include <cmath>
#include <string>

#include <wx/progdlg.h>
#include <vtkCornerAnnotation.h>

#include "code/i18n/message_catalog.h"
#include "code/seismic/engine/arrival_time_inversion.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/seismic/engine/travel_time_pass.h"
#include "code/view3d/ui/image_viewer.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "code/wxvtkpanel/ui/desktop_report_sink.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"

namespace {

wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// What the dispersion image's axes hold: frequencies across, velocities up.
std::string axis_caption(const DoubleArray& frequencies, const DoubleArray& velocities) {
  // Velocities are rounded to whole numbers and frequencies are not: 99.6 to 400.2 reads "100 -
  // 400" as a velocity range and keeps its decimals as a frequency range. An empty axis gives "?"
  // before its minimum and maximum are asked for.
  auto range = [](const DoubleArray& a, bool whole) {
    if (a.is_empty()) return wxString("?");
    const double lo = a.min_value(), hi = a.max_value();
    return to_wx_string(format_double(whole ? std::round(lo) : lo)) + " - " +
           to_wx_string(format_double(whole ? std::round(hi) : hi));
  };
  const wxString text = "Across: frequency " + range(frequencies, false) + " Hz\nUp: phase velocity " +
                        range(velocities, true) + " m/s";
  return text.utf8_string();
}

// The progress dialog without a cancel button, and the boxes of a run.
class DesktopRunView : public SeismicRunView {
 public:
  // The boxes of a run may be asked for on the worker thread: the node's
  // service is taken here, on the main thread.
  explicit DesktopRunView(dv_GUIPanel_SeismicRoot* root, bool arrival_times)
      : root_(root), dialogs_(dialog_service(*root)), arrival_(arrival_times) {}
  ~DesktopRunView() override { close_progress(); }

  void open_progress() override {
    // The maximum of 100 lets show_progress pass its percentage on unchanged. With wxPD_AUTO_HIDE
    // the dialog hides itself on reaching that maximum instead of waiting for the user to dismiss
    // it.
    dialog_ = new wxProgressDialog(wx_text(msg_wait), wx_text(msg_keep_waiting), 100, nullptr,
                                   wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME |
                                       wxPD_REMAINING_TIME);
  }
  void show_progress(int percent) override {
    // The text is passed again on each update because show_waiting may have replaced it.
    if (dialog_ != nullptr) dialog_->Update(percent, wx_text(msg_keep_waiting));
  }
  // What the run waits for, in place of "Keep waiting..." until the next
  // look at the progress. The gauge pulses meanwhile: a pulse, unlike an
  // update at 0 %, also renews the elapsed time.
  void show_waiting(const wxString& text) {
    if (dialog_ != nullptr) dialog_->Pulse(text);
  }
  void close_progress() override {
    if (dialog_ != nullptr) dialog_->Destroy();
    // With the pointer cleared, a second close does nothing, so the destructor can call
    // close_progress whether or not the run has already done so.
    dialog_ = nullptr;
  }
  void thread_not_started() override {
    const WString text = wstring_from_utf16(tr(msg_cant_create_thread));
    log_error(copy_wstring(text));
    show_message(dialogs_, text);
  }
  void show_held_error(const WString& text) override { desktop_report_error(dialogs_, text); }
  void show_terminated() override { show_message(dialogs_, std::u16string_view(tr(msg_process_terminated))); }
  void stamp_results() override {
    // The model stamp is renewed after the arrival-time forward run too, not just after the
    // inversions. Stamps come before the update request, so that the update finds them new.
    if (arrival_) take_change_stamp(root_->arrival_time_stamp);
    take_change_stamp(root_->model_stamp);
    root_->request_update(true, false);
  }

 private:
  dv_GUIPanel_SeismicRoot* root_;
  DialogService& dialogs_;
  bool arrival_;
  // Destroyed through the toolkit (Destroy), never deleted directly.
  wxProgressDialog* dialog_ = nullptr;
};

}  // namespace

const char* const kDispersionWindowTitle = "Dispersion image - close this window to continue the inversion";
const char* const kDispersionWaitText = "Waiting until the dispersion image window is closed...";

DispersionImageViewer desktop_dispersion_viewer(wxWindow* parent, ImageWindowWatcher waiting) {
  return [parent, waiting = std::move(waiting)](const Matrix& image, const DoubleArray& frequencies,
                                                const DoubleArray& velocities) {
    // Capturing by reference works because this call returns only after the window is closed;
    // until then the image and both axes stay alive in the waiting caller.
    run_on_launcher_thread([&] {
      bool captioned = false;
      show_image_viewer(parent, kDispersionWindowTitle, image, &frequencies, &velocities,
                        [&](ImageViewerFrame& window) {
                          // This callback runs again and again while the window is open. The flag
                          // sets the caption once, at the first call that finds an annotation;
                          // position 2 is the upper left corner in vtkCornerAnnotation.
                          if (!captioned && window.parts.annotation != nullptr) {
                            captioned = true;
                            window.parts.annotation->SetText(2, axis_caption(frequencies, velocities).c_str());
                            window.view()->Render();
                          }
                          if (waiting) waiting(window);
                        });
    });
  };
}

void dv_GUIPanel_SeismicRoot::RunArrivalTime_ForwModel() {
  // The true marks a run that yields arrival times, so stamp_results renews their stamp as well as
  // the model's.
  DesktopRunView view(this, true);
  run_seismic_computation(
      view,
      [this](std::atomic<double>& progress) {
        return run_travel_time_forward(progress, settings, sources, receivers, model, arrival_times);
      },
      run_options);
}

void dv_GUIPanel_SeismicRoot::RunArrivalTime_Inversion() {
  DesktopRunView view(this, true);
  run_seismic_computation(
      view,
      [this](std::atomic<double>& progress) {
        return invert_arrival_times(progress, settings, sources, receivers, model, arrival_times);
      },
      run_options);
}

void dv_GUIPanel_SeismicRoot::RunFullWaveformInversion() {
  // The thread count is settled before the run starts and captured by value, so the computation
  // has no need to ask the node's services for it.
  const uint64_t threads = surface_wave_thread_count(program_services(*this).processor_count());
  last_surface_wave_threads = threads;
  DesktopRunView view(this, false);
  const DispersionImageViewer viewer =
      desktop_dispersion_viewer(wxGetTopLevelParent(this), [this, &view](ImageViewerFrame& window) {
        // The waiting text is set before the watcher is called, since the watcher may close the
        // window.
        view.show_waiting(kDispersionWaitText);
        if (dispersion_window_watcher) dispersion_window_watcher(window);
      });
  run_seismic_computation(
      view,
      [this, threads, &viewer](std::atomic<double>& progress) {
        return run_sasw3d_inversion(progress, threads, settings, sources, receivers, seismograms, model, viewer);
      },
      run_options);
}
