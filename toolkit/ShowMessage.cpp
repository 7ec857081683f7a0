#include "ShowMessage.h"

#include "TForm.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <array>

namespace {

// The message's button says Qt's own "OK", looked up in Qt's platform
// themes' contexts (GNOME's with a mnemonic) on the application's
// translators. Named here so the program's catalogs carry it and no catalog
// of Qt's has to be read: Qt's translate it for a few languages only.
[[maybe_unused]] constexpr std::array OkTexts{
    //: The one button of the game's message.
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    //: The one button of the game's message under GNOME; & marks the access key.
    QT_TRANSLATE_NOOP("QGnomeTheme", "&OK"),
};

// Centred on the screen when it opens, as the library's message is. Qt
// would centre it over its parent, and before it has fitted itself to its
// text; this centres the size actually shown. Shown again (restored, say),
// it stays where the player left it.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (centred_) {
            return;
        }
        centred_ = true;
        // The box is not framed yet; the main form's frame, from the same
        // window manager, stands in for its own.
        QMargins frame;
        const TForm* main = TForm::mainForm();
        if (main != nullptr && main->windowHandle() != nullptr) {
            frame = main->windowHandle()->frameMargins();
        }
        const QSize outer = size().grownBy(frame);
        const QRect area = screen()->availableGeometry();
        // The window exists already, so move() places its client area.
        move(area.x() + ((area.width() - outer.width()) / 2) + frame.left(),
             area.y() + ((area.height() - outer.height()) / 2) + frame.top());
    }

private:
    bool centred_ = false;
};

} // namespace

void ShowMessage(const QString& text)
{
    // A child of the main form, so window managers keep the two together
    // and the message cannot be minimised on its own, leaving the window
    // blocked with no way back; exec() makes it application-modal, so the
    // main form takes no input meanwhile.
    CentredMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, TForm::mainForm());
    // Some styles give standard buttons an icon; the message has none.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    // Its title is left to the window system's default, the application's
    // name, which from Qt 6.11 on X also names its accessible alert; a screen
    // reader speaks that name, so it is the text.
    box.setAccessibleName(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Always this box: a platform theme's own message dialog (KDE's, from
    // Plasma 6.7) would take neither its place nor its accessible name.
    box.setOption(QMessageBox::Option::DontUseNativeDialog);
#endif
    box.exec();
}
