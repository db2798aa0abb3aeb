#ifndef FAILINGDEVICE_H
#define FAILINGDEVICE_H

#include <QByteArray>
#include <QIODevice>

// A write-only device that takes the first `limit` bytes and then fails every write, as a full
// disk does: for the write-error paths of the exports.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 limit);

    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 m_limit;
};

#endif
