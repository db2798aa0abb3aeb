# Workbooks for the spreadsheet reader test, written into the folder given as argument; the
# second argument is the folder of the tests' zipcraft module.
import io, shutil, sys, datetime, struct, zipfile, openpyxl
from openpyxl.styles import PatternFill
from openpyxl.utils.datetime import CALENDAR_MAC_1904
out = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import zipcraft

# As openpyxl writes them: every cell type, built-in and custom date formats, a formula, a
# styled blank, an umlaut sheet name shown on opening, and a 1904 workbook.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Meldung'
def put(ref, value, fmt=None):
    ws[ref] = value
    if fmt:
        ws[ref].number_format = fmt
put('A1', 'Name'); put('B1', 12.5)
put('C1', datetime.date(2020, 1, 1), 'mm-dd-yy')
put('D1', datetime.datetime(2021, 3, 4, 5, 6, 7), 'yyyy-mm-dd h:mm:ss')
put('E1', datetime.date(1998, 2, 3), 'DD.MM.YYYY')
put('F1', 7.25, '0.00 "dmy"'); put('G1', 3.5, '[Red]0.00'); put('H1', '=B1*2')
ws['I1'].fill = PatternFill('solid', fgColor='FFFF00')
put('J1', True); put('K1', datetime.time(12, 30), 'h:mm'); put('L1', 42, '#,##0\\ \\d')
put('A10', 'Ende')
wb.create_sheet('Übersicht')['A1'] = 'äöü ß €'
wb.create_sheet('Leer')
ws = wb.create_sheet('Daten')
put('A1', 1998, 'DD.MM.YYYY'); put('A2', 43831, 'DD.MM.YYYY'); put('A3', 18264, 'DD.MM.YYYY')
put('A4', '2008', 'DD.MM.YYYY'); put('A5', 2008, '0'); put('A6', '=1998', 'DD.MM.YYYY')
put('A7', '=43000+831', 'DD.MM.YYYY'); put('A8', '=A4&"b"'); put('A9', '=A5>1')
wb.active = 1
wb.save(out + '/book.xlsx')
wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws.title = 'Mac'
put('A1', datetime.date(2020, 1, 1), 'DD.MM.YYYY'); put('A2', 1998, 'DD.MM.YYYY')
wb.save(out + '/book1904.xlsx')

# Packages written part by part, for what no spreadsheet program writes: rich and escaped
# strings, cells without references, and damage of every kind.

NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
def rel(id, kind, target):
    return '<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % (id, R, kind, target)
STYLES = '<styleSheet xmlns="%s"><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>' % NS
def package(name, rows, sst='<si><t>eins</t></si>', styles=STYLES, pad=0, prolog=''):
    sheet = '<worksheet xmlns="%s"><sheetData>%s</sheetData>%s</worksheet>' % (NS, rows, ' ' * pad)
    with zipfile.ZipFile(out + '/' + name, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
            '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
            '</Types>')
        z.writestr('_rels/.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            + rel('rId1', 'officeDocument', '/xl/workbook.xml') + '</Relationships>')
        z.writestr('xl/workbook.xml', '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Blatt" sheetId="1" r:id="rId1"/>'
            '</sheets></workbook>' % (NS, R))
        z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            + rel('rId1', 'worksheet', 'worksheets/sheet1.xml') + rel('rId2', 'sharedStrings', 'sharedStrings.xml')
            + rel('rId3', 'styles', 'styles.xml') + '</Relationships>')
        z.writestr('xl/worksheets/sheet1.xml', sheet)
        z.writestr('xl/sharedStrings.xml', prolog + '<sst xmlns="%s">%s</sst>' % (NS, sst))
        z.writestr('xl/styles.xml', styles)
    return out + '/' + name
package('rich.xlsx', '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
    '<c t="inlineStr"><is><r><t>in</t></r><r><rPr><b/></rPr><t>line</t></r></is></c></row>'
    '<row><c r="A2" s="1"><v>43831</v></c><c><v>7</v></c></row>',
    sst='<si><r><t>Ri</t></r><r><rPr><b/></rPr><t xml:space="preserve">ch </t></r><rPh sb="0" eb="1"><t>ph</t></rPh></si>'
        '<si><t>Zeile_x000D_Umbruch</t></si>')
