#include "Translator.h"

#include "LanguageChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QResource>
#include <QTranslator>

#include <memory>
#include <string>
#include <utility>

namespace {

const QString CatalogDirectory = QStringLiteral(":/translations");

// Its destructor takes it from the application's translators; at exit it
// outlives the application harmlessly.
std::unique_ptr<QTranslator> Installed;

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
    Installed.reset();
    if (language.isEmpty()) {
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(CatalogPath(language))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    Installed = std::move(translator);
    return true;
}

QString LocaleCatalogLanguage()
{
    // Each candidate looked up, not the catalogs listed: a listing costs the
    // English start-up memory of its own.
    const auto hasCatalog = [](const std::string& language) {
        return QResource(CatalogPath(QString::fromStdString(language))).isValid();
    };
    const LocaleVariables env{Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG"), Variable("LANGUAGE")};
    return QString::fromStdString(CatalogLanguage(env, hasCatalog));
}

QString InstallTranslator()
{
    QString language = LocaleCatalogLanguage();
    InstallCatalog(language);
    return language;
}

void PreferGlyphsOf(const QString& language)
{
    const bool han = language == u"ja" || language == u"zh" || language.startsWith(u"zh_");
    if (!han || qEnvironmentVariableIsSet("FC_LANG")) {
        return;
    }
    // fontconfig names languages as RFC 3066 does: "zh-cn", "zh-tw", "ja".
    qputenv("FC_LANG", language.toLower().replace(u'_', u'-').toLatin1());
}
