/*
 * Builds a plain QPushButton, owned by its parent if given one.
 */
#include "TButton.h"

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
}
