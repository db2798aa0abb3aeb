// lumo-test: timeout 400
#include "documents/xlsxpackage.h"
#include "documents/xlsxreader.h"
#include "documents/xlsxwriter.h"
#include "pythonoracle.h"
#include "withoutcapabilities.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// A template as another program writes one: two sheets (one with an umlaut in its name), fonts,
// fills, a number format, merged ranges, column widths, a formula, a defined name, and a stale
// calculation chain as Excel leaves it beside the formula.
const char* makeTemplate = R"(
import sys, zipfile, openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Übersicht'
ws['A1'] = 'Wettkampf'
ws['A1'].font = Font(bold=True, size=14)
ws.merge_cells('A1:C1')
ws['A7'] = 'Typ'
ws.column_dimensions['A'].width = 30
res = wb.create_sheet('Ergebnisse')
for c, t in enumerate(['Platz', 'Punkte', 'Name', 'Verein']):
    res.cell(row=1, column=c + 1, value=t)
res['B2'] = 10
res['B2'].number_format = '0.000'
res['B2'].font = Font(bold=True)
res['B2'].fill = PatternFill('solid', fgColor='FFFFFF00')
res['B3'] = 5
res['B4'] = 2.5
res['C3'] = 'weg'
res['C3'].fill = PatternFill('solid', fgColor='FF00FF00')
res['B5'] = '=SUM(B2:B4)'
res.merge_cells('D2:E3')
res.column_dimensions['B'].width = 18
wb.defined_names.append(DefinedName('Summe', attr_text='Ergebnisse!$B$5'))
wb.save(sys.argv[1])

# As Excel leaves it: a calculation chain (part, relationship, content type), no full calculation.
src = zipfile.ZipFile(sys.argv[1])
items = [(i, src.read(i.filename)) for i in src.infolist()]
src.close()
ns = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:
    for info, data in items:
        if info.filename == '[Content_Types].xml':
            data = data.replace(b'</Types>', b'<Override PartName="/xl/calcChain.xml" ContentType='
                b'"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
        if info.filename == 'xl/workbook.xml':
            data = data.replace(b' fullCalcOnLoad="1"', b'')
        if info.filename == 'xl/_rels/workbook.xml.rels':
            data = data.replace(b'</Relationships>', b'<Relationship Id="rIdCalc" Type="http://schemas.'
                b'openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>'
                b'</Relationships>')
        out.writestr(info, data)
    out.writestr('xl/calcChain.xml', '<calcChain xmlns="%s"><c r="B5" i="2"/></calcChain>' % ns)
print('[]')
)";

// Every sheet as openpyxl reads it (value, number format, bold, fill, font colour, left border),
// merges, widths, defined names, and the package: each entry's raw and inflated bytes hashed, and
// the parts that tell about calculation.
const char* readWorkbook = R"(
import hashlib, json, struct, sys, zipfile, openpyxl
def color(c):
    return c.rgb if c is not None and c.type == 'rgb' else None
wb = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            fill = color(c.fill.fgColor) if c.fill.fill_type == 'solid' else None
            cells[c.coordinate] = [c.value, c.number_format, bool(c.font.b), fill, color(c.font.color),
                c.border.left.style]
    sheets.append({'name': ws.title, 'cells': cells, 'merged': sorted(str(m) for m in ws.merged_cells.ranges),
        'widths': {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}})
names = {d.name: d.attr_text for d in wb.defined_names.definedName}
entries = {}
with open(sys.argv[1], 'rb') as f, zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        f.seek(i.header_offset)
        head = f.read(30)
        n, e = struct.unpack('<HH', head[26:30])
        f.seek(i.header_offset + 30 + n + e)
        entries[i.filename] = [hashlib.sha1(f.read(i.compress_size)).hexdigest(),
            hashlib.sha1(z.read(i.filename)).hexdigest()]
    workbook = z.read('xl/workbook.xml').decode()
    rels = z.read('xl/_rels/workbook.xml.rels').decode()
    types = z.read('[Content_Types].xml').decode()
print(json.dumps({'sheets': sheets, 'names': names, 'entries': entries,
    'fullCalc': 'fullCalcOnLoad="1"' in workbook, 'calcChain': ('calcChain' in rels) or ('calcChain' in types)},
    default=str))
)";

// The smallest package, built with Python's zipfile: one sheet of the given XML and its
// relationships, and a workbook with the given elements after its sheet list; a style sheet when
// one is given (where openpyxl looks for it), and that many more entries of a byte each.
const char* buildPackage = R"(
import sys, zipfile
ns = 'http://schemas.openxmlformats.org/'
styles = sys.argv[4]
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    sml = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'
    z.writestr('[Content_Types].xml', '<Types xmlns="%spackage/2006/content-types"><Default Extension="xml" '
        'ContentType="application/xml"/><Default Extension="rels" ContentType="application/vnd.openxmlformats-'
        'package.relationships+xml"/><Override PartName="/xl/workbook.xml" ContentType="%ssheet.main+xml"/>'
        '<Override PartName="/xl/s.xml" ContentType="%sworksheet+xml"/>%s</Types>' % (ns, sml, sml,
        '<Override PartName="/xl/styles.xml" ContentType="%sstyles+xml"/>' % sml if styles else ''))
    z.writestr('_rels/.rels', '<Relationships xmlns="%spackage/2006/relationships"><Relationship Id="r1" '
        'Type="%sofficeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'
        % (ns, ns))
    z.writestr('xl/workbook.xml', '<workbook xmlns="%sspreadsheetml/2006/main" xmlns:r="%sofficeDocument/2006/'
        'relationships"><sheets><sheet name="S" sheetId="1" r:id="rS"/></sheets>%s</workbook>'
        % (ns, ns, sys.argv[3]))
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="%spackage/2006/relationships"><Relationship '
        'Id="rS" Type="%sofficeDocument/2006/relationships/worksheet" Target="s.xml"/>%s</Relationships>' % (ns, ns,
        '<Relationship Id="rSt" Type="%sofficeDocument/2006/relationships/styles" Target="styles.xml"/>' % ns
        if styles else ''))
    z.writestr('xl/s.xml', open(sys.argv[2], 'rb').read())
    if styles:
        z.writestr('xl/styles.xml', styles)
    for i in range(int(sys.argv[5])):
        z.writestr('xl/media/f%d.bin' % i, b'f')
