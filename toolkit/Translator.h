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

// Installs the catalog the locale variables ask for (LanguageChoice.h), once
// the application object exists. Returns its language, empty for English,
// in which no catalog is loaded at all.
QString InstallTranslator();
