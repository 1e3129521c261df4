# Step 3 of "Your own survey" (docs/solver_commands.md).
# Calculated columns become the measured ones, with 3 % gaussian noise
# (a relative noise keeps each value's sign). Columns of synthetic.data's
# data rows: 14 V, 15 RES, 16 IP, 18 Calc_V, 19 Calc_RES, 20 Calc_IP.
function gauss() { return sqrt(-2 * log(1 - rand())) * cos(6.283185307 * rand()) }
BEGIN { srand(7); OFS = "\t" }
/^#(res|ip)_anomaly=/ { next }            # the inversion starts from the background
/^#res_noise_percent=/ { print "#res_noise_percent= 3"; next }
/^#ip_noise_percent=/ { print "#ip_noise_percent= 3"; next }
/^#data_start/ { data = 1; print; next }
/^#data_end/ { data = 0 }
data && !/^!/ {
  f = 1 + 0.03 * gauss(); $14 = $18 * f; $15 = $19 * f
  $16 = $20 * (1 + 0.03 * gauss())
}
{ print }