print('[]')
)";

// The elements of the saved workbook part, as a strict XML parser reads it; the calculation
// element with its attributes.
const char* workbookElements = R"(
import json, sys, zipfile
import xml.etree.ElementTree as ET
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml'))
out = []
for c in root:
    tag = c.tag.split('}')[-1]
    if tag == 'calcPr':
        tag += '(' + ','.join('%s=%s' % (k, v) for k, v in sorted(c.attrib.items())) + ')'
    out.append(tag)
print(json.dumps(out))
)";

// The package's entries as Python's zipfile reads them (the first damaged one, if any), the count
// in the zip64 end record (null without one), and the first sheet's A1 as openpyxl reads it.
const char* packageEnd = R"(
import json, struct, sys, zipfile, openpyxl
data = open(sys.argv[1], 'rb').read()
with zipfile.ZipFile(sys.argv[1]) as z:
    count = len(z.infolist())
    damaged = z.testzip()
zip64 = None
if data[-42:-38] == b'PK\x06\x07':
    at = struct.unpack_from('<Q', data, len(data) - 34)[0]
    if data[at:at + 4] == b'PK\x06\x06':
        zip64 = struct.unpack_from('<Q', data, at + 32)[0]
a1 = openpyxl.load_workbook(sys.argv[1]).worksheets[0]['A1'].value
print(json.dumps({'entries': count, 'damaged': damaged, 'zip64': zip64, 'A1': a1}))
)";

// Values as LibreOffice calculated them, read from its xlsx copy of a workbook.
const char* readConverted = R"(
import json, sys, openpyxl
out = {}
for path in sys.argv[1:]:
    wb = openpyxl.load_workbook(path, data_only=True)
    out[path] = {ws.title: {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}
        for ws in wb.worksheets}
print(json.dumps(out, default=str))
)";

QJsonObject workbookOf(const QString& path)
{
    QString error;
    const QJsonObject out = runPythonOracle(QString::fromUtf8(readWorkbook), { path }, &error).toObject();
    if (out.isEmpty())
        qWarning() << "openpyxl:" << error;
    return out;
}

QJsonObject cellsOf(const QJsonObject& workbook, int sheet)
{
    return workbook["sheets"].toArray().at(sheet).toObject()["cells"].toObject();
}

// LibreOffice's xlsx copies of the files, read back by file name; empty when it failed.
QJsonObject convertedByOffice(const QStringList& files, const QString& outDir, const QString& profile)
{
    QProcess office;
    office.start(QStringLiteral("soffice"),
        QStringList { QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
            QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir }
            + files);
    if (!office.waitForFinished(240000) || office.exitCode() != 0)
        return QJsonObject();
    QStringList converted;
    for (const QString& f : files)
        converted << outDir + QLatin1Char('/') + QFileInfo(f).fileName();
    QString error;
    const QJsonObject out = runPythonOracle(QString::fromUtf8(readConverted), converted, &error).toObject();
    if (out.isEmpty())
        qWarning() << "openpyxl:" << error;
    QJsonObject byName;
    for (auto it = out.begin(); it != out.end(); ++it)
        byName.insert(QFileInfo(it.key()).fileName(), it.value());
    return byName;
}

const QStringList header { "Rank", "Bib", "UCI ID", "Last Name", "First Name", "Nation", "Team", "Gender", "Birth Date",
    "Time", "Result", "IRM", "Sort Order" };

struct Rider
{
    QString licence;
    QString last;
    QString first;
    QString nation;
};

struct Event
{
    QString name;
    QString type;
    int sex;
    QVector<QVector<Rider>> places; // the riders of each place
    double firstPoints;
};

} // namespace

class TestXlsxTemplate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fillsOtherProgramsTemplate();
    void fiveEventsFromStandIn();
    void unchangedCopyIsTheTemplate();
    void failedSaveKeepsEarlierFile_data();
    void failedSaveKeepsEarlierFile();
    void unreadableWorkbooks_data();
    void unreadableWorkbooks();
    void refusalNamesItsCause_data();
    void refusalNamesItsCause();
    void calculationElement_data();
    void calculationElement();
    void foreignElementInCellFormats_data();
    void foreignElementInCellFormats();
    void nestedSheetData_data();
    void nestedSheetData();
    void styleListsOnce_data();
    void styleListsOnce();
    void manyEntries_data();
    void manyEntries();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString standIn() const { return QStringLiteral(LUMO_BUILD_DIR "/UCI/UCI_Event_Results_BLANKO.xlsx"); }
    QString makeOpenpyxlTemplate();
    bool makePackage(const QString& file, const QByteArray& sheetXml, const QByteArray& workbookTail = QByteArray(),
        const QByteArray& styles = QByteArray(), int moreEntries = 0);

    QTemporaryDir dir;
    QTemporaryDir profile;
};

void TestXlsxTemplate::init()
{
    QVERIFY(dir.isValid());
    QVERIFY(profile.isValid());
}

QString TestXlsxTemplate::makeOpenpyxlTemplate()
{
    const QString file = path(QStringLiteral("vorlage.xlsx"));
    QString error;
    if (runPythonOracle(QString::fromUtf8(makeTemplate), { file }, &error).isNull())
        qWarning() << "openpyxl:" << error;
    return file;
}

bool TestXlsxTemplate::makePackage(const QString& file, const QByteArray& sheetXml, const QByteArray& workbookTail,
    const QByteArray& styles, int moreEntries)
{
    const QString sheet = path(QStringLiteral("s.xml"));
    QFile f(sheet);
    if (!f.open(QIODevice::WriteOnly) || f.write(sheetXml) != sheetXml.size())
        return false;
    f.close();
    QString error;
    const bool made = !runPythonOracle(QString::fromUtf8(buildPackage),
        { file, sheet, QString::fromUtf8(workbookTail), QString::fromUtf8(styles), QString::number(moreEntries) },
        &error)
                           .isNull();
    if (!made)
        qWarning() << "python:" << error;
    return made;
}

