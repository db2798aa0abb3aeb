#ifndef DECIMALSEPARATOR_H
#define DECIMALSEPARATOR_H

// The one place the point texts take their decimal separator from.
char lumoDecimalSeparator();

#endif
