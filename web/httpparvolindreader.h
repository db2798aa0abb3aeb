#ifndef HTTPPARVOLINDREADER_H
#define HTTPPARVOLINDREADER_H

#include "httpcompetitionreader.h"

// The vendor's own calendar: one query per day, answered with lines "date|name|place|n|n|n".
class HttpParvolindReader : public HttpCompetitionReader
{
    Q_OBJECT

public:
    explicit HttpParvolindReader(QObject* parent = nullptr);

    QString name() override;
    void request(const QDate& from, const QDate& to) override;

    static QString baseAddress(); // ends in "/"
    static void resetCache(); // tests

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    static QList<HttpCompetition> s_cache;
    static QList<QDate> s_loadedDays;
};

#endif
