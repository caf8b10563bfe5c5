/*
 * Implements the main Windows dialog. It turns button clicks into calls on DialogLogic and serves
 * as the DialogView that the logic reads and writes. The browse buttons open a file dialog and
 * pass the UTF-8 path to input_picked or output_picked. OK stores the radio choice and calls
 * convert with the dialog itself and the Run, whose messages go to BoxMessages owned by this
 * window. Field texts cross between the UTF-16 controls and the UTF-8 logic through to_utf8 and
 * to_utf16.
 */
#include "app/win/marl_dlg.h"

#include <commdlg.h>

#include <vector>

#include "app/win/about_dlg.h"
#include "app/win/wide_text.h"

namespace iodef::win {

namespace {
// File dialog filters: "description|pattern||" as written, with every "|"
// turned into the NUL that OPENFILENAMEW wants.
constexpr wchar_t kInputFilter[] = L"I／Ｏ定義入力ファイル(*.h)|*.h||";
constexpr wchar_t kOutputFilter[] = L"I／Ｏ定義出力ファイル(*.io)|*.io||";
constexpr wchar_t kInputTitle[] = L"入力ファイル名";
constexpr wchar_t kOutputTitle[] = L"出力ファイル名";

// Only the "|" characters become NUL, so the trailing "||" gives the double NUL that ends the
// filter list.
std::wstring filter_for_dialog(const wchar_t* filter) {
  std::wstring f(filter);
  for (wchar_t& c : f) {
    if (c == L'|') c = L'\0';
  }
  return f;
}

// The save-kind file dialog. Empty when the user cancels.
std::wstring pick_file(HWND owner, const wchar_t* title, const wchar_t* filter, DWORD flags) {
  std::wstring filters = filter_for_dialog(filter);
  // A zero first character leaves the dialog's name box empty, and the size allows long paths.
  std::vector<wchar_t> path(32768, L'\0');  // no initial name
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filters.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = nullptr;  // no default extension
  ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
  // Cancel and failure both return zero, and both come back as an empty path.
  if (!GetSaveFileNameW(&ofn)) return {};
  return std::wstring(path.data());
}

int field_id(PathField field) {
  return field == PathField::kInput ? IDC_INPUT_PATH : IDC_OUTPUT_PATH;
}
}  // namespace

CMarlDlg::CMarlDlg(HWND parent)
    : CDialog(IDD_MAIN, parent), run_(std::make_unique<Run>(messages_)) {
  HINSTANCE inst = AfxGetInstanceHandle();
  // Loads the big and the small icon at the system's sizes; the destructor destroys both.
  m_hIcon = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                          LR_DEFAULTCOLOR));
  m_hSmallIcon = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}

CMarlDlg::~CMarlDlg() {
  if (m_hIcon) DestroyIcon(m_hIcon);
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

void CMarlDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COMPRESSED, m_ctlCompressed);
  DDX_Control(pDX, IDC_NO_AUTO_UPDATE, m_ctlNoAutoUpdate);
  DDX_Text(pDX, IDC_INPUT_PATH, m_strInputPath);
  DDX_Text(pDX, IDC_OUTPUT_PATH, m_strOutputPath);
  DDX_Radio(pDX, IDC_CPU_SH, m_nCpu);
  DDX_Check(pDX, IDC_COMPRESSED, m_nCompressed);
  DDX_Check(pDX, IDC_NO_AUTO_UPDATE, m_nNoAutoUpdate);
}

BOOL CMarlDlg::OnInitDialog() {
  CDialog::OnInitDialog();  // empty fields, SH checked, both boxes clear
  // From here on, message boxes are owned by the dialog.
  messages_.set_owner(m_hWnd);

  const std::wstring about = LoadResourceString(kTextAboutMenu);
  // The about entry is added only when the system menu exists and the menu text is not empty.
  if (HMENU menu = GetSystemMenu(m_hWnd, FALSE); menu && !about.empty()) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
  }

  SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));

  const std::wstring title = LoadResourceString(kTextTitle) + LoadResourceString(kTextVersion);
  SetWindowTextW(m_hWnd, title.c_str());
  SetDlgItemTextW(m_hWnd, IDC_PURPOSE, LoadResourceString(kTextPurpose).c_str());
  return TRUE;  // the focus goes to the input field
}

void CMarlDlg::OnOK() {
  // The radio choice kept by OnCommand is handed over before each run. The dialog stays open
  // afterwards, so further runs can follow.
  logic_.set_cpu_choice(m_nCpu);
  logic_.convert(*this, *run_);
}

