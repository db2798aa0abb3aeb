#include "languagelocale.h"

#include <QtCore/private/qlocale_p.h>

#include <memory>

namespace {

// Qt's system locale as the chosen language's: every query falls back to that locale's own data.
class ChosenSystemLocale : public QSystemLocale
{
public:
    explicit ChosenSystemLocale(const QLocale& locale)
        : locale(locale)
    { }
    QVariant query(QueryType, QVariant) const override { return QVariant(); }
    QLocale fallbackUiLocale() const override { return locale; }

private:
    QLocale locale;
};

std::unique_ptr<ChosenSystemLocale>& installed()
{
    static std::unique_ptr<ChosenSystemLocale> locale;
    return locale;
}

} // namespace

QLocale LanguageLocale::forLanguage(const QString& code, const QString& fallback)
{
    const QString country = code.toUpper();
    if (country.size() == 2) {
        for (int c = QLocale::AnyCountry + 1; c <= int(QLocale::LastCountry); ++c) {
            // The country's most used language, as Qt's locale data knows it.
            const QLocale locale(QLocale::AnyLanguage, QLocale::Country(c));
            if (locale.country() == QLocale::Country(c) && locale.name().section(QLatin1Char('_'), 1) == country)
                return locale;
        }
    }
    return fallback == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                           : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

void LanguageLocale::apply(const QLocale& locale)
{
    QLocale::setDefault(locale);
    // The newest system locale object is the one Qt asks; the old one goes first, so that only one
    // stands in for the machine's at any time.
    installed().reset();
    installed().reset(new ChosenSystemLocale(locale));
}