void TestXlsxTemplate::fillsOtherProgramsTemplate()
{
    const QString file = makeOpenpyxlTemplate();
    const QJsonObject before = workbookOf(file);
    QVERIFY(before["calcChain"].toBool());
    QVERIFY(!before["fullCalc"].toBool());

    XlsxWriter writer(file, true);
    QCOMPARE(writer.sheetCount(), 2);
    QVERIFY(writer.fileName.isEmpty());
    QCOMPARE(writer.sheetName(0), QStringLiteral("Übersicht"));
    QVERIFY(!writer.selectSheet(QStringLiteral("ergebnisse")));
    QVERIFY(!writer.selectSheetAt(2));
    QVERIFY(writer.selectSheet(QStringLiteral("Ergebnisse")));
    QVERIFY(writer.setCell(1, 1, 20)); // B2 keeps bold, yellow and "0.000"
    QVERIFY(writer.setCell(2, 2, QString())); // C3 emptied, still green
    QVERIFY(writer.setCell(5, 3, 7)); // D6 new: "0 " in the default format
    QVERIFY(writer.setCell(5, 4, 2.25)); // E6 new: "0.00 "
    const QString awkward = QStringLiteral("<b>&amp; \"Müller\"\tA ");
    QVERIFY(writer.setCell(6, 0, awkward)); // A7 in a row of its own
    QVERIFY(writer.setCell(6, 27, QStringLiteral("AB"))); // AB7 after it
    QVERIFY(writer.setCell(7, 0, QDate(2023, 11, 25))); // A8 a date, shown as one
    QVERIFY(writer.setCell(7, 1, true)); // B8 a boolean
    ExcelCellFormat head = writer.defaultFormat;
    head.background = QBrush(Qt::black);
    head.textColor = Qt::white;
    for (int c = 0; c < 4; ++c)
        QVERIFY(writer.formatCell(0, c, &head));
    QVERIFY(writer.formatCell(3, 1, &head)); // B4 2.5 gets "0.00 "
    QVERIFY(!writer.setCell(-1, 0, 1));
    QVERIFY(!writer.setCell(0, 16384, 1));
    QVERIFY(!writer.addSheet(QStringLiteral("neu")));
    QVERIFY(writer.selectSheetAt(0));
    QVERIFY(writer.setCell(6, 1, QStringLiteral("T")));
    const QString copy = path(QStringLiteral("ausgefuellt.xlsx"));
    QVERIFY(writer.save(copy));

    const QJsonObject after = workbookOf(copy);
    const QJsonObject cells = cellsOf(after, 1);
    QCOMPARE(cells["B2"].toArray(), (QJsonArray { 20, "0.000", true, "FFFFFF00", QJsonValue(), QJsonValue() }));
    QCOMPARE(
        cells["C3"].toArray(), (QJsonArray { QJsonValue(), "General", false, "FF00FF00", QJsonValue(), QJsonValue() }));
    QCOMPARE(cells["D6"].toArray(), (QJsonArray { 7, "0 ", false, QJsonValue(), QJsonValue(), "thin" }));
    QCOMPARE(cells["E6"].toArray(), (QJsonArray { 2.25, "0.00 ", false, QJsonValue(), QJsonValue(), "thin" }));
    QCOMPARE(cells["A7"].toArray().at(0).toString(), awkward);
    QCOMPARE(cells["AB7"].toArray().at(0).toString(), QStringLiteral("AB"));
    QCOMPARE(cells["A8"].toArray(),
        (QJsonArray { "2023-11-25 00:00:00", "yyyy-mm-dd", false, QJsonValue(), QJsonValue(), "thin" }));
    QCOMPARE(cells["B8"].toArray(), (QJsonArray { true, "0 ", false, QJsonValue(), QJsonValue(), "thin" }));
    QCOMPARE(cells["A1"].toArray(), (QJsonArray { "Platz", "General", false, "FF000000", "FFFFFFFF", "thin" }));
    QCOMPARE(cells["D1"].toArray().at(0).toString(), QStringLiteral("Verein"));
    QCOMPARE(cells["B4"].toArray(), (QJsonArray { 2.5, "0.00 ", false, "FF000000", "FFFFFFFF", "thin" }));
    QCOMPARE(cells["B5"].toArray().at(0).toString(), QStringLiteral("=SUM(B2:B4)"));
    QCOMPARE(cellsOf(after, 0)["B7"].toArray().at(0).toString(), QStringLiteral("T"));
    QCOMPARE(cellsOf(after, 0)["A1"].toArray().at(2).toBool(), true);

    // What the patch does not touch stays: merges, widths, names; the chain goes.
    for (int s = 0; s < 2; ++s) {
        QCOMPARE(after["sheets"].toArray().at(s).toObject()["merged"],
            before["sheets"].toArray().at(s).toObject()["merged"]);
        QCOMPARE(after["sheets"].toArray().at(s).toObject()["widths"],
            before["sheets"].toArray().at(s).toObject()["widths"]);
    }
    QCOMPARE(after["names"].toObject()["Summe"].toString(), QStringLiteral("Ergebnisse!$B$5"));
    QVERIFY(after["fullCalc"].toBool());
    QVERIFY(!after["calcChain"].toBool());
    const QJsonObject entries = after["entries"].toObject();
    QVERIFY(!entries.contains(QStringLiteral("xl/calcChain.xml")));
    const QStringList rewritten { "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/styles.xml",
        "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "[Content_Types].xml" };
    const QJsonObject original = before["entries"].toObject();
    for (auto it = original.begin(); it != original.end(); ++it) {
        if (it.key() == QLatin1String("xl/calcChain.xml"))
            continue;
        QVERIFY2(entries.contains(it.key()), qPrintable(it.key()));
        if (!rewritten.contains(it.key()))
            QVERIFY2(entries[it.key()] == it.value(), qPrintable(it.key()));
        else
            QVERIFY2(entries[it.key()] != it.value(), qPrintable(it.key()));
    }

    // LibreOffice opens the copy; the sum, stored without a result, it calculates with the new value.
    const QJsonObject converted = convertedByOffice({ copy }, path(QStringLiteral("lo")), profile.path());
    const QJsonObject values = converted["ausgefuellt.xlsx"].toObject()["Ergebnisse"].toObject();
    QCOMPARE(values["B5"].toDouble(), 27.5);
    QCOMPARE(values["A7"].toString(), awkward);
}

void TestXlsxTemplate::fiveEventsFromStandIn()
{
    QVERIFY(QFile::exists(standIn()));
    const QVector<Rider> pair1 { { "10011", "Bauer", "Anna", "GER" }, { "10012", "Bauer", "Lea", "GER" } };
    const QVector<Rider> pair2 { { "10021", "Kovacs", "Eva", "HUN" }, { "10022", "Nagy", "Zsofia", "HUN" } };
    const QVector<Event> events {
        { "Single_Men", "A", 1,
            { { { "10001", "Meier", "Lukas", "SUI" } }, { { "10002", "Huber", "Jonas", "AUT" } },
                { { "10003", "Schmid", "Tim", "GER" } } },
            180.5 },
        { "Single_Women", "A", 2, { { { "10004", "Keller", "Mia", "SUI" } } }, 170.25 },
        { "Pair_Open", "T", 1, { pair1, pair2 }, 150 },
        { "Pair_Women", "T", 2, {}, 0 },
        { "Act-4_Open", "T", 0, { { { "10031", "Frei", "Nora", "SUI" }, { "10032", "Frei", "Ida", "SUI" } } }, 99.9 },
    };

    XlsxWriter writer(standIn(), true);
    QVERIFY(writer.sheetCount() >= 2);
    ExcelCellFormat black = writer.defaultFormat;
    black.background = QBrush(Qt::black);
    black.textColor = Qt::white;
    int previousEnd = 1;
    QStringList files;
    for (int e = 0; e < events.size(); ++e) {
        const Event& ev = events.at(e);
        QVERIFY(writer.selectSheetAt(1));
        if (e == 0) {
            for (int c = 0; c <= 12; ++c)
                QVERIFY(writer.formatCell(0, c, &black));
        } else {
            for (int r = previousEnd; r >= 1; --r)
                for (int c = 0; c <= 12; ++c)
                    QVERIFY(writer.setCell(r, c, QVariant()));
        }
        int r = 1;
        for (int k = 0; k < ev.places.size(); ++k) {
            const int n = ev.places.at(k).size();
            for (int i = 0; i < n; ++i) {
                const Rider& rider = ev.places.at(k).at(i);
                QVERIFY(writer.setCell(r + i, 0, k + 1));
                QVERIFY(writer.setCell(r + i, 2, rider.licence));
                QVERIFY(writer.setCell(r + i, 3, rider.last));
                QVERIFY(writer.setCell(r + i, 4, rider.first));
                QVERIFY(writer.setCell(r + i, 5, rider.nation));
                QVERIFY(writer.setCell(r + i, 7, ev.sex == 1 ? QStringLiteral("M") : QStringLiteral("W")));
                QVERIFY(writer.setCell(r + i, 10, ev.firstPoints - k));
                QVERIFY(writer.setCell(r + i, 12, k * n + i + 1));
            }
            r += n;
        }
        previousEnd = r;
        QVERIFY(writer.selectSheetAt(0));
        QVERIFY(writer.setCell(6, 1, ev.type));
        QVERIFY(writer.setCell(7, 1, QStringLiteral("POINTS")));
        files << path(QStringLiteral("ranking_") + ev.name + QStringLiteral(".xlsx"));
        QVERIFY(writer.save(files.last()));
    }

    const QJsonObject blank = workbookOf(standIn());
    const QJsonObject converted = convertedByOffice(files, path(QStringLiteral("lo")), profile.path());
    for (int e = 0; e < events.size(); ++e) {
        const Event& ev = events.at(e);
        const QJsonObject book = workbookOf(files.at(e));
        const QJsonObject results = cellsOf(book, 1);
        for (int c = 0; c <= 12; ++c) {
            const QJsonArray cell = results[QString(QChar('A' + c)) + "1"].toArray();
            QCOMPARE(cell.at(0).toString(), header.at(c));
            QCOMPARE(cell.at(3).toString(), QStringLiteral("FF000000"));
            QCOMPARE(cell.at(4).toString(), QStringLiteral("FFFFFFFF"));
        }
        // Exactly this event's rows: what earlier events wrote further down is gone.
        QMap<int, QString> filled; // row -> the columns with a value
        for (auto it = results.begin(); it != results.end(); ++it) {
            const int row = it.key().midRef(1).toInt();
            if (row > 1 && !it.value().toArray().at(0).isNull())
                filled[row] += it.key().left(1);
        }
        int r = 2;
        for (int k = 0; k < ev.places.size(); ++k)
            for (int i = 0; i < ev.places.at(k).size(); ++i, ++r) {
                const auto cell
                    = [&](const char* col) { return results[QLatin1String(col) + QString::number(r)].toArray(); };
                QCOMPARE(filled.value(r), QStringLiteral("ACDEFHKM"));
                QCOMPARE(cell("A"), (QJsonArray { k + 1, "0 ", false, QJsonValue(), QJsonValue(), "thin" }));
                QCOMPARE(cell("C").at(0).toString(), ev.places.at(k).at(i).licence);
                QCOMPARE(cell("D").at(0).toString(), ev.places.at(k).at(i).last);
                QCOMPARE(cell("K").at(0).toDouble(), ev.firstPoints - k);
                QCOMPARE(cell("K").at(1).toString(), QStringLiteral("0.00 "));
                QCOMPARE(cell("M").at(0).toInt(), k * ev.places.at(k).size() + i + 1);
            }
        QCOMPARE(filled.size(), r - 2);
        const QJsonObject general = cellsOf(book, 0);
        QCOMPARE(general["B7"].toArray().at(0).toString(), ev.type);
        QCOMPARE(general["B8"].toArray().at(0).toString(), QStringLiteral("POINTS"));
        // The template's input cells keep their look.
        QCOMPARE(general["B7"].toArray().at(3), cellsOf(blank, 0)["B7"].toArray().at(3));

        const QJsonObject entries = book["entries"].toObject();
        const QJsonObject original = blank["entries"].toObject();
        for (auto it = original.begin(); it != original.end(); ++it)
            if (!it.key().startsWith(QLatin1String("xl/worksheets/")) && it.key() != QLatin1String("xl/styles.xml")
                && it.key() != QLatin1String("xl/workbook.xml"))
                QVERIFY2(entries[it.key()] == it.value(), qPrintable(it.key()));

        const QJsonObject lo = converted[QFileInfo(files.at(e)).fileName()].toObject();
        QVERIFY2(!lo.isEmpty(), qPrintable(files.at(e)));
        QCOMPARE(lo["General"].toObject()["B7"].toString(), ev.type);
        QCOMPARE(lo["Results"].toObject().size(), 13 + (r - 2) * 8);
        QCOMPARE(lo["Results"].toObject()["A1"].toString(), QStringLiteral("Rank"));
    }
}

void TestXlsxTemplate::unchangedCopyIsTheTemplate()
{
    const QString file = makeOpenpyxlTemplate();
    XlsxWriter writer(file, true);
    QVERIFY(writer.selectSheetAt(1));
    const QString copy = path(QStringLiteral("kopie.xlsx"));
    QVERIFY(writer.save(copy));
    const QJsonObject before = workbookOf(file);
    const QJsonObject after = workbookOf(copy);
    QCOMPARE(after["entries"], before["entries"]);
}

void TestXlsxTemplate::failedSaveKeepsEarlierFile_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("template cut short after opening") << false;
}

