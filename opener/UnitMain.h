#pragma once

#include <optional>

#include "common/UnitMainFrame.h"

class TLabeledEdit;

// The opener's main window. Its parts are found by their names
// (objectName), as the form lists them.
class TFormMain : public TMainFrame {
    Q_OBJECT

public:
    TFormMain();
    ~TFormMain() override;

    // Opens the folder in EditFolder; false after the failure was shown.
    bool FolderOpen();
    bool FolderExists(const std::u16string& path) const;

protected:
    void ApplicationIdle() override;

private slots:
    void ActionFolderReferExecute();
    void ActionFolderOpenExecute();
    void ActionSaveBatchFileExecute();
    void ActionHelpVersionExecute();
    void ActionHelpHelpExecute();
    void FileExit();

private:
    void CreateMenu();
    // The text to report when the folder cannot be opened; nothing when the
    // shell took the request.
    std::optional<QString> OpenFailure();

    TLabeledEdit* EditFolder;
    TAction* ActionFolderRefer;
    TAction* ActionSaveBatchFile;
    TAction* ActionFolderOpen;
    TAction* ActionHelpVersion;
    TAction* ActionHelpHelp;
    TAction* ActionFileExit;
};
