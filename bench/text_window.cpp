// A second baseline: the empty window with one line of text, which makes Qt
// load the font configuration and one face, as every program with text does.
#include "FormLayout.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Text window"));
    window.setGeometry(FormLayout::OuterFrame);
    QLabel label(QStringLiteral("Player X's Turn"), &window);
    label.move(144, 16);
    window.show();
    return QApplication::exec();
}
