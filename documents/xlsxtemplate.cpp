/*
 * Fills cells of an existing workbook and writes the result as a new package, in which untouched
 * parts keep their compressed bytes. open() looks at the file through two handles: package
 * inflates parts by name, while raw walks the same archive for copying. It also notes where in the
 * workbook, relationship and content type texts an edit may be needed. The cell methods change
 * parsed sheets and styles in memory, after a sheet was selected. write() has changedParts() turn
 * them into new XML, then goes through the archive entry by entry and copies, replaces or leaves
 * out each one.
 */
#include "xlsxtemplate.h"

#include "excelreader.h"
#include "excelwriter.h"
#include "spreadsheetml.h"
#include "xlsxtemplatesheet.h"
#include "xlsxtemplatestyles.h"
#include "xlsxtemplatexml.h"

#include "core/lumohelpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace {

// The schema fixes the order of the workbook's children. A new calcPr has to stand before the
// first of these that is present.
const char* const laterThanCalcPr[] = { "oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
    "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst" };

// Compares the last segment of the type, because strict and transitional packages use different
// beginnings. The slash makes the whole segment count, not merely its ending.
bool typeIs(const QString& type, const char* last)
{
    return type.endsWith(QLatin1Char('/') + QLatin1String(last));
}

// A relationship target as a part name of the package, relative to the owner's folder.
QString resolve(const QString& ownerPart, const QString& target)
{
    // Targets are URIs, entry names are not: "sheet%201.xml" has to become "sheet 1.xml" before it
    // can be found in the package.
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    if (decoded.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(decoded.mid(1));
    const int slash = ownerPart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : ownerPart.left(slash + 1);
    // cleanPath() works off the "..": "../docProps/app.xml" owned by "xl/workbook.xml" becomes
    // "docProps/app.xml".
    return QDir::cleanPath(folder + decoded);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a folder, slash is -1 and the
// result begins with "_rels/".
QString relationsOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QLatin1String("_rels/") + part.mid(slash + 1) + QLatin1String(".rels");
}

// Lowest byte first, as zip stores its numbers: 45 in two bytes is 2D 00. Bits beyond the given
// number of bytes are dropped.
QByteArray littleEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i, value >>= 8)
        out += char(value & 0xff);
    return out;
}

// minizip writes zip64 end records only for a central directory beyond 4 GiB. From 65,535
// entries on, the end record's counts read 0xFFFF, which tells a reader that the zip64 records
// hold the count: they are put in before the end record (the archive has no comment).
bool addZip64End(const QString& path, quint64 entries)
{
    const int endRecord = 22;
    const int locator = 20;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < endRecord + locator
        || !file.seek(file.size() - endRecord - locator))
        return false;
    // Reads the last 42 bytes in one go: the 22 of the end record and the 20 before it, where a
    // zip64 locator would be.
    const QByteArray tail = file.read(endRecord + locator);
    const QByteArray end = tail.mid(locator);
    if (tail.size() != endRecord + locator || !end.startsWith("PK\x05\x06"))
        return false;
    // minizip has already written the zip64 records, so there is nothing to add.
    if (tail.startsWith("PK\x06\x07"))
        return true;
    // Reads four bytes of the end record, lowest first. The cast to uchar keeps a byte of 0x80 or
    // more from being extended as a negative number over the higher bits.
    const auto field = [&end](int at) {
        return quint64(uchar(end[at])) | quint64(uchar(end[at + 1])) << 8 | quint64(uchar(end[at + 2])) << 16
            | quint64(uchar(end[at + 3])) << 24;
    };
    // The new records begin where the end record stands now, and the end record is written again
    // behind them. The locator therefore has to point to recordAt.
    const qint64 recordAt = file.size() - endRecord;
    // 44 is the length of the zip64 record after its signature and the length field itself: 2 + 2
    // + 4 + 4 + 8 + 8 + 8 + 8. The directory's size and offset are taken over from bytes 12 and 16
    // of the end record.
    const QByteArray records = QByteArray("PK\x06\x06") + littleEndian(44, 8) + littleEndian(45, 2)
        + littleEndian(45, 2) + littleEndian(0, 4) + littleEndian(0, 4) + littleEndian(entries, 8)
        + littleEndian(entries, 8) + littleEndian(field(12), 8) + littleEndian(field(16), 8) + QByteArray("PK\x06\x07")
        + littleEndian(0, 4) + littleEndian(quint64(recordAt), 8) + littleEndian(1, 4);
    return file.seek(recordAt) && file.write(records + end) == records.size() + end.size() && file.flush();
}

} // namespace

