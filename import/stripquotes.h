#ifndef STRIPQUOTES_H
#define STRIPQUOTES_H

#include <QString>

// Apostrophes and double quotes become blanks, then the white space is simplified. In place.
QString& stripQuotes(QString& text);

#endif
