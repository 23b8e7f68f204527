// Where the e-mail flow puts the picture and its page: a folder of this run's own under the
// user's temporary folder, with a name nobody can predict, emptied and removed when the session
// ends or the program does. What an earlier run left behind (it crashed, or Windows ended it
// before it could clean up) is swept away at the next start.
#pragma once

#include <optional>
#include <string>
#include "win32/handles_win.h"

class MailFolder {
public:
    // The prefix of every run's folder in the temporary folder.
    static constexpr wchar_t kFolderPrefix[] = L"Snapwick-";

    MailFolder() = default;
    MailFolder(const MailFolder&) = delete;
    MailFolder& operator=(const MailFolder&) = delete;
    ~MailFolder() { DeleteAll(); }

    // Removes the folders earlier runs left in the temporary folder; a folder another running
    // instance still holds is left alone.
    static void SweepLeftovers();
    // Sweeps one such folder (its path with a trailing backslash) through handles, never
    // through a link or junction found there by now, whatever the listing saw: the folder is
    // held open without delete sharing while its files go, so nothing can be swapped in for
    // it, and each file is deleted as the item it is, a link as the link. A folder whose lock a
    // running instance holds stays.
    static void SweepRunFolder(const std::wstring& folder);

    // The run's folder with a trailing backslash, made on first use. Nothing when there is no
    // temporary folder or it takes no folder: then nothing is written anywhere.
    std::optional<std::wstring> Folder();

    // Deletes every file in the folder, then the folder; the next mail makes a new one. A file
    // the mail program still holds open stays, with its folder, until the next start.
    void DeleteAll();

private:
    std::wstring m_folder;
    // Held open without delete sharing while the folder is in use: the sweep of another
    // instance cannot delete it, and so leaves the folder alone.
    win::UniqueFile m_lock;
};
