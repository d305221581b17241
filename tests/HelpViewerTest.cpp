// Which help viewer the POSIX help request starts: the HTML pages in the
// desktop's browser first, asked for once per run, else one CHM viewer per
// run, closed at exit with what its start script started.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "platform/HelpViewer.h"

namespace {

// A process counts as gone when its /proc stat file cannot be opened, which means it was reaped.
// It also counts when the state after the command name's closing parenthesis is Z, which means it
// has exited but its parent has not waited for it.
bool Gone(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

} // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ViewerChoice_data();
    void ViewerChoice();

private:
    QStringList Lines(const QString& name) const;
    void Write(const QString& path, const QByteArray& text, bool executable);

    QTemporaryDir FTemp;
};

void HelpViewerTest::initTestCase()
{
    QVERIFY(FTemp.isValid());
    // The fake scripts read FT_LOG_DIR to write browser.log and viewer.log into the temporary
    // folder, where Lines reads them.
    qputenv("FT_LOG_DIR", FTemp.path().toLocal8Bit());
    // With only the fake bin on PATH, the help code can find only the xdg-open and xchm scripts
    // that each row writes.
    qputenv("PATH", FTemp.filePath(QStringLiteral("bin")).toLocal8Bit());
}

void HelpViewerTest::init()
{
    // Emptying bin and help for each row keeps one row's xchm or page folder from reaching the
    // next, so the "nothing without either" row really has neither.
    QDir(FTemp.filePath(QStringLiteral("bin"))).removeRecursively();
    QDir(FTemp.filePath(QStringLiteral("help"))).removeRecursively();
    QDir().mkpath(FTemp.filePath(QStringLiteral("bin")));
    QDir().mkpath(FTemp.filePath(QStringLiteral("help")));
    // The logs are removed so that each row counts its launches from zero.
    QFile::remove(FTemp.filePath(QStringLiteral("browser.log")));
    QFile::remove(FTemp.filePath(QStringLiteral("viewer.log")));
}

void HelpViewerTest::cleanup()
{
    // This runs after every row, even one whose checks stopped early, so no viewer started by a
    // row outlives it.
    platform::HelpCloseAll();
}

void HelpViewerTest::Write(const QString& path, const QByteArray& text, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable) {
        // The owner execute bit lets the shell run the scripts when they are found through PATH;
        // the help files stay plain.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A log that does not exist reads as an empty list, so a program that never ran counts as zero
// runs. SkipEmptyParts drops the empty piece after the final newline, so "a\n" counts as one line.
QStringList HelpViewerTest::Lines(const QString& name) const
{
    QFile log(FTemp.filePath(name));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                         : QStringList();
}

void HelpViewerTest::ViewerChoice_data()
{
    QTest::addColumn<bool>("pages");
    QTest::addColumn<bool>("chmViewer");
    QTest::addColumn<int>("browserRuns");
    QTest::addColumn<int>("viewerRuns");
    // With both the pages and a CHM viewer present, the pages win: two presses give one browser
    // line and no viewer line.
    QTest::newRow("pages first and once, even with a CHM viewer") << true << true << 1 << 0;
    QTest::newRow("one CHM viewer without pages") << false << true << 0 << 1;
    QTest::newRow("nothing without either") << false << false << 0 << 0;
}

void HelpViewerTest::ViewerChoice()
{
    QFETCH(bool, pages);
    QFETCH(bool, chmViewer);
    QFETCH(int, browserRuns);
    QFETCH(int, viewerRuns);
    const QString bin = FTemp.filePath(QStringLiteral("bin"));
    // The fake browser appends its first argument to browser.log, one line per launch.
    Write(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\necho \"$1\" >> \"$FT_LOG_DIR/browser.log\"\n", true);
    if (chmViewer) {
        // The fake viewer starts a 60-second sleep in the background and logs "$$ $!", its own pid
        // and the sleep's pid, on one line. It then waits, so it stays alive until it is closed.
        Write(bin + QStringLiteral("/xchm"),
            "#!/bin/sh\n/bin/sleep 60 & echo \"$$ $!\" >> \"$FT_LOG_DIR/viewer.log\"\nwait\n", true);
    }
    const QString chm = FTemp.filePath(QStringLiteral("help/tervano.chm"));
    // The CHM file exists in every row; whether the page folder exists is what decides between the
    // browser and the viewer.
    Write(chm, "ITSF", false);
    if (pages) {
        QDir().mkpath(FTemp.filePath(QStringLiteral("help/tervano-html")));
        Write(FTemp.filePath(QStringLiteral("help/tervano-html/index.html")), "<html></html>", false);
    }
    // Two presses of Help.
    platform::HelpDisplayContents(chm.toStdU16String());
    platform::HelpDisplayContents(chm.toStdU16String());
    // QTRY waits until the count reaches the expected value. The re-check after 200 ms catches a
    // late second launch caused by the second press.
    QTRY_COMPARE(Lines(QStringLiteral("browser.log")).size(), browserRuns);
    QTRY_COMPARE(Lines(QStringLiteral("viewer.log")).size(), viewerRuns);
    QTest::qWait(200);
    QCOMPARE(Lines(QStringLiteral("browser.log")).size(), browserRuns);
    QCOMPARE(Lines(QStringLiteral("viewer.log")).size(), viewerRuns);
    if (browserRuns) {
        // The browser is given the file URL of index.html, not of the CHM.
        QCOMPARE(Lines(QStringLiteral("browser.log")).value(0),
            QUrl::fromLocalFile(FTemp.filePath(QStringLiteral("help/tervano-html/index.html"))).toString());
    }
    if (viewerRuns) {
        const QStringList pids = Lines(QStringLiteral("viewer.log")).value(0).split(u' ');
        // Each viewer line holds exactly two pids: the script's and its child sleep's.
        QCOMPARE(pids.size(), 2);
        for (const QString& pid : pids) {
            // Both processes must be running before the close, or the checks after it would prove
            // nothing.
            QVERIFY(QFileInfo::exists(QStringLiteral("/proc/") + pid));
        }
        platform::HelpCloseAll();
        // HelpCloseAll has already reaped the viewer's own process by the time it returns, since
        // its /proc entry is gone at once; the check needs no retry.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + pids.value(0)));
        // The viewer's own child went too; init reaps it.
        QTRY_VERIFY(Gone(pids.value(1)));
    }
}

QTEST_GUILESS_MAIN(HelpViewerTest)

#include "HelpViewerTest.moc"
