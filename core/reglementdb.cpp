/*
 * Answers questions about exercises, age classes, limits and disciplines: it turns discipline and
 * age-class numbers into one-character codes, binds them into SELECTs and copies the rows into
 * heap records of a list the caller passes in. These lookups go through cachedQuery, except for
 * the discipline table, which getDisziplinen reads once and keeps itself. The query cache, the
 * disciplines and the rules year all belong to the open file, so setupDatabase resets them
 * together and must run before a newly opened file is asked anything. The rules year also decides
 * which built-in numbers step in where the file gives none.
 */
#include "reglementdb.h"

#include "lumohelpers.h"

#include <QDebug>
#include <cstring>

static const int REGLEMENT_MAGIC = 640925;

// Used when the rule book has no readable discipline table.
static const Disziplin_t BUILTIN_DISZIPLINEN[] = {
    { 1, "1er Kunst" },
    { 2, "2er Kunst" },
    { 4, "4er Kunst" },
    { 5, "4er Einrad" },
    { 6, "6er Kunst" },
    { 7, "6er Einrad" },
};

// A column of a result row; rows of a foreign file may be shorter than expected.
static QString column(const QStringList& row, int i)
{
    return i < row.size() ? row.at(i) : QString();
}

static char firstChar(const QString& text)
{
    return text.isEmpty() ? '\0' : text.at(0).toLatin1();
}

static int punkteOf(const QString& text)
{
    char buf[16];
    toUtf8Buffer(buf, text, sizeof buf);
    return punkteFromText(buf);
}

// The discipline (or age-class) character as a LIKE pattern or a value, always bound.
static QString codeText(char c, bool prefix = false)
{
    // Without prefix the text is a value for an = comparison on a code column; with it '4' becomes
    // "4%", which matches the numbers that start with that character.
    QString s { QLatin1Char(c) };
    if (prefix)
        s += QLatin1Char('%');
    return s;
}

ReglementDB::ReglementDB()
    : reloadDisziplinen(true)
    , rulesYear(-1)
{
    expectedMagic = REGLEMENT_MAGIC;
    disziplinen.setAutoDelete(true);
}

ReglementDB::~ReglementDB()
{
    disziplinen.clear();
}

bool ReglementDB::setupDatabase()
{
    bool ok = true;
    // A wrong magic sets lastError and the result but does not return early: the resets below must
    // run in either case, or answers of the previously opened file would survive.
    if (getMagic() != REGLEMENT_MAGIC) {
        unlockRead(nullptr);
        lastError = errorText(ErrWrongType);
        qDebug("This is not a Reglement-DB\n");
        ok = false;
    }
    // Never created nor upgraded: the rule book stays write-locked for the life of the object.
    reloadDisziplinen = true;
    unlockWrite(nullptr);
    rulesYear = -1;
    queryCache.clear();
    return ok;
}

void ReglementDB::setQueryCache(bool on)
{
    // The cache is emptied when it is switched on as well, so each call starts from nothing and
    // the next queries read the file.
    cacheQueries = on;
    queryCache.clear();
}

bool ReglementDB::cachedQuery(const char* sql, const QVariantList& values, LumoDBResult& result)
{
    if (!cacheQueries)
        return query(sql, values, result);
    // The key is the statement followed by each value behind a 0x1F byte. The separator keeps the
    // values "1", "23" apart from "12", "3", which would otherwise both read "123". A successful
    // query without rows is kept too, so a missing row is not looked up twice.
    QByteArray key(sql);
    for (const QVariant& v : values)
        key += '\x1f' + v.toString().toUtf8();
    const auto hit = queryCache.constFind(key);
    if (hit != queryCache.constEnd()) {
        result = hit.value();
        return true;
    }
    // Failures are not kept: the next call asks the file again and sets lastError.
    if (!query(sql, values, result))
        return false;
    queryCache.insert(key, result);
    return true;
}

int ReglementDB::rulesYearOf()
{
    // The version is parsed once per opening. A version without a valid date is stored as 0, not
    // -1, so it is not parsed again on each call.
    if (rulesYear == -1) {
        char buf[64];
        toUtf8Buffer(buf, getVersion(), sizeof buf);
        const QDate date = dateFromText(buf);
        rulesYear = date.isValid() && date.year() > 0 ? date.year() : 0;
    }
    return rulesYear;
}