package('corner.xlsx', '<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>')
package('a0.xlsx', '<row r="1"><c r="A0"><v>1</v></c></row>')
package('xfe1.xlsx', '<row r="1"><c r="XFE1"><v>1</v></c></row>')
package('lowercase.xlsx', '<row r="1"><c r="a1"><v>1</v></c></row>')
package('rowpast.xlsx', '<row r="1048577"><c><v>1</v></c></row>')
# The last row holding a cell one row further down.
package('cellpast.xlsx', '<row r="1048576"><c r="A1048577"><v>1</v></c></row>')
package('otherrow.xlsx', '<row r="1"><c r="A2"><v>1</v></c></row>')
package('stringpast.xlsx', '<row r="1"><c r="A1" t="s"><v>1</v></c></row>')
package('negativestring.xlsx', '<row r="1"><c r="A1" t="s"><v>-1</v></c></row>')
package('stylepast.xlsx', '<row r="1"><c r="A1" s="2"><v>1</v></c></row>')
package('notanumber.xlsx', '<row r="1"><c r="A1"><v>zwölf</v></c></row>')
package('infinity.xlsx', '<row r="1"><c r="A1"><v>1e400</v></c></row>')
package('badbool.xlsx', '<row r="1"><c r="A1" t="b"><v>2</v></c></row>')
package('unclosed.xlsx', '<row r="1"><c r="A1"><v>1</v></row>')
bomb = '<!DOCTYPE sst [<!ENTITY lol "lol">' + ''.join(
    '<!ENTITY lol%d "%s">' % (i, ('&lol%d;' % (i - 1) if i > 1 else '&lol;') * 10) for i in range(1, 10)) + ']>'
# An entity bomb in the shared strings' DTD.
package('laughs.xlsx', '<row r="1"><c r="A1" t="s"><v>0</v></c></row>', sst='<si><t>&lol9;</t></si>', prolog=bomb)
package('oversized.xlsx', '<row r="1"><c r="A1"><v>1</v></c></row>', pad=80 * 1024 * 1024)
# A central directory that claims a smaller sheet than inflates.
path = package('lyingsize.xlsx', '<row r="1"><c r="A1"><v>1</v></c></row>', pad=200000)
data = bytearray(open(path, 'rb').read())
name = b'xl/worksheets/sheet1.xml'
for sig, offset in ((b'PK\x03\x04', 22), (b'PK\x01\x02', 24)):
    at = data.find(sig)
    while at >= 0:
        nameAt = at + (30 if sig == b'PK\x03\x04' else 46)
        if data[nameAt:nameAt + len(name)] == name:
            struct.pack_into('<I', data, at + offset, 100)
        at = data.find(sig, at + 4)
open(path, 'wb').write(bytes(data))
whole = open(out + '/rich.xlsx', 'rb').read()
open(out + '/truncated.xlsx', 'wb').write(whole[:len(whole) // 2])

# Packages of a few KB made to cost without bound: entries over one another's bytes, sizes claimed
# far beyond any workbook.
sheet = 'xl/worksheets/sheet1.xml'
def copy(name):
    shutil.copy(out + '/rich.xlsx', out + '/' + name)
    return out + '/' + name
zipcraft.alias(copy('shared.xlsx'), sheet, 'xl/worksheets/sheet9.xml')
# An entry whose local header lies inside the stored bytes of another.
inner = io.BytesIO()
with zipfile.ZipFile(inner, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/media/b.bin', b'b' * 1000)
nested = copy('nested.xlsx')
with zipfile.ZipFile(nested, 'a') as z:
    z.writestr(zipfile.ZipInfo('xl/media/a.bin'), inner.getvalue()[:zipcraft.directory_offset(inner.getvalue())])
    z.writestr('xl/media/b.bin', b'b' * 1000, zipfile.ZIP_DEFLATED)
zipcraft.patch(nested, 'xl/media/b.bin', offset=zipcraft.data_offset(nested, 'xl/media/a.bin'))
# The last entry's bytes running on into the central directory.
into = copy('intodirectory.xlsx')
with zipfile.ZipFile(into) as z:
    last = max(z.infolist(), key=lambda i: i.header_offset)
zipcraft.patch(into, last.filename, compressed=zipcraft.directory_offset(into) - zipcraft.data_offset(into, last.filename) + 100)
# A part claiming one byte more than it has: its last byte is the next one's first, or the
# directory's.
with zipfile.ZipFile(out + '/rich.xlsx') as z:
    byOffset = sorted(z.infolist(), key=lambda i: i.header_offset)
first = copy('intonext.xlsx')
zipcraft.patch(first, byOffset[0].filename, compressed=byOffset[0].compress_size + 1)
last = copy('byteintodirectory.xlsx')
zipcraft.patch(last, byOffset[-1].filename, compressed=byOffset[-1].compress_size + 1)
zipcraft.patch(copy('claims300.xlsx'), sheet, size=300 << 20)
zipcraft.patch(copy('claims200.xlsx'), sheet, size=200 << 20)
stored = copy('storedclaim.xlsx')
with zipfile.ZipFile(stored, 'a') as z:
    z.writestr('xl/media/s.bin', b's' * 100)
zipcraft.patch(stored, 'xl/media/s.bin', size=101)
# Sixteen sheets over one part of 40 MiB: a file of 40 KB.
bomb = copy('sixteen.xlsx')
with zipfile.ZipFile(bomb, 'a', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/worksheets/big00.xml', b' ' * (40 << 20))
for i in range(1, 16):
    zipcraft.alias(bomb, 'xl/worksheets/big00.xml', 'xl/worksheets/big%02d.xml' % i)
print('{}')
