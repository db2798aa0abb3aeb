#ifndef ZOZOZCOMPARE_H
#define ZOZOZCOMPARE_H

#include "core/addressdb.h"
#include "core/meldelistedb.h"
#include "core/qptrlist.h"

#include <QDialog>
#include <QHash>
#include <QVector>

class QTextEdit;
class ReglementDB;
class VararazavIzidaDB;

// The team entries of two office databases side by side, club by club: the clubs are paired by
// their names without blanks, digits and full stops. A read-only report that can be printed.
class ZozozCompare : public QDialog
{
    Q_OBJECT

public:
    // Far beyond any competition (a few hundred clubs and entries): a file with more clubs or
    // entries is not compared, and the report stops after maxRows rows, so the window never stays
    // busy for minutes.
    static constexpr int maxClubs = 5000;
    static constexpr int maxEntries = 20000;
    static constexpr int maxRows = 2000;

    ZozozCompare(QWidget* parent, VararazavIzidaDB* db, VararazavIzidaDB* otherDb, ReglementDB* reglement);

    QTextEdit* reportView() const { return report; }
    // The key two clubs are paired by (compared without regard to case).
    static QString matchName(const Verein_t& club);
    // Why a database is not compared (too large, or its size cannot be read); empty when it is. label
    // names it in the text.
    static QString sizeRefusal(VararazavIzidaDB* database, const QString& label);
    // Prints the report; an empty name asks for a printer. False when nothing was printed.
    bool printReport(const QString& fileName);

public slots:
    void pdf();
    void print();
    void compare();

private:
    static constexpr int teamDisciplineCount = 4;
    // The team entries of one file, read once per discipline in the file's order, with the
    // positions of each club's entries and of the start communities (shown under every pair).
    struct TeamEntries
    {
        void read(VararazavIzidaDB* database);
        void clear();
        // The entries one query for the club and discipline index d would give, in the same order.
        QVector<const Starter_t*> forClub(int d, int club) const;

        QVector<Starter_t> entries[teamDisciplineCount];
        QHash<int, QVector<int>> byClub[teamDisciplineCount];
        QVector<int> communities[teamDisciplineCount];
    };

    // Everything of the report that reads the two files.
    void buildReport();
    static QString unreadable(const QString& label, const QString& error);
    bool compareClub(const Verein_t& own, const Verein_t& other);
    void compareDiscipline(int diszi, const QVector<const Starter_t*>& own, const QVector<const Starter_t*>& other);
    // Each piece goes at the end of the report, which flushReport() fills in.
    void insertHtml(const QString& html);
    void flushReport();
    void insertLabelRow();
    void insertRow(const QString& left, const QString& right);
    QString entryCell(VararazavIzidaDB* database, const Starter_t* entry);

    VararazavIzidaDB* db; // not owned
    VararazavIzidaDB* otherDb; // not owned; as LumoDB::openUnchanged opens it
    ReglementDB* reglement; // not owned
    QTextEdit* report;
    QString ownLabel;
    QString otherLabel;
    TeamEntries ownEntries;
    TeamEntries otherEntries;
    QString pendingHtml;
    int rowsLeft = 0;
    bool truncated = false;
};

#endif
