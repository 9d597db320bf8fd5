#pragma once
#include "frame/Report.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace students {

// The five printed forms of the archive, in the print selection's order.
enum class ArchivePrint { Standard, Summary, Poster, CardFront, CardBack };

// The template of a form: report/rep_student1.html ... rep_studcard2.html.
QString archiveTemplate(ArchivePrint kind);

// The report of the archive's rows (fields as the result names them) with its
// title. The poster carries `paratitle` ("学生来源" or "录取编号") and each row
// a field `paravalue` holding the row's stud_origin or stud_archive.
frame::Report archiveReport(ArchivePrint kind, const QString &title, bool posterByArchiveNumber,
                            const QStringList &fields, const QList<QVariantList> &rows);

// The archive's rows as a workbook: field names as headings, codes, numbers and
// telephones as text cells so that they read back as typed. Throws frame::WorkbookError.
void writeArchiveWorkbook(const QString &path, const QStringList &fields, const QList<QVariantList> &rows);

} // namespace students
