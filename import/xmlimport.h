#ifndef XMLIMPORT_H
#define XMLIMPORT_H

#include "meldeimporter.h"
#include "xmlelementindex.h"

#include <QDate>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <memory>

// Reads the exchange file, plain or compressed, into the importer's lists. The whole file is
// parsed once by the constructor; a damaged document is read as far as the parser got, and
// elements are searched by tag anywhere below their starting node, so files of older and newer
// writers are read alike. A compressed file is inflated in memory: nothing is written beside it.
class XmlImport : public MeldeImporter
{
    Q_OBJECT

public:
    explicit XmlImport(const QString& fileName);

    bool ImportWettbewerb(Wettkampf_t& wettkampf) override;
    int getReglementVersion() override;
    bool ImportWertungen(QPtrList<Wertung_t*>& wertungen) override;
    bool ImportVereine(QPtrList<Verein_t*>& vereine) override;
    bool ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;
    bool ImportStarter(
        QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;

    // The first element of that tag among start's children, else the first found in each child's
    // subtree in turn; null when none.
    static QDomElement findElement(const QString& tag, const QDomNode& start);

    bool readWertung(Wertung_t& wertung, const QDomElement& element);

    // Null when the file was not readable or holds no "Meldung".
    QDomDocument document;

private:
    using Element = XmlElementIndex::Element;

    // The document's index, its document node; the sheets are read through it.
    Element root();
    bool readVerein(const Element& node, Verein_t& verein);
    bool readSportler(const Element& node, Sportler_t& sportler);
    bool readKopfdaten(const Element& node, Starter_t& starter);
    bool readWertungsbogen(const Element& node, Starter_t& starter);

    // The parser's warning is shown once, at the first question asked of the file, and never in a
    // silent import (the run sets silent before it asks).
    void showSyntaxWarning();
    // The club of a sheet (its head's, else its first athlete's) in the list; 0 or less, with
    // errorText, when it is not there.
    int sheetClub(const Element& starter, QPtrList<Verein_t*>& vereine);
    // An athlete's own club in the list; 0 or less when it names none or an unknown one.
    int ownClub(const Element& sportler, QPtrList<Verein_t*>& vereine);

    // findVerein with noQuestion of a club name, per operation.
    int clubId(const Verein_t& club, QPtrList<Verein_t*>& vereine);

    QHash<QByteArray, int> clubIds;
    // The day the athletes' births are checked against, read once per operation.
    QDate today;
    std::unique_ptr<XmlElementIndex> index;
    // The start tags of the file, counted before the parse: room for the index.
    int startTags = 0;
    QString syntaxWarning;
    bool warned = false;
};

#endif
