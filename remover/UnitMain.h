#pragma once

#include <memory>

#include "common/UnitMainFrame.h"

class QComboBox;
class TFileOperationDialogs;
class TLabeledEdit;
class TShell;

// The remover's main window. Its parts are found by their names
// (objectName), as the form lists them.
class TFormMain : public TMainFrame {
    Q_OBJECT

public:
    TFormMain();
    ~TFormMain() override;

    bool FolderExists(const std::u16string& path) const;
    // The shell that carries out deletions; tests hand in a fake.
    void SetShell(TShell& shell) { FShell = &shell; }

protected:
    void ApplicationIdle() override;

private slots:
    void ActionFolderReferExecute();
    void ActionFolderOpenExecute();
    void ActionSaveBatchFileExecute();
    void ActionHelpVersionExecute();
    void ActionQuistelExecute();
    void ActionHelpHelpExecute();

private:
    void CreateMenu();
    std::u16string FolderPath() const;

    TLabeledEdit* EditFolder;
    TAction* ActionFolderRefer;
    TAction* ActionSaveBatchFile;
    TAction* ActionFolderOpen;
    TAction* ActionHelpVersion;
    QComboBox* ComboBoxRemoveType;
    TAction* ActionQuistel;
    TAction* ActionHelpHelp;
    std::unique_ptr<TFileOperationDialogs> FShellWindows;
    TShell* FShell;
};
