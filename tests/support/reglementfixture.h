#ifndef REGLEMENTFIXTURE_H
#define REGLEMENTFIXTURE_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Builds a rule-book file with chosen rows, for tests that need a particular case. The tables
// are those of the shipped rule books (resources/reglement/schema.sql); every table starts
// empty. Example:
//   ReglementFixture().version("1.1.2007").uebung("1011a", "Test", 5.5).write("r.ldb");
class ReglementFixture
{
public:
    ReglementFixture();

    // The Descriptor row; by default magic 640925 and version "01.01.2022".
    ReglementFixture& magic(int magic);
    ReglementFixture& version(const QString& version);

    ReglementFixture& uebung(const QString& nr, const QString& text, double ziffer);
    // The value column as the file holds it, e.g. '12,34' as text.
    ReglementFixture& uebungRaw(const QString& nr, const QString& text, const QVariant& ziffer);
    ReglementFixture& figure(int diszi, int ak, int anzahl, int minEinRad = 0, int maxEinRad = 0);
    ReglementFixture& standdrehung(const QString& nr);
    ReglementFixture& einzeln(const QString& nr);
    ReglementFixture& altersklasse(
        int ak, int minAlter, int maxAlter, int diszi, int anzahl, const QString& nameM, const QString& nameW);
    ReglementFixture& disziplin(int art, const QString& name);
    ReglementFixture& folgeuebung(const QString& nr, const QVector<int>& folge);
    ReglementFixture& taktisch(const QString& nr, int anzahl, double ziffer);
    // Leaves a table out of the file, so that queries of it fail.
    ReglementFixture& withoutTable(const QString& table);

    // A small complete rule book: the six disciplines, seven age classes, a dozen exercises of
    // the single and the pairs discipline (two- and one-wheel, final figures 1301 and 2250),
    // standing turns 1011/1012 with limit 3, single exercises and one follow-up rule.
    static ReglementFixture sample();

    // Writes the file (replacing an existing one); false with errorText() on failure.
    bool write(const QString& path);
    QString errorText() const { return error; }

private:
    ReglementFixture& row(const char* sql, const QVariantList& values);

    int descriptorMagic;
    QString descriptorVersion;
    QList<QPair<QByteArray, QVariantList>> rows;
    QStringList dropped;
    QString error;
};

#endif
