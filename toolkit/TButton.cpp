#include "TButton.h"

#include "Accessibility.h"

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    // Before any button can be asked for its accessible interface.
    InstallAccessibility();
}
