/*
 * The remover's window collects a folder path and a removal method, then hands the path to
 * ShellDeletePath through FShell, which moves it to the trash when the first method is chosen and
 * deletes it otherwise. Each action is wired to one slot. The delete and open slots first add a
 * trailing delimiter to the edited path and refuse a folder that FolderExistsForRemover does not
 * find. On idle, command-line arguments can preset the method and, when asked to run, delete at
 * once and close the window.
 */
#include "remover/UnitMain.h"

#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "common/FolderTest.h"
#include "common/TLabeledEdit.h"
#include "common/TLazyIconEngine.h"
#include "common/UnitAnchors.h"
#include "common/UnitApplication.h"
#include "common/UnitFileOperationUi.h"
#include "common/UnitFormAboutBox.h"
#include "core/PathRules.h"
#include "fileutil/Tfileutility.h"
#include "platform/PathDelimiter.h"
#include "platform/ShellOpen.h"

namespace {

// The edit and the browse action share these captions; ActionFolderReferExecute passes
// BrowserCaption to the folder browser.
const TFolderTexts FolderTexts {
    QStringLiteral("削除するフォルダー"),
    QStringLiteral("削除するフォルダーを選択してください。"),
    QStringLiteral("削除するフォルダーを選択してください。"),
    QStringLiteral("削除フォルダーを選択してください。"),
};

const QString CategoryHelp = QStringLiteral("ヘルプ");
const QString NotFound = QStringLiteral("フォルダーが見つかりませんでした。");

} // namespace