bool CMarlDlg::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_BROWSE_INPUT:
      OnBrowseInput();
      return true;
    case IDC_BROWSE_OUTPUT:
      OnBrowseOutput();
      return true;
    case IDC_CLOSE:
      DestroyWindow(m_hWnd);  // ends the modal run, and with it the tool
      return true;
    case IDC_CPU_SH:
      m_nCpu = 0;
      return true;
    case IDC_CPU_H8:
      m_nCpu = 1;
      return true;
    default:
      return false;
  }
}

bool CMarlDlg::OnMessage(UINT msg, WPARAM wp, LPARAM, INT_PTR& result) {
  switch (msg) {
    case WM_SYSCOMMAND:
      // The system uses the low four bits of a system command, so they are masked off before the
      // comparison.
      if ((wp & 0xFFF0) == IDM_ABOUTBOX) {
        OnSysCommand(static_cast<UINT>(wp));
        result = 0;
        return true;
      }
      return false;  // the default handling
    case WM_PAINT:
      return OnPaint();
    case WM_QUERYDRAGICON:
      // Gives the image shown while the minimised window is dragged.
      result = reinterpret_cast<INT_PTR>(m_hIcon);
      return true;
    default:
      return false;
  }
}

void CMarlDlg::OnSysCommand(UINT) {
  CAboutDlg about(m_hWnd);
  about.DoModal();
}

// While minimised (where the system leaves it to the window), the icon is
// drawn centred in the client area.
bool CMarlDlg::OnPaint() {
  if (!IsIconic(m_hWnd)) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT rect;
  GetClientRect(m_hWnd, &rect);
  // Adding 1 before halving rounds up: a 33-pixel area with a 32-pixel icon gives x = (33 - 32 +
  // 1) / 2 = 1.
  const int x = (rect.right - rect.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (rect.bottom - rect.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, m_hIcon);
  EndPaint(m_hWnd, &ps);
  return true;
}

void CMarlDlg::OnBrowseInput() {
  std::wstring path =
      pick_file(m_hWnd, kInputTitle, kInputFilter, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  // A cancelled dialog leaves both fields and the logic's state untouched.
  if (path.empty()) return;
  logic_.input_picked(*this, to_utf8(path));
}

void CMarlDlg::OnBrowseOutput() {
  std::wstring path =
      pick_file(m_hWnd, kOutputTitle, kOutputFilter, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  if (path.empty()) return;
  logic_.output_picked(*this, to_utf8(path));
}

std::string CMarlDlg::field_text(PathField field) {
  HWND control = GetDlgItem(field_id(field));
  int n = GetWindowTextLengthW(control);
  // One extra character holds the terminator that GetWindowTextW writes. The string is then cut to
  // the count it returns, or to zero if that count is not positive.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(control, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return to_utf8(text);
}

void CMarlDlg::set_field_text(PathField field, std::string_view text) {
  SetDlgItemTextW(m_hWnd, field_id(field), to_utf16(text).c_str());
}

void CMarlDlg::enable_fields(bool enabled) {
  if (!enabled) {
    EnableWindow(GetDlgItem(IDC_INPUT_PATH), FALSE);
    EnableWindow(GetDlgItem(IDC_OUTPUT_PATH), FALSE);
    return;
  }
  EnableWindow(GetDlgItem(IDC_INPUT_PATH), TRUE);
  EnableWindow(GetDlgItem(IDC_OUTPUT_PATH), TRUE);
  // A field that had the focus when it was disabled lost it: give the
  // keyboard back to the dialog, so that the next run can be started
  // without the mouse.
  HWND focus = GetFocus();
  // The input field is focused only when this dialog is active and no control inside it holds the
  // focus.
  if (GetActiveWindow() == m_hWnd && (!focus || !IsChild(m_hWnd, focus))) {
    // With TRUE in lParam, wParam is taken as the handle of the control to focus.
    SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_INPUT_PATH)), TRUE);
  }
}

bool CMarlDlg::is_checked(CheckBox box) {
  // Reads the state from the controls themselves, not from the members that DoDataExchange fills.
  HWND control = box == CheckBox::kCompressed ? m_ctlCompressed : m_ctlNoAutoUpdate;
  return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The note goes through BoxMessages, so it has the same owner and caption as the run's messages.
void CMarlDlg::show_success(std::string_view text) { messages_.show_note(text); }

}  // namespace iodef::win
