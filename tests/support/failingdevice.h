#ifndef FAILINGDEVICE_H
#define FAILINGDEVICE_H

#include <QByteArray>
#include <QIODevice>

// A device that takes the first `capacity` bytes and then fails every write, like a disk that
// fills up half way through an export.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 capacity);

    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    qint64 capacity;
};

#endif
