#ifndef OFFICEWINDOWFIXTURE_H
#define OFFICEWINDOWFIXTURE_H

#include <QString>

// The office's main window in a test, in the working directory as on an installed office: the
// language folders installed and German chosen (no language question at start), every box answered
// by the prompt service, and the run going on when the quit button closes every window.
class OfficeWindowFixture
{
public:
    // Once per test run; false with error set when the languages cannot be installed.
    static bool prepare(QString* error);
};

#endif
