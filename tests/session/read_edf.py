"""Reads an EDF+ file with mne, an independent reader, and prints what the
tests compare: channels, sample rate, chosen samples, annotations and the
patient field as mne understood it."""
import sys

import mne

raw = mne.io.read_raw_edf(sys.argv[1], preload=True, verbose="error")
print("channels", raw.ch_names)
print("sfreq", raw.info["sfreq"])
print("samples", raw.n_times)
print("start", raw.info["meas_date"].strftime("%Y-%m-%d %H:%M:%S") if raw.info["meas_date"] else None)
data = raw.get_data()
for second in map(int, sys.argv[2:]):
    print("at", second, "spo2", int(round(data[0][second])), "pulse", int(round(data[1][second])))
for a in raw.annotations:
    print("annotation", a["onset"], a["duration"], a["description"])
info = raw._raw_extras[0]["subject_info"]
print("patient", info.get("id"), info.get("sex"), info.get("birthday"), info.get("name"))
