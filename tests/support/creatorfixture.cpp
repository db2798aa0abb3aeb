/*
 * Sets up a private folder with a rule book and fills an entries database for tests of the list
 * creators. isolate() comes first; the builders then insert records and return ids, which
 * startAndScore() takes for its sheet and competition.
 */
#include "creatorfixture.h"

#include "reglementfixture.h"
#include "resultsfixture.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>

namespace CreatorFixture {

bool isolate(const QTemporaryDir& dir, ReglementDB& rules)
{
    if (!dir.isValid())
        return false;
    // These settings apply to the whole process and are not put back here. The folder must outlive
    // the test, since it holds the current directory and the open rule book.
    QStandardPaths::setTestModeEnabled(true);
    QDir::setCurrent(dir.path());
    qputenv("HOME", dir.path().toUtf8());
    LumoPrompt::instance().setTestMode(true);
    const QString file = dir.filePath(QStringLiteral("rules.ldb"));
    return ReglementFixture::sample().write(file) && rules.open(file, true);
}

int competition(VararazavIzidaDB& db, const QDate& day)
{
    WettkampfEintrag_t w;
    w.Name = QStringLiteral("Cup 2024");
    w.Datum = day;
    w.Ort = QStringLiteral("Erfurt");
    return db.insertWettkampf(&w);
}

int club(VararazavIzidaDB& db, const QString& name, const QString& federation, const QString& nation)
{
    Verein_t c;
    memset(&c, 0, sizeof(c));
    toUtf8Buffer(c.Name, name, sizeof(c.Name));
    toUtf8Buffer(c.Verband, federation, sizeof(c.Verband));
    toUtf8Buffer(c.Nation, nation, sizeof(c.Nation));
    return db.insertVerein(&c);
}

bool startAndScore(VararazavIzidaDB& db, int sheetId, int wettId, int startNr, qint32 stamp, int state, int abzug,
    const QString& obmann)
{
    StartlistEntry_t e { sheetId, startNr };
    // A sheet id of 0 or less is refused before anything is written, so a failed insert can be
    // passed straight in. If the result insert below fails, the start list row remains.
    if (sheetId <= 0 || !db.insertStartlist(&e))
        return false;
    Wertung_t r = ResultsFixture::wertung(sheetId, wettId, 1, stamp, state);
    r.Startnummer = startNr;
    r.AbzugSchw = abzug;
    toUtf8Buffer(r.Obmann, obmann, sizeof(r.Obmann));
    return db.insertWertung(&r) > 0;
}

}