// FShell starts as the system shell and stays so until SetShell replaces it.
TFormMain::TFormMain() : TMainFrame(QSize(426, 155), true), FShell(&SystemShell())
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(LazyPngIcon(QStringLiteral(":/quistel/icon.png")));
    using A = TAnchorLayout;

    auto* manager = new QActionGroup(this);
    manager->setObjectName(QStringLiteral("ActionManager1"));
    manager->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // The four pictures match the indices 0 to 3 passed to the actions below; the two help actions
    // pass -1.
    auto* images = new TImageList(this,
        { QStringLiteral(":/quistel/imagelist/0.png"), QStringLiteral(":/quistel/imagelist/1.png"),
            QStringLiteral(":/quistel/imagelist/2.png"), QStringLiteral(":/quistel/imagelist/3.png") });
    images->setObjectName(QStringLiteral("ImageList1"));
    ActionFolderRefer = new TAction(manager, QStringLiteral("ActionFolderRefer"), QStringLiteral("参照(&O)"),
        QStringLiteral("フォルダーの参照"), 0, QString(), images);
    ActionSaveBatchFile = new TAction(manager, QStringLiteral("ActionSaveBatchFile"),
        QStringLiteral("バッチファイルの作成"),
        QStringLiteral("指定されたフォルダーを削除するバッチファイルを作成します。"), 1, QString(), images);
    ActionFolderOpen = new TAction(manager, QStringLiteral("ActionFolderOpen"), QStringLiteral("フォルダーを開く"),
        QStringLiteral("指定されたフォルダーを開きます。"), 2, QString(), images);
    ActionHelpVersion = new TAction(manager, QStringLiteral("ActionHelpVersion"), QStringLiteral("バージョン情報(&A)"),
        QString(), -1, CategoryHelp, images);
    ActionQuistel = new TAction(manager, QStringLiteral("ActionQuistel"), QStringLiteral("フォルダーを削除する"),
        QStringLiteral("指定されたフォルダーを削除します。"), 3, QString(), images);
    ActionHelpHelp = new TAction(
        manager, QStringLiteral("ActionHelpHelp"), QStringLiteral("ヘルプ(&H)"), QString(), -1, CategoryHelp, images);

    connect(ActionFolderRefer, &QAction::triggered, this, &TFormMain::ActionFolderReferExecute);
    connect(ActionSaveBatchFile, &QAction::triggered, this, &TFormMain::ActionSaveBatchFileExecute);
    connect(ActionFolderOpen, &QAction::triggered, this, &TFormMain::ActionFolderOpenExecute);
    connect(ActionHelpVersion, &QAction::triggered, this, &TFormMain::ActionHelpVersionExecute);
    connect(ActionQuistel, &QAction::triggered, this, &TFormMain::ActionQuistelExecute);
    connect(ActionHelpHelp, &QAction::triggered, this, &TFormMain::ActionHelpHelpExecute);

    EditFolder = CreateFolderEdit(FolderTexts, QRect(8, 32, 337, 21));
    CreateFolderReferButton(ActionFolderRefer, QRect(345, 32, 73, 22));

    auto* label = new QLabel(QStringLiteral("削除方法"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Anchored to the top and right edges, the label and the combo box keep their distance from
    // the right edge when the window is resized.
    Anchors()->Place(label, QRect(18, 62, 48, 13), A::AkTop | A::AkRight);

    ComboBoxRemoveType = new QComboBox(this);
    ComboBoxRemoveType->setObjectName(QStringLiteral("ComboBoxRemoveType"));
    ComboBoxRemoveType->setEditable(false);
    // The order is meaningful: index 0 recycles in ActionQuistelExecute, and SaveBatchFile
    // receives the raw index.
    ComboBoxRemoveType->addItems({ QStringLiteral("ゴミ箱に移動する"), QStringLiteral("完全に削除する") });
    ComboBoxRemoveType->setCurrentIndex(0);
    Anchors()->Place(ComboBoxRemoveType, QRect(72, 59, 145, 21), A::AkTop | A::AkRight);
    label->setBuddy(ComboBoxRemoveType);

    TBitBtn* folderOpen = CreateBitBtn(QStringLiteral("BtnFolderOpen"), ActionFolderOpen, QRect(41, 98, 105, 25));
    TBitBtn* quistel = CreateBitBtn(QStringLiteral("BitBtn1"), ActionQuistel, QRect(152, 98, 131, 25));
    TBitBtn* saveBatchFile = CreateBitBtn(
        QStringLiteral("BtnSaveBatchFile"), ActionSaveBatchFile, QRect(289, 98, 129, 25));
    CreateStatusBar(19);
    CreateMenu();

    setTabOrder(EditFolder, ComboBoxRemoveType);
    setTabOrder(ComboBoxRemoveType, folderOpen);
    setTabOrder(folderOpen, quistel);
    setTabOrder(quistel, saveBatchFile);

    InitFrame(QStringLiteral("quistel.chm"));

    // The shell's progress and error windows belong to the application.
    FShellWindows = std::make_unique<TFileOperationDialogs>();
    // The dialogs object is created before the window handle is registered, and the destructor
    // clears the handle again.
    SetApplicationWindow(static_cast<platform::TWindowHandle>(winId()));
}

TFormMain::~TFormMain()
{
    // Clearing the handle keeps anything later from using a window that is being destroyed.
    SetApplicationWindow(0);
}

void TFormMain::CreateMenu()
{
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // A classic menu: the actions' captions without their pictures.
    BuildMenus(menuBar,
        {
            { QStringLiteral("F1"), QStringLiteral("ファイル(&F)"),
                {
                    TMenuEntry::Plain(QStringLiteral("O1"), ActionFolderRefer),
                    TMenuEntry::Separator(QStringLiteral("N2")),
                    TMenuEntry::Plain(QStringLiteral("N3"), ActionFolderOpen),
                    TMenuEntry::Plain(QStringLiteral("N4"), ActionSaveBatchFile),
                } },
            { QStringLiteral("H1"), QStringLiteral("ヘルプ(&H)"),
                {
                    TMenuEntry::Plain(QStringLiteral("H2"), ActionHelpHelp),
                    TMenuEntry::Plain(QStringLiteral("N1"), ActionHelpVersion),
                } },
        });
    SetMenuBar(menuBar);
}

bool TFormMain::FolderExists(const std::u16string& path) const
{
    return FolderExistsForRemover(path);
}

std::u16string TFormMain::FolderPath() const
{
    // With the trailing delimiter added, the existence check and the shell both get the same form
    // of the path whether or not the user typed it.
    return IncludeTrailingDelimiter(EditFolder->text().toStdU16String(), platform::PathDelimiter());
}

void TFormMain::ActionQuistelExecute()
{
    const std::u16string path = FolderPath();
    // A missing folder gets a message and never reaches the shell.
    if (!FolderExists(path)) {
        ReportFailure(NotFound);
        return;
    }
    // Only the first entry recycles: 1 and no selection (-1) are permanent.
    const bool recycle = ComboBoxRemoveType->currentIndex() == 0;
    std::u16string reason;
    // On failure, reason carries the text appended to the message below.
    if (ShellDeletePath(path, recycle, *FShell, &reason)) {
        StatusLine()->showMessage(QStringLiteral("フォルダーを削除しました。"));
    } else {
        // A refusal or an abort has no shell error box to explain it.
        ReportFailure(QStringLiteral("フォルダーを削除できませんでした。") + QString::fromStdU16String(reason));
    }
}

void TFormMain::ActionFolderOpenExecute()
{
    const std::u16string path = FolderPath();
    if (!FolderExists(path)) {
        ReportFailure(NotFound);
        return;
    }
    // The folder opens in the platform's default handler, owned by this window.
    platform::ShellOpenDefault(static_cast<platform::TWindowHandle>(winId()), path);
}

void TFormMain::ActionFolderReferExecute()
{
    FolderRefer(FolderTexts.BrowserCaption);
}

void TFormMain::ActionSaveBatchFileExecute()
{
    // The index is read when the batch file is saved, not when the action was built; it can be -1
    // when nothing is selected.
    SaveBatchFile([this] { return std::optional<int>(ComboBoxRemoveType->currentIndex()); });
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
    const TCommandLineScan scan = ScanArguments(TCommandLineTool::Remover);
    if (scan.Method) {
        const int method = *scan.Method;
        // Out-of-range values become -1, which selects nothing. For example, method 2 with two
        // entries gives -1, and ActionQuistelExecute then deletes permanently.
        ComboBoxRemoveType->setCurrentIndex(method >= 0 && method < ComboBoxRemoveType->count() ? method : -1);
    }
    if (scan.Run) {
        // The window closes after a run whether the deletion succeeded or not; a failure has
        // already been reported by then.
        ActionQuistelExecute();
        close();
    }
}
