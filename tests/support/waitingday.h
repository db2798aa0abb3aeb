#ifndef WAITINGDAY_H
#define WAITINGDAY_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

// A day of the office's waiting results, generated from a seed: two Chiefs deliver, correct and send
// again their results while the open competition file is held by another program, deleted, moved,
// replaced, hard-linked, given a network share's hidden name, put out of reach (as a user without
// rights) and back, and its disk filled and freed; the user saves copies ("Speichern unter"), opens
// other files, the copy or the moved file, and ends the office. ZozozWaitingResults runs on the real
// database class over real files, and stores as the office network engine does (ZozozResultFile). A
// model beside it knows each file by what the test did to it, not by its name or inode, and so where
// each result must end; after every step the properties are checked:
//   listed     each result the model says waits is kept by the office and listed in the question at the
//              end with a reason that is true now;
//   stored     each file holds what the model says was stored in it, every result once where it must go;
//   elsewhere  no file holds a result the model did not store there (a write into a file the user did
//              not choose);
//   note       no note says stored what the file the user holds lacks, and it names a Chief that was
//              not there once;
//   names      every line, box and reason names the files as they are now;
//   lacking    the box about results that can only come again from the Chief names those stored in the
//              gone file that the open file lacks.
// A day is a list of steps, one a line (see run()), so that a failing one can be cut down to its
// fewest steps and kept as a test's row.
class WaitingDay
{
public:
    // The files of every day lie below folder: a small disk of its own where the process may mount
    // one (root), a plain folder beside it. Run as root, the days act as a user without rights, who
    // must be able to pass into folder.
    explicit WaitingDay(const QString& folder);
    ~WaitingDay();
    WaitingDay(const WaitingDay&) = delete;
    WaitingDay& operator=(const WaitingDay&) = delete;

    // False (see error) when the files of a day cannot be made.
    bool ready() const;
    QString error() const;
    // Steps the disk is not here for (no small disk): left out of generated days, done as nothing.
    bool diskFull() const;

    static QStringList properties();
    // The steps of the day of seed.
    QStringList generate(quint32 seed, int steps = 40) const;
    struct Outcome
    {
        // Per property, how often it broke; the first words of each, with the step it broke at.
        QMap<QString, int> broken;
        QStringList said;
        int steps = 0;
        // The kinds of step that were done (not left out as impossible at that moment), how often.
        QMap<QString, int> done;
        // What the user was shown: the boxes, the questions at the end, the notes.
        QStringList boxes;
        QStringList questions;
        QStringList notes;
        // Each text the status line's part about waiting results had, once.
        QStringList lines;
        bool fine() const { return broken.isEmpty(); }
    };
    Outcome run(const QStringList& steps);
    // The fewest steps of a failing day that still break property.
    QStringList shrink(const QStringList& steps, const QString& property);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

#endif
