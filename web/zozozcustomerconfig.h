#ifndef ZOZOZCUSTOMERCONFIG_H
#define ZOZOZCUSTOMERCONFIG_H

#include "zozozrecordsbase.h"

class MRichTextEdit;
class QComboBox;
class QLabel;
class QLineEdit;

// The editor of one user record set: the categories it keeps, its type with the nation rules,
// title, icon, homepage, update address, approval sheet and conditions. An empty set name makes a
// new set, named at its first successful save.
class ZozozCustomerConfig : public ZozozRecordsBase
{
    Q_OBJECT

public:
    ZozozCustomerConfig(const QString& name, QWidget* dialog, QObject* database, ReglementDB* reglement);

    QWidget* createInput(int discipline, int ageClass, int sex) override;

    // Validates and writes the set; false after a message (or a declined question).
    bool save();
    bool isModified() const { return modifiedFlag; }

    // The settings table keeps at most this many bytes of UTF-8 per text.
    enum { MaxTextBytes = 1023 };

public slots:
    void enableNation(int index);
    void enableBlackWhiteList(int index);
    void browseFile();
    void testHomepage();
    void testApproval();
    void preview();
    void browseIcon();
    void displayIcon();
    void setIconByNation();
    void modified();

public:
    QLineEdit* titleEdit;
    QLineEdit* homepageEdit;
    QLineEdit* approvalEdit;
    QLineEdit* whitelistEdit;
    QLineEdit* blacklistEdit;
    QLineEdit* updateUrlEdit;
    QWidget* nationRow;
    QWidget* listRows;
    QComboBox* nationBox;
    QComboBox* typeBox;
    QLabel* iconLabel;
    QLineEdit* iconEdit;
    MRichTextEdit* conditionEdit;

private:
    bool modifiedFlag = false;
    // Writes every setting of the set under name; false at the first failed write.
    bool writeSet(int type, const QString& white, const QString& black);
};

#endif
