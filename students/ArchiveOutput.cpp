/*
 * Turns archive rows into output: a printed report built on one of five templates, or a one-sheet
 * workbook. The report path sets the title and a "rows" table. For the poster it also adds a
 * caption and one extra column to every row. The workbook path writes the field names as a heading
 * row, then each row's values converted to text cells.
 */
#include "ArchiveOutput.h"

#include "frame/Workbook.h"

namespace students {

QString archiveTemplate(ArchivePrint kind)
{
    switch (kind) {
    case ArchivePrint::Standard: return QStringLiteral("rep_student1");
    case ArchivePrint::Summary: return QStringLiteral("rep_student2");
    case ArchivePrint::Poster: return QStringLiteral("rep_student3");
    case ArchivePrint::CardFront: return QStringLiteral("rep_studcard");
    case ArchivePrint::CardBack: return QStringLiteral("rep_studcard2");
    }
    // Reached only for a value outside the five enumerators; the report is then built on an empty
    // template name.
    return {};
}

frame::Report archiveReport(ArchivePrint kind, const QString &title, bool posterByArchiveNumber,
                            const QStringList &fields, const QList<QVariantList> &rows)
{
    frame::Report report(archiveTemplate(kind));
    report.setValue("title", title);
    if (kind != ArchivePrint::Poster) {
        report.setRows("rows", fields, rows);
        return report;
    }
    report.setValue("paratitle", posterByArchiveNumber ? QStringLiteral("录取编号") : QStringLiteral("学生来源"));
    // The poster's extra column copies each row's stud_archive or stud_origin value; when that
    // field is not among the result's fields the index is -1 and every paravalue is null.
    const int source = int(fields.indexOf(posterByArchiveNumber ? "stud_archive" : "stud_origin"));
    QList<QVariantList> withValue;
    for (const QVariantList &row : rows)
        withValue << (QVariantList(row) << (source >= 0 ? row.value(source) : QVariant()));
    report.setRows("rows", QStringList(fields) << "paravalue", withValue);
    return report;
}

void writeArchiveWorkbook(const QString &path, const QStringList &fields, const QList<QVariantList> &rows)
{
    static const QStringList textFields{"stud_archive", "stud_status", "stud_code", "grade_code", "class_code",
                                        "stud_tel", "stud_father_unittel", "stud_monther_unittel", "exam_code",
                                        "exam_placecode"};
    frame::WorkbookSheet sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.rows << fields;
    for (int c = 0; c < fields.size(); ++c)
        if (textFields.contains(fields[c]))
            sheet.textColumns.insert(c);
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << frame::Report::text(v);
        sheet.rows << cells;
    }
    frame::Workbook book;
    book.sheets << sheet;
    book.write(path);
}

} // namespace students
