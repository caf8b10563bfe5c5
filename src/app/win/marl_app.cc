#include "app/win/marl_app.h"

#include <commctrl.h>

#include "app/win/marl_dlg.h"

namespace iodef::win {

namespace {
CMarlApp theApp;
}  // namespace

BOOL CMarlApp::InitInstance() {
  // The controls of the dialogs come from the common controls (version 6,
  // through the manifest).
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);

  CMarlDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  // The tool ends as soon as the dialog is closed.
  return FALSE;
}

}  // namespace iodef::win

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  iodef::win::CWinApp* app = iodef::win::AfxGetApp();
  if (!app) return 1;
  app->m_hInstance = instance;
  if (!app->InitInstance()) return 0;
  return app->Run();
}
