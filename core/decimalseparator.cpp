#include "decimalseparator.h"
#include "lumoprops.h"

char lumoDecimalSeparator()
{
    // An empty setting would end every point text at its integer part.
    const char separator = getDezimalSeparator();
    return separator ? separator : ',';
}