XlsxTemplate::XlsxTemplate() = default;

// raw belongs to this class and is closed here.
XlsxTemplate::~XlsxTemplate()
{
    if (raw)
        unzClose(raw);
}

// The number format follows from the type of the value, by the same rule that ExcelWriter uses.
QString XlsxTemplate::numberFormatOf(const QVariant& value)
{
    return QString::fromLatin1(ExcelWriter::numberFormatCode(ExcelWriter::valueType(value)));
}

// Returns false in every case, so that open() can end with it. A reason given by the package
// itself takes precedence over why. raw may stay open; the next open() or the destructor closes
// it.
bool XlsxTemplate::refuse(const QString& why)
{
    if (package.errorString().isEmpty())
        refusal = why;
    qWarning().noquote() << "xlsx template refused:" << errorString();
    sheets.clear();
    return false;
}

// Does all refusing up front, so a template that opens can be filled without first finding out
// later that its structure is unusable. opened turns true in the last step, and until then the
// cell methods and write() return false.
bool XlsxTemplate::open(const QString& fileName)
{
    opened = false;
    sheets.clear();
    current = -1;
    styles.reset();
    refusal.clear();
    if (raw)
        unzClose(raw);
    // Cleared at once, so that a return before the next unzOpen64() does not leave a closed handle
    // to be closed again.
    raw = nullptr;
    const auto text = [](const char* source) { return QCoreApplication::translate("XlsxTemplate", source); };
    const QString noWorkbook = text("Die Datei ist keine Arbeitsmappe im Format XLSX.");
    if (!package.open(fileName)) {
        const QFileInfo file(fileName);
        const QString notFile = notAFileReason(fileName);
        // The order matters: a missing file is also not readable, so the permission message may
        // come only after the other two checks.
        return refuse(!file.exists() ? text("Die Datei existiert nicht.")
                : !notFile.isEmpty() ? notFile
                : !file.isReadable() ? text("Sie haben keine Berechtigung, die Datei zu lesen.")
                                     : noWorkbook);
    }
    // Kept open: the parts are copied from this very file, whatever becomes of its name.
    raw = unzOpen64(QFile::encodeName(fileName).constData());
    if (!raw)
        return refuse(noWorkbook);
    // Encrypted parts could not be copied as they are.
    int entries = 0;
    // The loop ends at the last entry and at an error alike. Comparing the count with the
    // package's own list afterwards tells the two apart.
    for (int rc = unzGoToFirstFile(raw); rc == UNZ_OK; rc = unzGoToNextFile(raw), ++entries) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(raw, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return refuse(text("Die Arbeitsmappe ist beschädigt: ihr Inhaltsverzeichnis kann nicht gelesen werden."));
        // Bit 0 of the flags marks an encrypted entry.
        if (info.flag & 1)
            return refuse(text("Die Arbeitsmappe ist verschlüsselt."));
    }
    if (entries != package.entryNames().size())
        return refuse(text("Die Arbeitsmappe ist beschädigt: ihr Inhaltsverzeichnis kann nicht gelesen werden."));
    if (!readWorkbook()) {
        qWarning() << "xlsx template: no workbook in" << fileName;
        return refuse(text("Die Datei enthält keine lesbare Arbeitsmappe."));
    }
    // A document type in a part that may be written anew, or a worksheet whose cells readers would
    // find in different places, refuses the template now, before anything is filled or written.
    QStringList rewritable;
    for (const Sheet& s : sheets)
        if (s.worksheet)
            rewritable << s.part;
    if (!stylesPart.isEmpty())
        rewritable << stylesPart;
    for (const QString& part : rewritable) {
        QByteArray data;
        if (package.read(part, &data) && XlsxTemplateXml::declaresDocumentType(data)) {
            qWarning() << "xlsx template: part" << part << "declares a document type (entities), refused:" << fileName;
            return refuse(text("Die Arbeitsmappe enthält Dokumenttyp-Deklarationen und wird deshalb nicht gelesen."));
        }
    }
    // A list of the style sheet twice: new formats would go where spreadsheet programs do not look.
    QByteArray styleData;
    if (!stylesPart.isEmpty() && package.read(stylesPart, &styleData)) {
        const QString twice = SpreadsheetMl::repeatedStyleList(styleData);
        if (!twice.isEmpty()) {
            qWarning() << "xlsx template: a list of its style sheet twice, refused:" << fileName;
            return refuse(twice);
        }
    }
    for (Sheet& s : sheets) {
        QByteArray data;
        if (!s.worksheet || !package.read(s.part, &data))
            continue;
        // Kept for the first fill; one that does not parse otherwise is found out then.
        auto content = std::make_unique<XlsxTemplateSheet>();
        // A parse failure without nested cell data does not refuse the template: content stays
        // empty, and currentSheet() tries again when the sheet is used.
        if (content->parse(data)) {
            s.content = std::move(content);
        } else if (content->nestsCellData()) {
            qWarning() << "xlsx template: sheet" << s.name
                       << "holds cell data inside its cell data, refused:" << fileName;
            // refuse() empties sheets, which ends the life of s, so the loop has to be left right
            // here.
            return refuse(ExcelReader::unreadableSheet(s.name));
        }
    }
    opened = true;
    return true;
}

