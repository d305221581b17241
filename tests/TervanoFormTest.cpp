/*
 * Drives the folder opener's main window through offscreen QtTest cases, each building a fresh
 * TOpenerWindow and checking its layout, menus, dialogs, status line, help viewer, command line
 * and drops. The test object owns one temporary folder that holds a bin folder for helper scripts,
 * the log an opener script writes opened URIs into, and folders for the cases to open.
 * initTestCase prepares that environment once and cleanup undoes each case's changes: PATH, the
 * log and the pointer position. Modal boxes and file dialogs are intercepted by TModalCatcher,
 * whose callback answers file dialogs and whose record is compared afterwards. main sets
 * non-native dialogs and the application title before handing the object to QTest::qExec.
 */
#include <filesystem>

#include <QActionGroup>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <cerrno>
#include <sys/stat.h>
#include <cstring>
#include <sys/stat.h>

#include "common/TLabeledEdit.h"
#include "common/UnitAnchors.h"
#include "common/UnitApplication.h"
#include "common/WindowsFont.h"
#include "core/Exception.h"
#include "core/Utf.h"
#include "opener/UnitMain.h"
#include "tests/CommandLineHelper.h"
#include "tests/FormTestSupport.h"
#include "tests/ModalCatcher.h"

namespace {

// The opener's window with its parts, found by their names.
struct TOpenerWindow : TFormMain {
    // Members are initialized in declaration order after the TFormMain base has been constructed,
    // so each lookup runs against the parts the base has already built.
    TLabeledEdit* const EditFolder = Part<TLabeledEdit>(this, "EditFolder");
    QActionGroup* const ActionManager1 = Part<QActionGroup>(this, "ActionManager1");
    TImageList* const ImageList1 = Part<TImageList>(this, "ImageList1");
    QToolButton* const BtnFolderRefer = Part<QToolButton>(this, "BtnFolderRefer");
    TAction* const ActionFolderRefer = Part<TAction>(this, "ActionFolderRefer");
    TAction* const ActionSaveBatchFile = Part<TAction>(this, "ActionSaveBatchFile");
    TBitBtn* const BtnSaveBatchFile = Part<TBitBtn>(this, "BtnSaveBatchFile");
    TAction* const ActionFolderOpen = Part<TAction>(this, "ActionFolderOpen");
    TBitBtn* const BtnFolderOpen = Part<TBitBtn>(this, "BtnFolderOpen");
    QStatusBar* const StatusBar1 = Part<QStatusBar>(this, "StatusBar1");
    TAction* const ActionHelpVersion = Part<TAction>(this, "ActionHelpVersion");
    TAction* const ActionHelpHelp = Part<TAction>(this, "ActionHelpHelp");
    QMenuBar* const ActionMainMenuBar1 = Part<QMenuBar>(this, "ActionMainMenuBar1");
    TAction* const ActionFileExit = Part<TAction>(this, "ActionFileExit");
};

} // namespace

// The opener's window, offscreen, with a fake xdg-open on PATH and no bus.
class TervanoFormTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs private slots in declaration order: initTestCase before the first case, cleanup
    // after every case, and cleanupTestCase after the last one.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // Each slot ending in _data fills a table, and the slot of the same name without _data runs
    // once for each row of it.
    void CaptionAndHelpFileFollowTheExecutable();
    void IdleHandlerRunsOnce();
    void Geometry();
    void MenuTreeAndActions();
    void FolderOpen_data();
    void FolderOpen();
    void RefusedRequestShowsSystemText();
    void BrowseSetsFieldOrKeepsIt_data();
    void BrowseSetsFieldOrKeepsIt();
    void ExitActionClosesTheMainWindow();
    void ExitClosesTheHelpViewerFirst();
    void StatusLineFollowsTheControlUnderThePointer();
    void BatchFileWriter_data();
    void BatchFileWriter();
    void EmptyFieldWritesNothing();
    void CommandLine_data();
    void CommandLine();
    void EscapingExceptionIsShownWithTheTitle_data();
    void EscapingExceptionIsShownWithTheTitle();
    void QtSpeaksJapanese_data();
    void QtSpeaksJapanese();
    void AltOBrowsesAndAltChordsAreNoText();
    void CaptionsAndPicturesFitTheirButtons_data();
    void CaptionsAndPicturesFitTheirButtons();
    void WindowsNamesDrawWithQtsOwnChoice_data();
    void WindowsNamesDrawWithQtsOwnChoice();
    void PicturesAreThoseOfTheirFiles_data();
    void PicturesAreThoseOfTheirFiles();
    void BrowserStartsAtHomeWithNothingChosen();
    void SaveDialogFilters();
    void HelpStartsOneViewerPerRun();
    void DropPutsAFolderIntoTheField_data();
    void DropPutsAFolderIntoTheField();

private:
    void UseFakeOpener(bool present);
    QString WriteFakeChmViewer(const QString& logName, const QByteArray& logLine);
    QStringList OpenedUris() const;

    // Holds bin, opened.log, tree and scripts for the whole run; cleanupTestCase removes it.
    QTemporaryDir FTemp;
    // The only PATH entry while UseFakeOpener(true) is in effect, so every program the window
    // starts must come from here.
    QString FBin;
    // Its path reaches the opener script through FT_OPEN_LOG; OpenedUris reads it and cleanup
    // deletes it.
    QString FLog;
    // PATH as it was before any case ran; UseFakeOpener replaces PATH wholesale, so cleanup puts
    // this back after every case.
    QByteArray FPath;
};

