/*
 * Drives the remover's main window offscreen. TRemoverWindow derives from TFormMain and looks up
 * each named child with Part, which ends the run if a child is missing. initTestCase points
 * XDG_DATA_HOME at a private folder, so the trash lives there, and puts only a fake xdg-open on
 * PATH. init gives every test function a fresh tree and an empty trash. Modal dialogs are caught
 * by TModalCatcher, and the results are read from the file system, the status bar, the opener's
 * log and the written script. main builds a TApplication with non-native dialogs.
 */
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "common/TLabeledEdit.h"
#include "common/UnitAnchors.h"
#include "common/UnitApplication.h"
#include "core/Utf.h"
#include "fileutil/Tfileutility.h"
#include "platform/ShellFileOperation.h"
#include "remover/UnitMain.h"
#include "tests/CommandLineHelper.h"
#include "tests/FakeShell.h"
#include "tests/FormTestSupport.h"
#include "tests/ModalCatcher.h"

#include <QFileDialog>
#include <QLineEdit>

namespace {

// The remover's window with its parts, found by their names.
struct TRemoverWindow : TFormMain {
    // These members are initialised after the TFormMain constructor has finished, so the form's
    // children already exist when Part looks them up.
    QToolButton* const BtnFolderRefer = Part<QToolButton>(this, "BtnFolderRefer");
    TLabeledEdit* const EditFolder = Part<TLabeledEdit>(this, "EditFolder");
    TBitBtn* const BtnSaveBatchFile = Part<TBitBtn>(this, "BtnSaveBatchFile");
    TBitBtn* const BtnFolderOpen = Part<TBitBtn>(this, "BtnFolderOpen");
    QStatusBar* const StatusBar1 = Part<QStatusBar>(this, "StatusBar1");
    QActionGroup* const ActionManager1 = Part<QActionGroup>(this, "ActionManager1");
    TAction* const ActionFolderRefer = Part<TAction>(this, "ActionFolderRefer");
    TAction* const ActionSaveBatchFile = Part<TAction>(this, "ActionSaveBatchFile");
    TAction* const ActionFolderOpen = Part<TAction>(this, "ActionFolderOpen");
    TAction* const ActionHelpVersion = Part<TAction>(this, "ActionHelpVersion");
    TImageList* const ImageList1 = Part<TImageList>(this, "ImageList1");
    QMenuBar* const MainMenu1 = Part<QMenuBar>(this, "MainMenu1");
    QMenu* const F1 = Part<QMenu>(this, "F1");
    QAction* const O1 = Part<QAction>(this, "O1");
    QAction* const N2 = Part<QAction>(this, "N2");
    QAction* const N3 = Part<QAction>(this, "N3");
    QAction* const N4 = Part<QAction>(this, "N4");
    QMenu* const H1 = Part<QMenu>(this, "H1");
    QAction* const N1 = Part<QAction>(this, "N1");
    QComboBox* const ComboBoxRemoveType = Part<QComboBox>(this, "ComboBoxRemoveType");
    QLabel* const Label1 = Part<QLabel>(this, "Label1");
    TBitBtn* const BitBtn1 = Part<TBitBtn>(this, "BitBtn1");
    TAction* const ActionQuistel = Part<TAction>(this, "ActionQuistel");
    TAction* const ActionHelpHelp = Part<TAction>(this, "ActionHelpHelp");
    QAction* const H2 = Part<QAction>(this, "H2");
};

} // namespace

// The remover's window, offscreen, deleting only inside its own temporary tree
// with its own trash.
class QuistelFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void Geometry();
    void MenuAndActions();
    void MethodFollowsTheDropDown_data();
    void MethodFollowsTheDropDown();
    void NothingIsDeletedWithoutAFolder_data();
    void NothingIsDeletedWithoutAFolder();
    void FailedDeletionIsReported();
    void PastedNulNamesNothing_data();
    void PastedNulNamesNothing();
    void EmptyFieldIsRefusedBeforeTheShell();
    void OpenChangesNothingInTheWindow();
    void BatchLineCarriesTheMethodChosen_data();
    void BatchLineCarriesTheMethodChosen();
    void CommandLine_data();
    void CommandLine();
    void AltOBrowsesAndAltChordsAreNoText();
    void CaptionsAndPicturesFitTheirButtons_data();
    void CaptionsAndPicturesFitTheirButtons();
    void FolderDroppedOnTheWindowFillsTheField();

