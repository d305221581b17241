/*
 * Builds the opener's main window and opens the folder typed into its edit through the desktop
 * shell. The constructor creates the actions and wires them to the slots, then builds the menu,
 * the folder edit, the buttons and the status bar on those actions, and calls InitFrame last.
 * Opening runs through FolderOpen, which asks OpenFailure for a failure text, also takes the
 * message of a thrown Exception, and shows either one with ReportFailure. ApplicationIdle scans
 * the command line and, when it asks for a run that then succeeds, ends the application with exit
 * code 0.
 */
#include "opener/UnitMain.h"

#include <algorithm>

#include <boost/scoped_array.hpp>

#include <QActionGroup>
#include <QMenuBar>

#include "common/FolderTest.h"
#include "common/TLabeledEdit.h"
#include "common/TLazyIconEngine.h"
#include "common/UnitAnchors.h"
#include "common/UnitApplication.h"
#include "common/UnitFormAboutBox.h"
#include "common/WindowsFont.h"
#include "core/Exception.h"
#include "core/MessageText.h"
#include "core/PathRules.h"
#include "platform/HelpViewer.h"
#include "platform/PathDelimiter.h"
#include "platform/ShellOpen.h"
#include "platform/SystemError.h"

namespace {

// Shared by CreateFolderEdit in the constructor and by FolderRefer, which takes its
// BrowserCaption, so the edit and the folder browser show the same texts.
const TFolderTexts FolderTexts {
    QStringLiteral("開くフォルダー"),
    QStringLiteral("開くフォルダーを選択してください。"),
    QStringLiteral("開くフォルダーを選択してください。"),
    QStringLiteral("開くフォルダーを選択してください。"),
};

const QString CategoryFile = QStringLiteral("ファイル");
const QString CategoryHelp = QStringLiteral("ヘルプ");

} // namespace

TFormMain::TFormMain() : TMainFrame(QSize(426, 154), false)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(LazyPngIcon(QStringLiteral(":/tervano/icon.png")));

    // The group only holds the actions together; with the policy None, checkable actions in it do
    // not uncheck each other as they would under Qt's default Exclusive policy.
    auto* manager = new QActionGroup(this);
    manager->setObjectName(QStringLiteral("ActionManager1"));
    manager->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    auto* images = new TImageList(this,
        { QStringLiteral(":/tervano/imagelist/0.png"), QStringLiteral(":/tervano/imagelist/1.png"),
            QStringLiteral(":/tervano/imagelist/2.png"), QStringLiteral(":/tervano/imagelist/3.png") });
    images->setObjectName(QStringLiteral("ImageList1"));
    ActionFolderRefer = new TAction(manager, QStringLiteral("ActionFolderRefer"), QStringLiteral("参照(&O)"),
        QStringLiteral("フォルダーの参照"), 0, CategoryFile, images);
    ActionFolderOpen = new TAction(manager, QStringLiteral("ActionFolderOpen"), QStringLiteral("フォルダーを開く"),
        QStringLiteral("指定されたフォルダーを開きます。"), 2, CategoryFile, images);
    ActionSaveBatchFile = new TAction(manager, QStringLiteral("ActionSaveBatchFile"),
        QStringLiteral("バッチファイルの作成"),
        QStringLiteral("指定されたフォルダーを開くバッチファイルを作成します。"), 1, CategoryFile, images);
    ActionHelpHelp = new TAction(
        manager, QStringLiteral("ActionHelpHelp"), QStringLiteral("ヘルプ"), QString(), -1, CategoryHelp, images);
    ActionHelpVersion = new TAction(manager, QStringLiteral("ActionHelpVersion"), QStringLiteral("バージョン情報"),
        QString(), -1, CategoryHelp, images);
    ActionFileExit = new TAction(manager, QStringLiteral("ActionFileExit"), QStringLiteral("終了(&X)"),
        QStringLiteral("終了|アプリケーションを終了します"), 3, CategoryFile, images);

    connect(ActionFolderRefer, &QAction::triggered, this, &TFormMain::ActionFolderReferExecute);
    connect(ActionFolderOpen, &QAction::triggered, this, &TFormMain::ActionFolderOpenExecute);
    connect(ActionSaveBatchFile, &QAction::triggered, this, &TFormMain::ActionSaveBatchFileExecute);
    connect(ActionHelpHelp, &QAction::triggered, this, &TFormMain::ActionHelpHelpExecute);
    connect(ActionHelpVersion, &QAction::triggered, this, &TFormMain::ActionHelpVersionExecute);
    connect(ActionFileExit, &QAction::triggered, this, &TFormMain::FileExit);

    // Must follow the creation of every action, since BuildMenus takes the action pointers and
    // those members are not set before the lines above.
    CreateMenu();
    // EditFolder must be set before any open, since OpenFailure reads its text.
    EditFolder = CreateFolderEdit(FolderTexts, QRect(8, 52, 337, 21));
    CreateFolderReferButton(ActionFolderRefer, QRect(345, 52, 73, 22));
    TBitBtn* folderOpen = CreateBitBtn(QStringLiteral("BtnFolderOpen"), ActionFolderOpen, QRect(178, 94, 105, 25));
    TBitBtn* saveBatchFile = CreateBitBtn(
        QStringLiteral("BtnSaveBatchFile"), ActionSaveBatchFile, QRect(289, 94, 129, 25));
    CreateStatusBar(19);
    // Tab moves from the edit to the open button and then to the batch-file button.
    setTabOrder(EditFolder, folderOpen);
    setTabOrder(folderOpen, saveBatchFile);

    // Runs after every part exists, since the frame takes them over as they stand.
    InitFrame(QStringLiteral("tervano.chm"));
}

