#include "decimalseparator.h"

char lumoDecimalSeparator()
{
    return ',';
}
