#pragma once

#include <QAccessibleWidget>

class TLabel;

// What assistive technology sees of a TLabel. A board cell is a button named
// "Row 1, column 3: X" ("empty" for a free cell) whose press action clicks
// it; any other TLabel is a read-only static text named by its text, as Qt
// presents a QLabel.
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

// Makes Qt use TLabelAccessible for every TLabel. Installs once, however
// often it is called.
void InstallTLabelAccessibility();
