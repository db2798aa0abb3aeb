#ifndef HTTPHONGKONGREADER_H
#define HTTPHONGKONGREADER_H

#include "httpcompetitionreader.h"

// The Hong Kong federation's site: one page whose second table row lists the competitions,
// one per line.
class HttpHongKongReader : public HttpCompetitionReader
{
    Q_OBJECT

public:
    explicit HttpHongKongReader(QObject* parent = nullptr);

    QString name() override;
    void request(const QDate& from, const QDate& to) override;

    static QString baseAddress();
    static void resetCache(); // tests

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    static QList<HttpCompetition> s_cache;
};

#endif
