#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    // cppcheck-suppress unreadVariable ; it lives for the whole run
    const TApplication app(argc, argv);
    // Lets the desktop tie the window to the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TICTACTOE_APP_ID));
    QCoreApplication::setApplicationVersion(QStringLiteral(TICTACTOE_VERSION));
    TForm1 form;
    form.show();
    return QApplication::exec();
}
