#include "platform/ShellOpen.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "core/TrashInfo.h"
#include "core/Utf.h"
#include "platform/ChildProcess_posix.h"
#include "platform/SessionBus.h"
#include "platform/SystemError.h"

extern char** environ;

namespace platform {

namespace {

const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");
// A file manager started by the bus for this call may take seconds to
// answer; a slow answer is not a refusal and the request is never made
// twice. Only an error, or no answer at all by then, leads to xdg-open.
constexpr int FileManagerAnswerMs = 10000;
// xdg-open that fails does so at once; one still running by then waits for
// a file manager it started in its foreground, which counts as opened.
constexpr std::chrono::milliseconds XdgOpenAnswer { 1500 };

struct TActivationToken {
    std::string Wayland; // XDG_ACTIVATION_TOKEN
    std::string X11;     // DESKTOP_STARTUP_ID
};

TActivationToken& SessionToken()
{
    static TActivationToken token;
    return token;
}

// Waits in an event loop until quit or timeoutMs. The window keeps painting
// meanwhile; input waits in the queue, so nothing can start a second request.
void WaitWithEvents(const std::function<void(QEventLoop&)>& connectQuit, int timeoutMs)
{
    QEventLoop loop;
    connectQuit(loop);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool FileManagerShows(const QString& uri, const QString& token)
{
    if (!SessionBusFindable()) {
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(FileManagerService,
        QStringLiteral("/org/freedesktop/FileManager1"), FileManagerService, QStringLiteral("ShowFolders"));
    call << QStringList { uri } << token;
    // No provider at all is answered at once by the bus itself; one that
    // never answers ends as an error after the timeout.
    QDBusPendingCall pending = bus.asyncCall(call, FileManagerAnswerMs);
    if (!pending.isFinished() && QCoreApplication::instance()) {
        QDBusPendingCallWatcher watcher(pending);
        WaitWithEvents(
            [&watcher](QEventLoop& loop) {
                QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            },
            FileManagerAnswerMs + 1000);
    }
    pending.waitForFinished();
    return !pending.isError();
}

// The environment of xdg-open: ours, with the activation token in place.
std::vector<std::string> OpenerEnvironment(const TActivationToken& token)
{
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("XDG_ACTIVATION_TOKEN=", 0) != 0 && text.rfind("DESKTOP_STARTUP_ID=", 0) != 0) {
            environment.push_back(text);
        }
    }
    if (!token.Wayland.empty()) {
        environment.push_back("XDG_ACTIVATION_TOKEN=" + token.Wayland);
    }
    if (!token.X11.empty()) {
        environment.push_back("DESKTOP_STARTUP_ID=" + token.X11);
    }
    return environment;
}

// 0 when xdg-open took the request, else an errno value or an own code.
std::uint32_t XdgOpen(const QString& uri, const TActivationToken& token)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        return OpenerMissingError;
    }
    posix::TChildProcess xdgOpen;
    if (const int error = xdgOpen.Start(program.toStdString(), { uri.toStdString() }, OpenerEnvironment(token));
        error != 0) {
        return static_cast<std::uint32_t>(error);
    }
    bool waited = false;
    if (xdgOpen.EndDescriptor() >= 0 && QCoreApplication::instance()) {
        QSocketNotifier ended(xdgOpen.EndDescriptor(), QSocketNotifier::Read);
        WaitWithEvents(
            [&ended](
                QEventLoop& loop) { QObject::connect(&ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit); },
            static_cast<int>(XdgOpenAnswer.count()));
        waited = true;
    }
    // Still running: the file manager is on its way; it is reaped later.
    const std::optional<int> status = xdgOpen.WaitFor(waited ? std::chrono::milliseconds(0) : XdgOpenAnswer);
    if (!status) {
        return 0;
    }
    if (WIFSIGNALED(*status)) {
        return OpenerSignalError(WTERMSIG(*status));
    }
    return WEXITSTATUS(*status) == 0 ? 0 : OpenerExitError(WEXITSTATUS(*status));
}

// The file URI of the path's exact bytes; a relative path is taken from the
// working directory, since the file manager has another one.
std::optional<QString> FileUri(const std::u16string& path)
{
    std::optional<std::string> bytes = PathTextToBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    if (bytes->empty() || bytes->front() != '/') {
        std::string cwd(PATH_MAX, '\0');
        if (!::getcwd(cwd.data(), cwd.size())) {
            return std::nullopt;
        }
        cwd.resize(std::strlen(cwd.c_str()));
        *bytes = (cwd == "/" ? std::string() : cwd) + '/' + *bytes;
    }
    return QStringLiteral("file://") + QString::fromLatin1(PercentEncodePath(*bytes));
}

bool OpenUri(const std::u16string& path, std::uint32_t& lastError)
{
    errno = 0;
    const std::optional<QString> fileUri = FileUri(path);
    if (!fileUri) {
        lastError = errno != 0 ? errno : ENOENT;
        return false;
    }
    const QString& uri = *fileUri;
    // A token lets one window come forward once; it is not handed out twice.
    const TActivationToken token = std::exchange(SessionToken(), {});
    const QString startupId = QString::fromStdString(token.Wayland.empty() ? token.X11 : token.Wayland);
    if (FileManagerShows(uri, startupId)) {
        return true;
    }
    lastError = XdgOpen(uri, token);
    return lastError == 0;
}

} // namespace

void InitActivationToken()
{
    TActivationToken& token = SessionToken();
    if (const char* wayland = std::getenv("XDG_ACTIVATION_TOKEN")) {
        token.Wayland = wayland;
    }
    if (const char* x11 = std::getenv("DESKTOP_STARTUP_ID")) {
        token.X11 = x11;
    }
}

std::uint32_t ShellOpenFolder(const char16_t* path)
{
    std::uint32_t lastError = 0;
    return OpenUri(path, lastError) ? 0 : lastError;
}

void ShellOpenDefault(TWindowHandle, const std::u16string& path)
{
    std::uint32_t ignored = 0;
    OpenUri(path, ignored);
}

} // namespace platform
