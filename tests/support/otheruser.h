#ifndef OTHERUSER_H
#define OTHERUSER_H

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Gives a folder or file an owner (and that user's group) and a mode; root only.
bool own(const QString& path, int owner, int mode);
// Whether only root may rename anything on the way to path: the rows that give the folders below
// it to users hold only there.
bool onlyRootAbove(const QString& path);

// Another user's process (root only): each time it is asked, it renames every entry of the folder
// it watches aside and puts its own in its place: for a folder a link to a folder of its choice,
// for a file (where it is given one) a file with the content of one of its own. It answers how
// many it swapped. The child makes only the system's calls: a forked copy of a process with
// threads must not take the allocator's locks.
class OtherUser
{
public:
    OtherUser(uid_t user, const QString& watched, const QString& leadTo, const QString& fileInstead = QString());
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    bool running() const { return pid > 0; }
    // The entries swapped this time; -1 when the other process did not answer.
    int swap();

private:
    [[noreturn]] void run(uid_t user, const char* folder, const char* target, const char* content);

    pid_t pid = -1;
    int ask[2] = { -1, -1 };
    int answer[2] = { -1, -1 };
};

#endif
