// The about box (dialog template 100): the icon, the version line and OK.
#ifndef IODEFCONV_APP_WIN_ABOUT_DLG_H_
#define IODEFCONV_APP_WIN_ABOUT_DLG_H_

#include "app/win/resource.h"
#include "app/win/win_dialog.h"

namespace iodef::win {

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(HWND parent) : CDialog(IDD_ABOUTBOX, parent) {}
};

}  // namespace iodef::win

#endif  // IODEFCONV_APP_WIN_ABOUT_DLG_H_
