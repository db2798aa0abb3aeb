/*
 * Reads and writes key/value settings as rows of one table in the bound database. The typed
 * functions at the end go through the single instance: reads pass through getString, getInt,
 * getBool or getImage to lookup(), writes through setValue or setImage to write(). setDatabase()
 * has to come before them, since without a database a read finds nothing and a write returns
 * false. A write runs in a transaction of its own, but a value stored while a batch is open joins
 * that batch.
 */
#include "lumoprops.h"
#include "lumodb.h"
#include "lumohelpers.h"

#include <QBuffer>
#include <QDebug>

namespace {

const char* const tableName = "LumoProps";
// Nothing here makes key unique, so a write has to learn whether the key exists before it inserts;
// a second row for a key would go unseen, as lookup() takes the first.
const char* const createSql = "CREATE TABLE LumoProps ( key VARCHAR(64), value VARCHAR(1024));";
const char* const selectSql = "SELECT value FROM LumoProps WHERE key = ?;";
const char* const deleteSql = "DELETE FROM LumoProps WHERE key = ?;";
const char* const updateSql = "UPDATE LumoProps SET value = ? WHERE key = ?;";
const char* const insertSql = "INSERT INTO LumoProps (key, value) VALUES (?, ?);";

LumoProps* theInstance = nullptr;

// Gives "HEADER_LOGO_1" for the prefix "HEADER_LOGO_" and 1. Callers that pass on constData() of
// the temporary rely on it living until their whole call has returned.
QByteArray numberedKey(const char* prefix, int n)
{
    return QByteArray(prefix) + QByteArray::number(n);
}

} // namespace

LumoProps::LumoProps()
    : transactionCounter(0)
{
    theInstance = this;
}

LumoProps* LumoProps::instance()
{
    if (!theInstance)
        new LumoProps();
    return theInstance;
}

void LumoProps::setDatabase(LumoDB* database)
{
    db = database;
    if (db && db->handle && !db->tableExists(tableName))
        createTable();
}

LumoDB* LumoProps::database() const
{
    return db.data();
}

bool LumoProps::createTable()
{
    return db && db->exec(createSql);
}

// A false return has two meanings that readable separates: true means the key has no row, false
// that the query failed or never ran. value may be null when only the key's presence matters.
bool LumoProps::lookup(const char* key, QByteArray* value, bool* readable)
{
    if (readable)
        *readable = false;
    if (!db || !key)
        return false;
    LumoDBResult result;
    const bool ok = db->query(selectSql, { QByteArray(key) }, result);
    if (readable)
        *readable = ok;
    if (!ok || result.rows.isEmpty())
        return false;
    if (value)
        *value = result.rows.first().value(0).toUtf8();
    return true;
}

QString LumoProps::getString(const char* key, const char* defaultValue, bool* found)
{
    QByteArray value;
    const bool present = lookup(key, &value);
    if (found)
        *found = present;
    // A row holding an empty text is present, so it gives an empty string and not the default.
    if (!present)
        return defaultValue ? fromUtf8OrLatin1(defaultValue) : QString();
    return QString::fromUtf8(value);
}

int LumoProps::getInt(const char* key, int defaultValue, bool* found)
{
    bool present = false;
    const QString value = getString(key, nullptr, &present);
    if (found)
        *found = present;
    if (!present || value.isEmpty())
        return defaultValue;
    return qStringToInt(value);
}

bool LumoProps::getBool(const char* key, bool defaultValue, bool* found)
{
    return getInt(key, defaultValue ? 1 : 0, found) == 1;
}

bool LumoProps::write(const char* key, const QByteArray* value, bool log)
{
    if (!db || !key || !*key)
        return false;
    // Only storing takes the short way; a delete inside a batch goes on to execTransaction()
    // below.
    if (value && db->inBatch())
        return writeInBatch(key, *value);
    bool readable = false;
    bool present = lookup(key, nullptr, &readable);
    if (!readable && db->handle && !db->tableExists(tableName)) {
        // Another file was opened in the bound database object since the table was made.
        createTable();
        // Asked again, as the first answer came from a failed query; in a new table the key is
        // absent and the insert is chosen.
        present = lookup(key, nullptr);
    }
    if (!value && !present)
        return true;

    const QByteArray keyBytes(key);
    const char* statement;
    QVariantList values;
    if (!value) {
        statement = deleteSql;
        values << keyBytes;
    } else if (present) {
        // The values follow the order of the question marks: value before key here, key before
        // value in the insert.
        statement = updateSql;
        values << *value << keyBytes;
    } else {
        statement = insertSql;
        values << keyBytes << *value;
    }
    // The counter gives successive writes different names, props_0 and then props_1; a setting
    // written in a batch uses up a number too.
    const QByteArray name = numberedKey("props_", transactionCounter++);
    if (log)
        qDebug("BEGIN TRANSACTION %s; %s", name.constData(), statement);
    const bool ok = db->execTransaction(name.constData(), statement, values, false);
    if (log)
        qDebug("%s TRANSACTION %s;", ok ? "COMMIT" : "ROLLBACK", name.constData());
    return ok;
}

