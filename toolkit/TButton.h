#pragma once

#include <QPushButton>

// A push button. It adds nothing a player sees; it exists so that
// assistive technology meets the window's own button interface, which
// respects a modal message as mouse and keyboard input do.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);
};
