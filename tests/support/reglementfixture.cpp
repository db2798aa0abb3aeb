/*
 * Collects rows as SQL text with values and turns them into an SQLite file on demand. The builder
 * methods only append to lists and return the object, so calls can be chained; nothing touches the
 * disk before write(). That method creates the tables from the schema, inserts the descriptor and
 * the collected rows in call order, and drops the unwanted tables last.
 */
#include "reglementfixture.h"

#include <QFile>
#include <sqlite3.h>

ReglementFixture::ReglementFixture()
    : descriptorMagic(640925)
    , descriptorVersion(QStringLiteral("01.01.2022"))
{ }

ReglementFixture& ReglementFixture::magic(int m)
{
    descriptorMagic = m;
    return *this;
}

ReglementFixture& ReglementFixture::version(const QString& v)
{
    descriptorVersion = v;
    return *this;
}

ReglementFixture& ReglementFixture::row(const char* sql, const QVariantList& values)
{
    // The number of values should match the question marks: SQLite leaves a parameter without a
    // value NULL.
    rows.append(qMakePair(QByteArray(sql), values));
    return *this;
}

ReglementFixture& ReglementFixture::uebung(const QString& nr, const QString& text, double ziffer)
{
    return uebungRaw(nr, text, ziffer);
}

ReglementFixture& ReglementFixture::uebungRaw(const QString& nr, const QString& text, const QVariant& ziffer)
{
    return row("INSERT INTO uebungen (Nr, Text, Ziffer) VALUES (?, ?, ?)", { nr, text, ziffer });
}

ReglementFixture& ReglementFixture::figure(int diszi, int ak, int anzahl, int minEinRad, int maxEinRad)
{
    // This statement names no columns, so its six values must match the table's columns in number
    // and order. figure(1, 2, 30) stores '1', '2', 30, 0, 0, 0, with the first two as text.
    return row("INSERT INTO Figures VALUES (?, ?, ?, 0, ?, ?)",
        { QString::number(diszi), QString::number(ak), anzahl, minEinRad, maxEinRad });
}

ReglementFixture& ReglementFixture::standdrehung(const QString& nr)
{
    // Only Nr is given; other columns of the table take their defaults.
    return row("INSERT INTO Standdrehungen (Nr) VALUES (?)", { nr });
}

ReglementFixture& ReglementFixture::einzeln(const QString& nr)
{
    return row("INSERT INTO einzeln (Nr) VALUES (?)", { nr });
}

ReglementFixture& ReglementFixture::altersklasse(
    int ak, int minAlter, int maxAlter, int diszi, int anzahl, const QString& nameM, const QString& nameW)
{
    return row("INSERT INTO Altersklassen VALUES (?, ?, ?, ?, ?, ?, ?)",
        { QString::number(ak), minAlter, maxAlter, QString::number(diszi), anzahl, nameM, nameW });
}

ReglementFixture& ReglementFixture::disziplin(int art, const QString& name)
{
    return row("INSERT INTO Disziplinen VALUES (?, ?)", { QString::number(art), name });
}

ReglementFixture& ReglementFixture::folgeuebung(const QString& nr, const QVector<int>& folge)
{
    // The statement needs the number and exactly six followers, so short lists are filled with 0
    // and entries after the sixth are dropped. The sample's { 1014, 1301 } becomes 1014, 1301, 0,
    // 0, 0, 0.
    QVariantList values { nr };
    for (int i = 0; i < 6; ++i)
        values.append(i < folge.size() ? folge.at(i) : 0);
    return row("INSERT INTO Folgeuebungen VALUES (?, ?, ?, ?, ?, ?, ?)", values);
}

ReglementFixture& ReglementFixture::taktisch(const QString& nr, int anzahl, double ziffer)
{
    return row("INSERT INTO taktisch VALUES (?, ?, ?)", { nr, anzahl, ziffer });
}

ReglementFixture& ReglementFixture::withoutTable(const QString& table)
{
    // Only noted here; write() drops the table after the inserts, so rows added for it do no harm.
    dropped.append(table);
    return *this;
}

