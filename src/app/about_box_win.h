// The About box: the program's picture, its name and version line, and the legal notice.
#pragma once

#include "win32/dialog_win.h"

class AboutBox : public win::Dialog {
public:
    AboutBox();

protected:
    BOOL OnInitDialog() override;
};
