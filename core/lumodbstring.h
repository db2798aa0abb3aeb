#ifndef LUMODBSTRING_H
#define LUMODBSTRING_H

#include <QString>

// One entry of a selector list: the text shown and the id of the database row behind it.
class LumoDBString
{
public:
    LumoDBString(const QString& text = QString(), int ID = 0)
        : text(text)
        , ID(ID)
    { }

    QString text;
    int ID;
};

#endif
