// The application object: shows the main dialog and ends with it.
#ifndef IODEFCONV_APP_WIN_MARL_APP_H_
#define IODEFCONV_APP_WIN_MARL_APP_H_

#include "app/win/win_dialog.h"

namespace iodef::win {

class CMarlApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};

}  // namespace iodef::win

#endif  // IODEFCONV_APP_WIN_MARL_APP_H_
