// A second main window is a programming error: the play routines would
// reach one window and the messages belong to another. A debug build says
// so and stops.

#include "Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    const QApplication app(argc, argv);
    const TForm1 first;
    const TForm1 second;
    return 0;
}
