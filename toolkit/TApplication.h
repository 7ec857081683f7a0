#pragma once

#include <QApplication>
#include <QByteArray>
#include <QStringList>

#include <vector>

namespace detail {

// The command line Qt is given: the program's name and the options the
// program hands on. A base of TApplication, so that it exists before Qt
// reads it, and lives as long as Qt may.
class QtCommandLine {
protected:
    QtCommandLine(char* name, const QStringList& options);

    [[nodiscard]] int& argc() { return argc_; }
    [[nodiscard]] char** argv() { return argv_.data(); }

private:
    std::vector<QByteArray> words_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

// Fonts for the language the program will speak, chosen before Qt starts
// (PreferGlyphsOf in Translator.h). A base of TApplication, so that it comes
// before the application object.
class GlyphLanguage {
protected:
    GlyphLanguage();
};

} // namespace detail

// The application object. Qt sees the program's name and only the options
// the program hands it (qtOptions, such as "-platform" "xcb"): none of Qt's
// other options (-geometry, -style, -stylesheet, ...) can change the
// designed window. It speaks the language the locale asks for where the program has
// a catalog of it (Translator.h), English otherwise, and draws Chinese and
// Japanese in that language's glyphs. When Qt cannot start its
// platform (no display to open the window on, no platform plugin that loads,
// or a platform that fails as it starts), it says which and why in one line
// on standard error and exits with status 1, where Qt alone would abort.
// On Wayland it lets the compositor's last answers in before Qt disconnects.
class TApplication : private detail::QtCommandLine, private detail::GlyphLanguage, public QApplication {
public:
    TApplication(int argc, char** argv, const QStringList& qtOptions = {});
    ~TApplication() override;

    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    TApplication(TApplication&&) = delete;
    TApplication& operator=(TApplication&&) = delete;
};
