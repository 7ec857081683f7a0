#include "Translator.h"

#include "LanguageChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTranslator>

#include <string>
#include <vector>

namespace {

const QString CatalogDirectory = QStringLiteral(":/translations");

QPointer<QTranslator> Installed;

std::string Variable(const char* name) { return qEnvironmentVariable(name).toStdString(); }

} // namespace

QStringList CatalogLanguages()
{
    QStringList languages;
    for (const QString& file : QDir(CatalogDirectory).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
        languages << file.chopped(3);
    }
    return languages;
}

bool InstallCatalog(const QString& language)
{
    delete Installed;
    if (language.isEmpty()) {
        return true;
    }
    // Owned by the application, which removes it from its translators when
    // it goes.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(language, CatalogDirectory, QString(), QStringLiteral(".qm"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    Installed = translator;
    return true;
}

QString InstallTranslator()
{
    std::vector<std::string> catalogs;
    for (const QString& language : CatalogLanguages()) {
        catalogs.push_back(language.toStdString());
    }
    const LocaleVariables env{Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG"), Variable("LANGUAGE")};
    const QString language = QString::fromStdString(CatalogLanguage(env, catalogs));
    InstallCatalog(language);
    return language;
}