private:
    QString MakeVictim(const QString& name);
    QStringList Trashed() const;

    // FTree is the folder where victims are made; FData is the XDG data home, whose Trash folder
    // is the trash.
    QTemporaryDir FTemp;
    QString FTree;
    QString FData;
};

void QuistelFormTest::initTestCase()
{
    QVERIFY(FTemp.isValid());
    FData = FTemp.filePath(QStringLiteral("data"));
    // With XDG_DATA_HOME pointing here, trashed items land under FData/Trash, where Trashed reads
    // them.
    qputenv("XDG_DATA_HOME", FData.toLocal8Bit());
    // The process has no session bus address to reach.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The fake file manager: PATH holds only it.
    const QString bin = FTemp.filePath(QStringLiteral("bin"));
    QVERIFY(WriteFakeOpener(bin));
    qputenv("FT_OPEN_LOG", FTemp.filePath(QStringLiteral("opened.log")).toLocal8Bit());
    qputenv("PATH", bin.toLocal8Bit());
}

void QuistelFormTest::init()
{
    // The tree and the data folder are removed for each row, so the trash starts empty and
    // leftover victims cannot satisfy a check.
    FTree = FTemp.filePath(QStringLiteral("tree"));
    QDir(FTree).removeRecursively();
    QDir(FData).removeRecursively();
    QDir().mkpath(FTree);
}

// Makes a folder containing inner/data.txt and returns the folder's path. A later check that
// data.txt exists shows that nothing was deleted.
QString QuistelFormTest::MakeVictim(const QString& name)
{
    const QString path = FTree + u'/' + name;
    QDir().mkpath(path + QStringLiteral("/inner"));
    QFile file(path + QStringLiteral("/inner/data.txt"));
    file.open(QIODevice::WriteOnly);
    file.write("keep me safe");
    return path;
}

