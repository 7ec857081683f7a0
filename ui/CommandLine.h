#pragma once

#include "Unit1.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of a run. Without options the game is for two
// players; the computer as the other player is chosen here, before any
// window exists, so that --help, --version and a mistyped option need no
// display.
struct CommandLine {
    // The computer's side and strength, when asked for.
    std::optional<ComputerPlayer> computer;
    // Qt's own options that choose where the window opens, to hand to Qt as
    // Qt spells them ("-platform", "xcb").
    QStringList qtArguments;
    // Set when the run ends before any window: what goes to standard output
    // (--help, --version) or the one line for standard error.
    std::optional<int> exitStatus;
    QString output;
    QString error;
};

// The exit status of a command line that cannot be followed.
inline constexpr int UsageError = 2;

// The arguments as given, the program's name first.
[[nodiscard]] CommandLine ReadCommandLine(const QStringList& arguments);
[[nodiscard]] CommandLine ReadCommandLine(int argc, char** argv);

// Prints what a run that ends before any window has to say, and gives its
// exit status.
[[nodiscard]] int Report(const CommandLine& line);
