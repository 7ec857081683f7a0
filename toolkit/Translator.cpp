#include "Translator.h"

#include "LanguageChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QResource>
#include <QTranslator>

#include <string>

namespace {

const QString CatalogDirectory = QStringLiteral(":/translations");

QPointer<QTranslator> Installed;

std::string Variable(const char* name) { return qEnvironmentVariable(name).toStdString(); }

QString CatalogPath(const QString& language) { return CatalogDirectory + u'/' + language + QStringLiteral(".qm"); }

} // namespace

QStringList CatalogLanguages()
{
    QStringList languages;
    for (const QString& file : QDir(CatalogDirectory).entryList(QDir::Files, QDir::Name)) {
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
    if (!translator->load(CatalogPath(language))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    Installed = translator;
    return true;
}

QString InstallTranslator()
{
    // Each candidate looked up, not the catalogs listed: a listing costs the
    // English start-up memory of its own.
    const auto hasCatalog = [](const std::string& language) {
        return QResource(CatalogPath(QString::fromStdString(language))).isValid();
    };
    const LocaleVariables env{Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG"), Variable("LANGUAGE")};
    const QString language = QString::fromStdString(CatalogLanguage(env, hasCatalog));
    InstallCatalog(language);
    return language;
}