QStringList QuistelFormTest::Trashed() const
{
    // Lists the entries in the trash's files folder; if the trash was never made, the list is
    // empty.
    return QDir(FData + QStringLiteral("/Trash/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

void QuistelFormTest::Geometry()
{
    using A = TAnchorLayout;
    TRemoverWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The classic menu bar stands above the client area, which keeps its size.
    const int menu = form.MainMenu1->height();
    // The client area is 155 high and the menu bar is added above it; for example, a 22-pixel menu
    // gives 177.
    QCOMPARE(form.height(), 155 + menu);
    // Moving a rect up by the menu height gives it in client coordinates, so it can be compared
    // with the form's design positions.
    const auto client = [menu](QWidget* w) { return w->geometry().translated(0, -menu); };
    QCOMPARE(form.MainMenu1->geometry(), QRect(0, 0, 426, menu));
    QCOMPARE(client(form.EditFolder), QRect(8, 32, 337, 21));
    QCOMPARE(client(form.BtnFolderRefer), QRect(345, 32, 73, 22));
    QCOMPARE(client(form.Label1), QRect(18, 62, 48, 13));
    QCOMPARE(client(form.ComboBoxRemoveType), QRect(72, 59, 145, 21));
    QCOMPARE(client(form.BtnFolderOpen), QRect(41, 98, 105, 25));
    QCOMPARE(client(form.BitBtn1), QRect(152, 98, 131, 25));
    QCOMPARE(client(form.BtnSaveBatchFile), QRect(289, 98, 129, 25));
    QCOMPARE(client(form.StatusBar1), QRect(0, 136, 426, 19));
    // QRect::bottom is top + height - 1, so a bottom of 28 leaves rows 29 to 31 as a 3-pixel gap
    // above the edit at 32.
    QCOMPARE(client(form.EditFolder->EditLabel()).bottom(), 32 - 3 - 1);
    // Resizing follows the anchors (the rule itself is UnitAnchorsTest's).
    const A* anchors = form.Anchors();
    QCOMPARE(anchors->AnchorsOf(form.EditFolder), A::AkLeft | A::AkTop | A::AkRight);
    for (QWidget* control : std::initializer_list<QWidget*> { form.BtnFolderRefer, form.Label1, form.ComboBoxRemoveType,
             form.BtnFolderOpen, form.BitBtn1, form.BtnSaveBatchFile }) {
        QCOMPARE(anchors->AnchorsOf(control), A::AkTop | A::AkRight);
    }
    QCOMPARE(anchors->AlignOf(form.StatusBar1), A::TAlign::Bottom);
    QCOMPARE(anchors->menuBar(), form.MainMenu1);
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form.Label1->alignment() & Qt::AlignRight);
    // Tab moves from the edit through the drop-down and the three buttons in order; the browse
    // button is not in this chain.
    QCOMPARE(NextTabStop(form.EditFolder), form.ComboBoxRemoveType);
    QCOMPARE(NextTabStop(form.ComboBoxRemoveType), form.BtnFolderOpen);
    QCOMPARE(NextTabStop(form.BtnFolderOpen), form.BitBtn1);
    QCOMPARE(NextTabStop(form.BitBtn1), form.BtnSaveBatchFile);
    for (TBitBtn* button : { form.BtnFolderOpen, form.BitBtn1, form.BtnSaveBatchFile }) {
        // None of the three buttons is default or auto-default.
        QVERIFY(!button->isDefault() && !button->autoDefault());
    }
}

void QuistelFormTest::MenuAndActions()
{
    TRemoverWindow form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Quistel"));
    // The help file is looked up beside the executable.
    QCOMPARE(Application()->HelpFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/quistel.chm"));
    QStringList tree;
    // The menus are flattened: each top-level caption, then its items indented by two spaces, with
    // "  -" for a separator. No item may have an icon.
    for (QAction* top : form.MainMenu1->actions()) {
        tree << top->text();
        for (QAction* item : top->menu()->actions()) {
            tree << (item->isSeparator() ? QStringLiteral("  -") : QStringLiteral("  ") + item->text());
            QVERIFY(item->icon().isNull());
        }
    }
    QCOMPARE(tree,
        QStringList({ "ファイル(&F)", "  参照(&O)", "  -", "  フォルダーを開く", "  バッチファイルの作成", "ヘルプ(&H)",
            "  ヘルプ(&H)", "  バージョン情報(&A)" }));
    QCOMPARE(form.F1->actions().value(0), form.O1);
    QCOMPARE(form.H1->actions().value(1), form.N1);
    QVERIFY(form.N2->isSeparator());
    QCOMPARE(form.ActionManager1->actions(),
        QList<QAction*>({ form.ActionFolderRefer, form.ActionSaveBatchFile, form.ActionFolderOpen,
            form.ActionHelpVersion, form.ActionQuistel, form.ActionHelpHelp }));

    // The drop-down starts on index 0, moving to the trash.
    QCOMPARE(form.ComboBoxRemoveType->currentIndex(), 0);
    QCOMPARE(form.ComboBoxRemoveType->count(), 2);
    QCOMPARE(form.ComboBoxRemoveType->itemText(0), QStringLiteral("ゴミ箱に移動する"));
    QCOMPARE(form.ComboBoxRemoveType->itemText(1), QStringLiteral("完全に削除する"));
    QVERIFY(!form.ComboBoxRemoveType->isEditable());
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("フォルダーを削除する"));
    QCOMPARE(form.ActionQuistel->statusTip(), QStringLiteral("指定されたフォルダーを削除します。"));
    QCOMPARE(form.ActionQuistel->ImageIndex(), 3);
    QCOMPARE(form.ActionHelpVersion->Category(), QStringLiteral("ヘルプ"));
    QCOMPARE(form.EditFolder->EditLabel()->text(), QStringLiteral("削除するフォルダー"));
    QCOMPARE(form.EditFolder->placeholderText(), QStringLiteral("削除するフォルダーを選択してください。"));
}

void QuistelFormTest::MethodFollowsTheDropDown_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("trashed");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("0 moves to the trash") << 0 << true << QString();
    QTest::newRow("1 deletes completely") << 1 << false << QString();
    // An index of -1, meaning nothing selected, deletes completely, the same as index 1.
    QTest::newRow("no selection deletes completely") << -1 << false << QString();
    QTest::newRow("trailing delimiter alike") << 0 << true << QStringLiteral("/");
}

void QuistelFormTest::MethodFollowsTheDropDown()
{
    QFETCH(int, index);
    QFETCH(bool, trashed);
    QFETCH(QString, suffix);
    // The victim's name includes a space.
    const QString victim = MakeVictim(QStringLiteral("古い データ"));
    TRemoverWindow form;
    form.EditFolder->setText(victim + suffix);
    form.ComboBoxRemoveType->setCurrentIndex(index);
    QCOMPARE(form.ComboBoxRemoveType->currentIndex(), index);
    TModalCatcher catcher;
    // trigger runs the deletion before returning, so the checks can follow at once.
    form.ActionQuistel->trigger();
    // A successful deletion shows no dialog, only the status bar message.
    QCOMPARE(catcher.Seen().Count, 0);
    QVERIFY(!QFileInfo::exists(victim));
    QCOMPARE(Trashed(), trashed ? QStringList { QStringLiteral("古い データ") } : QStringList());
    QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("フォルダーを削除しました。"));
    // The field keeps exactly what was typed, trailing delimiter included.
    QCOMPARE(form.EditFolder->text(), victim + suffix);
}