void TervanoFormTest::initTestCase()
{
    // Everything below lives inside this folder, so nothing can go on when it could not be made.
    QVERIFY(FTemp.isValid());
    FBin = FTemp.filePath(QStringLiteral("bin"));
    FLog = FTemp.filePath(QStringLiteral("opened.log"));
    QVERIFY(WriteFakeOpener(FBin));
    // The opener script learns where to log from the environment, which started processes inherit.
    qputenv("FT_OPEN_LOG", FLog.toLocal8Bit());
    // Without a session bus address the window cannot reach a file manager over the bus, so every
    // request falls to whatever PATH offers.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Read before any case touches PATH.
    FPath = qgetenv("PATH");
    // The name with a blank is the folder the FolderOpen, browse and drop rows expect to find.
    QDir().mkpath(FTemp.filePath(QStringLiteral("tree/a b")));
}

void TervanoFormTest::cleanup()
{
    // Off every window: a hint under the pointer would overwrite status texts.
    QCursor::setPos(0, 0);
    // Removing the log gives the next case's OpenedUris and its check that nothing was opened an
    // empty start.
    QFile::remove(FLog);
    qputenv("PATH", FPath);
}

// Some rows make names that are no UTF-8, which QTemporaryDir cannot remove:
// remove the folder by its bytes.
void TervanoFormTest::cleanupTestCase()
{
    // Removal is best effort: an error is swallowed so it cannot fail the run.
    std::error_code ignored;
    // encodeName gives the path's local 8-bit bytes, which is how the folder was created and how
    // the filesystem call must name it.
    std::filesystem::remove_all(QFile::encodeName(FTemp.path()).toStdString(), ignored);
}

// An xchm on the fake PATH that writes logLine to FT_VIEWER_LOG and stays up;
// returns that log's path, empty when the viewer could not be written.
QString TervanoFormTest::WriteFakeChmViewer(const QString& logName, const QByteArray& logLine)
{
    // The log sits in the temporary folder, so cleanupTestCase removes it with everything else.
    const QString viewerLog = FTemp.filePath(logName);
    QFile viewer(FBin + QStringLiteral("/xchm"));
    if (!viewer.open(QIODevice::WriteOnly)) {
        return {};
    }
    // exec replaces the shell with sleep, so the PID the log line records through $$ stays the PID
    // of the running viewer for up to 60 seconds.
    viewer.write("#!/bin/sh\n" + logLine + "\nexec /bin/sleep 60\n");
    viewer.close();
    // Owner read, write and execute; without the execute bit a PATH search would not start the
    // script.
    viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // logLine reads this variable when the viewer starts, so it must be set before anything
    // launches xchm.
    qputenv("FT_VIEWER_LOG", viewerLog.toLocal8Bit());
    // Puts bin alone on PATH so xchm is found there.
    UseFakeOpener(true);
    return viewerLog;
}

void TervanoFormTest::UseFakeOpener(bool present)
{
    // Without it, PATH holds nothing that could open a folder.
    qputenv("PATH", present ? FBin.toLocal8Bit() : FTemp.filePath(QStringLiteral("empty")).toLocal8Bit());
}

