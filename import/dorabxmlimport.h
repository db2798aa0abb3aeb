#ifndef DORABXMLIMPORT_H
#define DORABXMLIMPORT_H

#include "meldeimporter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

// The federation's entry files in XML (root "Kunstradmeldung"): the competition, the entering
// club with its contact, the clubs of sheet heads and athletes, the athletes, and one routine
// sheet per "Starter" with its exercises and submitted points.
class DorabXmlImport : public MeldeImporter
{
    Q_OBJECT

public:
    explicit DorabXmlImport(const QString& fileName);
    ~DorabXmlImport() override;

    bool ImportWettbewerb(Wettkampf_t& wettkampf) override;
    int getReglementVersion() override;
    bool ImportVereine(QPtrList<Verein_t*>& vereine) override;
    bool ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;
    bool ImportStarter(
        QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;

    // The first element with that tag among the start's children, else the first one found in
    // the children's subtrees, in order; a null element when there is none.
    static QDomElement findElement(const QString& tag, const QDomNode& start);

private:
    QDomElement find(const char* tag) const;
    static QDomElement find(const char* tag, const QDomNode& start);
    QList<QDomElement> starterElements() const;
    bool readVerein(const QDomNode& node, Verein_t& verein) const;
    bool readKopf(const QDomNode& kopf, Starter_t& starter);
    static bool readSportler(const QDomNode& node, Sportler_t& sportler);
    bool readUebungen(const QDomNode& starterNode, Starter_t& starter);
    // The club named by a head or athlete: its list id, 0 when the node names no club, -1 when
    // the club is not in the list.
    int nodeVerein(const QDomNode& node, QPtrList<Verein_t*>& vereine, Verein_t& verein) const;

    // nodeVerein for a sheet head; a club not in the list also sets the message.
    int kopfVerein(const QDomNode& kopf, QPtrList<Verein_t*>& vereine, Verein_t& verein);

    QDomDocument document;
    QFile file;
    QString meldeVerein;
};

#endif
