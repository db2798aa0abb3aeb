// The standard texts come from Qt's translation file where Qt has them: the context of each entry
// decides which file supplies it, so a wrong context leaves the button untranslated.
#include "frame/basetext.h"

#include <QTranslator>
#include <QtTest/QtTest>

namespace {

// Answers every lookup with its context, to show which context each text is looked up in.
class ContextTranslator : public QTranslator
{
public:
    // The arg() with two strings replaces both places in one pass. The %1 inside a source text, as
    // in id 20, therefore survives; two chained calls would put something into it.
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        return QStringLiteral("[%1]%2").arg(QLatin1String(context), QString::fromUtf8(sourceText));
    }
    // No translation file is loaded, so the base class would call itself empty; Qt treats this one
    // as a translator with content.
    bool isEmpty() const override { return false; }
};

} // namespace

// The same function is asked twice: without a translator it must give the source texts, and with
// ContextTranslator it shows the context each of them is looked up in.
class TestBaseText : public QObject
{
    Q_OBJECT

private slots:
    void untranslated_data();
    void untranslated();
    void translatedInItsContext_data();
    void translatedInItsContext();
};

void TestBaseText::untranslated_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 Save") << 0 << "Save";
    QTest::newRow("5 Copy") << 5 << "&Copy";
    QTest::newRow("9 Ok, not OK") << 9 << "Ok";
    QTest::newRow("18 Prüfen") << 18 << QStringLiteral("Prüfen");
    QTest::newRow("20 replace") << 20 << "%1 already exists.\nDo you want to replace it?";
    QTest::newRow("21 delete") << 21 << "Are sure you want to delete '%1'?";
    QTest::newRow("22 language code") << 22 << "DE";
    // 23 is the first id after the last text, -1 lies before the first.
    QTest::newRow("23 unknown") << 23 << "????";
    QTest::newRow("-1 unknown") << -1 << "????";
}

void TestBaseText::untranslated()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(baseText(id), text);
}

void TestBaseText::translatedInItsContext_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "[QPlatformTheme]Save";
    QTest::newRow("3") << 3 << "[QLineEdit]Delete";
    QTest::newRow("9") << 9 << "[QPlatformTheme]Ok";
    QTest::newRow("10") << 10 << "[LumoBaseText]Duplizieren";
    QTest::newRow("13") << 13 << "[QPrintPreviewDialog]Print";
    QTest::newRow("14") << 14 << "[QPrintWidget]Printer";
    QTest::newRow("17") << 17 << "[LumoBaseText]Browse...";
    QTest::newRow("20") << 20 << "[QFileDialog]%1 already exists.\nDo you want to replace it?";
    QTest::newRow("22") << 22 << "[LumoBaseText]DE";
    // No context in front: the text for an unknown id is not looked up in a translator.
    QTest::newRow("23 stays") << 23 << "????";
}

void TestBaseText::translatedInItsContext()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    ContextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The text is fetched and the translator removed before the comparison, because a failing
    // QCOMPARE leaves the function at once.
    const QString got = baseText(id);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(got, text);
}

QTEST_GUILESS_MAIN(TestBaseText)
#include "tst_basetext.moc"
