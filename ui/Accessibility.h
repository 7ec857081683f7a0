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
// close the window behind the message.

// A board cell is a button named "Row 1, column 3: X" ("empty" for a free
// cell) whose press action clicks it; any other TLabel is a read-only
// static text named by its text, as Qt presents a QLabel.
//
// Whether a label is a cell is read on every call, never fixed when the
// interface is made: with a screen reader running, Qt asks for the interface
// while the form is still being built, before the cell's place is set.
class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel* label);

    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    [[nodiscard]] TLabel* label() const;
    [[nodiscard]] bool pressable() const;
};

// A push button named by its text, pressed as a click would press it.
class TButtonAccessible : public QAccessibleWidget {
public:
    explicit TButtonAccessible(TButton* button);

    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    [[nodiscard]] TButton* button() const;
    [[nodiscard]] bool pressable() const;
};

// Makes Qt use these interfaces for every TLabel and TButton. Installs
// once, however often it is called.
void InstallAccessibility();
