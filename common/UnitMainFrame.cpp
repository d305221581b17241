/*
 * Builds a main window whose children are placed through a TAnchorLayout, with a folder field,
 * browse button, bit buttons, status bar, save dialog and menus made on request. InitFrame must
 * run after construction to set the title, hook the application's idle slot and point the help
 * file beside the executable. ScanArguments then drops the idle slot and fills the folder field
 * from the command line. The folder reaches FFolderEdit by typing, browsing or dropping onto the
 * window. SaveBatchFile turns that folder into a launcher script, and it expects CreateFolderEdit
 * to have run because it reads FFolderEdit without a check. Status tips sent to the window end up
 * in the status bar.
 */
#include "common/UnitMainFrame.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

#include "common/FolderDrop.h"
#include "common/LauncherScript.h"
#include "common/TLabeledEdit.h"
#include "common/UnitAnchors.h"
#include "common/UnitApplication.h"
#include "common/UnitMessages.h"
#include "common/WindowsFont.h"
#include "core/Exception.h"
#include "core/HintText.h"
#include "core/PathRules.h"
#include "platform/BatchFile.h"
#include "platform/CommandLine.h"
#include "platform/HelpViewer.h"
#include "platform/PathDelimiter.h"

namespace {

using Anchor = TAnchorLayout;

// "text|pattern|text|pattern" as Qt's "text (pattern)" filters; a text that
// already names its pattern in parentheses is kept as it is.
QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Texts and patterns are read two at a time, and a trailing text without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts.at(i);
        const QString& pattern = parts.at(i + 1);
        // Example: "Batch files|*.sh" becomes "Batch files (*.sh)", while "Batch files
        // (*.sh)|*.sh" stays as it is.
        filters << (text.endsWith(u'(' + pattern + u')') ? text : text + QStringLiteral(" (") + pattern + u')');
    }
    return filters;
}

} // namespace

void ApplyHint(QWidget* widget, const QString& hint)
{
    const std::u16string text = hint.toStdU16String();
    widget->setToolTip(QString::fromStdU16String(ShortHint(text)));
    widget->setStatusTip(QString::fromStdU16String(LongHint(text)));
}

TMainFrame::TMainFrame(QSize designClient, bool maximizeBox)
    : QWidget(nullptr), FAnchors(new TAnchorLayout(this, designClient)), FDesignClient(designClient)
{
    // Custom hints show only the listed buttons: minimize and close always, and maximize only when
    // asked.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (maximizeBox) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
    setFont(WindowsFont(QStringLiteral("Tahoma"), 11));
    // The window as a whole takes drops, and the drag handlers accept only a folder.
    setAcceptDrops(true);
    // The client starts at the design size, so the anchor layout's deltas start at zero.
    resize(designClient);
}

TMainFrame::~TMainFrame()
{
    // Application() is null under a plain QApplication, so the idle slot is cleared only when a
    // TApplication exists and this window still owns the slot.
    if (TApplication* application = Application()) {
        application->ClearOnIdleOf(this);
    }
}

void TMainFrame::InitFrame(const QString& helpFileName)
{
    // Assumes a TApplication exists, since Application() is used here without a check.
    TApplication* application = Application();
    setWindowTitle(application->Title());
    application->SetOnIdle(this, [this] { ApplicationIdle(); });
    const char16_t delimiter = platform::PathDelimiter();
    // The help file name is joined to the executable's folder with the platform's delimiter, so
    // help is looked for beside the program.
    const std::u16string folder = ExtractFolder(application->ExeName().toStdU16String(), delimiter);
    application->SetHelpFile(
        QString::fromStdU16String(IncludeTrailingDelimiter(folder, delimiter)) + helpFileName);
}

TCommandLineScan TMainFrame::ScanArguments(TCommandLineTool tool)
{
    // Any idle handler, including this window's own from InitFrame, is dropped before the command
    // line is read.
    Application()->ClearOnIdle();
    TCommandLineScan scan = ScanCommandLine(platform::CommandLineArguments(), tool);
    // Only a folder given on the command line overwrites the field; otherwise the field keeps its
    // text.
    if (scan.Folder) {
        FFolderEdit->setText(QString::fromStdU16String(*scan.Folder));
    }
    return scan;
}