void QuistelFormTest::NothingIsDeletedWithoutAFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing folder") << QStringLiteral("nothing");
    // A path to a file, not a folder, gets the same warning as a missing folder.
    QTest::newRow("a file") << QStringLiteral("victim/inner/data.txt");
}

void QuistelFormTest::NothingIsDeletedWithoutAFolder()
{
    QFETCH(QString, name);
    const QString victim = MakeVictim(QStringLiteral("victim"));
    TRemoverWindow form;
    form.EditFolder->setText(FTree + u'/' + name);
    TModalCatcher catcher;
    form.ActionQuistel->trigger();
    QCOMPARE(catcher.Seen().Count, 1);
    QCOMPARE(catcher.Seen().Caption, QStringLiteral("警告"));
    QCOMPARE(catcher.Seen().Text, QStringLiteral("フォルダーが見つかりませんでした。"));
    QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("フォルダーが見つかりませんでした。"));
    QVERIFY(QFileInfo::exists(victim + QStringLiteral("/inner/data.txt")));
}

void QuistelFormTest::FailedDeletionIsReported()
{
    // A trash that cannot be made: a file stands where its folder would go.
    QDir().mkpath(FData);
    // A plain file where the Trash folder would go means the trash cannot be made.
    QFile blocker(FData + QStringLiteral("/Trash"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString victim = MakeVictim(QStringLiteral("victim"));
    TRemoverWindow form;
    form.EditFolder->setText(victim);
    TModalCatcher catcher;
    form.ActionQuistel->trigger();
    QCOMPARE(catcher.Seen().Text, QStringLiteral("フォルダーを削除できませんでした。"));
    QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("フォルダーを削除できませんでした。"));
    // Moving to the trash never turns into deleting.
    QVERIFY(QFileInfo::exists(victim + QStringLiteral("/inner/data.txt")));
}

void QuistelFormTest::PastedNulNamesNothing_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("trash") << 0;
    QTest::newRow("permanent") << 1;
}

void QuistelFormTest::PastedNulNamesNothing()
{
    QFETCH(int, method);
    // The text after the NUL would be a relative path: it must not be read
    // against the working directory.
    const QString requested = MakeVictim(QStringLiteral("requested"));
    const QString other = MakeVictim(QStringLiteral("other"));
    const QString cwd = QDir::currentPath();
    // With the working directory set to FTree, the relative "other" after the NUL would name the
    // second victim.
    QVERIFY(QDir::setCurrent(FTree));
    TRemoverWindow form;
    form.ComboBoxRemoveType->setCurrentIndex(method);
    QGuiApplication::clipboard()->setText(requested + QChar(u'\0') + QStringLiteral("other"));
    form.EditFolder->setFocus();
    form.EditFolder->paste();
    // The field keeps the NUL and everything after it: one NUL plus the five letters of "other"
    // makes 6 more characters.
    QCOMPARE(form.EditFolder->text().size(), requested.size() + 6);
    TModalCatcher catcher;
    form.ActionQuistel->trigger();
    QDir::setCurrent(cwd);
    // The whole text, NUL included, names no folder, so the not-found warning is shown and neither
    // victim is touched.
    QCOMPARE(catcher.Seen().Text, QStringLiteral("フォルダーが見つかりませんでした。"));
    QVERIFY(QFileInfo::exists(requested + QStringLiteral("/inner/data.txt")));
    QVERIFY(QFileInfo::exists(other + QStringLiteral("/inner/data.txt")));
    QCOMPARE(Trashed(), QStringList());
}

