/*
 * Holds three record sets as constant data and copies them into the stored settings. The installer
 * walks the sets, points the inherited name at each in turn and then uses the base class's getters
 * and setters to compare and write that set. A new set is written in full; a present one gets its
 * descriptive fields again and those values that are higher than the stored ones. Each set is
 * written in a commit group of its own, so a failure in one does not stop the next.
 */
#include "zozozbuildincustomerrecords.h"

#include "core/lumocommitgroup.h"
#include "core/lumodb.h"
#include "core/lumoprops.h"

#include <QApplication>

// The initialisers follow the member order of BuiltinRecordSet_t. The first two sets fill all 30
// entries, so their list ends with the array; the third has 23, and the zero-initialised rest ends
// it through the age class 0. A further set needs the array size raised here and in the class.
const BuiltinRecordSet_t ZozozBuildinCustomerRecords::builtinSets[3] = {
    { "SUI", "Schweizerrekord", "LOGOS/Nationen/SUI.png", ZozozRecordsBase::National, "2023-11-25",
        {
            { 7, 1, 1, 192.20 },
            { 7, 1, 2, 180.67 },
            { 6, 1, 1, 158.27 },
            { 6, 1, 2, 170.15 },
            { 5, 1, 1, 89.94 },
            { 5, 1, 2, 120.55 },
            { 7, 2, 1, 153.46 },
            { 7, 2, 2, 123.50 },
            { 6, 2, 1, 79.75 },
            { 6, 2, 2, 114.94 },
            { 5, 2, 1, 25.80 },
            { 5, 2, 2, 57.25 },
            { 7, 4, 1, 236.78 },
            { 7, 4, 2, 0 },
            { 6, 4, 1, 199.72 },
            { 6, 4, 2, 0 },
            { 5, 4, 1, 89.91 },
            { 5, 4, 2, 0 },
            { 7, 6, 1, 182.53 },
            { 6, 6, 1, 123.89 },
            { 5, 6, 1, 67.62 },
            { 7, 5, 1, 0 },
            { 7, 5, 2, 0 },
            { 6, 5, 1, 0 },
            { 6, 5, 2, 0 },
            { 5, 5, 1, 0 },
            { 5, 5, 2, 0 },
            { 7, 7, 1, 0 },
            { 6, 7, 1, 0 },
            { 5, 7, 1, 0 },
        },
        "SUI;", "", "SUI", "",
        "Schweizerrekorde können an <b>folgenden Wettkämpfen</b> erzielt werden:\n<ul><li>Swiss Cup</li>\n"
        "<li>Schweizermeisterschaften</li>\n<li>Länderkampf / Nationen Cup</li>\n<li>Welt- und "
        "Europameisterschaften</li>\n<li>und/oder an Wettkämpfen, welche die Voraussetzungen der UCI zur "
        "Anerkennung eines Weltrekordes erfüllen</li>\n</ul><br>\nDie <b>Jury</b> muss folgende "
        "<b>Voraussetzungen</b> erfüllen:\n<ul><li>mindestens eine <b>2-fach Kampfgericht</b></li>\n<li>mindestens "
        "<b>ein UCI-Kommissär</b> (Schüler und Junioren)<br>\nmindestens <b>zwei UCI-Kommissäre</b> (Elite)</li>\n"
        " </ul> ",
        nullptr },
    { "AUT", "Österreichischer Rekord", "LOGOS/Nationen/AUT.png", ZozozRecordsBase::National, "2022-09-17",
        {
            { 7, 1, 1, 155.35 },
            { 7, 1, 2, 182.00 },
            { 6, 1, 1, 151.90 },
            { 6, 1, 2, 182.00 },
            { 5, 1, 1, 86.24 },
            { 5, 1, 2, 127.00 },
            { 7, 2, 1, 149.60 },
            { 7, 2, 2, 128.13 },
            { 6, 2, 1, 115.08 },
            { 6, 2, 2, 125.53 },
            { 5, 2, 1, 0 },
            { 5, 2, 2, 73.00 },
            { 7, 4, 1, 0 },
            { 7, 4, 2, 193.50 },
            { 6, 4, 1, 0 },
            { 6, 4, 2, 173.25 },
            { 5, 4, 1, 0 },
            { 5, 4, 2, 71.45 },
            { 7, 6, 1, 0 },
            { 6, 6, 1, 0 },
            { 5, 6, 1, 0 },
            { 7, 5, 1, 0 },
            { 7, 5, 2, 0 },
            { 6, 5, 1, 0 },
            { 6, 5, 2, 0 },
            { 5, 5, 1, 0 },
            { 5, 5, 2, 0 },
            { 7, 7, 1, 0 },
            { 6, 7, 1, 0 },
            { 5, 7, 1, 0 },
        },
        "AUT;", "", "AUT", "",
        "Österreichische Rekorde können aktuell bei <b>alle nationalen und internationalen Wettbewerben</b> erzielt "
        "werden.<br>Es kann möglich sein, dass sich das <b>ab 2018 ändern</b> wird, daran wird gerade gearbeitet!"
        "<p>Bitte prüfen Sie die Bedingungen regelmäßig und aktuallisieren diese ggf.",
        "AUT_Update" },
    { "ASIA", "Asian Record", "", ZozozRecordsBase::Continental, "2019-11-30",
        {
            { 7, 1, 1, 179.28 },
            { 7, 1, 2, 110.08 },
            { 6, 1, 1, 144.70 },
            { 6, 1, 2, 110.08 },
            { 5, 1, 1, 94.42 },
            { 5, 1, 2, 93.61 },
            { 7, 2, 1, 134.97 },
            { 7, 2, 2, 85.73 },
            { 7, 4, 2, 0 },
            { 6, 4, 2, 0 },
            { 5, 4, 2, 0 },
            { 7, 6, 1, 0 },
            { 6, 6, 1, 0 },
            { 5, 6, 1, 0 },
            { 7, 5, 1, 0 },
            { 7, 5, 2, 0 },
            { 6, 5, 1, 0 },
            { 6, 5, 2, 0 },
            { 5, 5, 1, 0 },
            { 5, 5, 2, 0 },
            { 7, 7, 1, 0 },
            { 6, 7, 1, 0 },
            { 5, 7, 1, 0 },
        },
        "MAC;JPN;HKG;", "GER;SUI;AUT;CZE;SVK;HUN;", "ASIA", "",
        "Can be achieved from World- and Asian Championships, or other international competitions with: "
        "<ul><li><b>two UCI-Commissaires</b> are present in the Commissaires Panel for the respective riding-area. "
        "</li><li><b>One</b> of these UCI-Commissaires belongs to an <b>other national-federation</b> as the "
        "organizing nation.</li></ul>",
        nullptr },
};

