#ifndef ZOZOZCOMPARE_H
#define ZOZOZCOMPARE_H

#include "core/addressdb.h"
#include "core/meldelistedb.h"
#include "core/qptrlist.h"

#include <QDialog>

class QTextEdit;
class ReglementDB;
class VararazavIzidaDB;

// The team entries of two office databases side by side, club by club: the clubs are paired by
// their names without blanks, digits and full stops. A read-only report that can be printed.
class ZozozCompare : public QDialog
{
    Q_OBJECT

public:
    ZozozCompare(QWidget* parent, VararazavIzidaDB* db, VararazavIzidaDB* otherDb, ReglementDB* reglement);

    QTextEdit* reportView() const { return report; }
    // The key two clubs are paired by (compared without regard to case).
    static QString matchName(const Verein_t& club);
    // Prints the report; an empty name asks for a printer. False when nothing was printed.
    bool printReport(const QString& fileName);

public slots:
    void pdf();
    void print();
    void compare();

private:
    bool compareClub(const Verein_t& own, const Verein_t& other);
    void compareDiscipline(int diszi, const QPtrList<Starter_t*>& own, const QPtrList<Starter_t*>& other);
    // Each piece goes at the end of the report.
    void insertHtml(const QString& html);
    void insertLabelRow();
    void insertRow(const QString& left, const QString& right);
    QString entryCell(VararazavIzidaDB* database, const Starter_t* entry);

    VararazavIzidaDB* db; // not owned
    VararazavIzidaDB* otherDb; // not owned
    ReglementDB* reglement; // not owned
    QTextEdit* report;
    QString ownLabel;
    QString otherLabel;
};

#endif
