#include <QApplication>

// A plain Qt program that starts its application object and ends: what Qt
// prints while it starts, which the game must print alike.
int main(int argc, char* argv[])
{
    const QApplication app(argc, argv);
    return 0;
}