void TestXlsxTemplate::failedSaveKeepsEarlierFile()
{
    QFETCH(bool, readOnlyFolder);
    const QString tag = QString::number(readOnlyFolder);
    const QString source = path(QStringLiteral("vorlage-kopie%1.xlsx").arg(tag));
    QVERIFY(QFile::copy(standIn(), source));
    const QString folder = path(QStringLiteral("ziel") + tag);
    QVERIFY(QDir().mkdir(folder));
    const QString target = folder + QStringLiteral("/ranking.xlsx");
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    XlsxWriter writer(source, true);
    QVERIFY(writer.selectSheetAt(1));
    QVERIFY(writer.setCell(1, 0, 1));
    bool saved;
    if (readOnlyFolder) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        {
            // Root writes into read-only folders all the same; not while this holds.
            const WithoutCapabilities asEveryUser((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            saved = writer.save(target);
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        QVERIFY(QFile::resize(source, 600));
        saved = writer.save(target);
    }
    QVERIFY(!saved);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "ranking.xlsx" });
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

void TestXlsxTemplate::unreadableWorkbooks_data()
{
    QTest::addColumn<QByteArray>("sheetXml");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("writes");
    // Saved: a copy of a template whose part was cut short is no whole workbook either.
    QTest::addColumn<bool>("saves");
    const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QTest::newRow("no file") << QByteArray() << false << false << false;
    QTest::newRow("cell A0") << head + "<sheetData><row r=\"1\"><c r=\"A0\"><v>1</v></c></row></sheetData></worksheet>"
                             << true << false << true;
    QTest::newRow("cell XFE1") << head
            + "<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData></worksheet>"
                               << true << false << true;
    QTest::newRow("cell in another row") << head
            + "<sheetData><row r=\"1\"><c r=\"A2\"><v>1</v></c></row></sheetData></worksheet>"
                                         << true << false << true;
    QTest::newRow("row twice") << head + "<sheetData><row r=\"1\"/><row r=\"1\"/></sheetData></worksheet>" << true
                               << false << true;
    QTest::newRow("cut short") << head + "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>" << true << false << false;
    QTest::newRow("entity bomb")
        << QByteArray("<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>")
            + head
            + "<sheetData><row r=\"1\"><c r=\"A1\" "
              "t=\"str\"><v>&d;&d;&d;&d;&d;&d;</v></c></row></sheetData></worksheet>"
        << false << false << false;
    // The entity's row lies at the reference in the text: copied by its offsets it left a stray end tag.
    QTest::newRow("entity expanding to a row")
        << QByteArray("<!DOCTYPE worksheet [<!ENTITY zeile \"<row r='3'><c r='A3'><v>3</v></c></row>\">]>") + head
            + "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>&zeile;<row r=\"4\"><c r=\"A4\"><v>4</v>"
              "</c></row></sheetData></worksheet>"
        << false << false << false;
    QTest::newRow("numbers left out") << head
            + "<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c t=\"str\"><v>x</v></c></row>"
              "</sheetData></worksheet>"
                                      << true << true << true;
    // What may follow the root element: the part read back is whole.
    QTest::newRow("a comment after the root") << head + "<sheetData/></worksheet>\n<!-- von Hand -->\n"
                                              << true << true << true;
    const QString utf16 = QString::fromUtf8(head + "<sheetData/></worksheet>");
    QTest::newRow("a sheet in UTF-16") << QByteArray("\xff\xfe")
            + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
                                       << true << false << true;
    QTest::newRow("prefixed, empty") << QByteArray(
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:dimension ref=\"A1\"/><x:sheetData/></x:worksheet>")
                                     << true << true << true;
}

void TestXlsxTemplate::unreadableWorkbooks()
{
    QFETCH(QByteArray, sheetXml);
    QFETCH(bool, opens);
    QFETCH(bool, writes);
    QFETCH(bool, saves);
    const QString file = path(QStringLiteral("roh.xlsx"));
    if (!sheetXml.isEmpty()) {
        QVERIFY(makePackage(file, sheetXml));
    }
    if (sheetXml.contains("<!DOCTYPE"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("declares a document type"));
    XlsxWriter writer(file, true);
    QCOMPARE(writer.sheetCount(), opens ? 1 : -1);
    QCOMPARE(writer.selectSheetAt(0), opens);
    QCOMPARE(writer.setCell(1, 1, QStringLiteral("neu")), writes);
    const QString copy = path(QStringLiteral("neu.xlsx"));
    QFile earlier(copy);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    QCOMPARE(writer.save(copy), saves);
    if (!saves) {
        // A refused template or copy leaves the file as it was.
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral(".neu*") }, QDir::Files | QDir::Hidden), QStringList());
    }
    if (!writes)
        return;
    const QJsonObject book = workbookOf(copy);
    const QJsonObject cells = cellsOf(book, 0);
    QCOMPARE(cells["B2"].toArray().at(0).toString(), QStringLiteral("neu"));
    QVERIFY(book["fullCalc"].toBool()); // a calculation element made for it
    if (QByteArray(QTest::currentDataTag()) == "numbers left out") {
        QCOMPARE(cells["B1"].toArray().at(0).toInt(), 2);
        QCOMPARE(cells["A2"].toArray().at(0).toString(), QStringLiteral("x"));
    }
}

