#include "settings/ui_texts.h"

// The built-in English texts, in id order from UI_TEXT_FIRST.
const wchar_t* const DEFAULT_UI_TEXTS[UI_TEXT_SLOTS] = {
    L"Language file not saved in Unicode(LE)! Please save it in Unicode(LE).", // 10000
    L"Please input valid number for hour.", // 10001
    L"Please input valid number for minute.", // 10002
    L"Graph Setting", // 10003
    L"Ok", // 10004
    L"Cancel", // 10005
    L"SpO2", // 10006
    L"SPO2", // 10007
    L"Pulse", // 10008
    L"PULSE", // 10009
    L"Display Range", // 10010
    L"Max", // 10011
    L"Min", // 10012
    L"Invalid input for", // 10013
    L".", // 10014
    L"Should be a value of", // 10015
    L"Input error", // 10016
    L"should be larger than", // 10017
    L"Height /cm", // 10018
    L"Weight /kg", // 10019
    L"No device available !", // 10020
    L"Invalid age!", // 10021
    L"Invalid height!", // 10022
    L"Invalid weight!", // 10023
    L"Connection error : invalid COM number!", // 10024
    L"Device Error, Please Choose Your Device Model.", // 10025
    L"File already exists, please use another file name.", // 10026
    L"Please enter a file name.", // 10027
    L"SpO2 Report", // 10028
    L"There was a problem printing. Please check your system's printer settings.", // 10029
    L"Printing", // 10030
    L"You canceled printing", // 10031
    L"There was a problem previewing. Please check your system's printer settings.", // 10032
    L"Previewing", // 10033
    L"SpO2 Report Print Preview", // 10034
    L"Remaining time : [ Estimating ... ]", // 10035
    L"Remaining time : %2d min %02d sec.", // 10036
    L"Please wait ", // 10037
    L"Close this session and exit?", // 10038
    L"Exit confirm.", // 10039
    L"Receiving data", // 10040
    L"Can't open COM %d ! ", // 10041
    L"Device connected : ", // 10042
    L"waiting for data ...", // 10043
    L"SpO2 Report --- ", // 10044
    L"Summary Report", // 10045
    L"OxiMetry Report", // 10046
    L"Strip Chart Report", // 10047
    L"Full Study Report", // 10048
    L"Undefined Report! Call support service for help.", // 10049
    L"User Information", // 10050
    L"Name", // 10051
    L"Age", // 10052
    L"Sex", // 10053
    L"Male", // 10054
    L"Female", // 10055
    L"Recording Date", // 10056
    L"time", // 10057
    L"Duration", // 10058
    L"Analysed", // 10059
    L"Comments", // 10060
    L"Below(%)", // 10061
    L"Time(%)", // 10062
    L"%SpO2 Level", // 10063
    L"Event Data", // 10064
    L"Total Events", // 10065
    L"Time In Events(min)", // 10066
    L"Avg. Event Dur.(sec)", // 10067
    L"Index (1/hr)", // 10068
    L"% Artifact", // 10069
    L"Adjusted Index (1/hr)", // 10070
    L"%SpO2 Data", // 10071
    L"Basal SpO2(%)", // 10072
    L"Time(min) < %d%%", // 10073
    L"Events < %d%%", // 10074
    L"Minimum SpO2(%)", // 10075
    L"Avg. Low SpO2(%)", // 10076
    L"Avg. Low SpO2 < %d%%", // 10077
    L"Pulse Data", // 10078
    L"Avg Pulse Rate(bpm)", // 10079
    L"Low Pulse Rate(bpm)", // 10080
    L"Analysis Parameters", // 10081
    L"Desaturation Event: drop in SpO2 by at least %d%% for a minimum duration of %d seconds.", // 10082
    L"Pulse Event: Change in rate by at least %d bpm for a minimum duration of %d seconds.", // 10083
    L"Events", // 10084
    L"Time", // 10085
    L"Graphic Summary", // 10086
    L"SpO2       ( 10% per division )", // 10087
    L"Pulse Rate  ( 10 bpm per division )", // 10088
    L"SpO2 at", // 10089
    L"(%) Time  ", // 10090
    L"SpO2 Events at ", // 10091
    L"1234", // 10092
    L"Interpretation", // 10093
    L"Interpreting Physician", // 10094
    L"Date", // 10095
    L"(mm/dd/yy)", // 10096
    L"Page  %2d  /  %2d", // 10097
    L" Not Active.", // 10098
    L" File Data:", // 10099
    L"New Session", // 10100
    L"Close Session", // 10101
    L"File format error, can not open this file!", // 10102
    L"SpO2 review", // 10103
    L"Close this session ?", // 10104
    L"Close confirm", // 10105
    L"Printing can only be used in single-view mode!", // 10106
    L"Person", // 10107
    L"Height", // 10108
    L"Weight", // 10109
    L"Start Time", // 10110
    L"Time Length", // 10111
    L"sec", // 10112
    L"min", // 10113
    L"hour", // 10114
    L"Warning", // 10115
    L"Data file broken.", // 10116
    L"Display Setup", // 10117
    L"AllData", // 10118
    L"Time Interval ( HH : MM )", // 10119
    L"User Information", // 10120
    L"Connection", // 10121
    L"Find File", // 10122
    L"Review", // 10123
    L"Save", // 10124
    L"File Name", // 10125
    L"Choose a file", // 10126
    L"All Supported Files", // 10127
    L"SpO2 Review Files", // 10128
    L"SpO2 Realtime Files", // 10129
    L"All Files", // 10130
    L"Desaturation Criteria Level (%)", // 10131
    L"Minimum Event Duration (sec)", // 10132
    L"Rate Change For Event", // 10133
    L"Drop For Event (%)", // 10134
    L"Pulse Rate Parameters", // 10135
    L"SpO2 Parameters", // 10136
    L"Print Settings", // 10137
    L"Preview", // 10138
    L"Print", // 10139
    L"Analysis current screen data", // 10140
    L"1 Minute Trend", // 10141
    L"10 Minutes Trend", // 10142
    L"Set Length Manually", // 10143
    L"1 Hour Trend", // 10144
    L"Move left by page", // 10145
    L"Move left by grid", // 10146
    L"Move right by grid", // 10147
    L"Move right by page", // 10148
    L"Print current trend graph", // 10149
    L"More Info", // 10150
    L"Select <1>", // 10151
    L"Select <2>", // 10152
    L"Select <3>", // 10153
    L"Select <4>", // 10154
    L"Options", // 10155
    L"Are you sure you do not want to save the data?", // 10156
    L"Close all sessions and exit?", // 10157
    L"Save data at view <%d>", // 10158
    L"Close this session at view<%d> ?", // 10159
    L"Reset Positions", // 10160
    L"30 Minutes Trend", // 10161
    L"Print analysis report", // 10162
    L"SpO2 Display Range", // 10163
    L"Pulse Display Range", // 10164
    L"SpO2 Max (%)", // 10165
    L"SpO2 Min (%)", // 10166
    L"Pulse Max", // 10167
    L"Pulse Min", // 10168
    L"Choose Language", // 10169
    L"No language selected, please choose a language.", // 10170
    L"Menu", // 10171
    L"No data", // 10172
    L"Check probe", // 10173
    L"Pause the alarm sound for 2 minutes (Ctrl+M)", // 10174
    L"Alarm sound paused: press to turn it on again (Ctrl+M)", // 10175
    L"No alarm sound", // 10176
    L"Alarm sound paused", // 10177
    nullptr, // 10178
    nullptr, // 10179
    nullptr, // 10180
    nullptr, // 10181
    nullptr, // 10182
    nullptr, // 10183
    nullptr, // 10184
    nullptr, // 10185
    nullptr, // 10186
    nullptr, // 10187
    nullptr, // 10188
    nullptr, // 10189
    L"Open recording\u2026", // 10190
    L"Export EDF+\u2026", // 10191
    L"Whole recording", // 10192
    L"Earlier", // 10193
    L"Later", // 10194
    L"Recording", // 10195
    L"The recording cannot be opened:", // 10196
    L"The EDF+ file could not be written:", // 10197
    L"Session files", // 10198
    L"EDF+ files", // 10199
    L"Valid time", // 10200
    L"no valid reading, no figures.", // 10201
    L"mean", // 10202
    L"events", // 10203
    L"Pulse", // 10204
    L"Hypoxic dose", // 10205
    L"Print", // 10206
    nullptr, // 10207
    nullptr, // 10208
    nullptr, // 10209
    nullptr, // 10210
    nullptr, // 10211
    nullptr, // 10212
    nullptr, // 10213
    nullptr, // 10214
    nullptr, // 10215
    nullptr, // 10216
    nullptr, // 10217
    nullptr, // 10218
    nullptr, // 10219
    nullptr, // 10220
    nullptr, // 10221
    nullptr, // 10222
    nullptr, // 10223
    nullptr, // 10224
    nullptr, // 10225
    nullptr, // 10226
    nullptr, // 10227
    nullptr, // 10228
    nullptr, // 10229
    L"End session", // 10230
    L"Recovered session", // 10231
    L"Recording journal not written:", // 10232
    L"Frames lost:", // 10233
    nullptr, // 10234
    nullptr, // 10235
    nullptr, // 10236
    nullptr, // 10237
    nullptr, // 10238
    nullptr, // 10239
    L"No permission to open", // 10240
    L"Add the user to the group dialout and log in again, or install the udev rule.", // 10241
    L"is used by another program:", // 10242
    L"No lock against a second copy could be made. The monitor runs without one.", // 10243
    L"The monitor could not start:", // 10244
    L"The settings file could not be read and was left as it is. The default settings are used.", // 10245
    L"The settings file could not be read. The default settings are used. The file was kept as:", // 10246
    nullptr, // 10247
    nullptr, // 10248
    nullptr, // 10249
    L"The recording journal was deleted and has been written again:", // 10250
    nullptr, // 10251
    nullptr, // 10252
    nullptr, // 10253
    nullptr, // 10254
    nullptr, // 10255
    nullptr, // 10256
    nullptr, // 10257
    nullptr, // 10258
    nullptr, // 10259
    nullptr, // 10260
    nullptr, // 10261
    nullptr, // 10262
    nullptr, // 10263
    nullptr, // 10264
    nullptr, // 10265
    nullptr, // 10266
    nullptr, // 10267
    nullptr, // 10268
    nullptr, // 10269
    L"Files not offered", // 10270
    L"These files were left where sessions are kept but hold no session that can be offered. They stay as they are:", // 10271
    L"is not a regular file", // 10272
    L"More records than a session file can hold, at most", // 10273
    L"is the recording itself", // 10274
    nullptr, // 10275
    nullptr, // 10276
    nullptr, // 10277
    nullptr, // 10278
    nullptr, // 10279
    L"Session ended, not saved yet", // 10280
    nullptr, // 10281
    nullptr, // 10282
    nullptr, // 10283
    nullptr, // 10284
    nullptr, // 10285
    nullptr, // 10286
    nullptr, // 10287
    nullptr, // 10288
    nullptr, // 10289
    L"SpO2 below", // 10290
    L"Pulse above", // 10291
    L"Take off the mask until ", // 10292
    L"this alarm is gone !", // 10293
    L"Desaturation", // 10294
    L"Probe off", // 10295
    L"Alarm", // 10296
    L"Print all", // 10297
    L"The EDF+ file was written:", // 10298
    nullptr, // 10299
    L"Central station", // 10300
    L"Central link lost", // 10301
    L"Broker lost", // 10302
    L"Monitor offline", // 10303
    L"not current", // 10304
    L"Time", // 10305
    L"Monitor", // 10306
    L"Device", // 10307
    L"Alarm", // 10308
    L"Value", // 10309
    L"Limit", // 10310
    L"State", // 10311
    L"on", // 10312
    L"ended", // 10313
    L"acknowledged", // 10314
    L"SpO2 low", // 10315
    L"Pulse high", // 10316
    L"Pulse low", // 10317
    L"No data", // 10318
    L"Check probe", // 10319
    L"Audio pause", // 10320
    L"An alarm has not reached the central station", // 10321
    L"Connected", // 10322
    L"Refused messages", // 10323
    L"The central station cannot start", // 10324
    L"Acknowledge", // 10325
    L"Pause the monitor's sound", // 10326
    L"waiting for the monitor's answer", // 10327
    L"done", // 10328
    L"refused by the monitor", // 10329
    nullptr, // 10330
    nullptr, // 10331
    nullptr, // 10332
    nullptr, // 10333
    nullptr, // 10334
    nullptr, // 10335
    nullptr, // 10336
    nullptr, // 10337
    nullptr, // 10338
    nullptr, // 10339
    nullptr, // 10340
    nullptr, // 10341
    nullptr, // 10342
    nullptr, // 10343
    nullptr, // 10344
    nullptr, // 10345
    nullptr, // 10346
    nullptr, // 10347
    nullptr, // 10348
    nullptr, // 10349
    L"Large numbers (Ctrl+L)", // 10350
    nullptr, // 10351
    nullptr, // 10352
    nullptr, // 10353
    nullptr, // 10354
    nullptr, // 10355
    nullptr, // 10356
    nullptr, // 10357
    nullptr, // 10358
    nullptr, // 10359
    nullptr, // 10360
    nullptr, // 10361
    nullptr, // 10362
    nullptr, // 10363
    nullptr, // 10364
    nullptr, // 10365
    nullptr, // 10366
    nullptr, // 10367
    nullptr, // 10368
    nullptr, // 10369
    nullptr, // 10370
    nullptr, // 10371
    nullptr, // 10372
    nullptr, // 10373
    nullptr, // 10374
    nullptr, // 10375
    nullptr, // 10376
    nullptr, // 10377
    nullptr, // 10378
    nullptr, // 10379
    L"SpO2 (%)", // 10380
    L"Pulse (bpm)", // 10381
    L"Pulse below", // 10382
    L"Alarm settings", // 10383
    L"Preset (sets the limits of every device)", // 10384
    L"Defaults", // 10385
    L"Hypoxic training", // 10386
    L"Sleep / clinical", // 10387
    L"Device", // 10388
    L"SpO2 below (%)", // 10389
    L"Pulse below (bpm, 0: off)", // 10390
    L"Pulse above (bpm)", // 10391
    L"Alarm delay (s)", // 10392
    L"Alarm sound", // 10393
    L"Volume (%)", // 10394
    L"The low pulse limit must lie below the high one.", // 10395
    nullptr, // 10396
    nullptr, // 10397
    nullptr, // 10398
    nullptr, // 10399
    nullptr, // 10400
    nullptr, // 10401
    nullptr, // 10402
    nullptr, // 10403
    nullptr, // 10404
    nullptr, // 10405
    nullptr, // 10406
    nullptr, // 10407
    nullptr, // 10408
    nullptr, // 10409
    nullptr, // 10410
    nullptr, // 10411
    nullptr, // 10412
    nullptr, // 10413
    nullptr, // 10414
    nullptr, // 10415
    nullptr, // 10416
    nullptr, // 10417
    nullptr, // 10418
    nullptr, // 10419
    L"Print whole session", // 10420
    nullptr, // 10421
    nullptr, // 10422
    nullptr, // 10423
    nullptr, // 10424
    nullptr, // 10425
    nullptr, // 10426
    nullptr, // 10427
    nullptr, // 10428
    nullptr, // 10429
    nullptr, // 10430
    nullptr, // 10431
    nullptr, // 10432
    nullptr, // 10433
    nullptr, // 10434
    L"Oximetry report", // 10435
    L"Printed", // 10436
    L"Page", // 10437
    L"Patient", // 10438
    L"Recording time", // 10439
    L"Figures", // 10440
    L"Mean and lowest SpO2 over the valid seconds (seconds with a reading of the oximeter).", // 10441
    L"Mean, lowest and highest pulse rate over the valid seconds.", // 10442
    L"Valid time with SpO2 below 90 %, and its share of the valid time.", // 10443
    L"Valid time with SpO2 below 80 %, and its share of the valid time.", // 10444
    L"Area between 90 % and the SpO2 curve below it: the sum of (90 \u2212 SpO2) over those seconds, divided by 60.", // 10445
    L"Desaturations per hour of valid time: SpO2 at least 3 points below the baseline for at least 10 s. Baseline: the mean SpO2 of the valid seconds among the previous 120 seconds, leaving out earlier events.", // 10446
    L"Desaturations per hour of valid time: SpO2 at least 4 points below the baseline for at least 10 s. Baseline: the mean SpO2 of the valid seconds among the previous 120 seconds, leaving out earlier events.", // 10447
    L"* From less than an hour of valid data: extrapolated to one hour.", // 10448
    L"SpO2: minutes per 1 % band", // 10449
    L"Pulse: minutes per 5 bpm band", // 10450
    L"Signature", // 10451
    L"Trend", // 10452
    L"Desaturation events (SpO2 at least 3 points below the baseline for at least 10 s)", // 10453
    L"Lowest SpO2", // 10454
    L"Drop (points)", // 10455
    L"Alarms", // 10456
    L"End", // 10457
    L"No alarm log is stored with this recording.", // 10458
    L"None.", // 10459
    L"Report\u2026", // 10460
    L"The report was written:", // 10461
    L"The report could not be written:", // 10462
    L"PDF files", // 10463
    L"Alarm limits", // 10464
    nullptr, // 10465
    nullptr, // 10466
    nullptr, // 10467
    nullptr, // 10468
    nullptr, // 10469
    L"no answer from the monitor", // 10470
    L"The link to the central station cannot start", // 10471
    L"Monitors can connect to", // 10472
    nullptr, // 10473
    nullptr, // 10474
    nullptr, // 10475
    nullptr, // 10476
    nullptr, // 10477
    nullptr, // 10478
    nullptr, // 10479
    nullptr, // 10480
    nullptr, // 10481
    nullptr, // 10482
    nullptr, // 10483
    nullptr, // 10484
    nullptr, // 10485
    nullptr, // 10486
    nullptr, // 10487
    nullptr, // 10488
    nullptr, // 10489
    nullptr, // 10490
    nullptr, // 10491
    nullptr, // 10492
    nullptr, // 10493
    nullptr, // 10494
    nullptr, // 10495
    nullptr, // 10496
    nullptr, // 10497
    nullptr, // 10498
    nullptr, // 10499
};
