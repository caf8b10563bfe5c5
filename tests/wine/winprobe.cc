// winprobe: looks at and drives the windows of another program, for the
// end-to-end test of iodefconv-gui.exe under Wine. One command per call;
// results go to standard output as UTF-8, problems to standard error with
// exit status 1.
//
//   winprobe wait TITLE MS          waits for a visible top-level window with
//                                   exactly this title; prints its handle
//   winprobe waitclass CLASS MS     the same by window class (#32768: an open
//                                   menu)
//   winprobe gone HWND MS           waits until the window no longer exists
//   winprobe windows                lists the visible top-level windows
//   winprobe text HWND ID           text of control ID (0: the window itself)
//   winprobe settext HWND ID TEXT   sets the text of control ID
//   winprobe enabled HWND ID        1 or 0
//   winprobe checked HWND ID        1 or 0 (check box or radio button)
//   winprobe focus HWND             id of the control with the keyboard focus
//   winprobe rect HWND [ID]         screen rectangle: X Y WIDTH HEIGHT
//   winprobe box HWND               a message box: its text, its buttons,
//                                   whether it shows an icon and its owner,
//                                   one per line
//   winprobe controls HWND          every child: id, class, style, text
//   winprobe syscommand HWND ID     posts WM_SYSCOMMAND
//   winprobe command HWND ID        posts WM_COMMAND (a button click)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

void out(const std::wstring& line) {
  std::string s = utf8(line) + "\n";
  std::fwrite(s.data(), 1, s.size(), stdout);
}

int fail(const std::wstring& why) {
  std::string s = "winprobe: " + utf8(why) + "\n";
  std::fwrite(s.data(), 1, s.size(), stderr);
  return 1;
}

std::wstring window_text(HWND hwnd) {
  // WM_GETTEXT works across processes where GetWindowText does not for
  // controls.
  LRESULT n = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(n + 1),
                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return text;
}

std::wstring class_name(HWND hwnd) {
  wchar_t buf[256] = {};
  GetClassNameW(hwnd, buf, 256);
  return buf;
}

HWND parse_hwnd(const wchar_t* s) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(std::wcstoll(s, nullptr, 0)));
}

std::wstring hwnd_text(HWND hwnd) {
  return std::to_wstring(static_cast<long long>(reinterpret_cast<INT_PTR>(hwnd)));
}

struct Search {
  const wchar_t* text;
  bool by_class;
  HWND found;
};

BOOL CALLBACK find_window(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  if (IsWindowVisible(hwnd) && (s->by_class ? class_name(hwnd) : window_text(hwnd)) == s->text) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK list_window(HWND hwnd, LPARAM) {
  if (IsWindowVisible(hwnd)) {
    out(hwnd_text(hwnd) + L"\t" + class_name(hwnd) + L"\t" + window_text(hwnd));
  }
  return TRUE;
}

BOOL CALLBACK list_child(HWND hwnd, LPARAM) {
  wchar_t style[16];
  std::swprintf(style, 16, L"0x%08lx", static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_STYLE)));
  out(std::to_wstring(GetDlgCtrlID(hwnd)) + L"\t" + class_name(hwnd) + L"\t" + style + L"\t" +
      window_text(hwnd));
  return TRUE;
}

HWND control(HWND dialog, const wchar_t* id) {
  int n = std::wcstol(id, nullptr, 0);
  return n == 0 ? dialog : GetDlgItem(dialog, n);
}

int poll(DWORD ms, bool (*done)(void*), void* arg) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done(arg)) return 0;
    if (GetTickCount() - start >= ms) return 1;
    Sleep(50);
  }
}

