#pragma once

#include <functional>
#include <optional>

#include <QAction>
#include <QList>
#include <QWidget>

#include "common/TAction.h"
#include "common/TBitBtn.h"
#include "common/TImageList.h"
#include "core/CommandLineScan.h"

class QFileDialog;
class QMenuBar;
class QStatusBar;
class QToolButton;
class TAnchorLayout;
class TLabeledEdit;

// Per-tool texts of the folder field.
struct TFolderTexts {
    QString Label;
    QString Hint;
    QString Placeholder;
    QString BrowserCaption;
};

// One entry of a menu: a separator when it has no action; the action itself
// (under the action's own name) when it shows the action's caption and
// picture; otherwise an item of its own that shows the action's hint, runs
// it, and has its own caption (empty: the action's) and, if Picture, the
// action's picture.
struct TMenuEntry {
    QString Name;
    QAction* Action = nullptr;
    QString Caption;
    bool Picture = true;

    static TMenuEntry Separator(const QString& name = QString()) { return { name, nullptr, QString(), false }; }
    static TMenuEntry Itself(QAction* action) { return { QString(), action, QString(), true }; }
    // A caption of its own, with the action's picture.
    static TMenuEntry Captioned(QAction* action, const QString& caption)
    {
        return { QString(), action, caption, true };
    }
    // A classic menu's entry: the action's caption without its picture.
    static TMenuEntry Plain(const QString& name, QAction* action) { return { name, action, QString(), false }; }
};

struct TMenuDesign {
    QString Name;
    QString Caption;
    QList<TMenuEntry> Entries;
};

// What both tools' main windows share. Each tool's TFormMain derives from it,
// creates its parts through it and connects its actions to its handlers.
class TMainFrame : public QWidget {
    Q_OBJECT

public:
    ~TMainFrame() override;

    TAnchorLayout* Anchors() const { return FAnchors; }

protected:
    TMainFrame(QSize designClient, bool maximizeBox);

    // The constructor's steps: caption, the one-shot idle handler, help file.
    void InitFrame(const QString& helpFileName);

    // The first part of the one-shot idle handler: unhooks it (the operation's
    // boxes run loops of their own), reads the command line and puts its
    // folder into the folder field. The caller acts on the rest.
    TCommandLineScan ScanArguments(TCommandLineTool tool);
    virtual void ApplicationIdle() = 0;

    // The parts both windows have, each under its fixed name.
    TLabeledEdit* CreateFolderEdit(const TFolderTexts& texts, QRect design);
    QToolButton* CreateFolderReferButton(QAction* action, QRect design);
    QStatusBar* CreateStatusBar(int height);
    TBitBtn* CreateBitBtn(const QString& name, QAction* action, QRect design);
    // Fills a menu bar of either kind, menu by menu.
    static void BuildMenus(QMenuBar* menuBar, const QList<TMenuDesign>& menus);
    // A classic menu bar above the client area, which keeps its design size.
    void SetMenuBar(QMenuBar* menuBar);

    // Writes the launcher script for the folder in the field. method is read
    // after the save dialog (the remover's index; nothing for the opener).
    void SaveBatchFile(const std::function<std::optional<int>()>& method);
    // Folder browser: a chosen folder replaces the field's text.
    void FolderRefer(const QString& caption);
    void HelpHelp();
    // Warning box, then the same text in the status line.
    void ReportFailure(const QString& text);
    QStatusBar* StatusLine() const { return FStatusBar; }

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A folder dropped anywhere on the window goes into the folder field.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Takes a drop that names a folder, as a link or a copy: never a move,
    // which would let the source delete what it gave.
    bool AcceptFolderDrop(QDropEvent* event);
    QFileDialog* CreateSaveDialog();

    TLabeledEdit* FFolderEdit = nullptr;
    QStatusBar* FStatusBar = nullptr;
    // Made on first use: a file dialog would be most of an unattended run's start-up.
    QFileDialog* FSaveDialog = nullptr;
    TAnchorLayout* FAnchors;
    QSize FDesignClient;
    QString FLastBatchFile;
    bool FCentred = false;
};

// Sets the hint's parts as tooltip and status tip.
void ApplyHint(QWidget* widget, const QString& hint);