QStringList TervanoFormTest::OpenedUris() const
{
    // The fake runs detached: give it a moment to write.
    QStringList lines;
    // At most 100 reads, 20 ms apart, which gives the detached script about two seconds; the loop
    // stops at the first read that yields a line.
    for (int i = 0; i < 100 && lines.isEmpty(); ++i) {
        QFile log(FLog);
        if (log.open(QIODevice::ReadOnly)) {
            // SkipEmptyParts drops the empty piece after the final newline, so one logged URI
            // gives a list of one.
            lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        if (lines.isEmpty()) {
            QTest::qWait(20);
        }
    }
    return lines;
}

void TervanoFormTest::CaptionAndHelpFileFollowTheExecutable()
{
    const QString before = QDir::currentPath();
    // The working directory is moved while the window is built so a help path taken from it would
    // differ from the executable's folder; it is put back at once.
    QDir::setCurrent(FTemp.path());
    TOpenerWindow form;
    QDir::setCurrent(before);
    QCOMPARE(form.windowTitle(), QStringLiteral("Tervano"));
    QCOMPARE(Application()->HelpFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/tervano.chm"));
}

void TervanoFormTest::IdleHandlerRunsOnce()
{
    TOpenerWindow form;
    // The handler is installed by the window's constructor.
    QVERIFY(Application()->HasOnIdle());
    form.show();
    // Only a loop that may block goes idle; processEvents() never does.
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    // After the first idle turn of the loop the handler has removed itself.
    QVERIFY(!Application()->HasOnIdle());
}

void TervanoFormTest::Geometry()
{
    using A = TAnchorLayout;
    TOpenerWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The sizes are in pixels of the offscreen platform and must match exactly.
    QCOMPARE(form.size(), QSize(426, 154));
    QCOMPARE(form.ActionMainMenuBar1->geometry(), QRect(0, 0, 426, 22));
    QCOMPARE(form.EditFolder->geometry(), QRect(8, 52, 337, 21));
    QCOMPARE(form.BtnFolderRefer->geometry(), QRect(345, 52, 73, 22));
    QCOMPARE(form.BtnFolderOpen->geometry(), QRect(178, 94, 105, 25));
    QCOMPARE(form.BtnSaveBatchFile->geometry(), QRect(289, 94, 129, 25));
    QCOMPARE(form.StatusBar1->geometry(), QRect(0, 135, 426, 19));
    // Resizing follows the anchors (the rule itself is UnitAnchorsTest's).
    const A* anchors = form.Anchors();
    QCOMPARE(anchors->AlignOf(form.ActionMainMenuBar1), A::TAlign::Top);
    QCOMPARE(anchors->AnchorsOf(form.EditFolder), A::AkLeft | A::AkTop | A::AkRight);
    for (QWidget* button :
        std::initializer_list<QWidget*> { form.BtnFolderRefer, form.BtnFolderOpen, form.BtnSaveBatchFile }) {
        QCOMPARE(anchors->AnchorsOf(button), A::AkTop | A::AkRight);
    }
    QCOMPARE(anchors->AlignOf(form.StatusBar1), A::TAlign::Bottom);
    // The label stands 3 pixels above the field and moves with it.
    QCOMPARE(form.EditFolder->EditLabel()->geometry().bottom(), 52 - 3 - 1);
    QCOMPARE(form.EditFolder->EditLabel()->x(), 8);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The browse button is left out of the focus chain, so tabbing goes from the field straight to
    // the open button and then to the save button.
    QCOMPARE(form.BtnFolderRefer->focusPolicy(), Qt::NoFocus);
    QCOMPARE(NextTabStop(form.EditFolder), form.BtnFolderOpen);
    QCOMPARE(NextTabStop(form.BtnFolderOpen), form.BtnSaveBatchFile);
}

void TervanoFormTest::MenuTreeAndActions()
{
    TOpenerWindow form;
    QStringList tree;
    for (QAction* top : form.ActionMainMenuBar1->actions()) {
        tree << top->text();
        for (QAction* item : top->menu()->actions()) {
            // Separators become "  -" and items get a two-space indent, so the menu tree flattens
            // into one list that a single comparison checks.
            tree << (item->isSeparator() ? QStringLiteral("  -") : QStringLiteral("  ") + item->text());
        }
    }
    QCOMPARE(tree,
        QStringList({ "ファイル(&F)", "  参照(&O)", "  -", "  フォルダーを開く(&Z)", "  バッチファイルの作成(&Y)",
            "  -", "  終了(&X)", "ヘルプ(&H)", "  ヘルプ(&Z)", "  バージョン情報(&Y)" }));

    // Image -1 stands for an action without a picture and an empty Hint for one without a hint.
    struct TRow {
        TAction* Action;
        QString Caption, Hint, Category;
        int Image;
    };
    // Only the exit action's hint holds a bar; the checks after the loop show the text before it
    // becomes the tool tip and the text after it the status tip.
    const TRow rows[] = {
        { form.ActionFolderRefer, "参照(&O)", "フォルダーの参照", "ファイル", 0 },
        { form.ActionFolderOpen, "フォルダーを開く", "指定されたフォルダーを開きます。", "ファイル", 2 },
        { form.ActionSaveBatchFile, "バッチファイルの作成", "指定されたフォルダーを開くバッチファイルを作成します。",
            "ファイル", 1 },
        { form.ActionHelpHelp, "ヘルプ", "", "ヘルプ", -1 },
        { form.ActionHelpVersion, "バージョン情報", "", "ヘルプ", -1 },
        { form.ActionFileExit, "終了(&X)", "終了|アプリケーションを終了します", "ファイル", 3 },
    };
    for (const TRow& row : rows) {
        QCOMPARE(row.Action->text(), row.Caption);
        QCOMPARE(row.Action->Hint(), row.Hint);
        QCOMPARE(row.Action->Category(), row.Category);
        QCOMPARE(row.Action->ImageIndex(), row.Image);
        // No action has a shortcut; only the & letters in the captions reach them from the
        // keyboard.
        QVERIFY(row.Action->shortcut().isEmpty());
    }
    QCOMPARE(form.ActionFileExit->toolTip(), QStringLiteral("終了"));
    QCOMPARE(form.ActionFileExit->statusTip(), QStringLiteral("アプリケーションを終了します"));
    QCOMPARE(form.BtnFolderOpen->text(), QStringLiteral("フォルダーを開く"));
    QCOMPARE(form.EditFolder->placeholderText(), QStringLiteral("開くフォルダーを選択してください。"));
    QCOMPARE(form.EditFolder->toolTip(), QStringLiteral("開くフォルダーを選択してください。"));
    QCOMPARE(form.EditFolder->EditLabel()->text(), QStringLiteral("開くフォルダー"));
    QCOMPARE(form.ImageList1->Count(), 4);
    // The action list holds the six in their stored order.
    QCOMPARE(form.ActionManager1->actions(),
        QList<QAction*>({ form.ActionFolderRefer, form.ActionFolderOpen, form.ActionSaveBatchFile, form.ActionHelpHelp,
            form.ActionHelpVersion, form.ActionFileExit }));
}

void TervanoFormTest::FolderOpen_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("uri");
    const QString tree = FTemp.filePath(QStringLiteral("tree"));
    // FullyEncoded turns the blank into %20 and escapes any byte that is not plain ASCII, which is
    // the form the opener script logs.
    const QString treeUri = QUrl::fromLocalFile(tree).toString(QUrl::FullyEncoded);
    // Every expected URI ends in exactly one slash, whether or not the field had one.
    QTest::newRow("folder") << tree << true << treeUri + "/";
    QTest::newRow("trailing delimiter kept single") << tree + "/" << true << treeUri + "/";
    QTest::newRow("blank inside") << tree + "/a b" << true << treeUri + "/a%20b/";
    // The file manager has another working directory.
    QTest::newRow("relative") << QStringLiteral("tree/a b") << true << treeUri + "/a%20b/";
    // Shift_JIS "日本": the name's own bytes, not a U+FFFD spelling of them.
    const std::string sjis = QFile::encodeName(tree).toStdString() + "/\x93\xFA\x96\x7B";
    ::mkdir(sjis.c_str(), 0755);
    // The field holds the text that PathBytesToText makes of the raw bytes, while the expected URI
    // carries the four bytes escaped as they are.
    QTest::newRow("Shift_JIS name") << QString::fromStdU16String(PathBytesToText(sjis)) << true
                                    << treeUri + "/%93%FA%96%7B/";
    QTest::newRow("missing") << tree + "/nothing" << false << QString();
    // A path under the temporary folder that is never created.
    QTest::newRow("a file") << FLog + ".none" << false << QString();
}

void TervanoFormTest::FolderOpen()
{
    QFETCH(QString, field);
    QFETCH(bool, opened);
    QFETCH(QString, uri);
    // Puts the opener script on PATH so a successful request leaves a line in the log.
    UseFakeOpener(true);
    TOpenerWindow form;
    form.EditFolder->setText(field);
    // A status text set beforehand shows that success leaves the status line untouched.
    form.StatusBar1->showMessage(QStringLiteral("before"));
    TModalCatcher catcher;
    const QString cwd = QDir::currentPath();
    // Needed for the relative row; the directory is restored before any comparison can return
    // early.
    QDir::setCurrent(FTemp.path());
    const bool result = form.FolderOpen();
    QDir::setCurrent(cwd);
    QCOMPARE(result, opened);
    // The field keeps exactly what was typed, on success and on failure alike.
    QCOMPARE(form.EditFolder->text(), field);
    if (opened) {
        QCOMPARE(catcher.Seen().Count, 0);
        QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("before"));
        QCOMPARE(OpenedUris(), QStringList { uri });
    } else {
        QCOMPARE(catcher.Seen().Count, 1);
        QCOMPARE(catcher.Seen().Caption, QStringLiteral("警告"));
        QCOMPARE(catcher.Seen().Icon, QMessageBox::Warning);
        QCOMPARE(catcher.Seen().Text, QStringLiteral("フォルダーが見つかりませんでした。"));
        QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("フォルダーが見つかりませんでした。"));
        // Waits 50 ms for a detached opener that might have started; a log that still does not
        // exist then proves none ran.
        QTest::qWait(50);
        QVERIFY(!QFile::exists(FLog));
    }
}

