// The submit panel: a new change request or an existing one by number, and the Submit, Save
// and Email buttons. It does none of the work itself: it sends the editor a message for each
// button and the editor reads the panel's controls when it builds an upload.
#pragma once

#include <memory>
#include <string>

#include "ui/shaped_button_win.h"
#include "ui/notifying_edit_win.h"
#include "ui/transparent_button_win.h"
#include "win32/dialog_win.h"

class SubmitPanel : public win::Dialog, public NotifyingEditEvents {
public:
    SubmitPanel();
    ~SubmitPanel() override;

    // After each new capture: "Create CR" checked, the field emptied; whether the field is
    // enabled stays as it was.
    void Reset();

    bool IsCreateCrChecked() const;
    std::wstring WorkOrderText() const;

    void OnEditClicked() override;

    // Shows the panel's picture and buttons for the display scale (percent) and takes the
    // picture's size.
    void ApplyScale(int scale);

protected:
    BOOL OnInitDialog() override;

private:
    void SendToEditor(UINT message);

    std::unique_ptr<win::Window> m_picture;
    TransparentButton m_radioCreate;
    TransparentButton m_radioAdd;
    NotifyingEdit m_workOrder;
    ShapedButton m_submitButton;
    ShapedButton m_saveButton;
    ShapedButton m_emailButton;
};
