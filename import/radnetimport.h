#ifndef RADNETIMPORT_H
#define RADNETIMPORT_H

#include "meldeimporter.h"

#include <QFile>
#include <QList>
#include <QStringList>

// Entry lists as semicolon-separated text: every entry is a block that starts at a line
// "Meldung;", followed by the sheet line (sheet, club, competition), the athlete lines and the
// exercise lines. The lists carry no rules year, nation or licence: 2011 and "GER" hold for all.
class RadNetImport : public MeldeImporter
{
    Q_OBJECT

public:
    explicit RadNetImport(const QString& fileName);
    ~RadNetImport() override;

    bool ImportWettbewerb(Wettkampf_t& wettkampf) override;
    int getReglementVersion() override;
    bool ImportVereine(QPtrList<Verein_t*>& vereine) override;
    bool ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;
    bool ImportStarter(
        QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;

    // The club of a block's sheet line; false for a malformed sheet line or one without a club name.
    static bool decodeVerein(const QStringList& block, Verein_t& verein);
    // One athlete line; false when the line is none (fewer than 3 fields, or no birth date).
    static bool decodeSportler(const QString& line, Sportler_t& sportler);
    // Category, best result and name of a block's sheet line into the sheet.
    static bool decodeStarter(const QStringList& block, Starter_t& starter);

    // The blocks as read, each the list of its lines; for tests and diagnostics.
    const QList<QStringList>& blockList() const { return blocks; }

private:
    void readBlocks();
    // The list id of the block's club, 0 when the block is malformed or its club is not listed.
    static int blockVerein(const QStringList& block, QPtrList<Verein_t*>& vereine);

    QFile file;
    QList<QStringList> blocks;
    // The file's line number of each block's sheet line, counted from 1.
    QList<int> sheetLines;
};

#endif
