#ifndef TOLKANETPLATFORM_H
#define TOLKANETPLATFORM_H

#include <QString>

// The two platform questions of the interface watch: the wireless-extensions ioctl and the default
// route from the routing tool. A test installs its own answers with setInstance().
class TolkaNetPlatform
{
public:
    virtual ~TolkaNetPlatform();

    // True when the interface answers the wireless request; its protocol name goes to protocol.
    virtual bool wirelessName(const QString& interfaceName, QString* protocol);
    // First line of "ip route show to 0.0.0.0/0" (at most 1023 characters), empty when none.
    virtual QString defaultRouteLine();

    static TolkaNetPlatform* instance();
    // Replaces the platform (null: back to the real one); the caller keeps ownership.
    static void setInstance(TolkaNetPlatform* platform);
};

#endif // TOLKANETPLATFORM_H