void QuistelFormTest::EmptyFieldIsRefusedBeforeTheShell()
{
    // "" plus the delimiter is the root: not even a fake shell sees it.
    TFakeShell shell;
    TRemoverWindow form;
    // The fake shell counts its calls, so Calls == 0 shows the empty field was refused before any
    // shell request.
    form.SetShell(shell);
    TModalCatcher catcher;
    form.ActionQuistel->trigger();
    QCOMPARE(shell.Calls, 0);
    // The refusal quotes "/", the root.
    const QString text = QStringLiteral("フォルダーを削除できませんでした。「/」は削除できません。");
    QCOMPARE(catcher.Seen().Text, text);
    QCOMPARE(form.StatusBar1->currentMessage(), text);
}

void QuistelFormTest::OpenChangesNothingInTheWindow()
{
    const QString victim = MakeVictim(QStringLiteral("open me"));
    TRemoverWindow form;
    form.EditFolder->setText(victim);
    form.StatusBar1->showMessage(QStringLiteral("before"));
    TModalCatcher catcher;
    form.ActionFolderOpen->trigger();
    // Opening shows no dialog and leaves the status bar message set just before it.
    QCOMPARE(catcher.Seen().Count, 0);
    QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("before"));
    QCOMPARE(form.EditFolder->text(), victim);
    QFile log(FTemp.filePath(QStringLiteral("opened.log")));
    // QTRY waits for the fake opener to write its log.
    QTRY_VERIFY(log.exists() && log.size() > 0);
    log.open(QIODevice::ReadOnly);
    QCOMPARE(QString::fromUtf8(log.readAll()).trimmed(),
        QUrl::fromLocalFile(victim + u'/').toString(QUrl::FullyEncoded));
}

void QuistelFormTest::BatchLineCarriesTheMethodChosen_data()
{
    // The folder as the bytes of its name, and as the script must quote them.
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("quoted");
    // A single quote cannot appear inside single quotes, so it becomes ' \' ' with no spaces:
    // '\''.
    QTest::newRow("quote inside") << QByteArray("/data/it's old") << QByteArray("'/data/it'\\''s old'");
    QTest::newRow("Shift_JIS name, exact bytes")
        << QByteArray("/data/\x93\xFA\x96\x7B") << QByteArray("'/data/\x93\xFA\x96\x7B'");
    QTest::newRow("EUC-JP name, exact bytes")
        << QByteArray("/data/\xC6\xFC\xCB\xDC") << QByteArray("'/data/\xC6\xFC\xCB\xDC'");
}

void QuistelFormTest::BatchLineCarriesTheMethodChosen()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, quoted);
    const QString file = FTemp.filePath(QStringLiteral("remove.sh"));
    TRemoverWindow form;
    // PathBytesToText turns the raw bytes into the field's text. The script must then contain
    // exactly those bytes again.
    form.EditFolder->setText(QString::fromStdU16String(PathBytesToText(folder.toStdString())));
    TModalCatcher catcher([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // The method is read after the dialog.
            form.ComboBoxRemoveType->setCurrentIndex(1);
            // Typed as a person would: selectFile() leaves a focused name field alone.
            dialog->setDirectory(QFileInfo(file).path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
            // done() skips the dialog's own checks of the folder.
            QMetaObject::invokeMethod(dialog, "done", Qt::QueuedConnection, Q_ARG(int, QDialog::Accepted));
        }
    });
    form.ActionSaveBatchFile->trigger();
    QFile script(file);
    QVERIFY(script.open(QIODevice::ReadOnly));
    // The expected line is the program path, -a, the folder and -t=1, each in single quotes.
    QCOMPARE(script.readAll(), "#!/bin/sh\n'" + QCoreApplication::applicationFilePath().toUtf8()
            + "' '-a' " + quoted + " '-t=1'\n");
}

void QuistelFormTest::CommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("closed");
    // Options and the folder may come in any order; -a makes the window act and then close.
    QTest::newRow("-t=1 removes for good and closes") << QStringList { "-t=1", "VICTIM", "-a" } << 1 << true << true;
    QTest::newRow("-t=0 trashes") << QStringList { "-a", "VICTIM", "-t=0" } << 0 << true << true;
    QTest::newRow("no -a only fills in") << QStringList { "VICTIM", "-t=1" } << 1 << false << false;
    QTest::newRow("-t=x selects the trash") << QStringList { "VICTIM", "-t=x" } << 0 << false << false;
    // A number with no matching item sets the drop-down to -1.
    QTest::newRow("-t=123456 selects nothing") << QStringList { "VICTIM", "-t=123456" } << -1 << false << false;
    // Options are case-sensitive. "-T=1" is taken as a folder and, coming after VICTIM, is what
    // the field shows; the method stays at the default, 0.
    QTest::newRow("-T=1 is a folder") << QStringList { "VICTIM", "-T=1" } << 0 << false << false;
}

