#ifndef IMPORTEDLISTS_H
#define IMPORTEDLISTS_H

#include "core/lumoprompt.h"
#include "import/meldeimporter.h"
#include "rawsqlite.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The three lists an importer fills, asked in the order of the import run.
struct ImportedLists
{
    bool vereineOk = false;
    bool sportlerOk = false;
    bool starterOk = false;
    QPtrList<Verein_t*> vereine;
    QPtrList<Sportler_t*> sportler;
    QPtrList<Starter_t*> starter;

    ImportedLists()
    {
        vereine.setAutoDelete(true);
        sportler.setAutoDelete(true);
        starter.setAutoDelete(true);
    }

    void run(MeldeImporter& imp)
    {
        vereineOk = imp.ImportVereine(vereine);
        sportlerOk = imp.ImportSportler(sportler, vereine);
        starterOk = imp.ImportStarter(starter, sportler, vereine);
    }

    // The sheet with that importer id, null when there is none.
    const Starter_t* sheet(int id) const
    {
        for (int i = 0; i < starter.count(); ++i) {
            if (starter.at(i)->ID == id)
                return starter.at(i);
        }
        return nullptr;
    }

    // Filled exercise and athlete slots of the i-th sheet, counted from the first.
    int exercises(int i) const
    {
        int n = 0;
        while (n < 30 && starter.at(i)->u[n][0])
            ++n;
        return n;
    }
    int riders(int i) const
    {
        int n = 0;
        while (n < 6 && starter.at(i)->slot(n))
            ++n;
        return n;
    }
};

inline bool writeTestFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// The texts of the boxes of one kind ("inform", "critical", "ask") the prompt service answered.
inline QStringList shownTexts(const QString& kind)
{
    QStringList texts;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        if (s.kind == kind)
            texts << s.text;
    return texts;
}

// Entry files that a test writes itself, each under a fresh name in one temporary folder.
// Each row of a query as its values joined by "|": a failed comparison shows the file's rows.
inline QStringList joinedRows(const QString& path, const char* sql)
{
    QStringList out;
    for (const QStringList& row : RawSqlite::rows(path, sql))
        out << row.join(QLatin1Char('|'));
    return out;
}

class EntryFiles
{
public:
    explicit EntryFiles(const char* pattern)
        : pattern(QLatin1String(pattern))
    { }
    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath(pattern.arg(++count));
        if (!writeTestFile(path, content))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString path(const QString& name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QString pattern;
    int count = 0;
};

#endif