TLabeledEdit* TMainFrame::CreateFolderEdit(const TFolderTexts& texts, QRect design)
{
    auto* edit = new TLabeledEdit(this, texts.Label);
    edit->setObjectName(QStringLiteral("EditFolder"));
    // Its own drop would insert the URL as text; the window takes drops.
    edit->setAcceptDrops(false);
    FFolderEdit = edit;
    edit->setPlaceholderText(texts.Placeholder);
    ApplyHint(edit, texts.Hint);
    // Anchored left, top and right, the field stretches with the window's width.
    FAnchors->Place(edit, design, Anchor::AkLeft | Anchor::AkTop | Anchor::AkRight);
    return edit;
}

QToolButton* TMainFrame::CreateFolderReferButton(QAction* action, QRect design)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("BtnFolderRefer"));
    // A caption of its own keeps the "&": the button underlines its letter
    // and Alt with that letter presses it, as the menus do.
    action->setIconText(action->text());
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    // Anchored top and right, the button keeps its distance from the right edge as the window
    // widens.
    FAnchors->Place(button, design, Anchor::AkTop | Anchor::AkRight);
    return button;
}

TBitBtn* TMainFrame::CreateBitBtn(const QString& name, QAction* action, QRect design)
{
    auto* button = new TBitBtn(this, action);
    button->setObjectName(name);
    // Likewise pinned to the top right corner.
    FAnchors->Place(button, design, Anchor::AkTop | Anchor::AkRight);
    return button;
}

QStatusBar* TMainFrame::CreateStatusBar(int height)
{
    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName(QStringLiteral("StatusBar1"));
    // The status bar spans the full width at the bottom, whatever the window's height.
    FAnchors->Align(FStatusBar, TAnchorLayout::TAlign::Bottom, height);
    return FStatusBar;
}

