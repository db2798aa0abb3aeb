#include "lumoprint.h"

LumoPrint::LumoPrint()
    : QObject(nullptr)
{ }

LumoPrint::~LumoPrint() = default;
