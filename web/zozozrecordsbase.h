#ifndef ZOZOZRECORDSBASE_H
#define ZOZOZRECORDSBASE_H

#include "preparation/zozozoptionendiszitable.h"

#include <QDate>
#include <QIcon>
#include <QStringList>
#include <QUrl>

#include <functional>

class QDialog;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTextBrowser;

// One record set: a value per category plus its texts and two day stamps, all kept in the
// database's settings table under keys made from the set's name ("Record<name>_..."). As a
// widget it shows the set as a grid of cells with its conditions, stamps and buttons below.
class ZozozRecordsBase : public ZozozOptionenDisziTable
{
    Q_OBJECT

public:
    enum RecordType { World = 0, Continental = 1, National = 2, BestEver = 3, BestOfYear = 4, Other = 5 };
    // The keys add up to 16 bytes to the name and stay within 63 bytes.
    enum { MaxNameBytes = 47 };

    ZozozRecordsBase(const QString& name, QWidget* parent, QObject* database, ReglementDB* reglement);
    ~ZozozRecordsBase() override;

    QWidget* createInput(int discipline, int ageClass, int sex) override;
    virtual QIcon icon();
    // The lowest value a cell accepts.
    virtual double defaultValue(int discipline, int ageClass, int sex);
    // Builds the grid and the block of conditions, stamps and buttons; call once.
    virtual void initUi();
    // Reads an update reply into the set; the number of lines taken.
    virtual int processResponse(QString text);

    // The set's settings. Setters write at once and answer whether the write succeeded; nothing is
    // cached. A name that cannot form keys reads the defaults and writes nothing.
    QString title() const;
    bool setTitle(const QString& text);
    int recordType() const;
    bool setRecordType(int type);
    QString iconFile() const;
    bool setIconFile(const QString& text);
    QString approval() const;
    bool setApproval(const QString& text);
    QString condition() const;
    bool setCondition(const QString& text);
    QString homepage() const;
    bool setHomepage(const QString& text);
    QString updateUrl() const;
    bool setUpdateUrl(const QString& text);
    QString blacklist() const;
    bool setBlacklist(const QString& text);
    QString whitelist() const;
    bool setWhitelist(const QString& text);

    // Points; 0 outside age classes 5..7 and for women in disciplines 6 and 7.
    double recordValue(int discipline, int ageClass, int sex) const;
    // Ignored outside age classes 5..7.
    bool setRecordValue(int discipline, int ageClass, int sex, double points);
    // updated: the "_updated" stamp, else "_visited". A null date is today.
    bool setDateStamp(bool updated, const QDate* date = nullptr);
    QDate dateStamp(bool updated) const;
    bool isOutdated() const;
    bool isConfigurable() const;
    void showDateStamp(bool updated);
    // A value from outside: into its cell when there is one, and into the settings.
    void setCellValue(int discipline, int ageClass, int sex, double points);

    // The names registered in "Record_List": no empty parts, no duplicates, no name that cannot
    // form keys (those are logged and left out).
    static QStringList recordList();
    static bool addToRecordList(const QString& name);
    static bool removeFromRecordList(const QString& name);
    static bool isValidName(const QString& name);

    // Opens a homepage or document: http and https addresses, and existing local files that are
    // documents (PDF, HTML, office formats). Anything else is refused with a message over parent.
    static bool openDocument(QWidget* parent, const QUrl& url);
    // Days count from here.
    static QDate recordDayOrigin();
    // Today by the program clock.
    static QDate today();
    // Runs the modal dialogs of the records (set editor, preview); tests put a runner of their own
    // here and drive the dialog through its slots.
    static std::function<int(QDialog*)>& dialogRunner();
    static int runDialog(QDialog* dialog);
    // An outside address, from the user's settings ("Rekorde/<key>") with its default.
    static QString siteAddress(const char* key);
    // The box for built-in record values that the file did not take; the cells show what it holds.
    static void tellBuiltinUnstored(QWidget* parent, const QString& error);

    // The set's name, the "<name>" of every key. May be pointed at another set.
    QString name;
    // The address the update fetches.
    QUrl url;

public slots:
    virtual void input(double value);
    void showHomepage();
    void showApprovalSheet();
    void updateFromHttp();
    void response(QNetworkReply* reply);

protected:
    // The settings key of this set with the suffix; empty when the name cannot form keys.
    QByteArray key(const char* suffix) const;
    QString text(const char* suffix) const;
    bool setText(const char* suffix, const QString& value);
    // Reads the update reply's lines; valueField counts from 0.
    int readLines(const QString& text, int minFields, int valueField);
    // The conditions view's links: only web addresses leave the program.
    void openConditionLink(const QUrl& link);

    QNetworkAccessManager* manager = nullptr; // owned, made by initUi
    QPushButton* updateButton = nullptr;
    QLabel* updatedLabel = nullptr;
    QLabel* visitedLabel = nullptr;
    QTextBrowser* conditionView = nullptr;
};

// The category words of an update line.
int disciplineFromText(const QString& text);
int ageClassFromText(const QString& text);
int sexFromText(const QString& text);

#endif