bool ReglementDB::isNewReglement()
{
    // An undated rule book has year 0 and therefore counts as the old rules, with 200 base points
    // and the older exercise limits.
    return rulesYearOf() > 2007;
}

int ReglementDB::getValidityYears()
{
    switch (rulesYearOf()) {
    case 2017:
    case 2022:
        return 3;
    case 2020:
        return 2;
    default:
        return 1;
    }
}

QString ReglementDB::getVersionText()
{
    // The first year counts as a full year of validity, hence the -1: a rule book of 2017 is valid
    // for 3 years, 2017 + 3 - 1 = 2019, and the text ends in "31.12.2019".
    const int lastYear = rulesYearOf() + getValidityYears() - 1;
    return getVersion() + QStringLiteral(" - 31.12.%1").arg(lastYear);
}

int getGrundpunktzahl(ReglementDB* reglement)
{
    if (!reglement || reglement->isNewReglement())
        return 0;
    return 200;
}

int getSportlerAnzahl(int diszi)
{
    // Indexed by diszi. The 0 at index 3 stands for a number without a discipline, just as
    // BUILTIN_DISZIPLINEN has no entry 3.
    static const int riders[] = { 0, 1, 2, 0, 4, 4, 6, 6 };
    return diszi >= 1 && diszi <= 7 ? riders[diszi] : 0;
}

// The points bounds of the filter, with two decimals like the values of the catalogue.
static double twoDecimals(double value)
{
    // Going through text gives the double nearest to the two-decimal number. A computed
    // 2.9000000000000004 becomes plain 2.9; without this the exact comparison Ziffer = ? would
    // miss a stored 2.9.
    return QString::number(value, 'f', 2).toDouble();
}

bool ReglementDB::getUebungen(UebungenList& list, const UebungFilter_t* filter)
{
    // clear() runs under the ownership the list arrives with: an owning list deletes its old
    // records, any other merely drops the pointers. Only then does the list become owner of what
    // is appended below. The other list-filling methods keep the same order.
    list.clear();
    list.setAutoDelete(true);

    QByteArray sql("SELECT Nr, Text, Ziffer FROM uebungen");
    QVariantList values;
    if (filter) {
        // One of the three Nr branches below always adds a condition, so every later condition can
        // simply start with AND.
        sql += " WHERE ";
        // The caller's fields need not be terminated: never read past them.
        const QByteArray nr(filter->Nr, int(strnlen(filter->Nr, sizeof filter->Nr - 1)));
        // strnlen stops at 7, so a completely filled field without a terminating zero also arrives
        // here. This branch compares with =, the next one matches a shorter number as a prefix.
        if (nr.size() == 7) {
            sql += "Nr = ? ";
            values << fromUtf8OrLatin1(nr.constData(), 6);
        } else if (!nr.isEmpty()) {
            sql += "Nr LIKE ? ";
            values << fromUtf8OrLatin1(nr.constData(), 6) + QLatin1Char('%');
        } else {
            const int gruppe = filter->gruppe >= 1 && filter->gruppe <= 7 ? filter->gruppe : 0;
            sql += "Nr LIKE ? ";
            values << QString::number(gruppe) + QLatin1Char('%');
        }
        const QByteArray text(filter->Text, int(strnlen(filter->Text, 128)));
        if (!text.isEmpty()) {
            sql += "AND Text LIKE ? ";
            values << QLatin1Char('%') + fromUtf8OrLatin1(text.constData(), text.size()) + QLatin1Char('%');
            qDebug("Querytext=<%s> -> %s", text.constData(), sql.constData());
        }
        // A 0 means no bound, and both bounds are inclusive: minZiffer 2 with maxZiffer 3 gives
        // BETWEEN 2 and 3, minZiffer 2 alone gives Ziffer >= 2.
        if (filter->ziffer != 0) {
            sql += "AND Ziffer = ? ";
            values << twoDecimals(filter->ziffer);
        } else if (filter->minZiffer != 0) {
            if (filter->maxZiffer != 0) {
                sql += "AND Ziffer BETWEEN ? and ? ";
                values << twoDecimals(filter->minZiffer) << twoDecimals(filter->maxZiffer);
            } else {
                sql += "AND Ziffer >= ? ";
                values << twoDecimals(filter->minZiffer);
            }
        } else if (filter->maxZiffer != 0) {
            sql += "AND Ziffer <= ? ";
            values << twoDecimals(filter->maxZiffer);
        }
    }
    sql += " ORDER BY Nr;";

    LumoDBResult result;
    if (!cachedQuery(sql.constData(), values, result)) {
        qDebug("getUebungen failed: %s", qUtf8Printable(lastError));
        return false;
    }
    for (const QStringList& row : qAsConst(result.rows)) {
        Uebung_t* u = new Uebung_t();
        toUtf8Buffer(u->Nr, column(row, 0), sizeof u->Nr);
        toUtf8Buffer(u->Text, column(row, 1), sizeof u->Text);
        u->Ziffer = punkteOf(column(row, 2)) / 100.0;
        if (u->Text[0] == '\0')
            qDebug("%s notdata", u->Nr);
        list.append(u);
    }
    return true;
}

