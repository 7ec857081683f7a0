#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <utility>

// Closes every modal message that opens while it lives, pressing its OK
// button as a player would, and records what each one showed. It polls from
// the modal loop itself, so a message the test did not expect is still
// closed and the suite cannot hang on it.
class ModalCloser : public QObject {
public:
    struct Seen {
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool okButton = false;
        bool applicationModal = false;
        QRect geometry; // client area on the screen
    };

    ModalCloser()
    {
        connect(&timer_, &QTimer::timeout, this, &ModalCloser::poll);
        timer_.start(2);
    }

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
        if (modal == nullptr || !modal->isVisible() || busy_) {
            return;
        }
        busy_ = true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            busy_ = false;
            return;
        }
        Seen s;
        s.text = box->text();
        s.title = box->windowTitle();
        s.icon = box->icon();
        s.buttons = static_cast<int>(box->buttons().size());
        s.okButton = box->button(QMessageBox::Ok) != nullptr;
        s.applicationModal = box->windowModality() == Qt::ApplicationModal;
        s.geometry = box->geometry();
        seen_.append(s);
        if (whileOpen_) {
            whileOpen_();
        }
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        if (box->isVisible()) {
            box->reject();
        }
        busy_ = false;
    }

    QTimer timer_;
    QList<Seen> seen_;
    std::function<void()> whileOpen_;
    bool busy_ = false;
};
