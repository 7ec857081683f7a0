#include "TApplication.h"

#include "Translator.h"

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QJsonObject>
#include <QJsonValue>
#include <QLibrary>
#include <QList>
#include <QMessageLogContext>
#include <QPluginLoader>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

// What Qt says while the application object starts, held back: on success it
// is passed on as Qt would have printed it; when the platform cannot start it
// would only be the several-line preamble of an abort. A file, function or
// category Qt gave none of stays null, since Qt prints an empty one
// differently (": " before the text).
struct HeldMessage {
    QtMsgType type = QtDebugMsg;
    QByteArray file;
    int line = 0;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex HeldMutex;
QList<HeldMessage> Held;
QtMessageHandler PreviousHandler = nullptr;
std::array<char, sizeof("tictactoe")> FallbackName{"tictactoe"};

const char* OrNull(const QByteArray& bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

// Qt's platform plugin loader speaks in this category, and only when it has
// failed a platform named to it: not found, or found and not created.
bool IsFromPluginLoader(const HeldMessage& m)
{
    return m.category == "qt.qpa.plugin";
}

bool IsComplaint(const HeldMessage& m)
{
    return (m.type == QtWarningMsg || m.type == QtCriticalMsg) && !IsFromPluginLoader(m);
}

const HeldMessage* Latest(const QList<HeldMessage>& held, bool (*matches)(const HeldMessage&))
{
    const HeldMessage* latest = nullptr;
    for (const HeldMessage& m : held) {
        if (matches(m)) {
            latest = &m;
        }
    }
    return latest;
}

// The loader names, in quotes, each platform it failed and the directory it
// was given to look in: the one place Qt tells which plugin file it tried,
// so that the loader can be asked about that file again. What failed is
// told by the loader's answers, not by these words.
struct TriedPlatform {
    QString name;
    QString directory;
};

QList<TriedPlatform> TriedPlatforms(const QList<HeldMessage>& held)
{
    QList<TriedPlatform> tried;
    for (const HeldMessage& m : held) {
        const QStringList parts = m.text.split(u'"');
        if (IsFromPluginLoader(m) && parts.size() >= 5) {
            tried.append({parts.at(1), parts.at(3)});
        }
    }
    return tried;
}

QStringList PlatformPluginFiles(const QList<TriedPlatform>& tried)
{
    const QStringList paths = QCoreApplication::libraryPaths();
    QStringList directories;
    std::ranges::transform(paths, std::back_inserter(directories),
                           [](const QString& path) { return path + QStringLiteral("/platforms"); });
    for (const TriedPlatform& platform : tried) {
        if (!platform.directory.isEmpty()) {
            directories.append(platform.directory);
        }
    }
    QStringList files;
    for (const QString& directory : directories) {
        const QDir dir(directory);
        for (const QString& name : dir.entryList(QDir::Files)) {
            if (QLibrary::isLibrary(name)) {
                files.append(dir.absoluteFilePath(name));
            }
        }
    }
    return files;
}

bool Serves(const QString& file, const TriedPlatform& platform)
{
    const QJsonObject metaData = QPluginLoader(file).metaData().value(QStringLiteral("MetaData")).toObject();
    const QStringList keys = metaData.value(QStringLiteral("Keys")).toVariant().toStringList();
    return keys.contains(platform.name, Qt::CaseInsensitive);
}

struct Cause {
    QByteArray line;
    QString reason;
};

// Why the platform plugin loader gave up, by what the loader itself finds:
// a platform plugin that loaded and then created no platform could reach no
// display; one that will not load, or none found, leaves no usable plugin.
Cause LoaderGaveUp(const QList<HeldMessage>& held)
{
    const QList<TriedPlatform> tried = TriedPlatforms(held);
    const QStringList files = PlatformPluginFiles(tried);
    bool loaded = std::ranges::any_of(files, [](const QString& file) { return QPluginLoader(file).isLoaded(); });
    QString loadError;
    for (const TriedPlatform& platform : tried) {
        for (const QString& file : files) {
            if (loaded || !Serves(file, platform)) {
                continue;
            }
            // The loader keeps no reason for a plugin it could not load; a
            // second try gives it again. One that loads now was not what
            // failed.
            QLibrary library(file);
            loaded = library.load();
            if (!loaded && loadError.isEmpty()) {
                loadError = library.errorString();
            }
        }
    }
    if (loaded) {
        // The platform's own complaint, in its category ("could not connect
        // to display :0"), else the last warning before the loader gave up:
        // Qt 6.4's Wayland platform complains without a category, after
        // whatever else Qt warned of, such as the runtime directory.
        const HeldMessage* complaint = Latest(held, [](const HeldMessage& m) {
            return IsComplaint(m) && m.category.startsWith("qt.qpa.");
        });
        if (complaint == nullptr) {
            complaint = Latest(held, IsComplaint);
        }
        return {"tictactoe: no display to open the game window on",
                complaint != nullptr ? complaint->text : QString()};
    }
    if (loadError.isEmpty()) {
        const auto said = std::ranges::find_if(held, IsFromPluginLoader);
        loadError = said != held.cend() ? said->text : QString();
    }
    return {"tictactoe: no usable Qt platform plugin to open the game window with", loadError};
}

[[noreturn]] void NoPlatform(const QList<HeldMessage>& held, const QString& fatal)
{
    // Qt's own fatal message after the loader's only advises reinstalling;
    // any other is the platform's word on why it stopped.
    const HeldMessage* last =
        Latest(held, [](const HeldMessage& m) { return IsFromPluginLoader(m) || IsComplaint(m); });
    const Cause cause = last != nullptr && IsFromPluginLoader(*last)
        ? LoaderGaveUp(held)
        : Cause{"tictactoe: the Qt platform failed to start", fatal};
    QByteArray line = cause.line;
    if (!cause.reason.isEmpty()) {
        line += " (" + cause.reason.simplified().toLocal8Bit() + ')';
    }
    line += '\n';
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    // Nothing is set up that needs tearing down, and Qt is midway through
    // its start: leave at once.
    std::_Exit(1);
}

std::vector<QByteArray> Encoded(const QStringList& words)
{
    std::vector<QByteArray> encoded;
    std::ranges::transform(words, std::back_inserter(encoded), [](const QString& w) { return w.toLocal8Bit(); });
    return encoded;
}

// argv as C has it: the name, the words, and a null pointer after them. Qt
// may rearrange the pointers, never the words.
std::vector<char*> Pointers(char* name, std::vector<QByteArray>& words)
{
    std::vector<char*> argv;
    argv.push_back(name);
    // cppcheck-suppress constParameterReference ; argv holds char*, which only a word not const gives
    std::ranges::transform(words, std::back_inserter(argv), [](QByteArray& w) { return w.data(); });
    argv.push_back(nullptr);
    return argv;
}

void Discard(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& /*text*/) {}

void HoldDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::unique_lock lock(HeldMutex);
    if (type != QtFatalMsg) {
        Held.append({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // What the plugin loader says while it is asked why is not the cause.
    qInstallMessageHandler(&Discard);
    QList<HeldMessage> held;
    held.swap(Held);
    lock.unlock();
    NoPlatform(held, text);
}

} // namespace

namespace detail {

QtCommandLine::QtCommandLine(char* name, const QStringList& options)
    : words_(Encoded(options))
    , argv_(Pointers(name != nullptr ? name : FallbackName.data(), words_))
    , argc_(static_cast<int>(argv_.size()) - 1)
{
    PreviousHandler = qInstallMessageHandler(&HoldDuringStart);
}

GlyphLanguage::GlyphLanguage() { PreferGlyphsOf(LocaleCatalogLanguage()); }

} // namespace detail

TApplication::TApplication(int argc, char** argv, const QStringList& qtOptions)
    : QtCommandLine(argc > 0 ? *argv : nullptr, qtOptions)
    , QApplication(QtCommandLine::argc(), QtCommandLine::argv())
{
    QList<HeldMessage> held;
    {
        const std::scoped_lock lock(HeldMutex);
        qInstallMessageHandler(PreviousHandler);
        held.swap(Held);
    }
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(OrNull(m.file), m.line, OrNull(m.function), OrNull(m.category));
        qt_message_output(m.type, context, m.text);
    }
    InstallTranslator();
}

TApplication::~TApplication()
{
    // Qt 6.4's Wayland client can hang as it disconnects, its main thread
    // waiting for an event thread that waits for another to read: seen when
    // the compositor's answers to the window just closed (the pointer gone
    // from it, a ping) arrive as Qt stops those threads. Taken in first,
    // they leave the threads idle, and Qt's teardown ends.
    if (QGuiApplication::platformName() == QLatin1StringView("wayland")) {
        constexpr int SettleMs = 100;
        QEventLoop settle;
        QTimer::singleShot(SettleMs, &settle, &QEventLoop::quit);
        settle.exec();
    }
}
