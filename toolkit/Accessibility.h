#pragma once

#include <QAccessibleWidget>

class TButton;
class TLabel;

// What assistive technology sees of the window's own controls.
//
// While a modal message blocks the window, none of them offers or carries
// out its press action: Qt holds back mouse and keyboard input from a
// blocked window, but an assistive tool's actions reach the controls
// directly, so without this a press could play a move, start a game or
// close the window behind the message. Their names and states stay as
// they are meanwhile.

// A control with a press action, which it neither offers nor carries out
// while it cannot be pressed or a modal message blocks its window.
class PressableAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

protected:
    // Whether the control itself takes a press now, modality aside.
    [[nodiscard]] virtual bool takesPress() const = 0;
    // Presses it; the request from the tool must return before the press's
    // work runs, which may open a modal message with a loop of its own.
    virtual void press() = 0;

private:
    [[nodiscard]] bool pressable() const;
};

// A board cell is a button named "Row 1, column 3: X" ("empty" for a free
// cell) whose press action clicks it, also offered as a click action for
// screen readers that look for one by that name before they fall back to a
// synthesised mouse click. A status line reads as a status bar named by its
// text. Any other TLabel is a read-only static text named by its text, as Qt
// presents a QLabel; one with a description, which says what it shows, is
// named by both ("Row 1: 4"), since flat review reads names alone. A label
// with a key binding gives it as the binding of its press and click actions.
//
// Whether a label is a cell is read on every call, never fixed when the
// interface is made: with a screen reader running, Qt asks for the interface
// while the form is still being built, before the cell's place is set.
class TLabelAccessible : public PressableAccessible {
public:
    explicit TLabelAccessible(TLabel* label);

    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;
    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString& actionName) const override;

    // The name of the click action, as screen readers look for it.
    static QString clickAction();

protected:
    [[nodiscard]] bool takesPress() const override;
    void press() override;

private:
    [[nodiscard]] TLabel* label() const;
};

// A push button named by its text, pressed as a click would press it.
class TButtonAccessible : public PressableAccessible {
public:
    explicit TButtonAccessible(TButton* button);

    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;

protected:
    [[nodiscard]] bool takesPress() const override;
    void press() override;

private:
    [[nodiscard]] TButton* button() const;
};

// Makes Qt use these interfaces for every TLabel and TButton, and present
// every form as a window. Installs once, however often it is called; a form
// calls it before it makes its controls.
void InstallAccessibility();