ReglementFixture ReglementFixture::sample()
{
    ReglementFixture f;
    const char* const names[] = { "1er Kunst", "2er Kunst", "4er Kunst", "4er Einrad", "6er Kunst", "6er Einrad" };
    // Paired by index with names; 3 is not used, so the numbers cannot be counted up from the loop
    // index.
    const int arts[] = { 1, 2, 4, 5, 6, 7 };
    for (int i = 0; i < 6; ++i)
        f.disziplin(arts[i], QString::fromUtf8(names[i]));
    // The age ranges overlap: ages 15 to 18 fall into class 7 as well as into class 5 or 6.
    f.altersklasse(1, 3, 8, 0, 0, QStringLiteral("Schüler D"), QStringLiteral("Schülerinnen D"))
        .altersklasse(2, 9, 10, 0, 0, QStringLiteral("Schüler C"), QStringLiteral("Schülerinnen C"))
        .altersklasse(3, 11, 12, 0, 0, QStringLiteral("Schüler B"), QStringLiteral("Schülerinnen B"))
        .altersklasse(4, 13, 14, 0, 0, QStringLiteral("Schüler A"), QStringLiteral("Schülerinnen A"))
        .altersklasse(5, 15, 16, 0, 0, QStringLiteral("Jugend männlich"), QStringLiteral("Jugend weiblich"))
        .altersklasse(6, 17, 18, 0, 0, QStringLiteral("Junioren"), QStringLiteral("Juniorinnen"))
        .altersklasse(7, 15, 70, 0, 0, QStringLiteral("Elite Männer"), QStringLiteral("Elite Frauen"));
    f.uebung("1011a", QStringLiteral("Standdrehung vorwärts"), 5.5)
        .uebung("1011b", QStringLiteral("Standdrehung rückwärts"), 6.1)
        .uebung("1012a", QStringLiteral("Standdrehung im Steiger"), 4.25)
        .uebung("1013a", QStringLiteral("Steigerfahrt"), 2.2)
        .uebung("1014a", QStringLiteral("Sattelstand"), 3.0)
        .uebung("1301a", QStringLiteral("Schlußfigur"), 3.0)
        .uebung("2001a", QStringLiteral("Paarfahrt nebeneinander"), 1.2)
        .uebung("2002a", QStringLiteral("Paarfahrt hintereinander"), 1.4)
        .uebung("2250a", QStringLiteral("Schlußfigur zu zweit"), 3.6)
        .uebung("2261a", QStringLiteral("Fahrt zu zweit auf einem Rad"), 2.0)
        .uebung("2261ab", QStringLiteral("Fahrt zu zweit auf einem Rad vorwärts und rückwärts"), 3.2)
        .uebung("2262a", QStringLiteral("Schulterstand auf einem Rad"), 2.8);
    f.standdrehung("1011").standdrehung("1012").standdrehung("13");
    // The first entry carries its letter, so it names 2261a and not 2261ab, which shares the
    // digits.
    f.einzeln("2261a").einzeln("21");
    f.folgeuebung("1013a", { 1014, 1301 });
    return f;
}

// Runs one statement that returns no rows, with the values bound in order. A false result comes
// with SQLite's message in error.
static bool runSql(sqlite3* db, const QByteArray& sql, const QVariantList& values, QString& error)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        // The variant's type decides what SQLite is given. Whatever is neither int nor double goes
        // in as text, so '12,34' stays text on binding and a null string becomes an empty text,
        // not NULL. Parameters count from 1, hence i + 1. SQLITE_TRANSIENT makes SQLite copy the
        // bytes, which live in a temporary that ends with the call.
        if (v.type() == QVariant::Int)
            sqlite3_bind_int(st, i + 1, v.toInt());
        else if (v.type() == QVariant::Double)
            sqlite3_bind_double(st, i + 1, v.toDouble());
        else
            sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    // A statement that yields a row would count as failed here.
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    // Needed on failure too: sqlite3_close refuses to close a connection that still has an open
    // statement.
    sqlite3_finalize(st);
    return ok;
}

bool ReglementFixture::write(const QString& path)
{
    error.clear();
    QFile schemaFile(QStringLiteral(LUMO_SOURCE_DIR "/resources/reglement/schema.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read ") + schemaFile.fileName();
        return false;
    }
    // The schema is read before the old file is removed, so an unreadable schema leaves that file
    // as it was.
    const QByteArray schema = schemaFile.readAll();
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed; it is
        // null only when memory ran out, and closing null does nothing.
        error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    // sqlite3_exec runs the schema's statements one after another. From here on the first failure
    // skips the rest, and the file stays behind partly filled.
    bool ok = sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    if (ok)
        ok = runSql(db, "INSERT INTO Descriptor VALUES (?, ?, '', '')", { descriptorMagic, descriptorVersion }, error);
    for (int i = 0; ok && i < rows.size(); ++i)
        ok = runSql(db, rows.at(i).first, rows.at(i).second, error);
    // Dropping a table that the schema does not have is an error, so a misspelt name makes write()
    // fail.
    for (int i = 0; ok && i < dropped.size(); ++i)
        ok = runSql(db, "DROP TABLE \"" + dropped.at(i).toUtf8() + "\"", {}, error);
    sqlite3_close(db);
    return ok;
}
