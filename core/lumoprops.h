#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class LumoDB;

// The settings that travel with the competition file: a key/value table inside the open database.
// One object for the program, bound to the database object (not to one file). Values are stored
// exactly as given, always as bound parameters.
class LumoProps : public QObject
{
    Q_OBJECT

public:
    static LumoProps* instance();

    // Binds to the database object and creates the table in its open file when missing.
    void setDatabase(LumoDB* database);
    LumoDB* database() const;
    bool createTable();

    // defaultValue is read as UTF-8 (ISO-8859-1 where it is no UTF-8); found tells whether a row exists.
    QString getString(const char* key, const char* defaultValue = nullptr, bool* found = nullptr);
    // The stored text's leading decimal integer (0 when it has none); the default when absent or empty.
    int getInt(const char* key, int defaultValue = 0, bool* found = nullptr);
    // True only when getInt gives exactly 1.
    bool getBool(const char* key, bool defaultValue = false, bool* found = nullptr);
    // A null value deletes the key. Runs in a transaction of its own, or joins the database's open
    // batch (LumoDBBatch): many settings written together then cost one commit.
    bool setValue(const char* key, const char* value);
    bool setInt(const char* key, int value);
    // Stores at most 1023 bytes of UTF-8, never a split character.
    bool setString(const char* key, const QString& value);
    // Images are stored as the Base64 text of a PNG file.
    QImage getImage(const char* key, bool* found = nullptr);
    bool setImage(const char* key, const QImage& image);

private:
    LumoProps();

    // readable tells whether the table could be read at all.
    bool lookup(const char* key, QByteArray* value, bool* readable = nullptr);
    bool write(const char* key, const QByteArray* value, bool log);
    bool writeInBatch(const char* key, const QByteArray& value);

    QPointer<LumoDB> db;
    int transactionCounter;
};

// Typed settings of the common library.
bool getNameFormat();
bool setNameFormat(int surnameFirst);
bool getStartgemeinschaft(int diszi);
bool setStartgemeinschaft(int diszi, bool allowed);
int getDefaultClub();
bool setDefaultClub(int id);
bool getHeaderLayout();
bool setHeaderLayout(int banner);
int getHeaderContent();
bool setHeaderContent(int mask);
bool getBannerLayout();
bool setBannerLayout(int layout);
int getHeaderMaxHeight();
bool setHeaderMaxHeight(int height);
// A zero byte when the stored text is empty.
char getDezimalSeparator();
bool setDezimalSeparator(char separator);
// Logo 0 left, 1 right, 2 banner. A logo never stored is taken once from "logo_left.png" or
// "logo_right.png" in the working directory and stored (empty when there is no such file).
QImage getHeaderLogo(int n);
bool setHeaderLogo(int n, const QImage& image);
