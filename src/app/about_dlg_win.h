// The About box: the program's picture, its name and version line, and the legal notice.
#pragma once

#include "win32/dialog_win.h"

class CAboutDlg : public win::Dialog {
public:
    CAboutDlg();

protected:
    BOOL OnInitDialog() override;
};
