// A thin layer over Win32 dialogs in the shape of the usual Windows dialog
// classes: an application object with InitInstance, and modal dialogs from
// dialog templates with OnInitDialog, OnOK, OnCancel and data exchange.
// Only what the tool's two dialogs need; everything is Unicode.
#ifndef IODEFCONV_APP_WIN_WIN_DIALOG_H_
#define IODEFCONV_APP_WIN_WIN_DIALOG_H_

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace iodef::win {

class CDialog;

// The one application object: wWinMain calls InitInstance and ends the
// program when it returns false (or runs a message loop when it returns
// true).
class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return FALSE; }
  int Run();

  HINSTANCE m_hInstance = nullptr;
  CDialog* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();

// A numbered text of the string table.
std::wstring LoadResourceString(UINT id);

// Moves values between a dialog's controls and its members: into the
// controls when m_bSaveAndValidate is false, out of them when true.
struct CDataExchange {
  HWND m_hDlg;
  bool m_bSaveAndValidate;
};

void DDX_Text(CDataExchange* pDX, int id, std::wstring& value);
// The radio group that starts at `first_id`: value is the index of the
// checked button (-1 when none is checked).
void DDX_Radio(CDataExchange* pDX, int first_id, int& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Binds a control's window handle.
void DDX_Control(CDataExchange* pDX, int id, HWND& control);

// A modal dialog from a dialog template. DoModal creates the window and
// runs its own message loop until EndDialog is called or the window is
// destroyed (DestroyWindow ends the modal run too).
class CDialog {
 public:
  explicit CDialog(UINT template_id, HWND parent = nullptr);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  INT_PTR DoModal();
  void EndDialog(INT_PTR result);
  // Runs DoDataExchange in the given direction.
  BOOL UpdateData(BOOL save_and_validate = TRUE);
  HWND GetSafeHwnd() const { return m_hWnd; }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

 protected:
  virtual void DoDataExchange(CDataExchange*) {}
  // Default: data exchange into the controls; true lets the dialog manager
  // put the focus on the first control.
  virtual BOOL OnInitDialog();
  // Default for IDOK: data exchange out of the controls, then end.
  virtual void OnOK();
  // Default for IDCANCEL (Esc, the close box): end.
  virtual void OnCancel();
  // WM_COMMAND other than IDOK and IDCANCEL; true when handled.
  virtual bool OnCommand(int /*id*/, int /*code*/, HWND /*control*/) { return false; }
  // Any other message; true when handled, with the message's result in
  // `result`.
  virtual bool OnMessage(UINT /*msg*/, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }

  HWND m_hWnd = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp);

  UINT template_id_;
  HWND parent_;
  bool running_ = false;
  INT_PTR result_ = -1;
  RECT created_{};  // where the window was before OnInitDialog
};

void CenterOver(HWND hwnd, HWND owner);

}  // namespace iodef::win

#endif  // IODEFCONV_APP_WIN_WIN_DIALOG_H_