int ReglementDB::getMaxUebungen(int diszi, int ak, int* maxEinRad, int* minEinRad)
{
    if (maxEinRad)
        *maxEinRad = 0;
    if (minEinRad)
        *minEinRad = 0;

    LumoDBResult result;
    if (cachedQuery("SELECT * FROM Figures WHERE diszi = ? AND ak = ?;",
            { codeText(disziToChar(diszi)), codeText(akToChar(ak)) }, result)
        && !result.rows.isEmpty()) {
        const QStringList& row = result.rows.first();
        const int max = row.size() > 2 ? qStringToInt(row.at(2)) : -1;
        if (minEinRad)
            *minEinRad = qStringToInt(column(row, 4));
        if (maxEinRad)
            *maxEinRad = qStringToInt(column(row, 5));
        // A -1 in the third column, or a row too short to have one, hands over to the built-in
        // numbers. The one-wheel limits already taken from the row stay, unless the branch of
        // discipline 2 under the new rules overwrites them.
        if (max != -1)
            return max;
    }

    // The rule book gives none: the numbers of the rules themselves.
    const bool older = !isNewReglement();
    // Classes above 5 get the higher numbers. Discipline 1 with ak 6 yields 30 for a rule book of
    // 2017 and 28 for one of 2005; with ak 5 it is 25 and 22.
    const bool senior = ak > 5;
    switch (diszi) {
    case 1:
        return older ? (senior ? 28 : 22) : (senior ? 30 : 25);
    case 2:
        if (older)
            return senior ? 22 : 18;
        if (maxEinRad)
            *maxEinRad = senior ? 15 : 12;
        if (minEinRad)
            *minEinRad = senior ? 8 : 4;
        return senior ? 25 : 20;
    case 4:
    case 5:
    case 6:
    case 7:
        return older && !senior ? 22 : 25;
    default:
        return -1;
    }
}

int ReglementDB::readNrList(QPtrList<UebungsNr_t*>& list, int diszi, const char* table, const char* caller)
{
    list.clear();
    list.setAutoDelete(true);

    // A table name cannot be bound as a parameter, so it is joined into the statement; both
    // callers pass a fixed literal. The discipline is bound.
    const QByteArray sql = QByteArray("SELECT * FROM ") + table + " WHERE Nr LIKE ?; ";
    LumoDBResult result;
    if (!cachedQuery(sql.constData(), { codeText(disziToChar(diszi), true) }, result)) {
        qDebug("%s failed: %s", caller, qUtf8Printable(lastError));
        return -1;
    }
    int limit = 0;
    for (const QStringList& row : qAsConst(result.rows)) {
        const QString nr = column(row, 0);
        const int value = qStringToInt(nr);
        // The table mixes exercise numbers with a limit entry, told apart by size: 1023 is kept as
        // an entry, while 102 sets the limit to 102 % 10 = 2. With several limit entries the last
        // one read counts.
        if (value > 999) {
            UebungsNr_t* entry = new UebungsNr_t();
            toUtf8Buffer(entry->Nr, nr, sizeof entry->Nr);
            list.append(entry);
        } else {
            // The limit entry: its last digit is the allowed count.
            limit = value % 10;
        }
    }
    return limit;
}

