#ifndef INVALIDREPLY_H
#define INVALIDREPLY_H

#include <QNetworkReply>

// What a receiver gets in place of a network reply while internet access is switched off:
// finished, empty, with UnknownNetworkError and a text that says where to switch it on.
class InvalidReply : public QNetworkReply
{
    Q_OBJECT

public:
    InvalidReply();

    void abort() override { }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

#endif
