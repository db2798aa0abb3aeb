#ifndef MELDEIMPORTDIALOG_H
#define MELDEIMPORTDIALOG_H

#include "meldeimportengine.h"

#include <QString>
#include <QStringList>

class MeldeImportEditors;
class QMdiArea;
struct Wettkampf_t;

// The import run with its user interface: the entry file and its format are chosen, the
// importer for the format is made, the user confirms what the entry holds, and a failed run is
// reported. New clubs, athletes and sheets are opened in the editors.
class MeldeImportDialog : public MeldeImportEngine
{
    Q_OBJECT

public:
    // The format codes of the import table; 3 and 4 (plain and compressed exchange file) are
    // accepted as well.
    enum Format {
        FormatDorabFb = 1,
        FormatDorabXml = 2,
        FormatXml = 3,
        FormatCompressedXml = 4,
        FormatRuvo = 5,
        FormatRadNet = 11,
        FormatHkg = 12,
    };

    explicit MeldeImportDialog(bool interactive);
    ~MeldeImportDialog() override;

    void setFileName(const QString& name) { presetFileName = name; }
    QString getImportPath();
    void setImportPath(const QString& folder);

    bool import(MeldeListeDB* db, ReglementDB* reglement, bool keepNames, bool askStartNumber, bool silent);
    void importFiles(const QStringList& names, MeldeListeDB* db, ReglementDB* reglement);

    // The importer of a format code over the file; null for a code without one.
    static MeldeImporter* createImporter(int format, const QString& fileName);
    // The confirmation's HTML: the clubs (clubsOk false: "???"), the competition when there is
    // one, the first club's contact with a mail link, and the question.
    static QString confirmationText(const QPtrList<Verein_t*>& vereine, bool clubsOk, const Wettkampf_t* wettkampf);
    // A name with "*" resolved against the folders it names; "*?" stands for one blank.
    static QString resolveWildcards(const QString& name);

    QMdiArea* mdiArea = nullptr;
    QString presetFileName;
    // Not owned; the program's editors unless replaced. Without editors a new record is not stored
    // and the run stops.
    MeldeImportEditors* editors;

public slots:
    void editVerein(MeldeListeDB* db, Verein_t& verein) override;
    void incompleteSportler(MeldeListeDB* db, Sportler_t& sportler) override;
    void editSportler(MeldeListeDB* db, Sportler_t& sportler) override;
    void rejectedStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter) override;
    void editStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter) override;

protected:
    // The file and its format code; false when the user cancelled.
    virtual bool chooseFile(QString& fileName, int& format);
};

#endif