// Collects a part's relationships by id: where they lead, their types, and the place of each
// element in text. The positions are only valid for exactly this text, which is why the caller
// keeps both together. An empty owner means the package itself.
bool XlsxTemplate::readRelations(const QString& owner, QMap<QString, QString>* targets, QMap<QString, QString>* types,
    QString* text, QMap<QString, QPair<int, int>>* ranges)
{
    QByteArray data;
    if (!package.read(owner.isEmpty() ? QStringLiteral("_rels/.rels") : relationsOf(owner), &data))
        return false;
    *text = QString::fromUtf8(data);
    // Kept across the calls of the lambda, because the end tag carries no attributes and the range
    // is known only there.
    QString id;
    return XlsxTemplateXml::walk(*text, [&](const QXmlStreamReader& r, const XlsxTemplateXml::Token& t) {
        if (t.depth != 2 || r.name() != QLatin1String("Relationship"))
            return true;
        if (t.type == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = r.attributes();
            id = a.value(QLatin1String("Id")).toString();
            // An external relationship gets a type but no target, so callers have to expect an id
            // that is missing from targets.
            if (a.value(QLatin1String("TargetMode")) != QLatin1String("External"))
                targets->insert(id, resolve(owner, a.value(QLatin1String("Target")).toString()));
            types->insert(id, a.value(QLatin1String("Type")).toString());
        } else if (t.type == QXmlStreamReader::EndElement) {
            ranges->insert(id, qMakePair(t.start, t.end));
        }
        return true;
    });
}

