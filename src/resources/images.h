#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/string.h>

// Named images of the command bar ("IDEVICE01_SEL", "I10Sel", "BMENU", ...)
// and the window icon "I0", drawn from pictures built into the program.
// Names are case-sensitive. An unknown name gives an invalid result
// (IsOk() false), never an error dialog.
//
// Thread rules: GUI thread only (they create wxBitmap objects). Every call
// renders afresh; the pictures are small, so this costs well under a
// millisecond per image.

// The image at its own size (32 x 32, or 15 x 32 for the menu button).
wxBitmap ResourceBitmap(const wxString& name);

// The same image as an icon, e.g. for wxTopLevelWindow::SetIcon.
wxIcon ResourceIcon(const wxString& name);

// The image as a bundle that renders sharply at any display scale; its
// default size is the image's own size.
wxBitmapBundle ResourceBitmapBundle(const wxString& name);