void TervanoFormTest::RefusedRequestShowsSystemText()
{
    // With only the never-created folder on PATH, no opener can be found.
    UseFakeOpener(false);
    TOpenerWindow form;
    form.EditFolder->setText(FTemp.filePath(QStringLiteral("tree")));
    TModalCatcher catcher;
    QVERIFY(!form.FolderOpen());
    // No file manager on the bus and no xdg-open: the reason in Japanese.
    const QString expected = QStringLiteral("ファイルマネージャーを呼び出せません（xdg-open が見つかりません）");
    QCOMPARE(catcher.Seen().Text, expected);
    QCOMPARE(form.StatusBar1->currentMessage(), expected);
}

void TervanoFormTest::BrowseSetsFieldOrKeepsIt_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    const QString tree = FTemp.filePath(QStringLiteral("tree"));
    QTest::newRow("folder comes without delimiter") << tree + "/a b" << tree + "/a b";
    QTest::newRow("root keeps its delimiter") << QStringLiteral("/") << QStringLiteral("/");
    // An empty choice makes the catcher reject the dialog.
    QTest::newRow("cancel keeps typed text") << QString() << QStringLiteral("typed text");
}

void TervanoFormTest::BrowseSetsFieldOrKeepsIt()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    TOpenerWindow form;
    form.EditFolder->setText(QStringLiteral("typed text"));
    QString caption;
    // The callback gets each modal widget; anything that is not a file dialog is left alone.
    TModalCatcher catcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            return;
        }
        caption = dialog->windowTitle();
        if (chosen.isEmpty()) {
            dialog->reject();
        } else {
            // With nothing typed, the dialog takes the folder it shows.
            dialog->setDirectory(chosen);
            // An empty name makes accepting take the folder being shown.
            dialog->selectFile(QString());
            // Queued, so accept runs later from the event loop instead of inside the catcher's
            // callback.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    form.ActionFolderRefer->trigger();
    QCOMPARE(caption, QStringLiteral("開くフォルダーを選択してください。"));
    QCOMPARE(form.EditFolder->text(), expected);
}

void TervanoFormTest::ExitActionClosesTheMainWindow()
{
    // The application takes ownership of the window; the pointer is read back through MainForm and
    // cast to the window type.
    Application()->SetMainForm(std::make_unique<TOpenerWindow>());
    auto* form = static_cast<TOpenerWindow*>(Application()->MainForm());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->ActionFileExit->trigger();
    // Triggering exit has hidden the main window by the time trigger returns.
    QVERIFY(!form->isVisible());
}

void TervanoFormTest::EscapingExceptionIsShownWithTheTitle_data()
{
    QTest::addColumn<bool>("ours");
    QTest::addColumn<QString>("shown");
    // The thrown text "壊れました" is shown with a full stop appended.
    QTest::newRow("Exception gets its full stop") << true << QStringLiteral("壊れました.");
    QTest::newRow("anything else shows an empty box") << false << QString();
}

