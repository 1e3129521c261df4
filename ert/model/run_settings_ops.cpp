#include "ert/model/run_settings_ops.h"

namespace {

template <class T>
bool copy_setting(Setting<T>& target, const Setting<T>& source) noexcept {
  bool ok = true;
  if constexpr (std::is_class_v<T>) {
    ok = target.assign(source);
  } else {
    target.value = source.value;
  }
  target.set = source.set;
  return ok;
}

}  // namespace

bool copy_run_settings(RunSettings& target, const RunSettings& source) noexcept {
  if (&target == &source) return true;
  bool ok = true;
#define BRELITH_COPY_SETTING(type, key, ...) ok = copy_setting(target.key, source.key) && ok;
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_COPY_SETTING)
#undef BRELITH_COPY_SETTING
  return ok;
}

void destroy_run_settings(RunSettings& settings) noexcept { release_settings_lists(settings); }

void release_settings_lists(RunSettings& s) noexcept {
  s.layer_ref.release();
  s.dim_grid_x.release();
  s.dim_grid_y.release();
  s.dim_grid_z.release();
  s.foreground_x_max.release();
  s.foreground_y_max.release();
  s.foreground_z_max.release();
  s.pads_x_min.release();
  s.pads_x_max.release();
  s.pads_y_min.release();
  s.pads_y_max.release();
  s.pads_z_min.release();
  s.pads_z_max.release();
  s.depth_of_investigation.release();
  s.background_res.release();
  s.background_ip.release();
  s.res_anomaly.release();
  s.ip_anomaly.release();
  s.borehole_res_anomaly.release();
  s.model_entity_col.release();
  s.model_entity_name.release();
  s.boundary_conds.release();
  s.rough_trials_iter.release();
  s.rough_anomaly.release();
  s.plot_bounds.release();
}
