/*
 * Provides one shared editor set, built on the first call; callers must not delete it.
 */
#include "meldeimporteditors.h"

#include "programimporteditors.h"

MeldeImportEditors* MeldeImportEditors::standard()
{
    static ProgramImportEditors editors;
    return &editors;
}
