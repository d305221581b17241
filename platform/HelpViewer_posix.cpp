#include "platform/HelpViewer.h"

#include <chrono>
#include <string>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include "platform/ChildProcess_posix.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::chrono::milliseconds CloseGrace { 1000 };

struct THelpState {
    // Whatever way the program ends, the viewer goes with it.
    ~THelpState() { ChmViewer.End(CloseGrace); }

    // The one CHM viewer of this run; ended again with the program.
    posix::TChildProcess ChmViewer;
    // The pages went to the desktop's browser, which keeps them in a window
    // or tab of its own, often beside the user's other pages: that is not
    // ours to close, so the pages are asked for once per run.
    bool PagesShown = false;
};

THelpState& HelpState()
{
    static THelpState state;
    return state;
}

std::vector<std::string> OwnEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        environment.emplace_back(*entry);
    }
    return environment;
}

QString FindChmViewer()
{
    for (const char* name : { "xchm", "kchmviewer" }) {
        QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

// The same help as HTML pages: "tervano.chm" comes with "tervano-html/index.html".
QString HtmlIndexFor(const QString& chm)
{
    QString base = chm;
    if (base.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive)) {
        base.chop(4);
    }
    return base + QStringLiteral("-html/index.html");
}

} // namespace

void HelpDisplayContents(const std::u16string& helpFile)
{
    THelpState& state = HelpState();
    const QString chm = QString::fromStdU16String(helpFile);
    // The HTML pages read better than any CHM viewer shows them.
    const QString index = HtmlIndexFor(chm);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (QFileInfo::exists(index) && !opener.isEmpty()) {
        if (!state.PagesShown) {
            // xdg-open may run the browser in its foreground: let it go on.
            posix::TChildProcess xdgOpen;
            state.PagesShown = xdgOpen.Start(opener.toStdString(),
                                   { QUrl::fromLocalFile(index).toString(QUrl::FullyEncoded).toStdString() },
                                   OwnEnvironment())
                == 0;
        }
        return;
    }
    if (state.ChmViewer.Running()) {
        return;
    }
    if (const QString program = FindChmViewer(); !program.isEmpty()) {
        state.ChmViewer.Start(program.toStdString(), { QFile::encodeName(chm).toStdString() }, OwnEnvironment());
    }
}

void HelpCloseAll()
{
    HelpState().ChmViewer.End(CloseGrace);
}

} // namespace platform
