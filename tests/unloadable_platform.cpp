#include <QObject>
#include <QtPlugin>

int tictactoe_absent();

// A platform plugin that Qt finds by its metadata and cannot load: the
// library it links is built where the dynamic loader does not look.
class UnloadablePlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                      "unloadable_platform.json")

public:
    UnloadablePlatform() { setProperty("absent", tictactoe_absent()); }
};

#include "unloadable_platform.moc"