void TestXlsxTemplate::refusalNamesItsCause_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "Die Datei existiert nicht.";
    QTest::newRow("a folder") << "folder"
                              << "Dies ist ein Ordner, keine Datei.";
    QTest::newRow("a text file") << "text"
                                 << "Die Datei ist keine Arbeitsmappe im Format XLSX.";
    QTest::newRow("a document type")
        << "doctype"
        << "Die Arbeitsmappe enthält Dokumenttyp-Deklarationen und wird deshalb nicht gelesen.";
    // The package's own reasons stay.
    QTest::newRow("parts overlapping") << "overlap"
                                       << "Die Arbeitsmappe ist beschädigt: mehrere ihrer Teile "
                                          "überlappen sich in der Datei.";
}

// A template that is refused says why, in German: the document's box shows it under "Die Vorlage
// ... konnte nicht gelesen werden".
void TestXlsxTemplate::refusalNamesItsCause()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString file = path(kind + QStringLiteral("-vorlage.xlsx"));
    const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(file));
    } else if (kind == QLatin1String("text")) {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("Name;Verein\n") > 0);
    } else if (kind == QLatin1String("doctype")) {
        QVERIFY(makePackage(file, "<!DOCTYPE worksheet []>" + head + "<sheetData/></worksheet>"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("declares a document type"));
    } else if (kind == QLatin1String("overlap")) {
        QVERIFY(makePackage(file, head + "<sheetData/></worksheet>"));
        QFile zip(file);
        QVERIFY(zip.open(QIODevice::ReadWrite));
        QByteArray bytes = zip.readAll();
        // The first entry's compressed size one byte longer, in its central directory header and
        // in its local header alike: it reaches into the next entry.
        const int central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        QVERIFY(central > 0);
        quint32 local = 0;
        std::memcpy(&local, bytes.constData() + central + 42, 4);
        QVERIFY(local + 30 < quint32(central));
        quint32 size = 0;
        std::memcpy(&size, bytes.constData() + central + 20, 4);
        ++size;
        std::memcpy(bytes.data() + central + 20, &size, 4);
        std::memcpy(bytes.data() + local + 18, &size, 4);
        QVERIFY(zip.seek(0) && zip.write(bytes) == bytes.size());
    }
    XlsxWriter writer(file, true);
    QCOMPARE(writer.sheetCount(), -1);
    QCOMPARE(writer.errorString(), reason);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().rmdir(file));
    else
        QFile::remove(file);
}

