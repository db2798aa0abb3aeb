#ifndef XLSWRITER_H
#define XLSWRITER_H

#include "xlsxwriter.h"

// Writes a new workbook in the older binary format (a "Workbook" stream in an OLE2 compound file).
// Shares the cell model of the XLSX writer; only the rendering differs, within the older limits
// of 65,536 rows and 256 columns.
class XlsWriter : public XlsxWriter
{
public:
    explicit XlsWriter(const QString& fileName);
    ~XlsWriter() override;

private:
    bool render(const QString& path) const override;
};

#endif