void QuistelFormTest::CommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, method);
    QFETCH(bool, removed);
    QFETCH(bool, closed);
    const QString victim = MakeVictim(QStringLiteral("victim"));
    arguments.replaceInStrings(QStringLiteral("VICTIM"), victim);
    // The command line is set before the form is built, so the form sees it at startup.
    SetCommandLine(arguments);
    TRemoverWindow form;
    TModalCatcher catcher;
    form.show();
    QEventLoop loop;
    // The 300 ms loop gives the startup handling time to run, and to close the form when -a is
    // given.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    // The command line is cleared so that later tests start without arguments.
    SetCommandLine({});
    QCOMPARE(form.isVisible(), !closed);
    QCOMPARE(catcher.Seen().Count, 0);
    QCOMPARE(form.ComboBoxRemoveType->currentIndex(), method);
    QCOMPARE(QFileInfo::exists(victim), !removed);
    // A trashed victim appears in the trash only when it was removed with method 0.
    QCOMPARE(Trashed().size(), removed && method == 0 ? 1 : 0);
    if (!removed) {
        QCOMPARE(form.EditFolder->text(), arguments.contains("-T=1") ? QStringLiteral("-T=1") : victim);
    }
}

void QuistelFormTest::AltOBrowsesAndAltChordsAreNoText()
{
    CheckAltOBrowsesAndAltChordsAreNoText<TRemoverWindow>();
}

void QuistelFormTest::CaptionsAndPicturesFitTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    for (const char* name : { "BtnFolderRefer", "BtnFolderOpen", "BitBtn1", "BtnSaveBatchFile" }) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void QuistelFormTest::CaptionsAndPicturesFitTheirButtons()
{
    QFETCH(QString, button);
    TRemoverWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Maps each data row's name to its button.
    const QMap<QString, QWidget*> buttons { { "BtnFolderRefer", form.BtnFolderRefer },
        { "BtnFolderOpen", form.BtnFolderOpen }, { "BitBtn1", form.BitBtn1 },
        { "BtnSaveBatchFile", form.BtnSaveBatchFile } };
    QWidget* w = buttons.value(button);
    // The buttons must not end up with the Tahoma font; the family actually used is printed on
    // failure.
    QVERIFY2(QFontInfo(w->font()).family() != QStringLiteral("Tahoma"), qPrintable(QFontInfo(w->font()).family()));
    // A caption with its picture must fit within the button's width; on failure the message
    // reports the width needed and the width given.
    QVERIFY2(w->sizeHint().width() <= w->width(),
        qPrintable(QStringLiteral("%1 needs %2 of %3").arg(button).arg(w->sizeHint().width()).arg(w->width())));
}

void QuistelFormTest::FolderDroppedOnTheWindowFillsTheField()
{
    const QString victim = MakeVictim(QStringLiteral("dropped"));
    TRemoverWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMimeData data;
    // A uri-list ends each URI with CRLF.
    data.setData(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(victim).toEncoded() + "\r\n");
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(200, 60), offered, &data, Qt::LeftButton, Qt::NoModifier);
    // The drag is sent to the drop-down, not the field, so the whole window must accept the drop
    // and fill the field.
    QApplication::sendEvent(form.ComboBoxRemoveType, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(200, 60), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.ComboBoxRemoveType, &drop);
    // Of the copy and move actions offered, the window chooses copy.
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(form.EditFolder->text(), victim);
    // Nothing runs: the folder is still there.
    QVERIFY(QFileInfo::exists(victim + QStringLiteral("/inner/data.txt")));
}

int main(int argc, char** argv)
{
    // Non-native dialogs are QFileDialog widgets, so the catcher can find them and their
    // fileNameEdit.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Quistel"));
    // CommandLine rows close the form, and this keeps that close from ending the application
    // before the remaining tests.
    application.setQuitOnLastWindowClosed(false);
    QuistelFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QuistelFormTest.moc"