void TervanoFormTest::EscapingExceptionIsShownWithTheTitle()
{
    QFETCH(bool, ours);
    QFETCH(QString, shown);
    TModalCatcher catcher;
    QEventLoop loop;
    // Throwing from a timer slot lets the exception escape into the event loop, where the
    // application shows it with its title.
    QTimer::singleShot(0, &loop, [ours] {
        if (ours) {
            throw Exception(u"壊れました");
        }
        // A thrown int is not an Exception, so the box appears with empty text.
        throw 42;
    });
    // Ends the loop after 300 ms if nothing else has ended it.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(catcher.Seen().Count, 1);
    QCOMPARE(catcher.Seen().Caption, QStringLiteral("Tervano"));
    QCOMPARE(catcher.Seen().Icon, QMessageBox::Critical);
    QCOMPARE(catcher.Seen().Text, shown);
}

void TervanoFormTest::ExitClosesTheHelpViewerFirst()
{
    // A CHM viewer that says which file it shows and then stays up.
    const QString viewerLog = WriteFakeChmViewer(QStringLiteral("viewer.log"), "echo \"$$ $1\" > \"$FT_VIEWER_LOG\"");
    QVERIFY(!viewerLog.isEmpty());
    TOpenerWindow form;
    form.ActionHelpHelp->trigger();
    QFile log(viewerLog);
    // QTRY_VERIFY keeps processing events and retries until the viewer has written its line or the
    // timeout passes.
    QTRY_VERIFY(log.exists() && log.size() > 0);
    log.open(QIODevice::ReadOnly);
    const QStringList seen = QString::fromUtf8(log.readAll()).trimmed().split(u' ');
    // The second word is the file the viewer was started with.
    QCOMPARE(seen.value(1), Application()->HelpFile());
    const QString proc = QStringLiteral("/proc/") + seen.value(0);
    // A /proc entry for the PID exists while the viewer is still running.
    QVERIFY(QFileInfo::exists(proc));
    form.ActionFileExit->trigger();
    // Checked right after trigger returns with no wait, so the viewer must already have ended when
    // exit finishes.
    QVERIFY(!QFileInfo::exists(proc));
    // Removing the script keeps later cases from finding an xchm on PATH.
    QFile::remove(FBin + QStringLiteral("/xchm"));
}

void TervanoFormTest::StatusLineFollowsTheControlUnderThePointer()
{
    TOpenerWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Moves the pointer and spins a real loop for 50 ms so enter and hover events are delivered
    // before the status line is read.
    const auto pointAt = [&](QWidget* w, QPoint local) {
        QCursor::setPos(w->mapToGlobal(local));
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        return form.StatusBar1->currentMessage();
    };
    QCOMPARE(pointAt(form.BtnFolderOpen, QPoint(10, 10)), QStringLiteral("指定されたフォルダーを開きます。"));
    QCOMPARE(pointAt(form.EditFolder, QPoint(10, 10)), QStringLiteral("開くフォルダーを選択してください。"));
    // A result stays until the control under the pointer changes.
    form.StatusBar1->showMessage(QStringLiteral("result"));
    QCOMPARE(pointAt(form.EditFolder, QPoint(20, 10)), QStringLiteral("result"));
    // (100, 125) lies on the window itself, below the buttons, where there is no hint, so the line
    // is cleared.
    QCOMPARE(pointAt(&form, QPoint(100, 125)), QString());
    // Between two controls without a hint the line is cleared as well.
    form.StatusBar1->showMessage(QStringLiteral("result"));
    QCOMPARE(pointAt(form.EditFolder->EditLabel(), QPoint(5, 5)), QString());
}

void TervanoFormTest::BatchFileWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    const QString scripts = FTemp.filePath(QStringLiteral("scripts"));
    QDir().mkpath(scripts);
    // The field ends in a slash; the written script must hold the folder without it.
    QTest::newRow("written") << scripts + "/open" << QStringLiteral("/home/user/My Data/Old/") << "バッチファイルを作成しました。"
                             << "情報";
    // A folder that exists but where no file can be made, even by root.
    QTest::newRow("cannot be created") << QStringLiteral("/proc/self/launch.sh") << QStringLiteral("/x")
                                       << "ファイル \"/proc/self/launch.sh\" を作成できません。"
                                       << "警告";
}

void TervanoFormTest::BatchFileWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, field);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    TOpenerWindow form;
    form.EditFolder->setText(field);
    TModalCatcher catcher([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // Typed as a person would: selectFile() leaves a focused name field alone.
            dialog->setDirectory(QFileInfo(file).path());
            // Writes into the dialog's name field directly, as typing would.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
            // done() skips the dialog's own checks of the folder.
            QMetaObject::invokeMethod(dialog, "done", Qt::QueuedConnection, Q_ARG(int, QDialog::Accepted));
        }
    });
    form.ActionSaveBatchFile->trigger();
    QCOMPARE(catcher.Seen().Caption, caption);
    // The system's text for the error follows the fixed part.
    QVERIFY2(catcher.Seen().Text.startsWith(box), qPrintable(catcher.Seen().Text));
    // An error text must be longer than its fixed part because the system's reason follows; the
    // information text may be exactly the fixed part.
    QVERIFY(catcher.Seen().Text.size() > box.size() || caption == QStringLiteral("情報"));
    // The status line repeats the text of the box.
    QCOMPARE(form.StatusBar1->currentMessage(), catcher.Seen().Text);
    if (caption == QStringLiteral("情報")) {
        // The default suffix was added to the typed name.
        QFile script(file + QStringLiteral(".sh"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        // The script is a shell header plus one line with the executable, -a and the folder, each
        // in single quotes and the folder without its trailing slash.
        QCOMPARE(script.readAll(), "#!/bin/sh\n'" + QCoreApplication::applicationFilePath().toUtf8()
                + "' '-a' '/home/user/My Data/Old'\n");
        // The owner may execute the written script.
        QVERIFY(script.permissions() & QFile::ExeOwner);
    }
}

void TervanoFormTest::EmptyFieldWritesNothing()
{
    TOpenerWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Focus starts on the save button so the last check shows that refusing moved it to the field.
    form.BtnSaveBatchFile->setFocus();
    form.StatusBar1->showMessage(QStringLiteral("before"));
    bool dialogShown = false;
    TModalCatcher catcher([&](QWidget* modal) {
        dialogShown = true;
        modal->close();
    });
    form.ActionSaveBatchFile->trigger();
    // The empty field is refused before any save dialog opens.
    QVERIFY(!dialogShown);
    QCOMPARE(catcher.Seen().Text, QStringLiteral("フォルダーが選択されていません。"));
    // The refusal does not touch the status line.
    QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("before"));
    QCOMPARE(form.focusWidget(), form.EditFolder);
}

