// The main dialog (template 102): input and output file fields with their
// browse buttons, the CPU choice, the two display options, convert and
// close. What a convert command does lives in DialogLogic; this class
// connects it to the controls.
#ifndef IODEFCONV_APP_WIN_MARL_DLG_H_
#define IODEFCONV_APP_WIN_MARL_DLG_H_

#include <memory>
#include <string>

#include "app/logic/dialog_logic.h"
#include "app/win/box_messages.h"
#include "app/win/resource.h"
#include "app/win/win_dialog.h"
#include "driver/run.h"

namespace iodef::win {

class CMarlDlg : public CDialog, private DialogView {
 public:
  explicit CMarlDlg(HWND parent = nullptr);
  ~CMarlDlg() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The convert command (button 1 and Enter); the dialog stays open.
  void OnOK() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) override;

 private:
  void OnBrowseInput();
  void OnBrowseOutput();
  void OnSysCommand(UINT id);
  bool OnPaint();

  // DialogView over the controls.
  std::string field_text(PathField field) override;
  void set_field_text(PathField field, std::string_view text) override;
  void enable_fields(bool enabled) override;
  bool is_checked(CheckBox box) override;
  void show_success(std::string_view text) override;

  // Exchanged with the controls at start.
  std::wstring m_strInputPath;
  std::wstring m_strOutputPath;
  int m_nCpu = 0;  // 0 = SH family, 1 = H8 family
  int m_nCompressed = 0;
  int m_nNoAutoUpdate = 0;
  HWND m_ctlCompressed = nullptr;
  HWND m_ctlNoAutoUpdate = nullptr;

  HICON m_hIcon = nullptr;
  HICON m_hSmallIcon = nullptr;

  DialogLogic logic_;
  BoxMessages messages_;
  // The converter's state: large, so it lives on the heap, made once and
  // reused by every run.
  std::unique_ptr<Run> run_;
};

}  // namespace iodef::win

#endif  // IODEFCONV_APP_WIN_MARL_DLG_H_