QFileDialog* TMainFrame::CreateSaveDialog()
{
    auto* dialog = new QFileDialog(this);
    dialog->setObjectName(QStringLiteral("SaveDialogBatchFile"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(NameFilters(QString::fromStdU16String(platform::BatchFileFilter())));
    dialog->setDefaultSuffix(QString::fromStdU16String(platform::BatchFileDefaultSuffix()).mid(1));
    dialog->setFileMode(QFileDialog::AnyFile);
    // Overwrite confirmation stays on and read-only is off, so an existing file can be chosen and
    // replaced after asking.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

void TMainFrame::SaveBatchFile(const std::function<std::optional<int>()>& method)
{
    // An empty field stops before any dialog opens, and focus goes back to the field so the folder
    // can be typed.
    if (FFolderEdit->text().isEmpty()) {
        ShowWarning(this, QStringLiteral("フォルダーが選択されていません。"));
        FFolderEdit->setFocus();
        return;
    }
    // The dialog is made on the first save and kept as a child of the window for later ones.
    if (!FSaveDialog) {
        FSaveDialog = CreateSaveDialog();
    }
    // Later saves preselect the file chosen last time.
    if (!FLastBatchFile.isEmpty()) {
        FSaveDialog->selectFile(FLastBatchFile);
    }
    // A cancelled dialog, or one that returns no file, leaves FLastBatchFile and everything else
    // unchanged.
    if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty()) {
        return;
    }
    FLastBatchFile = FSaveDialog->selectedFiles().constFirst();
    // method is asked only after a file was chosen, and its value, which may be empty, is passed
    // on as WriteLauncherScript's method.
    const std::optional<int> index = method();
    try {
        // A write failure raises Exception, which is shown as a warning and in the status line
        // instead of reaching the message loop.
        WriteLauncherScript(QDir::toNativeSeparators(FLastBatchFile).toStdU16String(),
            Application()->ExeName().toStdU16String(), FFolderEdit->text().toStdU16String(), index);
        const QString done = QStringLiteral("バッチファイルを作成しました。");
        ShowInformation(this, done);
        StatusLine()->showMessage(done);
    } catch (const Exception& e) {
        ReportFailure(QString::fromStdU16String(e.Message()));
    }
}

void TMainFrame::SetMenuBar(QMenuBar* menuBar)
{
    // Drawn in the window, the bar is handed to the layout, which puts it above the anchored area.
    menuBar->setNativeMenuBar(false);
    FAnchors->setMenuBar(menuBar);
    // The height the layout itself will give the bar.
    const int barHeight = menuBar->hasHeightForWidth() ? menuBar->heightForWidth(FDesignClient.width())
                                                       : menuBar->sizeHint().height();
    // Example: design 400x300 with a 22-pixel bar resizes the window to 400x322, leaving 300 for
    // the anchored controls.
    resize(FDesignClient.width(), FDesignClient.height() + barHeight);
}

void TMainFrame::FolderRefer(const QString& caption)
{
    // It starts at the top of the user's own tree, with nothing chosen: the
    // field's text is not used.
    QFileDialog browser(this, caption, QDir::homePath());
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    browser.setAcceptMode(QFileDialog::AcceptOpen);
    if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty()) {
        return;
    }
    // Qt gives a root with its delimiter and other folders without one.
    FFolderEdit->setText(QDir::toNativeSeparators(browser.selectedFiles().constFirst()));
}

void TMainFrame::HelpHelp()
{
    platform::HelpDisplayContents(Application()->HelpFile().toStdU16String());
}

void TMainFrame::ReportFailure(const QString& text)
{
    ShowWarning(this, text);
    StatusLine()->showMessage(text);
}

bool TMainFrame::event(QEvent* event)
{
    // Status tips from any child are shown in the status bar and always consumed, even before the
    // bar exists, so they travel no further up.
    if (event->type() == QEvent::StatusTip) {
        if (FStatusBar) {
            FStatusBar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        }
        return true;
    }
    return QWidget::event(event);
}

void TMainFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred only on the first show, so a window that was moved, hidden and shown again keeps its
    // place.
    if (!FCentred) {
        FCentred = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // frameGeometry includes the title bar, so the whole frame, not only the client, is
            // centred in the screen's available area.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

bool TMainFrame::AcceptFolderDrop(QDropEvent* event)
{
    // Each drag step re-checks the data, and anything that is not a folder, or that arrives before
    // the folder field exists, is refused.
    if (!FFolderEdit || !DroppedFolder(event->mimeData())) {
        event->ignore();
        return false;
    }
    // Link is preferred, then copy, and a drag offering neither, such as a move only, is refused.
    if (event->possibleActions() & Qt::LinkAction) {
        event->setDropAction(Qt::LinkAction);
    } else if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
    } else {
        event->ignore();
        return false;
    }
    event->accept();
    return true;
}

void TMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptFolderDrop(event);
}

void TMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptFolderDrop(event);
}

void TMainFrame::dropEvent(QDropEvent* event)
{
    if (AcceptFolderDrop(event)) {
        // AcceptFolderDrop has just confirmed that DroppedFolder yields a value, so its result is
        // dereferenced directly.
        FFolderEdit->setText(*DroppedFolder(event->mimeData()));
    }
}

void TMainFrame::BuildMenus(QMenuBar* menuBar, const QList<TMenuDesign>& menus)
{
    for (const TMenuDesign& design : menus) {
        QMenu* menu = menuBar->addMenu(design.Caption);
        menu->setObjectName(design.Name);
        for (const TMenuEntry& entry : design.Entries) {
            // An entry with an action, no caption of its own and a picture adds the action itself,
            // sharing all its state.
            if (entry.Action && entry.Caption.isEmpty() && entry.Picture) {
                menu->addAction(entry.Action);
                continue;
            }
            QAction* item = nullptr;
            // A null action marks a separator.
            if (!entry.Action) {
                item = menu->addSeparator();
            } else {
                // Otherwise a separate item is made with its own caption or the action's, the icon
                // only when Picture is set, and the action's status tip; triggering it triggers
                // the action.
                item = new QAction(entry.Caption.isEmpty() ? entry.Action->text() : entry.Caption, menu);
                if (entry.Picture) {
                    item->setIcon(entry.Action->icon());
                }
                item->setStatusTip(entry.Action->statusTip());
                connect(item, &QAction::triggered, entry.Action, &QAction::trigger);
                menu->addAction(item);
            }
            // Separators get the entry's name too, so every item can be found by its name.
            item->setObjectName(entry.Name);
        }
    }
}