// Follows the package's relationships to the workbook, then the workbook's own to its styles,
// calculation chain and sheets. Besides the sheet list it records text positions, so that
// changedParts() can make small edits and leave the rest of each text as it was.
bool XlsxTemplate::readWorkbook()
{
    QMap<QString, QString> targets, types;
    QMap<QString, QPair<int, int>> ranges;
    QString rootText;
    if (!readRelations(QString(), &targets, &types, &rootText, &ranges))
        return false;
    for (auto t = types.cbegin(); t != types.cend(); ++t)
        if (typeIs(t.value(), "officeDocument") && targets.contains(t.key()))
            workbookPart = targets.value(t.key());
    QByteArray data;
    if (workbookPart.isEmpty() || !package.read(workbookPart, &data))
        return false;
    workbookText = QString::fromUtf8(data);

    // Ids such as "rId1" are unique within one relationship part only. Entries left over from the
    // package's list could be taken for the workbook's.
    targets.clear();
    types.clear();
    ranges.clear();
    relationsPart = relationsOf(workbookPart);
    if (!readRelations(workbookPart, &targets, &types, &relationsText, &ranges))
        return false;
    for (auto t = types.cbegin(); t != types.cend(); ++t) {
        if (typeIs(t.value(), "styles"))
            stylesPart = targets.value(t.key());
        else if (typeIs(t.value(), "calcChain")) {
            calcChainPart = targets.value(t.key());
            calcChainRelation = ranges.value(t.key());
        }
    }
    // A style sheet that is named but not in the package counts as none; styleSheet() then returns
    // null.
    if (!stylesPart.isEmpty() && !package.contains(stylesPart))
        stylesPart.clear();

    // The calculation element is found by its own tags, wherever the file has put it; without one,
    // a new one goes before the first element the schema puts after it.
    int rootClose = -1;
    // Position of the first child that must follow calcPr; -1 while none was found.
    int insertAt = -1;
    const bool read
        = XlsxTemplateXml::walk(workbookText, [&](const QXmlStreamReader& r, const XlsxTemplateXml::Token& t) {
              const QStringRef name = r.name();
              if (t.type == QXmlStreamReader::EndElement) {
                  // The start of the root's end tag is the last place where a child can still be
                  // inserted.
                  if (t.depth == 1)
                      rootClose = t.closeStart;
                  return true;
              }
              if (t.type != QXmlStreamReader::StartElement)
                  return true;
              if (t.depth == 1) {
                  // A new element needs the same prefix as the root: under <x:workbook> it has to
                  // be <x:calcPr/>.
                  workbookPrefix = r.prefix().toString();
                  return name == QLatin1String("workbook");
              }
              if (t.depth == 2 && name == QLatin1String("calcPr")) {
                  // Only the first element's opening tag is remembered. The count goes on, because
                  // changedParts() refuses a workbook with several.
                  if (++calcCount == 1) {
                      calcStart = t.start;
                      calcEnd = t.openEnd;
                  }
              } else if (t.depth == 2 && insertAt < 0) {
                  for (const char* later : laterThanCalcPr)
                      if (name == QLatin1String(later))
                          insertAt = t.start;
              } else if (t.depth == 3 && name == QLatin1String("sheet")) {
                  Sheet s;
                  QString id;
                  // The sheet's name has no namespace, the relationship id has one. Testing for
                  // any namespace, not a particular one, covers strict and transitional packages.
                  for (const QXmlStreamAttribute& a : r.attributes()) {
                      if (a.name() == QLatin1String("name") && a.namespaceUri().isEmpty())
                          s.name = a.value().toString();
                      else if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                          id = a.value().toString();
                  }
                  s.part = targets.value(id);
                  // Chart sheets and worksheets whose part is absent stay in the list, so indices
                  // keep to the workbook's order, but they cannot be filled.
                  s.worksheet = typeIs(types.value(id), "worksheet") && package.contains(s.part);
                  sheets.push_back(std::move(s));
              }
              return true;
          });
    if (!read || rootClose < 0)
        return false;
    // An empty range makes the later replacement a pure insertion. If the first later element
    // starts at 900, the new tag goes in at 900 and nothing is removed.
    if (calcCount == 0)
        calcStart = calcEnd = insertAt >= 0 ? insertAt : rootClose;

    if (!package.read(QStringLiteral("[Content_Types].xml"), &data))
        return false;
    contentTypesText = QString::fromUtf8(data);
    bool calcChainType = false;
    // Without a calculation chain there is no entry to find, and the content types need not be
    // searched.
    return calcChainPart.isEmpty()
        || XlsxTemplateXml::walk(contentTypesText, [&](const QXmlStreamReader& r, const XlsxTemplateXml::Token& t) {
               if (t.depth != 2 || r.name() != QLatin1String("Override"))
                   return true;
               // Part names begin with a slash here and ignore letter case: "/xl/calcChain.xml" is
               // compared as "xl/calcChain.xml".
               if (t.type == QXmlStreamReader::StartElement)
                   calcChainType = r.attributes()
                                       .value(QLatin1String("PartName"))
                                       .mid(1)
                                       .compare(calcChainPart, Qt::CaseInsensitive)
                       == 0;
               else if (t.type == QXmlStreamReader::EndElement && calcChainType && calcChainOverride.first < 0)
                   calcChainOverride = qMakePair(t.start, t.end);
               return true;
           });
}

