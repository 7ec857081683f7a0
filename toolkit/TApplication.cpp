#include "TApplication.h"

#include "Translator.h"

#include <QByteArray>
#include <QList>
#include <QMessageLogContext>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// What Qt says while the application object starts, held back: on success it
// is passed on unchanged; when the platform cannot start it would only be the
// several-line preamble of an abort.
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

// How well a held message names why the platform could not start: the
// platform's own complaint ("could not connect to display :0") first, then
// the plugin loader's or a plugin's uncategorised one ("Failed to create
// wl_display"), then anything else Qt warned of, such as the locale. Qt's
// fatal message itself only advises reinstalling.
int CauseRank(const HeldMessage& m)
{
    if (m.type != QtWarningMsg && m.type != QtCriticalMsg) {
        return 3;
    }
    if (m.category.startsWith("qt.qpa.") && m.category != "qt.qpa.plugin") {
        return 0;
    }
    return m.category.isEmpty() || m.category == "qt.qpa.plugin" ? 1 : 2;
}

[[noreturn]] void NoPlatform()
{
    const auto cause = std::ranges::min_element(
        Held, [](const HeldMessage& a, const HeldMessage& b) { return CauseRank(a) < CauseRank(b); });
    const bool named = cause != Held.cend() && CauseRank(*cause) < 3;
    // Where the plugin loader alone complains, no platform plugin could be
    // had at all: whether a display exists is then not what failed.
    QByteArray line = named && cause->category == "qt.qpa.plugin"
        ? "tictactoe: no usable Qt platform plugin to open the game window with"
        : "tictactoe: no display to open the game window on";
    if (named) {
        line += " (" + cause->text.simplified().toLocal8Bit() + ')';
    }
    line += '\n';
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    // Nothing is set up that needs tearing down, and Qt is midway through
    // its start: leave at once.
    std::_Exit(1);
}

void HoldDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::scoped_lock lock(HeldMutex);
    if (type == QtFatalMsg) {
        NoPlatform();
    }
    Held.append({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

namespace detail {

ProgramName::ProgramName(char* name)
{
    argv_.at(0) = name != nullptr ? name : FallbackName.data();
    PreviousHandler = qInstallMessageHandler(&HoldDuringStart);
}

} // namespace detail

TApplication::TApplication(int argc, char** argv)
    : ProgramName(argc > 0 ? *argv : nullptr)
    , QApplication(ProgramName::argc(), ProgramName::argv())
{
    QList<HeldMessage> held;
    {
        const std::scoped_lock lock(HeldMutex);
        qInstallMessageHandler(PreviousHandler);
        held.swap(Held);
    }
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    InstallTranslator();
}
