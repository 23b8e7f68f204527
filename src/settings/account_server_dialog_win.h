// The account server dialog: the offer of a personal edition of the service, and the field in
// which the user enters the address of an own server and makes it the upload server.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/account_server_model.h"
#include "ui/shaped_button_win.h"
#include "ui/history_combo_win.h"
#include "win32/dialog_win.h"

class AccountServerDialog : public win::Dialog {
public:
    // Works on its own copy of the servers; an index outside the list opens on the default.
    AccountServerDialog(const std::vector<ServerEntry>& servers, int32_t serverIndex);

    // The servers and the current one as the dialog leaves them (unchanged after Cancel).
    const AccountServerModel& Result() const { return m_model; }

protected:
    BOOL OnInitDialog() override;

private:
    void Save();

    ShapedButton m_moreInfoButton;
    ShapedButton m_saveButton;
    AccountServerModel m_model;
    HistoryCombo m_serverCombo;
    ShapedButton m_cancelButton;
};