// Gives an empty text for an index outside the list and before a successful open().
QString XlsxTemplate::sheetName(int index) const
{
    return opened && index >= 0 && index < int(sheets.size()) ? sheets[size_t(index)].name : QString();
}

// The first sheet with exactly this name is taken. An unknown name leaves the earlier selection in
// force.
bool XlsxTemplate::selectSheet(const QString& name)
{
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].name == name)
            return selectSheetAt(int(i));
    return false;
}

bool XlsxTemplate::selectSheetAt(int index)
{
    if (!opened || index < 0 || index >= int(sheets.size()))
        return false;
    // Set even when the sheet is no worksheet. The calls that follow then fail, instead of writing
    // into the sheet selected before.
    current = index;
    return sheets[size_t(index)].worksheet;
}

// Returns the parsed form of the selected sheet, or null if there is none to fill. The sheet keeps
// ownership, and the changes gather in this one object until write().
XlsxTemplateSheet* XlsxTemplate::currentSheet()
{
    if (!opened || current < 0 || !sheets[size_t(current)].worksheet)
        return nullptr;
    Sheet& s = sheets[size_t(current)];
    if (!s.content) {
        QByteArray data;
        auto content = std::make_unique<XlsxTemplateSheet>();
        if (!package.read(s.part, &data) || !content->parse(data)) {
            qWarning() << "xlsx template: sheet not readable:" << s.name;
            // Marks the failure for good: the part is not parsed again, and selectSheetAt()
            // returns false for this sheet from now on.
            s.worksheet = false;
            return nullptr;
        }
        s.content = std::move(content);
    }
    return s.content.get();
}

// Parsed on first use and then shared by all sheets. A failure clears stylesPart, so later calls
// return null without another attempt.
XlsxTemplateStyles* XlsxTemplate::styleSheet()
{
    if (!styles && !stylesPart.isEmpty()) {
        QByteArray data;
        auto content = std::make_unique<XlsxTemplateStyles>();
        if (!package.read(stylesPart, &data) || !content->parse(data)) {
            qWarning() << "xlsx template: styles not readable";
            stylesPart.clear();
            return nullptr;
        }
        styles = std::move(content);
    }
    return styles.get();
}

// Keeps the template's look: newCellFormat is asked for only when the value is not empty and
// cellAt() finds no cell. Without a usable style sheet the value is still written, with -1 for no
// style.
bool XlsxTemplate::setCell(int row, int column, const QVariant& value, const ExcelCellFormat& newCellFormat)
{
    XlsxTemplateSheet* sheet = currentSheet();
    if (!sheet)
        return false;
    int style = -1;
    XlsxTemplateSheet::Kind kind;
    const bool empty = !value.isValid() || (value.type() == QVariant::String && value.toString().isEmpty());
    if (!empty && !sheet->cellAt(row, column, &style, &kind)) {
        XlsxTemplateStyles* st = styleSheet();
        style = st ? st->styleFor(newCellFormat, numberFormatOf(value)) : -1;
    }
    return sheet->write(row, column, value, style);
}

// Applies the format whether or not the template already has the cell, and therefore fails without
// a style sheet, where setCell() would go on.
bool XlsxTemplate::setCellFormatted(int row, int column, const QVariant& value, const ExcelCellFormat& format)
{
    XlsxTemplateSheet* sheet = currentSheet();
    XlsxTemplateStyles* st = styleSheet();
    if (!sheet || !st)
        return false;
    const int style = st->styleFor(format, numberFormatOf(value));
    return sheet->write(row, column, value, style) && sheet->restyle(row, column, style);
}

bool XlsxTemplate::formatCell(int row, int column, const ExcelCellFormat& format)
{
    XlsxTemplateSheet* sheet = currentSheet();
    XlsxTemplateStyles* st = styleSheet();
    if (!sheet || !st)
        return false;
    int style = -1;
    // Stays Empty when there is no cell to report on; the number format is then left empty as
    // well.
    XlsxTemplateSheet::Kind kind = XlsxTemplateSheet::Empty;
    sheet->cellAt(row, column, &style, &kind);
    // No value is passed in, so the number format follows from what the cell holds. A Real of 12.5
    // gets two decimals and shows as 12.50.
    QString numberFormat;
    if (kind == XlsxTemplateSheet::Integer)
        numberFormat = QStringLiteral("0 ");
    else if (kind == XlsxTemplateSheet::Real)
        numberFormat = QStringLiteral("0.00 ");
    return sheet->restyle(row, column, st->styleFor(format, numberFormat));
}

