// Resource and control ids shared by resources/iodefconv.rc and the dialog
// code. Plain #defines: the resource compiler reads this file too.
#ifndef IODEFCONV_APP_WIN_RESOURCE_H_
#define IODEFCONV_APP_WIN_RESOURCE_H_

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_ABOUTBOX 100
#define IDD_MAIN 102
#define IDR_MAINFRAME 128

// The system-menu item that opens the about box.
#define IDM_ABOUTBOX 0x0010

#define IDC_INPUT_PATH 1000
#define IDC_OUTPUT_PATH 1001
#define IDC_BROWSE_INPUT 1002
#define IDC_BROWSE_OUTPUT 1003
#define IDC_CLOSE 1005
#define IDC_COMPRESSED 1006
#define IDC_PURPOSE 1007
#define IDC_NO_AUTO_UPDATE 1008
#define IDC_CPU_SH 1020
#define IDC_CPU_H8 1021

#endif  // IODEFCONV_APP_WIN_RESOURCE_H_
