#pragma once

#include <QString>

// The modal message: one OK button, no icon, centred on the screen and kept
// with the main form; the main form takes no input meanwhile. Returns once
// it is dismissed.
void ShowMessage(const QString& text);