// Looks at parsed sheets only; one that was never parsed cannot have been changed.
bool XlsxTemplate::anyCellChanged() const
{
    for (const Sheet& s : sheets)
        if (s.content && s.content->isChanged())
            return true;
    return false;
}

// Builds the new content of each part that differs, keyed by its name in lower case. An empty
// value tells write() to leave the part out. On false the map may be half filled and must not be
// used.
bool XlsxTemplate::changedParts(QMap<QString, QByteArray>* parts)
{
    // A part is written anew only when it parses: a workbook that cannot be read is no success.
    auto put = [parts](const QString& part, const QByteArray& xml) {
        if (!XlsxTemplateXml::wellFormed(xml)) {
            qWarning() << "xlsx template: part" << part << "would not be readable, not written";
            return false;
        }
        // Part names ignore letter case, and write() looks them up in lower case too.
        parts->insert(part.toLower(), xml);
        return true;
    };
    for (const Sheet& s : sheets)
        if (s.content && s.content->isChanged() && !put(s.part, s.content->toXml()))
            return false;
    // Read also when no cell asked for a format: the copy goes without what only other readers
    // take for a format.
    styleSheet();
    if (styles && styles->isChanged() && !put(stylesPart, styles->toXml()))
        return false;
    // Without a changed cell the stored results still hold, so the workbook and its calculation
    // chain stay as they are.
    if (!anyCellChanged())
        return true;

    // The stored results and their calculation order no longer hold: the calculation chain goes
    // and the workbook is calculated anew when it is opened.
    if (calcCount > 1) {
        qWarning() << "xlsx template: the workbook has" << calcCount << "calculation elements, refused";
        return false;
    }
    QString tag = QLatin1String("<calcPr/>");
    // An existing tag keeps its other attributes; setAttribute() just adds or sets fullCalcOnLoad
    // in it. Otherwise a new, empty element is used.
    if (calcCount == 1)
        tag = workbookText.mid(calcStart, calcEnd - calcStart);
    else if (!workbookPrefix.isEmpty())
        tag = QLatin1Char('<') + workbookPrefix + QLatin1String(":calcPr/>");
    XlsxTemplateXml::setAttribute(tag, QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
    if (!put(workbookPart, XlsxTemplateXml::edited(workbookText, { { calcStart, calcEnd, tag } }).toUtf8()))
        return false;
    if (!calcChainPart.isEmpty()) {
        // Once the part is gone, its relationship and its content type entry have to go too, or
        // both would name something the package does not contain.
        parts->insert(calcChainPart.toLower(), QByteArray());
        if (calcChainRelation.first >= 0
            && !put(relationsPart,
                XlsxTemplateXml::edited(relationsText, { { calcChainRelation.first, calcChainRelation.second, {} } })
                    .toUtf8()))
            return false;
        if (calcChainOverride.first >= 0 && calcChainOverride.second >= 0
            && !put(QStringLiteral("[Content_Types].xml"),
                XlsxTemplateXml::edited(contentTypesText, { { calcChainOverride.first, calcChainOverride.second, {} } })
                    .toUtf8()))
            return false;
    }
    return true;
}

// Copies the entry that raw currently stands on without inflating it. entry points to that entry's
// unz_file_info64, whose sizes and checksum have to match the bytes copied.
bool XlsxTemplate::copyRaw(void* out, const QByteArray& name, const void* entry)
{
    const unz_file_info64& info = *static_cast<const unz_file_info64*>(entry);
    int method = 0, level = 0;
    // The last argument asks for the stored bytes as they are, and method and level are filled in
    // for the new entry's header.
    if (unzOpenCurrentFile2(raw, &method, &level, 1) != UNZ_OK)
        return false;
    zip_fileinfo target {};
    target.dosDate = info.dosDate;
    target.internal_fa = info.internal_fa;
    target.external_fa = info.external_fa;
    // Raw entries carry their own compression; the flag bits keep the UTF-8 name mark.
    bool ok = zipOpenNewFileInZip4_64(out, name.constData(), &target, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                  -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, info.flag & 0x800, 0)
        == ZIP_OK;
    char chunk[65536];
    quint64 copied = 0;
    while (ok) {
        const int n = unzReadCurrentFile(raw, chunk, sizeof chunk);
        if (n <= 0) {
            // 0 is the regular end of the entry, a negative number an error.
            ok = n == 0;
            break;
        }
        copied += quint64(n);
        ok = zipWriteInFileInZip(out, chunk, unsigned(n)) == ZIP_OK;
    }
    unzCloseCurrentFile(raw);
    // A short read would otherwise pass unnoticed, as nothing is inflated and no checksum is
    // computed here.
    ok = ok && copied == info.compressed_size;
    // minizip sees compressed bytes only, so the original size and checksum are handed to it. The
    // entry is closed after a failure as well, and ok still makes the result false.
    return zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK && ok;
}

// Writes new content under the old entry's name, date and attributes. Here minizip compresses, and
// it works out size and checksum itself.
bool XlsxTemplate::writePart(void* out, const QByteArray& name, const void* entry, const QByteArray& content)
{
    const unz_file_info64& info = *static_cast<const unz_file_info64*>(entry);
    zip_fileinfo target {};
    target.dosDate = info.dosDate;
    target.internal_fa = info.internal_fa;
    target.external_fa = info.external_fa;
    // The fastest level: the parts written anew are a worksheet or two, and the time is the user's.
    bool ok = zipOpenNewFileInZip4_64(out, name.constData(), &target, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0,
                  -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, info.flag & 0x800, 0)
        == ZIP_OK;
    ok = ok && zipWriteInFileInZip(out, content.constData(), unsigned(content.size())) == ZIP_OK;
    return zipCloseFileInZip(out) == ZIP_OK && ok;
}

// Writes a complete package to path, with the entries in the template's order. On false the file
// at path may be incomplete.
bool XlsxTemplate::write(const QString& path)
{
    if (!opened)
        return false;
    QMap<QString, QByteArray> parts;
    // Comes before the output is created, so a refusal here does not touch a file that already
    // exists at path.
    if (!changedParts(&parts))
        return false;
    zipFile out = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!out)
        return false;
    quint64 written = 0;
    bool ok = true;
    // As many entries as the package found: with a count of 0xFFFF in the end record minizip
    // does not see where the list ends.
    const int count = package.entryNames().size();
    int rc = unzGoToFirstFile(raw);
    for (int i = 0; ok && i < count; ++i, rc = unzGoToNextFile(raw)) {
        if (rc != UNZ_OK) {
            ok = false;
            break;
        }
        unz_file_info64 info;
        char stored[1024];
        // A name that does not fit the buffer would be cut off and could not be written back
        // unchanged, so it fails the copy.
        if (unzGetCurrentFileInfo64(raw, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof stored) {
            ok = false;
            break;
        }
        const QByteArray name(stored, int(info.size_filename));
        // Decoded as the package decodes it, to find the parts by the names it gave.
        const QString part = (info.flag & 0x800) ? QString::fromUtf8(name) : QString::fromLatin1(name);
        const auto changed = parts.constFind(part.toLower());
        // Not in the map means unchanged. An entry found with empty content matches neither branch
        // and is thereby left out, without being counted in written.
        if (changed == parts.cend()) {
            ok = copyRaw(out, name, &info);
            ++written;
        } else if (!changed.value().isEmpty()) {
            ok = writePart(out, name, &info, changed.value());
            ++written;
        }
    }
    // zipClose() writes the end record that addZip64End() then edits, so the order is fixed.
    // 65,534 entries still fit the record's 16-bit count; 65,535 reads 0xFFFF and needs the extra
    // records. The archive is closed even when copying failed, to release the handle.
    const bool closed = zipClose(out, nullptr) == ZIP_OK && (written < 0xffff || addZip64End(path, written));
    if (!ok || !closed)
        qWarning() << "xlsx template: writing" << path << "failed";
    return ok && closed;
}