void TervanoFormTest::CommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("quits");
    const QString tree = FTemp.filePath(QStringLiteral("tree"));
    QTest::newRow("-a then folder opens and quits") << QStringList { "-a", tree } << tree << true;
    QTest::newRow("folder then -a alike") << QStringList { tree, "-a" } << tree << true;
    // -a with a folder that does not exist leaves the window open and shows a box.
    QTest::newRow("missing folder stays open") << QStringList { "-a", tree + "/gone" } << tree + "/gone" << false;
    // "/A" is taken as a folder too, the later folder replaces it, and without -a nothing is
    // opened.
    QTest::newRow("last folder wins, nothing runs") << QStringList { "/A", tree } << tree << false;
    QTest::newRow("-t=1 is a folder here") << QStringList { "-t=1" } << "-t=1" << false;
    QTest::newRow("-A is no switch") << QStringList { tree, "-A" } << "-A" << false;
}

void TervanoFormTest::CommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, field);
    QFETCH(bool, quits);
    UseFakeOpener(true);
    // Set before the window is built, so the window sees these arguments.
    SetCommandLine(arguments);
    TOpenerWindow form;
    TModalCatcher catcher;
    form.show();
    QEventLoop loop;
    // After 500 ms the loop ends with 99; a window that quits on its own ends it earlier with 0.
    QTimer::singleShot(500, &loop, [&loop] { loop.exit(99); });
    const int result = loop.exec();
    // Cleared so later cases build their windows with no arguments.
    SetCommandLine({});
    if (result == 0) {
        // Only a quit that happened is undone, so the next case's loop can run.
        ResetQuit();
    }
    QCOMPARE(form.EditFolder->text(), field);
    QCOMPARE(result, quits ? 0 : 99);
    // One box only when -a was given and the window stayed open: "-a" with a missing folder gives
    // 1, the "-A" row gives 0 because "-A" is not "-a", and rows that quit give 0.
    QCOMPARE(catcher.Seen().Count, quits || !arguments.contains("-a") ? 0 : 1);
}

void TervanoFormTest::QtSpeaksJapanese_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::newRow("save dialog title") << "QFileDialog" << "Save As";
    QTest::newRow("save dialog folder") << "QFileDialog" << "Look in:";
    QTest::newRow("dialog button") << "QPlatformTheme" << "Cancel";
    QTest::newRow("field's context menu") << "QLineEdit" << "&Paste";
    QTest::newRow("folder type in the file list") << "QAbstractFileIconProvider" << "Folder";
}

void TervanoFormTest::QtSpeaksJapanese()
{
    QFETCH(QString, context);
    QFETCH(QString, english);
    // translate goes through the translators installed in the application, with the same context
    // and source text Qt's own widgets use.
    const QString shown = QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData());
    QVERIFY2(shown != english, qPrintable(shown));
    // At least one character at U+3000 or above, where Japanese punctuation, kana and kanji lie,
    // so an untranslated ASCII string fails.
    QVERIFY(std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() >= 0x3000; }));
}

void TervanoFormTest::AltOBrowsesAndAltChordsAreNoText()
{
    CheckAltOBrowsesAndAltChordsAreNoText<TOpenerWindow>();
}

void TervanoFormTest::CaptionsAndPicturesFitTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("BtnFolderRefer") << "BtnFolderRefer";
    QTest::newRow("BtnFolderOpen") << "BtnFolderOpen";
    QTest::newRow("BtnSaveBatchFile") << "BtnSaveBatchFile";
}

void TervanoFormTest::CaptionsAndPicturesFitTheirButtons()
{
    QFETCH(QString, button);
    TOpenerWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Maps each row's name to its widget, so one test body covers all three buttons.
    const QMap<QString, QWidget*> buttons { { "BtnFolderRefer", form.BtnFolderRefer },
        { "BtnFolderOpen", form.BtnFolderOpen }, { "BtnSaveBatchFile", form.BtnSaveBatchFile } };
    QWidget* w = buttons.value(button);
    // The Windows name is drawn with an installed Japanese UI font.
    QVERIFY2(QFontInfo(w->font()).family() != QStringLiteral("Tahoma"), qPrintable(QFontInfo(w->font()).family()));
    // The size hint holds picture, caption and the style's margins.
    QVERIFY2(w->sizeHint().width() <= w->width(),
        qPrintable(QStringLiteral("%1 needs %2 of %3").arg(button).arg(w->sizeHint().width()).arg(w->width())));
}

