#pragma once

#include <QApplication>

#include <array>

namespace detail {

// The command line Qt is given: the program's name and nothing else. A base
// of TApplication, so that it exists before Qt reads it.
class ProgramName {
protected:
    explicit ProgramName(char* name);

    [[nodiscard]] int& argc() { return argc_; }
    [[nodiscard]] char** argv() { return argv_.data(); }

private:
    int argc_ = 1;
    std::array<char*, 2> argv_{};
};

// Fonts for the language the program will speak, chosen before Qt starts
// (PreferGlyphsOf in Translator.h). A base of TApplication, so that it comes
// before the application object.
class GlyphLanguage {
protected:
    GlyphLanguage();
};

} // namespace detail

// The application object. The game reads no command line, so Qt sees the
// program's name alone: none of Qt's own options (-geometry, -style,
// -stylesheet, ...) can change the designed window, and other arguments are
// ignored. It speaks the language the locale asks for where the program has
// a catalog of it (Translator.h), English otherwise, and draws Chinese and
// Japanese in that language's glyphs. When Qt cannot start its
// platform (no display to open the window on, no platform plugin that loads,
// or a platform that fails as it starts), it says which and why in one line
// on standard error and exits with status 1, where Qt alone would abort.
class TApplication : private detail::ProgramName, private detail::GlyphLanguage, public QApplication {
public:
    TApplication(int argc, char** argv);
};