int ReglementDB::getStanddrehungen(QPtrList<UebungsNr_t*>& list, int diszi)
{
    return readNrList(list, diszi, "Standdrehungen", "getStanddrehungen");
}

int ReglementDB::getEinzeln(QPtrList<UebungsNr_t*>& list, int diszi)
{
    return readNrList(list, diszi, "einzeln", "getEinzeln");
}

void ReglementDB::getAltersklassen(QPtrList<Altersklasse_t*>& list, int diszi, int ak)
{
    list.clear();
    list.setAutoDelete(true);

    const QString disziText = codeText(disziToChar(diszi));
    const QString akText = codeText(akToChar(ak));
    const QString anyDiszi = codeText('0');
    LumoDBResult result;
    bool ok;
    if (diszi != 0 && ak != 0)
        ok = cachedQuery("SELECT * FROM Altersklassen WHERE (diszi = ? OR diszi = ?) AND Ak = ?;",
            { disziText, anyDiszi, akText }, result);
    else if (diszi != 0)
        ok = cachedQuery("SELECT * FROM Altersklassen WHERE diszi = ? OR diszi = ?;", { disziText, anyDiszi }, result);
    else if (ak != 0)
        ok = cachedQuery("SELECT * FROM Altersklassen WHERE Ak = ?;", { akText }, result);
    else
        ok = cachedQuery("SELECT * FROM Altersklassen;", {}, result);
    // The list stays empty after a failed query, which a caller cannot tell from a class without
    // rows.
    if (!ok)
        return;

    for (const QStringList& row : qAsConst(result.rows)) {
        Altersklasse_t* a = new Altersklasse_t();
        a->ak = akFromChar(firstChar(column(row, 0)));
        a->minAlter = qStringToInt(column(row, 1));
        a->maxAlter = qStringToInt(column(row, 2));
        a->anzahl = qStringToInt(column(row, 4));
        toUtf8Buffer(a->nameM, column(row, 5), sizeof a->nameM);
        toUtf8Buffer(a->nameW, column(row, 6), sizeof a->nameW);
        list.append(a);
        // Without a discipline the caller wants one row of the class, from any discipline.
        if (diszi == 0)
            break;
    }
}

QPtrList<Disziplin_t*>& ReglementDB::getDisziplinen()
{
    if (!reloadDisziplinen)
        return disziplinen;
    // Cleared before the query, so a failed read counts as done too: the built-in disciplines then
    // stay until setupDatabase asks for a reload.
    reloadDisziplinen = false;
    disziplinen.clear();
    disziplinen.setAutoDelete(true);

    LumoDBResult result;
    if (query("SELECT * FROM Disziplinen ORDER BY art;", result)) {
        for (const QStringList& row : qAsConst(result.rows)) {
            Disziplin_t* d = new Disziplin_t();
            d->art = disziFromChar(firstChar(column(row, 0)));
            toUtf8Buffer(d->name, column(row, 1), sizeof d->name - 1);
            disziplinen.append(d);
            qDebug("got'%d' = '%s' from DB", d->art, d->name);
        }
    } else {
        // Copies, so that the cache always owns what it holds and never frees a constant.
        for (const Disziplin_t& builtin : BUILTIN_DISZIPLINEN)
            disziplinen.append(new Disziplin_t(builtin));
    }
    return disziplinen;
}

