// The built-in icons: every id has its picture at its size, checkable icons show their Off
// picture, and a desktop theme's icon wins where the entry names one. Writes a gallery of all
// pictures to the build directory for a look.
#include "frame/geticon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// Checks the icon table and getIcon under icon themes the test controls. initTestCase writes two
// small themes to a temporary folder, one with a single magenta icon and one with none, and limits
// Qt's theme search to that folder. The theme name is global state in QIcon, so init selects the
// empty theme before each test and data row, and themeIconWins switches it for its own checks.
// Expected pictures are loaded straight from the resources named in the table and compared with
// what the icons deliver.
class TestGetIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void everyIdHasItsPicture();
    void unknownIdsAreEmpty_data();
    void unknownIdsAreEmpty();
    void offPictureWhileUnchecked();
    void qtLogoIsQtsOwn();
    void themeIconWins();
    void gallery();

private:
    void useTheme(const QString& name);
    // Pixmaps hold premultiplied pixels: compare in that form.
    static QImage picture(const char* resource) { return QImage(QString::fromLatin1(resource)); }

    // Holds the theme files on disk and removes them when the test object goes, so they stay
    // available for every lookup during the run.
    QTemporaryDir m_themes;
};

void TestGetIcon::initTestCase()
{
    QVERIFY(m_themes.isValid());
    // A theme "lumotest" with nothing but document-open, in plain magenta.
    const QString dir = m_themes.path() + "/lumotest";
    QVERIFY(QDir().mkpath(dir + "/32x32/actions"));
    QFile index(dir + "/index.theme");
    QVERIFY(index.open(QIODevice::WriteOnly));
    // Qt finds a theme's icons through this index: a folder not listed under Directories is not
    // searched, and Size with Type=Fixed declares its pictures as 32 pixels.
    index.write("[Icon Theme]\nName=lumotest\nDirectories=32x32/actions\n\n"
                "[32x32/actions]\nSize=32\nType=Fixed\n");
    // Closing writes the buffered text out, so the index is complete on disk before Qt reads it.
    index.close();
    QImage magenta(32, 32, QImage::Format_ARGB32);
    magenta.fill(Qt::magenta);
    QVERIFY(magenta.save(dir + "/32x32/actions/document-open.png"));
    // A theme without it.
    QVERIFY(QDir().mkpath(m_themes.path() + "/empty"));
    QFile empty(m_themes.path() + "/empty/index.theme");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.write("[Icon Theme]\nName=empty\nDirectories=\n");
    empty.close();
    // Only these: the machine's own themes would decide otherwise.
    QIcon::setThemeSearchPaths({ m_themes.path() });
    // Fallback paths can supply loose icons outside any theme; an empty list rules that out.
    QIcon::setFallbackSearchPaths({});
}

void TestGetIcon::init()
{
    useTheme(QStringLiteral("empty"));
}

void TestGetIcon::useTheme(const QString& name)
{
    // Both names are set because Qt asks the fallback theme for icons the current theme lacks, and
    // the platform may have named one of its own.
    QIcon::setThemeName(name);
    QIcon::setFallbackThemeName(name);
}

void TestGetIcon::everyIdHasItsPicture()
{
    QCOMPARE(lumoIconDefCount, 86);
    int themed = 0, withOff = 0;
    for (int id = 0; id < 86; ++id) {
        const IconDef_t* def = iconDef(id);
        QVERIFY(def);
        // An entry's id must equal the number it is looked up by, so an entry inserted or moved
        // without renumbering fails here.
        QCOMPARE(def->id, id);
        const QSize size(def->width, def->height);
        const QIcon icon = getIcon(id);
        QVERIFY2(!icon.isNull(), qPrintable(QString::number(id)));
        QVERIFY2(!icon.pixmap(size).isNull(), qPrintable(QString::number(id)));
        // Measured on the resource itself, because QIcon may scale a larger picture down and so
        // hide a wrong size in the table.
        QCOMPARE(picture(def->image).size(), size);
        // Not a blank: some pixel is drawn.
        const QImage img = picture(def->image).convertToFormat(QImage::Format_ARGB32);
        // Both loops stop at the first pixel that is not fully transparent.
        bool drawn = false;
        for (int y = 0; y < img.height() && !drawn; ++y)
            for (int x = 0; x < img.width() && !drawn; ++x)
                drawn = qAlpha(img.pixel(x, y)) > 0;
        QVERIFY2(drawn, qPrintable(QString::number(id)));
        if (def->imageOff) {
            ++withOff;
            QCOMPARE(picture(def->imageOff).size(), size);
        }
        if (def->themeName)
            ++themed;
    }
    // These totals pin down the table's optional fields, so a theme name or Off picture that gets
    // lost is noticed. They have to be adjusted when entries are added or changed on purpose.
    QCOMPARE(themed, 39);
    QCOMPARE(withOff, 6);
}

void TestGetIcon::unknownIdsAreEmpty_data()
{
    QTest::addColumn<int>("id");
    // Ids run from 0 to 85, so 86 is the first one past the end and -1 the first one below the
    // start.
    QTest::newRow("86") << 86;
    QTest::newRow("-1") << -1;
    QTest::newRow("1000") << 1000;
}

