#pragma once

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdint>
#include <functional>
#include <utility>

// Closes every modal message that opens while it lives, pressing its OK
// button as a player would, and records what each one showed. It polls from
// the modal loop itself, so a message the test did not expect is still
// closed and the suite cannot hang on it; that holds for a message opened
// over another, too.
class ModalCloser : public QObject {
public:
    struct Seen {
        QString text;
        QString title;
        QString accessibleName; // what a screen reader speaks of it
        QAccessible::Role accessibleRole = QAccessible::NoRole;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool okButton = false;
        QString okText;
        bool okButtonIcon = false;
        bool applicationModal = false;
        QWindow* transientParent = nullptr;
        QRect geometry; // client area on the screen
        int depth = 0;  // 1 for a message opened over another
    };

    ModalCloser()
    {
        connect(&timer_, &QTimer::timeout, this, &ModalCloser::poll);
        timer_.start(2);
    }

    // How the OK button is pressed: a click on it, or Return, which leaves
    // the mouse where it was, as a double click's second press needs.
    enum class Dismiss : std::uint8_t { ClickOk, PressReturn };
    void dismissBy(Dismiss how) { dismiss_ = how; }

    [[nodiscard]] const QList<Seen>& seen() const { return seen_; }
    [[nodiscard]] qsizetype count() const { return seen_.size(); }
    void clear() { seen_.clear(); }

    // Runs while a message is open, before it is dismissed, so a test can try
    // to reach the main window behind it.
    template <typename F>
    void whileOpen(F&& f)
    {
        whileOpen_ = std::forward<F>(f);
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || handling_.contains(modal)) {
            return;
        }
        handling_.append(modal);
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            handling_.removeOne(modal);
            return;
        }
        Seen s;
        s.text = box->text();
        s.title = box->windowTitle();
        if (const QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box)) {
            s.accessibleName = a->text(QAccessible::Name);
            s.accessibleRole = a->role();
        }
        s.icon = box->icon();
        s.buttons = static_cast<int>(box->buttons().size());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        s.okButton = ok != nullptr;
        s.okText = ok != nullptr ? ok->text() : QString();
        s.okButtonIcon = ok != nullptr && !ok->icon().isNull();
        s.applicationModal = box->windowModality() == Qt::ApplicationModal;
        s.transientParent = box->windowHandle() != nullptr ? box->windowHandle()->transientParent() : nullptr;
        s.geometry = box->geometry();
        s.depth = static_cast<int>(handling_.size()) - 1;
        seen_.append(s);
        // Qt never fires a timer again while its own timeout runs, so a
        // message opened over this one needs a timer of its own.
        QTimer deeper;
        connect(&deeper, &QTimer::timeout, this, &ModalCloser::poll);
        deeper.start(2);
        if (whileOpen_ && s.depth == 0) {
            whileOpen_();
        }
        if (ok != nullptr && dismiss_ == Dismiss::ClickOk) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (ok != nullptr) {
            QTest::keyClick(ok, Qt::Key_Return);
        }
        if (box->isVisible()) {
            box->reject();
        }
        handling_.removeOne(modal);
    }

    QTimer timer_;
    Dismiss dismiss_ = Dismiss::ClickOk;
    QList<Seen> seen_;
    std::function<void()> whileOpen_;
    QList<QWidget*> handling_;
};