void TervanoFormTest::WindowsNamesDrawWithQtsOwnChoice_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("windowsName");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("window") << "FormMain" << "Tahoma" << 11;
    QTest::newRow("menu bar") << "ActionMainMenuBar1" << "MS UI Gothic" << 12;
    // An empty part calls WindowsFont directly with a name that no substitute covers.
    QTest::newRow("name without substitutes") << QString() << "No Such Font Family" << 11;
}

void TervanoFormTest::WindowsNamesDrawWithQtsOwnChoice()
{
    QFETCH(QString, part);
    QFETCH(QString, windowsName);
    QFETCH(int, pixelSize);
    TOpenerWindow form;
    const QMap<QString, QWidget*> parts { { "FormMain", &form }, { "ActionMainMenuBar1", form.ActionMainMenuBar1 } };
    // Either a part's font as the window set it, or the font WindowsFont builds for the row's name
    // and size.
    const QFont font = part.isEmpty() ? WindowsFont(windowsName, pixelSize) : parts.value(part)->font();
    // The font Qt itself settles on for the name, through its substitutes
    // or its fallback search.
    QFont named(windowsName);
    named.setPixelSize(pixelSize);
    const QFontInfo chosen(font);
    const QFontInfo expected(named);
    QCOMPARE(chosen.family(), expected.family());
    QCOMPARE(chosen.styleName(), expected.styleName());
    QCOMPARE(chosen.pixelSize(), expected.pixelSize());
    // Besides matching Qt's own choice, the size must be exactly the row's pixel size.
    QCOMPARE(chosen.pixelSize(), pixelSize);
}

void TervanoFormTest::PicturesAreThoseOfTheirFiles_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("side");
    QTest::newRow("window icon") << "FormMain" << ":/tervano/icon.png" << 48;
    QTest::newRow("BtnFolderRefer") << "BtnFolderRefer" << ":/tervano/imagelist/0.png" << 16;
    QTest::newRow("BtnSaveBatchFile") << "BtnSaveBatchFile" << ":/tervano/imagelist/1.png" << 16;
    QTest::newRow("BtnFolderOpen") << "BtnFolderOpen" << ":/tervano/imagelist/2.png" << 16;
    QTest::newRow("exit menu item") << "ActionFileExit" << ":/tervano/imagelist/3.png" << 16;
    // The style's own picture, made only when the bar is too narrow.
    QTest::newRow("menu bar overflow arrow") << "qt_menubar_ext_button" << QString() << 16;
}

void TervanoFormTest::PicturesAreThoseOfTheirFiles()
{
    QFETCH(QString, part);
    QFETCH(QString, file);
    QFETCH(int, side);
    TOpenerWindow form;
    // The overflow button must be found before its icon can be compared.
    auto* overflow = form.ActionMainMenuBar1->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow);
    const QMap<QString, QIcon> icons { { "FormMain", form.windowIcon() },
        { "BtnFolderRefer", form.BtnFolderRefer->icon() }, { "BtnSaveBatchFile", form.BtnSaveBatchFile->icon() },
        { "BtnFolderOpen", form.BtnFolderOpen->icon() }, { "ActionFileExit", form.ActionFileExit->icon() },
        { "qt_menubar_ext_button", overflow->icon() } };
    const QIcon shown = icons.value(part);
    // The application's style wraps the one Qt would use by itself.
    const auto* own = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(own);
    // A fresh instance of the base style, made by its name and owned here, gives the icon Qt would
    // draw without the proxy.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(own->baseStyle()->name()));
    QVERIFY(plain);
    const QIcon expected = file.isEmpty() ? plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton) : QIcon(file);
    QVERIFY(!expected.isNull());
    QVERIFY(!shown.isNull());
    // Sizes, the size chosen for side x side, and the pixels in all four modes must match, so only
    // the same picture passes.
    QCOMPARE(shown.availableSizes(), expected.availableSizes());
    QCOMPARE(shown.actualSize(QSize(side, side)), expected.actualSize(QSize(side, side)));
    for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected }) {
        QCOMPARE(shown.pixmap(side, mode).toImage(), expected.pixmap(side, mode).toImage());
    }
}

void TervanoFormTest::BrowserStartsAtHomeWithNothingChosen()
{
    TOpenerWindow form;
    // The field already names a folder, yet the dialog must open at the home folder.
    form.EditFolder->setText(FTemp.filePath(QStringLiteral("tree")));
    QString shown;
    QStringList chosen;
    TModalCatcher catcher([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            shown = dialog->directory().absolutePath();
            // An empty name field becomes an empty list so the result compares directly with
            // QStringList().
            chosen = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().isEmpty()
                ? QStringList()
                : QStringList { dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text() };
            dialog->reject();
        }
    });
    form.ActionFolderRefer->trigger();
    QCOMPARE(shown, QDir::homePath());
    QCOMPARE(chosen, QStringList());
}

void TervanoFormTest::SaveDialogFilters()
{
    TOpenerWindow form;
    // A non-empty field lets the save dialog open at all.
    form.EditFolder->setText(QStringLiteral("/x"));
    QStringList filters;
    QString typed;
    TModalCatcher catcher([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            filters = dialog->nameFilters();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(QStringLiteral("launch"));
            // Choosing every file keeps a typed name as it is.
            dialog->selectNameFilter(filters.value(1));
            typed = name->text();
            dialog->reject();
        }
    });
    form.ActionSaveBatchFile->trigger();
    // The first filter is for batch files and the second for every file.
    QCOMPARE(filters, QStringList({ "バッチファイル(*.sh)", "すべてのファイル(*)" }));
    QCOMPARE(typed, QStringLiteral("launch"));
}