void TestGetIcon::unknownIdsAreEmpty()
{
    QFETCH(int, id);
    QVERIFY(getIcon(id).isNull());
    QVERIFY(getIcon(id, true).isNull());
    QVERIFY(!iconDef(id));
}

void TestGetIcon::offPictureWhileUnchecked()
{
    const IconDef_t* def = iconDef(32);
    QVERIFY(def && def->imageOff);
    QAction action(nullptr);
    action.setCheckable(true);
    action.setIcon(getIcon(32));
    // Image equality includes the dimensions, so the comparisons below hold only if both pictures
    // of icon 32 are 64 x 64.
    const QSize size(64, 64);
    const QImage on = action.icon().pixmap(size, QIcon::Normal, QIcon::On).toImage();
    const QImage off = action.icon().pixmap(size, QIcon::Normal, QIcon::Off).toImage();
    QCOMPARE(on.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        picture(def->image).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(off.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        picture(def->imageOff).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Guards against the table naming two identical pictures, which would let the comparisons
    // above pass without showing any switch.
    QVERIFY(on != off);

    // Single: the first picture in both states.
    const QIcon single = getIcon(32, true);
    QCOMPARE(
        single.pixmap(size, QIcon::Normal, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        on.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestGetIcon::qtLogoIsQtsOwn()
{
    const QImage logo(QStringLiteral(":/qt-project.org/qmessagebox/images/qtlogo-64.png"));
    // Needed before the comparison: if the resource were missing and the icon empty too, two null
    // images would compare as equal.
    QVERIFY(!logo.isNull());
    QCOMPARE(getIcon(73).pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        logo.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestGetIcon::themeIconWins()
{
    // Taken while the empty theme from init is active, and kept as the reference for the check
    // after switching back.
    const QImage builtIn = picture(iconDef(18)->image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(getIcon(18).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), builtIn);

    useTheme(QStringLiteral("lumotest"));
    // The icon is requested anew after the theme change, so the lookup runs under the new theme.
    const QImage themed = getIcon(18).pixmap(32, 32).toImage();
    // One pixel in the middle is enough, since the theme's picture is filled with a single colour.
    QCOMPARE(themed.pixelColor(16, 16), QColor(Qt::magenta));
    // Entries the theme lacks keep their own picture.
    QCOMPARE(getIcon(19).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        picture(iconDef(19)->image).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // And back without it.
    useTheme(QStringLiteral("empty"));
    QCOMPARE(getIcon(18).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), builtIn);
}

void TestGetIcon::gallery()
{
    // Every picture at its size in a cell of 140 x 150, Off pictures beside their On ones.
    const int columns = 10, cellW = 140, cellH = 150;
    // Rounds up so that a partly filled last row gets its space: 86 icons give (86 + 9) / 10 = 9
    // rows, a sheet of 1400 x 1350.
    const int rows = (lumoIconDefCount + columns - 1) / columns;
    QImage sheet(columns * cellW, rows * cellH, QImage::Format_ARGB32);
    sheet.fill(QColor(0xf4, 0xf4, 0xf0));
    QPainter p(&sheet);
    for (int i = 0; i < lumoIconDefCount; ++i) {
        const IconDef_t& def = lumoIconDefs[i];
        // Cells fill row by row: entry 23 lands in column 3, row 2, with its corner at 420, 300.
        const QRect cell((i % columns) * cellW, (i / columns) * cellH, cellW, cellH);
        p.setPen(QColor(0xd0, 0xd0, 0xd0));
        // drawRect with a one pixel pen reaches one pixel past the rectangle's width and height,
        // so the frame is shrunk to stay inside its cell.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        QImage on(QString::fromLatin1(def.image));
        if (def.imageOff) {
            const QImage off(QString::fromLatin1(def.imageOff));
            // The limit of 64 lets two pictures fit side by side: the first covers 4 to 68, the
            // second 72 to 136, within the cell's 140.
            const int w = on.width() > 64 ? 64 : on.width();
            on = on.scaledToWidth(w, Qt::SmoothTransformation);
            p.drawImage(cell.left() + 4, cell.top() + 4, on);
            p.drawImage(cell.left() + 8 + w, cell.top() + 4, off.scaledToWidth(w, Qt::SmoothTransformation));
        } else {
            // Centres a lone picture: one 32 wide starts (140 - 32) / 2 = 54 pixels from the
            // cell's left edge. It is drawn unscaled.
            p.drawImage(cell.left() + (cellW - on.width()) / 2, cell.top() + 4, on);
        }
        p.setPen(Qt::black);
        p.drawText(cell.adjusted(2, 0, -2, -2), Qt::AlignBottom | Qt::AlignHCenter,
            QStringLiteral("%1 %2x%3").arg(def.id).arg(def.width).arg(def.height));
    }
    // The painter has to be finished before the image it draws on is saved.
    p.end();
    QVERIFY(sheet.save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/icon-gallery.png")));
}

QTEST_MAIN(TestGetIcon)
#include "tst_geticon.moc"