// Inside a batch a setting joins the batch's transaction: one statement is atomic by itself, so
// no savepoint is needed, and the update tells by its count whether the key was there. Many
// settings written together thus cost one or two cached statements each and one commit; no log
// line per setting, hundreds of them would cost more than the writes.
bool LumoProps::writeInBatch(const char* key, const QByteArray& value)
{
    const QByteArray keyBytes(key);
    ++transactionCounter;
    int changed = 0;
    if (!db->exec(updateSql, { value, keyBytes }, nullptr, &changed)) {
        // Another file was opened in the bound database object since the table was made.
        if (!db->handle || db->tableExists(tableName) || !createTable())
            return false;
        // The new table has no rows, so the insert below has to run.
        changed = 0;
    }
    return changed > 0 || db->exec(insertSql, { keyBytes, value });
}

bool LumoProps::setValue(const char* key, const char* value)
{
    if (!value)
        return write(key, nullptr, true);
    const QByteArray bytes(value);
    return write(key, &bytes, true);
}

bool LumoProps::setInt(const char* key, int value)
{
    return setValue(key, QByteArray::number(value).constData());
}

bool LumoProps::setString(const char* key, const QString& value)
{
    // The buffer is never a null pointer, so no text given here can delete the key.
    char buffer[1024];
    toUtf8Buffer(buffer, value, sizeof(buffer));
    return setValue(key, buffer);
}

QImage LumoProps::getImage(const char* key, bool* found)
{
    QByteArray value;
    const bool present = lookup(key, &value);
    if (found)
        *found = present;
    if (!present || value.isEmpty())
        return QImage();
    // Text that decodes to no image gives a null image while found stays true.
    return QImage::fromData(QByteArray::fromBase64(value));
}

bool LumoProps::setImage(const char* key, const QImage& image)
{
    QByteArray png;
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            png.clear();
    }
    // A null image or a failed PNG save ends as an empty text, which is stored and does not delete
    // the key: getImage() then reports it as found.
    const QByteArray text = png.toBase64();
    return write(key, &text, false);
}

bool getNameFormat()
{
    return LumoProps::instance()->getBool("NAMEFORMAT", false);
}

bool setNameFormat(int surnameFirst)
{
    // getNameFormat() is true for exactly 1, so a 2 stored here reads back as false.
    return LumoProps::instance()->setInt("NAMEFORMAT", surnameFirst);
}

bool getStartgemeinschaft(int diszi)
{
    // Without a row, diszi 1 gives false and diszi 2 gives true.
    return LumoProps::instance()->getInt(numberedKey("STARTGEMEINSCHAFT_", diszi).constData(), diszi > 1 ? 1 : 0) > 0;
}

bool setStartgemeinschaft(int diszi, bool allowed)
{
    return LumoProps::instance()->setInt(numberedKey("STARTGEMEINSCHAFT_", diszi).constData(), allowed ? 1 : 0);
}

int getDefaultClub()
{
    return LumoProps::instance()->getInt("DEFAULT_CLUB", 0);
}

bool setDefaultClub(int id)
{
    return LumoProps::instance()->setInt("DEFAULT_CLUB", id);
}

bool getHeaderLayout()
{
    return LumoProps::instance()->getBool("HEADER_LAYOUT", false);
}

bool setHeaderLayout(int banner)
{
    return LumoProps::instance()->setInt("HEADER_LAYOUT", banner);
}

int getHeaderContent()
{
    return LumoProps::instance()->getInt("HEADER_CONTENT", 7);
}

bool setHeaderContent(int mask)
{
    return LumoProps::instance()->setInt("HEADER_CONTENT", mask);
}

bool getBannerLayout()
{
    // Any number but 0 counts as true, so 2 is true here but false in getHeaderLayout().
    return LumoProps::instance()->getInt("BANNER_LAYOUT", 1) != 0;
}

bool setBannerLayout(int layout)
{
    return LumoProps::instance()->setInt("BANNER_LAYOUT", layout);
}

int getHeaderMaxHeight()
{
    return LumoProps::instance()->getInt("HEADER_MAX_HEIGHT", 64);
}

bool setHeaderMaxHeight(int height)
{
    return LumoProps::instance()->setInt("HEADER_MAX_HEIGHT", height);
}

char getDezimalSeparator()
{
    const QString text = LumoProps::instance()->getString("DEZIMALSEPARATION", ",");
    return text.isEmpty() ? 0 : text.at(0).toLatin1();
}

bool setDezimalSeparator(char separator)
{
    return LumoProps::instance()->setString("DEZIMALSEPARATION", QString(QChar::fromLatin1(separator)));
}

QImage getHeaderLogo(int n)
{
    const QByteArray key = numberedKey("HEADER_LOGO_", n);
    bool found = false;
    QImage image = LumoProps::instance()->getImage(key.constData(), &found);
    // found decides, not image.isNull(): a logo stored empty must not send the program back to the
    // files.
    if (!found) {
        qDebug("logo %s not present", key.constData());
        if (n == 0)
            image.load(QStringLiteral("logo_left.png"));
        else if (n == 1)
            image.load(QStringLiteral("logo_right.png"));
        // Stored even when empty, so the files are looked at only once per database.
        setHeaderLogo(n, image);
    }
    return image;
}

bool setHeaderLogo(int n, const QImage& image)
{
    return LumoProps::instance()->setImage(numberedKey("HEADER_LOGO_", n).constData(), image);
}
