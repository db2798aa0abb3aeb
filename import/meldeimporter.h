#ifndef MELDEIMPORTER_H
#define MELDEIMPORTER_H

#include "core/addressdb.h"
#include "core/meldelistedb.h"
#include "core/qptrlist.h"

#include <QObject>
#include <QString>

struct Wertung_t;

// One entry source (a file, or a routine sheet received from the network) delivered as lists of
// clubs, athletes and routine sheets. Inside those lists records refer to each other by list ids
// (1-based positions); the import run replaces them by database ids. An importer never touches
// the database.
class MeldeImporter : public QObject
{
    Q_OBJECT

public:
    // Values of Starter_t::errorFlags that merging sets.
    enum { FlagTooManySportler = 1, FlagUebungRedefined = 4 };

    explicit MeldeImporter(const QString& fileName);
    ~MeldeImporter() override;

    // The competition the entry is for; false when the source names none.
    virtual bool ImportWettbewerb(Wettkampf_t& wettkampf);
    // The year of the rule book the entries follow; up to 2007 counts as the old rules.
    virtual int getReglementVersion();
    // Judges' results the source carries; true when the list holds any.
    virtual bool ImportWertungen(QPtrList<Wertung_t*>& wertungen);
    virtual bool ImportVereine(QPtrList<Verein_t*>& vereine);
    // The start number the source gives its sheet, -1 for none.
    virtual int getStartNummer();
    virtual bool ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine);
    virtual bool ImportStarter(
        QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine);

    // Sex and age class from a category text such as "Schüler D" or "Frauen"; null changes nothing.
    static void decodeDisziplin(Starter_t& starter, const char* text);
    // "Last, First" or "First Last ..." into the two name fields.
    static void splitName(Sportler_t& sportler, const QString& name);
    // The ID of the first entry that is the same person of the same club (names also crosswise;
    // two known birth years must agree), 0 for none.
    static int findSportler(QPtrList<Sportler_t*>& list, const Sportler_t& sportler);
    // Appends a copy unless the person is there; false only when the found entry has id -1.
    static bool addSportler(QPtrList<Sportler_t*>& list, const Sportler_t& sportler);
    // The appending part of addSportler, for callers that searched themselves: the copy gets the
    // nation of its licence when it has none and, without an ID, its list position. Answers it.
    static Sportler_t* appendSportler(QPtrList<Sportler_t*>& list, const Sportler_t& sportler);
    // Merges into the entry of the same ID and club, or appends a copy. Faults of the merge go to
    // the entry's errorFlags, the log and, when given, *errorText. Always true.
    static bool mergeStarter(QPtrList<Starter_t*>& list, const Starter_t& starter, QString* errorText = nullptr);
    // The ID of the same club (equal name key, or a similar one the user confirms), 0 for none.
    static int findVerein(QPtrList<Verein_t*>& list, const Verein_t& verein, bool noQuestion);
    // Appends a copy unless findVerein (without question) finds it; false only for a found id -1.
    static bool addVerein(QPtrList<Verein_t*>& list, const Verein_t& verein);

    // The key clubs are compared by: the name simplified, without blanks, digits and full stops.
    static QString vereinKey(const char* name, int size);

    QString errorText;
    QString fileName;
    // The e-mail address of the person the source names as its contact, as given; set by
    // ImportVereine, empty when it names none. The entry confirmation goes there.
    QString contactEmail;
    bool silent = false;
    QPtrList<Verein_t*> clubs;
    QPtrList<Sportler_t*> athletes;
    QPtrList<Starter_t*> starters;

protected:
    bool notImplemented();
};

#endif
