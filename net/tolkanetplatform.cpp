/*
 * Answers whether an interface is wireless, through an ioctl, and which default route is set,
 * through the ip tool. Callers reach both virtual methods through instance(), which prefers an
 * object installed with setInstance() to its own static one.
 */
#include "tolkanetplatform.h"

#include <QDebug>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/wireless.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

static TolkaNetPlatform* s_override = nullptr;

TolkaNetPlatform::~TolkaNetPlatform() = default;

TolkaNetPlatform* TolkaNetPlatform::instance()
{
    static TolkaNetPlatform real;
    return s_override ? s_override : &real;
}

void TolkaNetPlatform::setInstance(TolkaNetPlatform* platform)
{
    s_override = platform;
}

bool TolkaNetPlatform::wirelessName(const QString& interfaceName, QString* protocol)
{
    struct iwreq request;
    memset(&request, 0, sizeof request);
    const QByteArray name = interfaceName.toLatin1();
    // At most IFNAMSIZ - 1 bytes go into the zeroed request, so a longer name is cut but stays
    // terminated.
    strncpy(request.ifr_ifrn.ifrn_name, name.constData(), IFNAMSIZ - 1);

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        perror("socket");
        return false;
    }
    const bool wireless = ioctl(fd, SIOCGIWNAME, &request) == 0;
    close(fd);
    if (wireless && protocol) {
        // A protocol name may fill its whole field without a terminator; the extra zero byte ends
        // it.
        char proto[IFNAMSIZ + 1] = {};
        memcpy(proto, request.u.name, IFNAMSIZ);
        *protocol = QString::fromLatin1(proto);
    }
    return wireless;
}

QString TolkaNetPlatform::defaultRouteLine()
{
    QProcess ip;
    ip.start(QStringLiteral("ip"),
        { QStringLiteral("route"), QStringLiteral("show"), QStringLiteral("to"), QStringLiteral("0.0.0.0/0") });
    if (!ip.waitForStarted(2000))
        return QString();
    ip.closeWriteChannel();
    // Blocks the caller for up to five seconds; a tool still running then is killed and its
    // partial output dropped.
    if (!ip.waitForFinished(5000)) {
        ip.kill();
        ip.waitForFinished(1000);
        return QString();
    }
    const QByteArray line = ip.readAllStandardOutput().split('\n').value(0).left(1023);
    return QString::fromLocal8Bit(line).trimmed();
}