void TervanoFormTest::HelpStartsOneViewerPerRun()
{
    // >> appends, so each viewer that starts adds its own line to the log.
    const QString viewerLog = WriteFakeChmViewer(QStringLiteral("viewers.log"), "echo \"$$\" >> \"$FT_VIEWER_LOG\"");
    QVERIFY(!viewerLog.isEmpty());
    TOpenerWindow form;
    form.ActionHelpHelp->trigger();
    QFile log(viewerLog);
    QTRY_VERIFY(log.exists() && log.size() > 0);
    form.ActionHelpHelp->trigger();
    // Gives a second viewer 300 ms to start and log before the lines are counted.
    QTest::qWait(300);
    log.open(QIODevice::ReadOnly);
    const QStringList started = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The second help request must not have started another viewer.
    QCOMPARE(started.size(), 1);
    form.ActionFileExit->trigger();
    // Exit ends the only viewer that was started.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + started.value(0)));
    QFile::remove(FBin + QStringLiteral("/xchm"));
    QFile::remove(viewerLog);
}

void TervanoFormTest::DropPutsAFolderIntoTheField_data()
{
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<bool>("onField");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<QString>("field");
    const QString tree = FTemp.filePath(QStringLiteral("tree"));
    QDir().mkpath(tree + "/plain");
    // Creates an empty file, so the file row drops something that exists but is not a folder.
    QFile(tree + "/plain/file.txt").open(QIODevice::WriteOnly);
    // A name that is no UTF-8: bytes FF and FE.
    const QByteArray raw = QFile::encodeName(tree) + "/\xff\xfe";
    ::mkdir(raw.constData(), 0755);
    // toEncoded keeps the percent escapes, so rows can append already-escaped names.
    const QByteArray treeUri = QUrl::fromLocalFile(tree).toEncoded();
    const Qt::DropActions fromFileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const QString before = QStringLiteral("typed");
    QTest::newRow("folder onto the field") << treeUri + "/a%20b\r\n" << true << fromFileManager << tree + "/a b";
    QTest::newRow("folder onto the window") << treeUri + "/a%20b\r\n" << false << fromFileManager << tree + "/a b";
    QTest::newRow("trailing delimiter dropped") << treeUri + "/plain/\r\n" << true << fromFileManager << tree + "/plain";
    QTest::newRow("localhost") << "file://localhost" + treeUri.mid(7) + "/plain\r\n" << true << fromFileManager
                               << tree + "/plain";
    QTest::newRow("root keeps its delimiter") << QByteArray("file:///\r\n") << true << fromFileManager << "/";
    QTest::newRow("a file is no folder") << treeUri + "/plain/file.txt\r\n" << true << fromFileManager << before;
    // The file entry is skipped, the # line is a comment, and "a b" is the first folder; the later
    // "plain" is ignored.
    QTest::newRow("first folder wins") << treeUri + "/plain/file.txt\r\n# comment\r\n" + treeUri + "/a%20b\r\n" + treeUri
            + "/plain\r\n"
                                       << true << fromFileManager << tree + "/a b";
    QTest::newRow("remote URL") << QByteArray("https://example.org/folder/\r\n") << true << fromFileManager << before;
    QTest::newRow("another host") << "file://elsewhere.example" + treeUri.mid(7) + "\r\n" << true << fromFileManager
                                  << before;
    QTest::newRow("missing folder") << treeUri + "/gone\r\n" << true << fromFileManager << before;
    // Offered only a move, the drop is refused.
    QTest::newRow("move only is refused") << treeUri + "/a%20b\r\n" << true << Qt::DropActions(Qt::MoveAction) << before;
    // Each byte that is not UTF-8 comes back as its own code point in the U+DC80 to U+DCFF range,
    // U+DC00 plus the byte, in the row's expected text.
    QTest::newRow("name that is no UTF-8") << treeUri + "/%FF%FE\r\n" << true << fromFileManager
                                           << tree + "/" + QChar(0xDCFF) + QChar(0xDCFE);
}

void TervanoFormTest::DropPutsAFolderIntoTheField()
{
    QFETCH(QByteArray, uriList);
    QFETCH(bool, onField);
    QFETCH(Qt::DropActions, offered);
    QFETCH(QString, field);
    TOpenerWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.EditFolder->setText(QStringLiteral("typed"));
    form.StatusBar1->showMessage(QStringLiteral("before"));
    // Either the field or the window itself, picked by the row.
    QWidget* target = onField ? static_cast<QWidget*>(form.EditFolder) : &form;
    // (100, 125) is a point of the window outside the field and the buttons.
    const QPoint at = onField ? QPoint(5, 5) : QPoint(100, 125);
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    const bool accepted = enter.isAccepted();
    // The drop carries the same data and actions as the enter event sent before it.
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(form.EditFolder->text(), field);
    // A drop is accepted exactly when the field changed; "typed" still in it means refused.
    QCOMPARE(accepted, field != QStringLiteral("typed"));
    if (accepted) {
        // An accepted drop never ends as a move.
        QVERIFY(drop.dropAction() != Qt::MoveAction);
    }
    // Dropping leaves the status line as it was.
    QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("before"));
}

int main(int argc, char** argv)
{
    // Non-native file dialogs are real QFileDialog widgets, so the catchers can find them with
    // qobject_cast and reach fileNameEdit.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TApplication application(argc, argv);
    // The title is the caption the window, the error box and the caption test compare against.
    application.SetTitle(QStringLiteral("Tervano"));
    // Closing or hiding the main window in a case must not end the whole application.
    application.setQuitOnLastWindowClosed(false);
    TervanoFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TervanoFormTest.moc"
