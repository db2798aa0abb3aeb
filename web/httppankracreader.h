#ifndef HTTPPANKRACREADER_H
#define HTTPPANKRACREADER_H

#include "httpcompetitionreader.h"

// A Czech calendar site: one page per year, Windows-1250, its columns changing by year.
class HttpPankracReader : public HttpCompetitionReader
{
    Q_OBJECT

public:
    explicit HttpPankracReader(QObject* parent = nullptr);

    QString name() override;
    void request(const QDate& from, const QDate& to) override;

    static QString baseAddress();
    static void resetCache(); // tests

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    static QList<HttpCompetition> s_cache;
    static QList<int> s_loadedYears;
};

#endif
