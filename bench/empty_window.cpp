// The start-up baseline for the game: an empty top-level widget with the
// game window's place and size, and nothing else.
#include "FormLayout.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.setGeometry(FormLayout::OuterFrame);
    window.show();
    return QApplication::exec();
}