void TestXlsxTemplate::calculationElement_data()
{
    // The workbook's elements after its sheet list; the elements of the saved workbook part, or
    // nothing when the save is refused.
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("saved");
    const QString full = QStringLiteral("sheets calcPr(calcId=191029,fullCalcOnLoad=1)");
    QTest::newRow("before the extension list")
        << QByteArray("<calcPr calcId=\"191029\"/><extLst/>") << full + QStringLiteral(" extLst");
    QTest::newRow("after the extension list")
        << QByteArray("<extLst/><calcPr calcId=\"191029\"/>") << QStringLiteral("sheets extLst ") + full.mid(7);
    QTest::newRow("with an end tag") << QByteArray("<calcPr calcId=\"191029\"></calcPr><extLst/>")
                                     << full + QStringLiteral(" extLst");
    QTest::newRow("none, an extension list")
        << QByteArray("<extLst/>") << QStringLiteral("sheets calcPr(fullCalcOnLoad=1) extLst");
    QTest::newRow("none") << QByteArray() << QStringLiteral("sheets calcPr(fullCalcOnLoad=1)");
    QTest::newRow("twice") << QByteArray("<calcPr/><calcPr calcId=\"191029\"/>") << QString();
}

void TestXlsxTemplate::calculationElement()
{
    QFETCH(QByteArray, tail);
    QFETCH(QString, saved);
    const QString file = path(QStringLiteral("mappe.xlsx"));
    QVERIFY(makePackage(file,
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>",
        tail));
    XlsxWriter writer(file, true);
    QVERIFY(writer.selectSheetAt(0));
    QVERIFY(writer.setCell(0, 0, 1));
    const QString copy = path(QStringLiteral("mappe-neu.xlsx"));
    QFile::remove(copy);
    if (saved.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("calculation elements, refused")));
    QCOMPARE(writer.save(copy), !saved.isEmpty());
    if (saved.isEmpty()) {
        QVERIFY(!QFile::exists(copy));
        return;
    }
    QString error;
    const QJsonArray elements = runPythonOracle(QString::fromUtf8(workbookElements), { copy }, &error).toArray();
    QVERIFY2(!elements.isEmpty(), qPrintable(error));
    QStringList names;
    for (const QJsonValue& e : elements)
        names << e.toString();
    QCOMPARE(names.join(QLatin1Char(' ')), saved);
}

void TestXlsxTemplate::foreignElementInCellFormats_data()
{
    QTest::addColumn<QByteArray>("foreign"); // put between the two cell formats of the template
    QTest::addColumn<bool>("newCells"); // cells with formats of their own written besides A1
    QTest::addColumn<bool>("a1Date"); // A1 keeps the template's date format
    QTest::newRow("none") << QByteArray() << true << true;
    QTest::newRow("an extension list") << QByteArray("<extLst><ext uri=\"{0}\"><x/></ext></extLst>") << true << true;
    QTest::newRow("an element of another namespace")
        << QByteArray("<y:format xmlns:y=\"urn:lumo:other\" numFmtId=\"14\"/>") << true << true;
    // Named like a cell format, but of another namespace: no cell format.
    const QByteArray foreignXf
        = "<y:xf xmlns:y=\"urn:lumo:other\" numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>";
    QTest::newRow("an xf of another namespace") << foreignXf << true << true;
    QTest::newRow("an xf of another namespace, no new format") << foreignXf << false << true;
    // A cell format whatever its prefix: A1's index now names it.
    QTest::newRow("an xf of the format's namespace under a prefix") << QByteArray(
        "<m:xf xmlns:m=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" numFmtId=\"0\" "
        "fontId=\"0\" fillId=\"0\" borderId=\"0\"/>") << true << false;
}

