#ifndef DORABFBIMPORT_H
#define DORABFBIMPORT_H

#include "meldeimporter.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// The entry of one club from the federation's entry system, a Firebird backup (".me5"): restored
// with gbak into a private folder, attached through the Firebird client library and read by fixed
// SELECT statements. Neither the backup nor anything beside it is written.
class DorabFbImport : public MeldeImporter
{
    Q_OBJECT

public:
    // Per-user settings (QSettings of the application); an empty gbak path means "gbak" on PATH.
    static constexpr const char* UserKey = "Firebird_User";
    static constexpr const char* PasswordKey = "Firebird_Password";
    static constexpr const char* GbakKey = "Firebird_gbak";

    explicit DorabFbImport(const QString& fileName);
    ~DorabFbImport() override;

    bool ImportWettbewerb(Wettkampf_t& wettkampf) override;
    int getReglementVersion() override;
    bool ImportVereine(QPtrList<Verein_t*>& vereine) override;
    bool ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;
    bool ImportStarter(
        QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>& vereine) override;

    bool isAttached() const { return dbHandle != 0; }
    // How long gbak may take to start and to finish (5 s and 10 s); tests shorten them.
    static void setRestoreLimits(int startMs, int finishMs);

private:
    // How a SELECT went (the reading pattern of every operation).
    enum class Run { NoStatement, Failed, Aborted, NotCommitted, Committed };

    bool restoreBackup();
    bool copyForAttach();
    bool attachDatabase();
    bool ibExec(const char* sql, unsigned* statement);
    void layoutColumns();
    Run select(const char* sql, const char* shorter, const std::function<bool()>& row);
    void detach();
    void logStatus() const;

    int columnCount() const;
    bool columnText(int i, QByteArray& text) const;
    bool columnInt(int i, qint64& value) const;
    bool columnDate(int i, int& time) const;
    bool columnId(int i, int& id) const;

    bool decode_wettbewerb(Wettkampf_t& wettkampf);
    bool decodeVerein(Verein_t& verein);
    bool decodeSportler(Sportler_t& sportler, bool* onSheet);
    bool decodeWertungsbogen(Starter_t& starter);
    bool decodeUebung(Starter_t& starter);

    intptr_t status[20] = {};
    unsigned dbHandle = 0;
    unsigned transHandle = 0;
    void* sqlda = nullptr; // XSQLDA, grown to the widest statement so far
    std::vector<qint64> columnBuffer; // values and null indicators, laid out per statement
    int rulesYear = 2006;
    QString user;
    QString password;
    std::unique_ptr<QTemporaryDir> workDir; // the restored file or the copy that is attached
    QString databasePath;
};

#endif
