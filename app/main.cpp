#include "CommandLine.h"
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    const CommandLine line = ReadCommandLine(argc, argv);
    if (line.exitStatus) {
        return Report(line);
    }
    // cppcheck-suppress unreadVariable ; it lives for the whole run
    const TApplication app(argc, argv, line.qtArguments);
    // Lets the desktop tie the window to the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TICTACTOE_APP_ID));
    QCoreApplication::setApplicationVersion(QStringLiteral(TICTACTOE_VERSION));
    TForm1 form;
    PlayAgainst(line.computer);
    form.show();
    return QApplication::exec();
}