// A message box: the text is the static with id 0xFFFF, the buttons carry
// their command ids, and an icon is a visible static of the icon kind
// (Windows and Wine give it different ids).
BOOL CALLBACK find_icon(HWND child, LPARAM lp) {
  if (class_name(child) == L"Static" && IsWindowVisible(child) &&
      (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    RECT r;
    GetWindowRect(child, &r);
    if (r.right > r.left && r.bottom > r.top && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
      *reinterpret_cast<bool*>(lp) = true;
    }
  }
  return TRUE;
}

int describe_box(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  out(text ? window_text(text) : L"");
  std::wstring buttons;
  const int ids[] = {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO};
  for (int id : ids) {
    HWND b = GetDlgItem(box, id);
    if (b && IsWindowVisible(b) && class_name(b) == L"Button") {
      if (!buttons.empty()) buttons += L",";
      buttons += window_text(b);
    }
  }
  out(buttons);
  bool has_icon = false;
  EnumChildWindows(box, find_icon, reinterpret_cast<LPARAM>(&has_icon));
  out(has_icon ? L"icon" : L"no icon");
  out(hwnd_text(GetWindow(box, GW_OWNER)));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Plain LF line ends on the pipe.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (argc < 2) return fail(L"no command");
  const std::wstring cmd = argv[1];
  auto need = [&](int n) { return argc >= n + 2; };

  if ((cmd == L"wait" || cmd == L"waitclass") && need(2)) {
    Search s{argv[2], cmd == L"waitclass", nullptr};
    auto found = [](void* p) {
      auto* s = static_cast<Search*>(p);
      EnumWindows(find_window, reinterpret_cast<LPARAM>(s));
      return s->found != nullptr;
    };
    if (poll(static_cast<DWORD>(std::wcstol(argv[3], nullptr, 10)), found, &s) != 0) {
      return fail(L"no window \"" + std::wstring(argv[2]) + L"\"");
    }
    out(hwnd_text(s.found));
    return 0;
  }
  if (cmd == L"windows") {
    EnumWindows(list_window, 0);
    return 0;
  }
  if (cmd == L"gone" && need(2)) {
    HWND hwnd = parse_hwnd(argv[2]);
    auto gone = [](void* p) { return !IsWindow(static_cast<HWND>(p)); };
    if (poll(static_cast<DWORD>(std::wcstol(argv[3], nullptr, 10)), gone, hwnd) != 0) {
      return fail(L"the window is still there");
    }
    return 0;
  }

  if (!need(1)) return fail(L"usage: see the comment at the top of winprobe.cc");
  HWND hwnd = parse_hwnd(argv[2]);
  if (!IsWindow(hwnd)) return fail(L"no such window");

  if (cmd == L"focus") {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info)) {
      return fail(L"no thread information");
    }
    out(info.hwndFocus ? std::to_wstring(GetDlgCtrlID(info.hwndFocus)) : L"none");
    return 0;
  }
  if (cmd == L"box") return describe_box(hwnd);
  if (cmd == L"controls") {
    EnumChildWindows(hwnd, list_child, 0);
    return 0;
  }
  if (cmd == L"rect") {
    HWND target = need(2) ? control(hwnd, argv[3]) : hwnd;
    RECT r;
    if (!target || !GetWindowRect(target, &r)) return fail(L"no such control");
    out(std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
        std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top));
    return 0;
  }
  if (!need(2)) return fail(L"missing argument");
  HWND target = control(hwnd, argv[3]);
  if (cmd == L"syscommand") {
    PostMessageW(hwnd, WM_SYSCOMMAND, std::wcstoul(argv[3], nullptr, 0), 0);
    return 0;
  }
  if (cmd == L"command") {
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(std::wcstoul(argv[3], nullptr, 0), BN_CLICKED),
                 reinterpret_cast<LPARAM>(target));
    return 0;
  }
  if (!target) return fail(L"no control " + std::wstring(argv[3]));
  if (cmd == L"text") {
    out(window_text(target));
    return 0;
  }
  if (cmd == L"enabled") {
    out(IsWindowEnabled(target) ? L"1" : L"0");
    return 0;
  }
  if (cmd == L"checked") {
    out(SendMessageW(target, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"1" : L"0");
    return 0;
  }
  if (cmd == L"settext" && need(3)) {
    SendMessageW(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
    return 0;
  }
  return fail(L"unknown command " + cmd);
}