// The template's cell formats are counted by their own elements, of the format's namespace: the
// formats added for new cells get the indices every reader gives them, and what only looks like one
// to some readers is left out of the copy, which the project's reader and openpyxl then read alike.
void TestXlsxTemplate::foreignElementInCellFormats()
{
    QFETCH(QByteArray, foreign);
    QFETCH(bool, newCells);
    QFETCH(bool, a1Date);
    const QString file = path(QStringLiteral("fremd.xlsx"));
    const QByteArray styles
        = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
          "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
          "</cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
          "borderId=\"0\" xfId=\"0\"/>"
        + foreign
        + "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
          "</cellXfs></styleSheet>";
    QVERIFY(makePackage(file,
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
        "<c r=\"A1\" s=\"1\"><v>45000</v></c></row></sheetData></worksheet>",
        QByteArray(), styles));
    // The project's reader counts the template's formats as its writer does.
    XlsxReader original;
    QVERIFY(original.open(file));
    QCOMPARE(original.cell(0, 0), a1Date ? QVariant(QDate(2023, 3, 15)) : QVariant(45000.0));
    XlsxWriter writer(file, true);
    QVERIFY(writer.selectSheetAt(0));
    QVERIFY(writer.setCell(0, 0, 45001)); // A1 keeps its format
    if (newCells) {
        QVERIFY(writer.setCell(0, 1, QDate(2024, 3, 2))); // B1 new: a date
        ExcelCellFormat bold = writer.defaultFormat;
        bold.font.setBold(true);
        bold.background = QBrush(Qt::yellow);
        QVERIFY(writer.setCell(1, 0, 2.5, &bold)); // A2 new, with a format of its own
    }
    const QString copy = path(QStringLiteral("fremd-neu.xlsx"));
    QVERIFY(writer.save(copy));

    const QJsonObject cells = cellsOf(workbookOf(copy), 0);
    QCOMPARE(cells["A1"].toArray(),
        a1Date ? (QJsonArray { "2023-03-16 00:00:00", "mm-dd-yy", false, QJsonValue(), QJsonValue(), QJsonValue() })
               : (QJsonArray { 45001, "General", false, QJsonValue(), QJsonValue(), QJsonValue() }));
    if (newCells) {
        QCOMPARE(cells["B1"].toArray(),
            (QJsonArray { "2024-03-02 00:00:00", "yyyy-mm-dd", false, QJsonValue(), QJsonValue(), "thin" }));
        QCOMPARE(cells["A2"].toArray(), (QJsonArray { 2.5, "0.00 ", true, "FFFFFF00", QJsonValue(), "thin" }));
    }
    // The project's reader finds the date formats at the same indices.
    XlsxReader reader;
    QVERIFY(reader.open(copy));
    QCOMPARE(reader.cell(0, 0), a1Date ? QVariant(QDate(2023, 3, 16)) : QVariant(45001.0));
    if (newCells) {
        QCOMPARE(reader.cell(0, 1), QVariant(QDate(2024, 3, 2)));
        QCOMPARE(reader.cell(1, 0), QVariant(2.5));
    }
}

void TestXlsxTemplate::nestedSheetData_data()
{
    QTest::addColumn<QByteArray>("data"); // the sheet's elements
    QTest::addColumn<bool>("refused"); // by the template and the project's reader alike
    const QByteArray rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c>%1</row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>";
    auto data
        = [&](const char* inRow) { return "<sheetData>" + QByteArray(rows).replace("%1", inRow) + "</sheetData>"; };
    // Where the cells end, readers disagree; a spreadsheet program calls it damage.
    QTest::newRow("in a row") << data("<sheetData/>") << true;
    QTest::newRow("in a row, holding a row")
        << data("<sheetData><row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData>") << true;
    // No cell data: the cells are where every reader finds them.
    QTest::newRow("of another namespace, in a row") << data("<y:sheetData xmlns:y=\"urn:lumo:other\"/>") << false;
    QTest::newRow("before the sheet's own, in its properties") << "<sheetPr><sheetData/></sheetPr>" + data("") << false;
}

// A sheetData inside a sheet's cell data: such a template is refused with the reason the project's
// reader gives for the sheet; anything else of that name is passed over by both, and the copy reads
// back alike in the project's reader and in openpyxl, its cells after it included.
void TestXlsxTemplate::nestedSheetData()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, refused);
    const QString file = path(QStringLiteral("verschachtelt.xlsx"));
    QVERIFY(makePackage(file,
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + data + "</worksheet>"));
    const QString reason = ExcelReader::unreadableSheet(QStringLiteral("S"));
    XlsxReader template_;
    QVERIFY(template_.open(file) || refused);
    QCOMPARE(template_.selectSheet(0), !refused);
    QCOMPARE(template_.errorString(), refused ? reason : QString());

    XlsxWriter writer(file, true);
    QCOMPARE(writer.sheetCount(), refused ? -1 : 1);
    QCOMPARE(writer.errorString(), refused ? reason : QString());
    const QString copy = path(QStringLiteral("verschachtelt-neu.xlsx"));
    if (refused) {
        QVERIFY(!writer.save(copy));
        QVERIFY(!QFile::exists(copy));
        return;
    }
    QVERIFY(writer.selectSheetAt(0));
    QVERIFY(writer.setCell(0, 1, QStringLiteral("neu"))); // B1, in the row of the element
    QVERIFY(writer.setCell(3, 0, 4)); // A4, the last cell
    QVERIFY(writer.save(copy));

    XlsxReader reader;
    QVERIFY(reader.open(copy));
    QCOMPARE(reader.rowCount(), 4);
    const QJsonObject cells = cellsOf(workbookOf(copy), 0);
    const QStringList refs { "A1", "B1", "A3", "A4" };
    const QVariantList values { 1.0, QStringLiteral("neu"), 3.0, 4.0 };
    for (int i = 0; i < refs.size(); ++i) {
        int row = 0, column = 0;
        QVERIFY(XlsxReader::parseReference(QStringRef(&refs.at(i)), &row, &column));
        QCOMPARE(reader.cell(row, column), values.at(i));
        QCOMPARE(cells[refs.at(i)].toArray().at(0).toVariant().toString(), values.at(i).toString());
    }
}

