#ifndef ZOZOZEMAIL_H
#define ZOZOZEMAIL_H

#include <QDialog>

class EmailVereinListing;
class QCheckBox;
class QLineEdit;
class QTextEdit;
class ReglementDB;
class VararazavIzidaDB;
struct Starter_t;

// Mails to the clubs of the competition: before it the start list (and each club's routine sheets),
// after it the result list (and each club's judges' sheets with their results). The sheets of a
// club are printed into a PDF of its own; the mails go to the desktop's mail program.
class ZozozEmail : public QDialog
{
    Q_OBJECT

public:
    ZozozEmail(QWidget* parent, VararazavIzidaDB* db, ReglementDB* reglement, bool beforeCompetition);

    EmailVereinListing* clubListing() const { return clubList; }
    QLineEdit* attachmentField() const { return attachmentEdit; }
    QTextEdit* bodyField() const { return bodyEdit; }
    QCheckBox* sheetsCheck() const { return sheetsBox; }
    QCheckBox* languageCheck() const { return languageBox; }

    // Prints the sheets of one club into path (".pdf" added); false when the file was not written.
    // When the results of a sheet cannot be read, no file is left and unread (when given) names the
    // sheet and the reason, as rich text.
    bool printClubSheets(int clubId, QString& path, QString* unread = nullptr);

public slots:
    void send();
    void help();
    void Browse();
    void useWBs(int state);

private:
    QString documentWord() const;
    // Whether an entry goes to a club: its own, or a start community one of whose riders rides
    // for the club.
    bool belongsTo(const Starter_t& entry, int clubId);

    VararazavIzidaDB* db; // not owned
    ReglementDB* reglement; // not owned
    bool beforeCompetition;
    EmailVereinListing* clubList;
    QLineEdit* attachmentEdit;
    QTextEdit* bodyEdit;
    QCheckBox* sheetsBox;
    QCheckBox* languageBox;
};

#endif
