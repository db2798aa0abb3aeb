#ifndef BASETEXT_H
#define BASETEXT_H

#include <QString>

// The standard button and command texts by id (0 to 22), translated in Qt's own contexts where
// Qt has the text and in "LumoBaseText" otherwise; "????" for any other id.
// Id 22 is the code of the current language ("DE" untranslated).
QString baseText(int id);

#endif
