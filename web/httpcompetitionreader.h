#ifndef HTTPCOMPETITIONREADER_H
#define HTTPCOMPETITIONREADER_H

#include "httpcompetition.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QTextTableCell>
#include <functional>

class QNetworkReply;
class QTextDocument;
class QTextTable;

// Base of the readers of the web competition calendars: the date filter, the delivery with its
// message on incomplete data, and the helpers that take a calendar page apart.
class HttpCompetitionReader : public QObject
{
    Q_OBJECT

public:
    // (text, link target) of one fragment of a table cell
    typedef QPair<QString, QString> Fragment;

    explicit HttpCompetitionReader(QObject* parent = nullptr);

    virtual QString name() = 0;
    virtual void request(const QDate& from, const QDate& to) = 0;

    QPixmap flag() const { return m_flag; }
    bool inRange(const HttpCompetition& entry) const;

    // Page helpers
    static QList<QTextTable*> documentTables(QTextDocument* doc);
    static QList<Fragment> cellFragments(const QTextTableCell& cell);
    static QString joinCellText(const QList<Fragment>& fragments);
    static QDate firstDate(const QStringList& texts, int year);
    static QDate cellDate(const QTextTableCell& cell, int year);
    // A negative year accepts complete dates only.
    static QDate parseDate(const QString& text, int year);

    // The base address of a site: a per-user setting, so that it can be moved (and tests point it
    // at 127.0.0.1). Without a trailing "/".
    static QString siteAddress(const char* key, const char* defaultAddress);
    // An outside link target as a URL to show: relative targets joined to the base with the
    // separator, and only http and https kept (empty otherwise).
    static QString absoluteLink(const QString& base, const QString& target, const QString& separator);
    static QString webLink(const QString& url);
    // A page that failed is read from this local file where the reader has one.
    static QByteArray localPage();
    // Bytes up to the first NUL as Latin-1.
    static QString latin1Page(const QByteArray& data);

    static const QString s_lineSeparator;

signals:
    void competitionsReceived(QList<HttpCompetition>& result);

protected:
    void deliver(QList<HttpCompetition>& all);
    // The default bounds of the year-page readers.
    void setYearBounds(const QDate& from, const QDate& to);
    // A reader with one page per year asks for each year of the bounds not loaded yet, and
    // delivers at once when none is missing.
    void requestYears(const QDate& from, const QDate& to, const QList<int>& loaded, QList<HttpCompetition>& cache,
        const std::function<QString(int)>& url, const char* slot);
    // A reader with one page asks for it only while its cache is empty.
    void requestPage(
        const QDate& from, const QDate& to, QList<HttpCompetition>& cache, const QString& url, const char* slot);
    // Checks a reply and returns whether it failed; sets m_incomplete then.
    bool failed(QNetworkReply* reply);

    QDate m_from;
    QDate m_to;
    QPixmap m_flag;
    bool m_incomplete = false;
    bool m_dontTellAgain = false;
    int m_pending = 0;
};

#endif
