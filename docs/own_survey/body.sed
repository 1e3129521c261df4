# The synthetic body in the project the sequence step saved: the model
# box around the line, 100 ohm-m ground of 5 mV/V, and a 10 ohm-m block of
# 30 mV/V (x 9..14 m, y -2..2 m, z -3..-1 m). IP values in mV/V.
s/^#foreground_x_min=.*/#foreground_x_min= -1/
s/^#foreground_x_max=.*/#foreground_x_max= 24/
s/^#foreground_y_min=.*/#foreground_y_min= -2/
s/^#foreground_y_max=.*/#foreground_y_max= 2/
s/^#foreground_z_min=.*/#foreground_z_min= -6/
s/^#model_ip=.*/#model_ip= 1/
s/^#background_ip=.*/#background_ip= 5\n#res_anomaly= 9 14 -2 2 -3 -1 10\n#ip_anomaly= 9 14 -2 2 -3 -1 30/
