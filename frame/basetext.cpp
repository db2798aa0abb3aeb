/*
 * Turns a numeric id into a short user-interface text in the current language. The id is the row's
 * position in one constant table, so inserting or reordering rows changes what existing ids mean.
 * The lookup runs at each call, so a string fetched earlier keeps its old language after a switch.
 */
#include "basetext.h"

#include <QCoreApplication>

namespace {

struct BaseText_t
{
    // Must equal the first argument of the row's QT_TRANSLATE_NOOP: the macro yields just the
    // text, and its context serves only the extraction tool.
    const char* context;
    // The lookup key, and also what is shown when no installed translator has the text.
    const char* text;
};

// Texts Qt has are looked up in Qt's contexts, so that its own translation file supplies them.
const BaseText_t baseTexts[] = {
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Save") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Open") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Close") },
    { "QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "Delete") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel") },
    { "QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "&Copy") },
    { "QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "Cu&t") },
    { "QLineEdit", QT_TRANSLATE_NOOP("QLineEdit", "&Paste") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Discard") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Ok") },
    { "LumoBaseText", QT_TRANSLATE_NOOP("LumoBaseText", "Duplizieren") },
    { "LumoBaseText", QT_TRANSLATE_NOOP("LumoBaseText", "Bearbeiten") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Help") },
    { "QPrintPreviewDialog", QT_TRANSLATE_NOOP("QPrintPreviewDialog", "Print") },
    { "QPrintWidget", QT_TRANSLATE_NOOP("QPrintWidget", "Printer") },
    { "QPrintPreviewDialog", QT_TRANSLATE_NOOP("QPrintPreviewDialog", "Print Preview") },
    { "LumoBaseText", QT_TRANSLATE_NOOP("LumoBaseText", "Reglement") },
    { "LumoBaseText", QT_TRANSLATE_NOOP("LumoBaseText", "Browse...") },
    { "LumoBaseText", QT_TRANSLATE_NOOP("LumoBaseText", "Prüfen") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Abort") },
    { "QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "%1 already exists.\nDo you want to replace it?") },
    { "QFileDialog", QT_TRANSLATE_NOOP("QFileDialog", "Are sure you want to delete '%1'?") },
    // Every translation file translates this into its own language code.
    { "LumoBaseText", QT_TRANSLATE_NOOP("LumoBaseText", "DE") },
};

} // namespace

QString baseText(int id)
{
    if (id < 0 || id >= int(sizeof(baseTexts) / sizeof(baseTexts[0])))
        return QStringLiteral("????");
    // Placeholders such as %1 come back unfilled, for the caller to replace.
    return QCoreApplication::translate(baseTexts[id].context, baseTexts[id].text);
}
