#pragma once

#include <QString>
#include <QStringList>

// The program's catalogs are compiled in as Qt resources, one per language,
// as :/translations/LANG.qm (LANG as gettext names it: "de", "pt_BR"), so the
// program reads no file of its own to speak a language.

// The languages the program has a catalog for.
[[nodiscard]] QStringList CatalogLanguages();

// Installs the catalog of the language on the running application, in place
// of any this installed before; an empty language installs none, so the
// program speaks its own English. Forms made afterwards speak the language.
// False, with nothing installed, when there is no catalog of that language.
bool InstallCatalog(const QString& language);

// The language of the catalog the locale variables ask for
// (LanguageChoice.h), empty for English.
[[nodiscard]] QString LocaleCatalogLanguage();

// Installs the catalog the locale variables ask for, once the application
// object exists. Returns its language, empty for English, in which no
// catalog is loaded at all.
QString InstallTranslator();

// Chinese and Japanese share the Han characters but draw many of them
// differently, and the font that has them has a face for each; fontconfig
// picks the face by the language of LC_CTYPE, which need not be that of the
// messages (LANG=en_US.UTF-8 LC_MESSAGES=zh_CN.UTF-8). So for a catalog in
// one of them this tells fontconfig the catalog's language (FC_LANG),
// unless the environment already does. Before the application object:
// fontconfig keeps the languages it reads first.
void PreferGlyphsOf(const QString& language);
