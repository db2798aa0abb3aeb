/*
 * Declares a reader whose entries and list of loaded years are shared by its instances.
 */
#ifndef HTTPSWISSREADER_H
#define HTTPSWISSREADER_H

#include "httpcompetitionreader.h"

// The Swiss federation's calendar: one page per year.
class HttpSwissReader : public HttpCompetitionReader
{
    Q_OBJECT

public:
    explicit HttpSwissReader(QObject* parent = nullptr);

    QString name() override;
    void request(const QDate& from, const QDate& to) override;

    static QString baseAddress();
    static void resetCache(); // tests

public slots:
    void kalendarFromHttp(QNetworkReply* reply);

private:
    static QList<HttpCompetition> s_cache;
    // Years whose entries are in s_cache; clearing one without the other loses or doubles entries.
    static QList<int> s_loadedYears;
};

#endif
