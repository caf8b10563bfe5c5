#include "app/win/win_dialog.h"

namespace iodef::win {

namespace {
CWinApp* g_app = nullptr;

// Messages whose result a dialog procedure returns directly instead of
// through DWLP_MSGRESULT.
bool returns_directly(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}
}  // namespace

CWinApp::CWinApp() { g_app = this; }
CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetInstanceHandle() {
  return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandleW(nullptr);
}

std::wstring LoadResourceString(UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW hands out a pointer to the resource
  // itself (not terminated) and returns its length.
  int n = LoadStringW(AfxGetInstanceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return n > 0 && text ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
}

void DDX_Text(CDataExchange* pDX, int id, std::wstring& value) {
  HWND control = ::GetDlgItem(pDX->m_hDlg, id);
  if (pDX->m_bSaveAndValidate) {
    int n = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(control, text.data(), n + 1);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    value = text;
  } else {
    SetWindowTextW(control, value.c_str());
  }
}

void DDX_Radio(CDataExchange* pDX, int first_id, int& value) {
  // The group runs from the first button up to the next control that
  // starts a group of its own.
  HWND control = ::GetDlgItem(pDX->m_hDlg, first_id);
  if (pDX->m_bSaveAndValidate) value = -1;
  for (int index = 0; control; ++index) {
    if (pDX->m_bSaveAndValidate) {
      if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    control = GetWindow(control, GW_HWNDNEXT);
    if (!control || (GetWindowLongW(control, GWL_STYLE) & WS_GROUP)) break;
  }
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  HWND control = ::GetDlgItem(pDX->m_hDlg, id);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Control(CDataExchange* pDX, int id, HWND& control) {
  if (!control) control = ::GetDlgItem(pDX->m_hDlg, id);
}

// Centres `hwnd` over `owner`, or over the work area of its monitor, and
// keeps it inside that work area.
void CenterOver(HWND hwnd, HWND owner) {
  RECT r, area;
  GetWindowRect(hwnd, &r);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : hwnd, MONITOR_DEFAULTTONEAREST), &mi);
  area = mi.rcWork;
  RECT over = area;
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
  const int w = r.right - r.left, h = r.bottom - r.top;
  int x = over.left + (over.right - over.left - w) / 2;
  int y = over.top + (over.bottom - over.top - h) / 2;
  if (x + w > area.right) x = area.right - w;
  if (y + h > area.bottom) y = area.bottom - h;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CDialog::CDialog(UINT template_id, HWND parent) : template_id_(template_id), parent_(parent) {}

CDialog::~CDialog() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

INT_PTR CDialog::DoModal() {
  HWND owner = parent_;
  if (owner) EnableWindow(owner, FALSE);
  result_ = -1;
  HWND hwnd = CreateDialogParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(template_id_), owner,
                                 &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  if (hwnd) {
    running_ = true;
    // A dialog that OnInitDialog has neither shown nor moved appears centred
    // over its owner (over the work area when it has none).
    if (!IsWindowVisible(hwnd)) {
      RECT r;
      GetWindowRect(hwnd, &r);
      if (r.left == created_.left && r.top == created_.top) CenterOver(hwnd, owner);
    }
    ShowWindow(hwnd, SW_SHOWNORMAL);
    MSG msg;
    while (running_) {
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the outer loop
        break;
      }
      if (got < 0) break;
      if (!IsDialogMessageW(hwnd, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    running_ = false;
  }
  // Give the owner back its input before the dialog goes, so that the
  // activation returns to it.
  if (owner) {
    EnableWindow(owner, TRUE);
    if (hwnd && GetActiveWindow() == hwnd) SetActiveWindow(owner);
  }
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  return result_;
}

void CDialog::EndDialog(INT_PTR result) {
  result_ = result;
  running_ = false;
  if (m_hWnd) PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop if it waits
}

BOOL CDialog::UpdateData(BOOL save_and_validate) {
  CDataExchange dx{m_hWnd, save_and_validate != FALSE};
  DoDataExchange(&dx);
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CDialog* self;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lp);
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    self->m_hWnd = hwnd;
    GetWindowRect(hwnd, &self->created_);
  } else {
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  if (!self) return FALSE;
  if (msg == WM_NCDESTROY) {
    // Destroyed, by EndDialog's caller or directly: the modal run is over.
    self->running_ = false;
    self->m_hWnd = nullptr;
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    return FALSE;
  }
  return self->Dispatch(msg, wp, lp);
}

INT_PTR CDialog::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      HWND control = reinterpret_cast<HWND>(lp);
      if (id == IDOK && (code == BN_CLICKED || !control)) {
        OnOK();
        return TRUE;
      }
      if (id == IDCANCEL && (code == BN_CLICKED || !control)) {
        OnCancel();
        return TRUE;
      }
      return OnCommand(id, code, control) ? TRUE : FALSE;
    }
    default: {
      INT_PTR result = 0;
      if (!OnMessage(msg, wp, lp, result)) return FALSE;
      if (returns_directly(msg)) return result;
      SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
      return TRUE;
    }
  }
}

}  // namespace iodef::win