void ReglementDB::getCombinedIDList(QPtrList<LumoDBString*>& list)
{
    // This copies the pointers into a plain QList, which does not own them; the records still
    // belong to disziplinen and must not be deleted here.
    const QList<Disziplin_t*> diszis = getDisziplinen();
    list.clear();
    list.setAutoDelete(true);
    for (const Disziplin_t* d : diszis) {
        const QString name = fromUtf8OrLatin1(d->name);
        QPtrList<Altersklasse_t*> aks;
        getAltersklassen(aks, d->art, 0);
        int previous = 0;
        for (const Altersklasse_t* a : qAsConst(aks)) {
            // Several rows of one class in succession give a single pair of entries: classes 1, 1,
            // 2 produce four entries, not six. This relies on the rows of a class standing
            // together. Starting from 0 also skips leading rows without a valid class code.
            if (a->ak != previous) {
                list.append(new LumoDBString(
                    name + QLatin1Char(' ') + fromUtf8OrLatin1(a->nameW), makeCombinedID(d->art, 2, a->ak)));
                list.append(new LumoDBString(
                    name + QLatin1Char(' ') + fromUtf8OrLatin1(a->nameM), makeCombinedID(d->art, 1, a->ak)));
            }
            previous = a->ak;
        }
    }
}

QString ReglementDB::getDisziAkText(int diszi, int sex, int ak)
{
    QString text;
    for (const Disziplin_t* d : qAsConst(getDisziplinen())) {
        if (d->art == diszi) {
            text = fromUtf8OrLatin1(d->name);
            break;
        }
    }
    text += QLatin1Char(' ');
    QPtrList<Altersklasse_t*> aks;
    getAltersklassen(aks, diszi, ak);
    // Sex 1 takes the male and mixed name, every other value the female one. With ak 0 the first
    // class of the discipline supplies the name. If no row is found, the text ends after the
    // space.
    if (!aks.isEmpty())
        text += fromUtf8OrLatin1(sex == 1 ? aks.at(0)->nameM : aks.at(0)->nameW);
    return text;
}

QString ReglementDB::getCombinedIDText(int combinedID)
{
    int diszi = 0;
    int sex = 0;
    int ak = 0;
    splitCombinedID(&diszi, &sex, &ak, combinedID);
    return getDisziAkText(diszi, sex, ak);
}

bool ReglementDB::getUebergaenge(QPtrList<Folgeuebung_t*>& list, int diszi)
{
    list.clear();
    list.setAutoDelete(true);

    LumoDBResult result;
    if (!cachedQuery("SELECT * FROM Folgeuebungen WHERE Nr LIKE ?; ", { codeText(disziToChar(diszi), true) }, result)) {
        qDebug("getUebergänge failed: %s", qUtf8Printable(lastError));
        return false;
    }
    for (const QStringList& row : qAsConst(result.rows)) {
        Folgeuebung_t* f = new Folgeuebung_t();
        toUtf8Buffer(f->Nr, column(row, 0), sizeof f->Nr);
        for (int i = 0; i < 6; ++i) {
            // Columns 1 to 6 become folge[0] to folge[5]. Without the range check 40000 would wrap
            // to -25536 in a qint16; here it becomes 0, which means no exercise.
            const int value = qStringToInt(column(row, i + 1));
            // A number that does not fit is no exercise rather than a different one.
            f->folge[i] = value >= -32768 && value <= 32767 ? qint16(value) : 0;
        }
        list.append(f);
    }
    return true;
}

bool ReglementDB::getTaktisch(QPtrList<Taktisch_t*>& list, const char* nr)
{
    list.clear();
    list.setAutoDelete(true);

    // A null nr is handled as an empty number, here and again when it is copied into each record.
    const QString code = fromUtf8OrLatin1(nr ? nr : "");
    LumoDBResult result;
    if (!cachedQuery("SELECT anzahl, Ziffer FROM taktisch WHERE Nr = ? ORDER BY anzahl;", { code }, result)) {
        qDebug("getTaktisch failed: %s", qUtf8Printable(lastError));
        return false;
    }
    for (const QStringList& row : qAsConst(result.rows)) {
        Taktisch_t* t = new Taktisch_t();
        qstrncpy(t->Nr, nr ? nr : "", sizeof t->Nr);
        t->anzahl = qStringToInt(column(row, 0));
        // Stays in hundredths, whereas getUebungen divides by 100 for Uebung_t::Ziffer; code that
        // combines the two has to convert one of them.
        t->ziffer = punkteOf(column(row, 1));
        list.append(t);
    }
    return true;
}
