/*
 * Looks an icon up by id in a static table and builds a QIcon from its one or two pictures,
 * preferring the desktop theme's icon where the entry names one.
 */
#include "geticon.h"

#include <QPixmap>

// The pictures live in a static library: without this call the linker would drop them.
static void initIconResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(lumoicons);
        return true;
    }();
    Q_UNUSED(done);
}

const IconDef_t* iconDef(int id)
{
    for (int i = 0; i < lumoIconDefCount; ++i) {
        if (lumoIconDefs[i].id == id)
            return &lumoIconDefs[i];
    }
    return nullptr;
}

QIcon getIcon(int id, bool single)
{
    const IconDef_t* def = iconDef(id);
    if (!def)
        return QIcon();
    initIconResources();

    const QPixmap on(QString::fromLatin1(def->image));
    QIcon icon;
    // Without a second picture, or with single set, one pixmap serves both states; otherwise a
    // checkable button switches between the two pictures.
    if (single || !def->imageOff) {
        icon = QIcon(on);
    } else {
        icon.addPixmap(on, QIcon::Normal, QIcon::On);
        icon.addPixmap(QPixmap(QString::fromLatin1(def->imageOff)), QIcon::Normal, QIcon::Off);
    }
    if (def->themeName)
        return QIcon::fromTheme(QString::fromLatin1(def->themeName), icon);
    return icon;
}