void TestXlsxTemplate::styleListsOnce_data()
{
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QString>("reason"); // of the refusal; empty: written
    const QByteArray numFmts = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>";
    const QByteArray fonts = "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>";
    const QByteArray fills = "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                             "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
    const QByteArray borders
        = "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>";
    const QByteArray styleXfs = "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                                "borderId=\"0\"/></cellStyleXfs>";
    const QByteArray cellXfs = "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                               "xfId=\"0\"/><xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                               "applyNumberFormat=\"1\"/></cellXfs>";
    const auto sheet = [&](const QByteArray& lists) {
        return "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + lists
            + "</styleSheet>";
    };
    const auto twice = [](const char* list) {
        return QStringLiteral("Die Arbeitsmappe ist beschädigt: sie enthält die Liste der %1 zweimal.")
            .arg(QString::fromUtf8(list));
    };
    const QByteArray all = numFmts + fonts + fills + borders + styleXfs + cellXfs;
    QTest::newRow("each list once") << sheet(all) << QString();
    // Written into the first list, read from the last: openpyxl failed on an index of a new cell.
    QTest::newRow("two cellXfs") << sheet(all + cellXfs) << twice("Zellformate");
    QTest::newRow("two numFmts") << sheet(numFmts + numFmts + fonts + fills + borders + styleXfs + cellXfs)
                                 << twice("Zahlenformate");
    QTest::newRow("an empty cellXfs before the real one")
        << sheet(numFmts + fonts + fills + borders + styleXfs + "<cellXfs count=\"0\"/>" + cellXfs)
        << twice("Zellformate");
    QTest::newRow("two fonts") << sheet(numFmts + fonts + fonts + fills + borders + styleXfs + cellXfs)
                               << twice("Schriftarten");
    QTest::newRow("two fills") << sheet(numFmts + fonts + fills + fills + borders + styleXfs + cellXfs)
                               << twice("Füllungen");
    QTest::newRow("two borders") << sheet(numFmts + fonts + fills + borders + borders + styleXfs + cellXfs)
                                 << twice("Rahmen");
    QTest::newRow("two cellStyleXfs") << sheet(numFmts + fonts + fills + borders + styleXfs + styleXfs + cellXfs)
                                      << twice("Zellformatvorlagen");
    // No second list for any reader: of another namespace (left out of the copy), inside an extension.
    QTest::newRow("an empty cellXfs of another namespace before the real one") << sheet(
        numFmts + fonts + fills + borders + styleXfs + "<y:cellXfs xmlns:y=\"urn:lumo:other\" count=\"0\"/>" + cellXfs)
                                                                               << QString();
    QTest::newRow("a cellXfs inside an extension list")
        << sheet(all + "<extLst><ext uri=\"{0}\"><cellXfs count=\"0\"/></ext></extLst>") << QString();
}

// A style sheet holding one of its lists of formats twice: the writer would append new formats to
// the first, spreadsheet programs and openpyxl read the last. Such a template is refused when it is
// opened, naming the list, and a workbook like it never reads back as written; every other copy
// reads back in openpyxl with the formats meant.
void TestXlsxTemplate::styleListsOnce()
{
    QFETCH(QByteArray, styles);
    QFETCH(QString, reason);
    const QString file = path(QStringLiteral("listen.xlsx"));
    QVERIFY(makePackage(file,
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
        "<c r=\"A1\" s=\"1\"><v>45000</v></c></row></sheetData></worksheet>",
        QByteArray(), styles));
    QCOMPARE(XlsxPackage::readsBack(file), reason.isEmpty());
    if (!reason.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("style sheet twice, refused")));
    XlsxWriter writer(file, true);
    QCOMPARE(writer.sheetCount(), reason.isEmpty() ? 1 : -1);
    QCOMPARE(writer.errorString(), reason);
    const QString copy = path(QStringLiteral("listen-neu.xlsx"));
    QFile::remove(copy);
    if (!reason.isEmpty()) {
        QVERIFY(!writer.save(copy));
        QVERIFY(!QFile::exists(copy));
        return;
    }
    QVERIFY(writer.selectSheetAt(0));
    QVERIFY(writer.setCell(0, 0, 45001)); // A1 keeps its date format
    QVERIFY(writer.setCell(0, 1, QDate(2024, 3, 2))); // B1 new: a date
    ExcelCellFormat bold = writer.defaultFormat;
    bold.font.setBold(true);
    bold.background = QBrush(Qt::yellow);
    QVERIFY(writer.setCell(1, 0, 2.5, &bold)); // A2 new, with a format of its own
    QVERIFY(writer.save(copy));
    const QJsonObject cells = cellsOf(workbookOf(copy), 0);
    QCOMPARE(cells["A1"].toArray(),
        (QJsonArray { "2023-03-16 00:00:00", "mm-dd-yy", false, QJsonValue(), QJsonValue(), QJsonValue() }));
    QCOMPARE(cells["B1"].toArray(),
        (QJsonArray { "2024-03-02 00:00:00", "yyyy-mm-dd", false, QJsonValue(), QJsonValue(), "thin" }));
    QCOMPARE(cells["A2"].toArray(), (QJsonArray { 2.5, "0.00 ", true, "FFFFFF00", QJsonValue(), "thin" }));
}

void TestXlsxTemplate::manyEntries_data()
{
    QTest::addColumn<int>("entries");
    // From 65,535 entries on the end record's count reads 0xFFFF: the count is in the zip64 records.
    QTest::newRow("65,535") << 65535;
    QTest::newRow("65,536") << 65536;
}

void TestXlsxTemplate::manyEntries()
{
    QFETCH(int, entries);
    const QString file = path(QStringLiteral("viele.xlsx"));
    // Five parts make the workbook.
    QVERIFY(makePackage(file,
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>",
        QByteArray(), QByteArray(), entries - 5));
    XlsxWriter writer(file, true);
    QVERIFY(writer.selectSheetAt(0));
    QVERIFY(writer.setCell(0, 0, QStringLiteral("Platz")));
    const QString copy = path(QStringLiteral("viele-neu.xlsx"));
    QVERIFY(writer.save(copy));

    XlsxPackage package;
    QVERIFY(package.open(copy));
    QCOMPARE(package.entryNames().size(), entries);
    XlsxReader reader;
    QVERIFY(reader.open(copy));
    QCOMPARE(reader.cell(0, 0), QVariant(QStringLiteral("Platz")));
    QString error;
    const QJsonObject end = runPythonOracle(QString::fromUtf8(packageEnd), { copy }, &error).toObject();
    QVERIFY2(!end.isEmpty(), qPrintable(error));
    QCOMPARE(end["entries"].toInt(), entries);
    QVERIFY(end["damaged"].isNull());
    QCOMPARE(end["zip64"].toInt(), entries);
    QCOMPARE(end["A1"].toString(), QStringLiteral("Platz"));
}

QTEST_MAIN(TestXlsxTemplate)
#include "tst_xlsxtemplate.moc"