// Starts without a set name; installBuiltinSets assigns one before it touches any setting.
ZozozBuildinCustomerRecords::ZozozBuildinCustomerRecords(QObject* database)
    : ZozozRecordsBase(QString(), nullptr, database, nullptr)
{ }

void ZozozBuildinCustomerRecords::installBuiltinSets()
{
    QString error;
    for (const BuiltinRecordSet_t& row : builtinSets) {
        // Has to come first: the calls below carry no set name of their own and depend on this
        // member. After the loop it still names the last set.
        name = QString::fromUtf8(row.name);
        const QDate date = QDate::fromString(QLatin1String(row.dataDate), Qt::ISODate);
        // A stored title is the mark of an earlier installation. It is also what tells a deleted
        // set, which has a title but is missing from the record list, from a new one.
        const bool present = !title().isEmpty();
        // Deleted by the user, or changed since the built-in data: left alone.
        if (present && (!recordList().contains(name) || dateStamp(true) > date))
            continue;

        LumoCommitGroup batch(LumoProps::instance()->database());
        // List entry, title and icon are written for a new set; a present one keeps what is
        // stored.
        if (!present) {
            addToRecordList(name);
            setTitle(QString::fromUtf8(row.title));
            setIconFile(QString::fromUtf8(row.iconFile));
        }
        // From here to the blacklist the fields are written on each run that reaches this point,
        // so a newer program brings its texts and addresses into a present set.
        setRecordType(row.type);
        setApproval(QString::fromUtf8(row.approval));
        setHomepage(siteAddress(row.homepageSite));
        setCondition(QString::fromUtf8(row.condition));
        // A set without an update key gets an empty address, which also clears one stored earlier.
        setUpdateUrl(row.updateSite ? siteAddress(row.updateSite) : QString());
        setWhitelist(QString::fromUtf8(row.whitelist));
        setBlacklist(QString::fromUtf8(row.blacklist));

        bool changed = false;
        for (const RecordEntry_t& e : row.entries) {
            if (e.ak == 0)
                break;
            // A new set takes over every entry, zeros included. In a present set a value can just
            // rise: a stored 190.00 gives way to 192.20, a stored 195.00 stays.
            if (!present || e.punkte > recordValue(e.diszi, e.ak, e.m_w)) {
                setRecordValue(e.diszi, e.ak, e.m_w, e.punkte);
                changed = true;
            }
        }
        // Stamped with the date of the data, not with today's: a later stamp would make the next
        // run take the set for changed by the user and skip it. If no value rose, the old stamp
        // stays.
        if (!present || changed)
            setDateStamp(true, &date);
        // Keeps the first error and goes on with the remaining sets, so the user gets one message
        // after the loop instead of one for each set.
        if (!batch.finish() && error.isNull())
            error = LumoProps::instance()->database()->lastError;
    }
    // A set not taken in is tried again the next time.
    if (!error.isNull())
        tellBuiltinUnstored(QApplication::activeWindow(), error);
}
