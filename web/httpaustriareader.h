/*
 * Reader for a calendar held on a single page, loaded by request and parsed in dataFromHttp.
 */
#ifndef HTTPAUSTRIAREADER_H
#define HTTPAUSTRIAREADER_H

#include "httpcompetitionreader.h"

// The Austrian federation's list of competitions: one page.
class HttpAustriaReader : public HttpCompetitionReader
{
    Q_OBJECT

public:
    explicit HttpAustriaReader(QObject* parent = nullptr);

    QString name() override;
    void request(const QDate& from, const QDate& to) override;

    static QString baseAddress();
    static void resetCache(); // tests

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    // Static, so entries loaded by one reader serve the others too.
    static QList<HttpCompetition> s_cache;
};

#endif