TFormMain::~TFormMain() = default;

void TFormMain::CreateMenu()
{
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    menuBar->setNativeMenuBar(false);
    menuBar->setFont(WindowsFont(QStringLiteral("MS UI Gothic"), 12));
    BuildMenus(menuBar,
        {
            { QString(), QStringLiteral("ファイル(&F)"),
                {
                    TMenuEntry::Itself(ActionFolderRefer),
                    TMenuEntry::Separator(),
                    TMenuEntry::Captioned(ActionFolderOpen, QStringLiteral("フォルダーを開く(&Z)")),
                    TMenuEntry::Captioned(ActionSaveBatchFile, QStringLiteral("バッチファイルの作成(&Y)")),
                    TMenuEntry::Separator(),
                    TMenuEntry::Itself(ActionFileExit),
                } },
            { QString(), QStringLiteral("ヘルプ(&H)"),
                {
                    TMenuEntry::Captioned(ActionHelpHelp, QStringLiteral("ヘルプ(&Z)")),
                    TMenuEntry::Captioned(ActionHelpVersion, QStringLiteral("バージョン情報(&Y)")),
                } },
        });
    // 22 pixels, or as much as the font's line needs: a bar lower than its
    // items shows none of them, only the overflow arrow (Noto Sans CJK).
    Anchors()->Align(menuBar, TAnchorLayout::TAlign::Top, std::max(22, menuBar->sizeHint().height()));
}

bool TFormMain::FolderExists(const std::u16string& path) const
{
    return FolderExistsForOpener(path);
}

std::optional<QString> TFormMain::OpenFailure()
{
    // The trailing delimiter is added once, so the existence test and the shell see the same path:
    // "/home/a" becomes "/home/a/", and "/home/a/" stays as it is.
    const std::u16string path = IncludeTrailingDelimiter(
        EditFolder->text().toStdU16String(), platform::PathDelimiter());
    if (!FolderExists(path)) {
        return QStringLiteral("フォルダーが見つかりませんでした。");
    }
    // The shell gets a buffer of its own; the copy takes size() + 1 code units, so the terminating
    // NUL comes with the path.
    boost::scoped_array<char16_t> file(new char16_t[path.size() + 1]);
    std::copy_n(path.c_str(), path.size() + 1, file.get());
    // A non-zero result is a system error code, reported as the trimmed system text for that code.
    if (const std::uint32_t lastError = platform::ShellOpenFolder(file.get()); lastError != 0) {
        return QString::fromStdU16String(TrimSystemErrorText(platform::SystemErrorText(lastError)));
    }
    return std::nullopt;
}

bool TFormMain::FolderOpen()
{
    std::optional<QString> failure;
    // What the services below throw is reported like the failures above.
    try {
        failure = OpenFailure();
    } catch (const Exception& e) {
        failure = QString::fromStdU16String(e.Message());
    }
    if (failure) {
        ReportFailure(*failure);
        return false;
    }
    return true;
}

void TFormMain::ActionFolderReferExecute()
{
    FolderRefer(FolderTexts.BrowserCaption);
}

void TFormMain::ActionFolderOpenExecute()
{
    FolderOpen();
}

void TFormMain::ActionSaveBatchFileExecute()
{
    SaveBatchFile([] { return std::optional<int>(); });
}

void TFormMain::ActionHelpVersionExecute()
{
    ShowAboutBox(this, Application()->Title(), windowIcon());
}

void TFormMain::ActionHelpHelpExecute()
{
    HelpHelp();
}

void TFormMain::ApplicationIdle()
{
    const TCommandLineScan scan = ScanArguments(TCommandLineTool::Opener);
    // FolderOpen runs only when the scan asks for a run; after a failure it has already reported
    // the problem, and the window stays open.
    if (scan.Run && FolderOpen()) {
        QCoreApplication::exit(0);
    }
}

void TFormMain::FileExit()
{
    // Help windows are closed before the main form, and neither happens when the application has
    // no main form.
    if (QWidget* main = Application()->MainForm()) {
        platform::HelpCloseAll();
        main->close();
    }
}
