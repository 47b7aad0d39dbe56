// The system's modal choosers (font, open and save file, popup menus) through seams that tests
// can answer.
//
//   CHOOSEFONTA cf{sizeof cf}; cf.lpLogFont = &lf; cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
//   if (DvgChooseFont(cf)) Use(lf);
//   UINT command = DvgTrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, wnd);
//
// Without a handler each calls the real function (the dialog's owner is left as the caller set
// it). A test sets a handler that fills the structure as the user would and returns the answer:
//
//   ScopedFontDialogHandler pick([](CHOOSEFONTA& cf) { cf.lpLogFont->lfHeight = -20; return true; });
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <functional>

using FontDialogHandler = std::function<bool(CHOOSEFONTA&)>;
using FileDialogHandler = std::function<bool(OPENFILENAMEA&, bool save)>;
using PopupMenuHandler = std::function<UINT(HMENU menu, UINT flags, int x, int y, HWND owner)>;

bool DvgChooseFont(CHOOSEFONTA& cf);
bool DvgGetOpenFileName(OPENFILENAMEA& ofn);
bool DvgGetSaveFileName(OPENFILENAMEA& ofn);
// With TPM_RETURNCMD the chosen command (0 for none); otherwise nonzero when shown, and a
// handler's command is sent to owner as WM_COMMAND.
UINT DvgTrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner);

FontDialogHandler SetFontDialogHandler(FontDialogHandler handler);
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);

template <class Handler, Handler (*Set)(Handler)>
class ScopedSeam {
public:
    explicit ScopedSeam(Handler handler) : previous_(Set(std::move(handler))) {}
    ~ScopedSeam() { Set(std::move(previous_)); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    Handler previous_;
};

using ScopedFontDialogHandler = ScopedSeam<FontDialogHandler, &SetFontDialogHandler>;
using ScopedFileDialogHandler = ScopedSeam<FileDialogHandler, &SetFileDialogHandler>;
using ScopedPopupMenuHandler = ScopedSeam<PopupMenuHandler, &SetPopupMenuHandler>;
