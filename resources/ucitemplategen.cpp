// Writes the office's stand-in for the UCI event results workbook: the sheet "General" with the
// event's particulars (B7 competitor type, B8 result type) and the sheet "Results" with a header
// A1:M1 for the ranking the office fills in. The UCI's own form is not shipped; this one has the
// cells the office writes, so a filled copy can be checked and completed by hand.
#include <cstdio>
#include <xlsxwriter/workbook.h>
#include <xlsxwriter/worksheet.h>

namespace {

struct Label
{
    const char* text;
    const char* hint;
};

const Label general[] = {
    { "Competition Code", "" },
    { "Event Code", "" },
    { "Event Name", "" },
    { "Event Date", "YYYY-MM-DD" },
    { "Venue", "" },
    { "Country", "IOC code" },
    { "Competitor type", "A = athlete, T = team" },
    { "Result type", "POINTS or TIME" },
};

const char* const header[13] = { "Rank", "Bib", "UCI ID", "Last Name", "First Name", "Nation", "Team", "Gender",
    "Birth Date", "Time", "Result", "IRM", "Sort Order" };
const double headerWidths[13] = { 7, 7, 14, 22, 18, 8, 22, 8, 12, 10, 10, 7, 10 };

bool ok(lxw_error e, const char* what)
{
    if (e == LXW_NO_ERROR)
        return true;
    std::fprintf(stderr, "ucitemplategen: %s: %s\n", what, lxw_strerror(e));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ucitemplategen <out.xlsx>\n");
        return 2;
    }
    lxw_workbook* wb = workbook_new(argv[1]);
    if (!wb) {
        std::fprintf(stderr, "ucitemplategen: cannot create %s\n", argv[1]);
        return 1;
    }
    bool good = true;

    lxw_format* label = workbook_add_format(wb);
    format_set_bold(label);
    format_set_border(label, LXW_BORDER_THIN);
    format_set_bg_color(label, 0xDDEBF7);
    format_set_pattern(label, LXW_PATTERN_SOLID);
    lxw_format* input = workbook_add_format(wb);
    format_set_border(input, LXW_BORDER_THIN);
    format_set_bg_color(input, 0xFFF2CC);
    format_set_pattern(input, LXW_PATTERN_SOLID);
    lxw_format* hint = workbook_add_format(wb);
    format_set_italic(hint);
    format_set_font_color(hint, 0x808080);
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_bg_color(head, 0xD9D9D9);
    format_set_pattern(head, LXW_PATTERN_SOLID);

    lxw_worksheet* info = workbook_add_worksheet(wb, "General");
    good = ok(worksheet_set_column(info, 0, 0, 22, nullptr), "width") && good;
    good = ok(worksheet_set_column(info, 1, 1, 24, nullptr), "width") && good;
    good = ok(worksheet_set_column(info, 2, 2, 26, nullptr), "width") && good;
    // Rows 1 to 8 (0-based 0 to 7) hold the particulars; the office writes B7 and B8.
    const int rows = int(sizeof(general) / sizeof(general[0]));
    for (int i = 0; i < rows; ++i) {
        good = ok(worksheet_write_string(info, lxw_row_t(i), 0, general[i].text, label), "label") && good;
        good = ok(worksheet_write_blank(info, lxw_row_t(i), 1, input), "input") && good;
        if (*general[i].hint)
            good = ok(worksheet_write_string(info, lxw_row_t(i), 2, general[i].hint, hint), "hint") && good;
    }

    // The library takes the lists as char** but only reads them.
    char a[] = "A", t[] = "T", points[] = "POINTS", time[] = "TIME";
    char* types[] = { a, t, nullptr };
    lxw_data_validation competitor = {};
    competitor.validate = LXW_VALIDATION_TYPE_LIST;
    competitor.value_list = types;
    good = ok(worksheet_data_validation_cell(info, 6, 1, &competitor), "validation") && good;
    char* results[] = { points, time, nullptr };
    lxw_data_validation result = {};
    result.validate = LXW_VALIDATION_TYPE_LIST;
    result.value_list = results;
    good = ok(worksheet_data_validation_cell(info, 7, 1, &result), "validation") && good;

    // Printed one page wide.
    worksheet_fit_to_pages(info, 1, 0);

    lxw_worksheet* list = workbook_add_worksheet(wb, "Results");
    for (int c = 0; c < 13; ++c) {
        good = ok(worksheet_set_column(list, lxw_col_t(c), lxw_col_t(c), headerWidths[c], nullptr), "width") && good;
        good = ok(worksheet_write_string(list, 0, lxw_col_t(c), header[c], head), "header") && good;
    }
    worksheet_freeze_panes(list, 1, 0);
    worksheet_set_landscape(list);
    worksheet_set_paper(list, 9);
    worksheet_fit_to_pages(list, 1, 0);
    good = ok(worksheet_repeat_rows(list, 0, 0), "print titles") && good;

    good = ok(workbook_define_name(wb, "ResultsHeader", "=Results!$A$1:$M$1"), "name") && good;

    const lxw_error closed = workbook_close(wb);
    if (!ok(closed, "save") || !good) {
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
