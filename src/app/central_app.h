#pragma once

#include <wx/app.h>

// `spo2 --central`: the same program as a central station. It reads the
// [Network] section of the settings file, connects to the broker and shows
// every monitor of the site. It takes no single-instance lock: a central
// keeps no session files.
class CentralApp : public wxApp
{
public:
    bool OnInit() override;
};
