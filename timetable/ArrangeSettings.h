#pragma once
// The arrangement options (one row of pk_para), the headings of the printed
// timetables (one row of pk_pub_para) and the setup wizard's checks that the
// basic data is complete.
#include "BasicData.h"

#include <QSqlDatabase>
#include <QString>
#include <array>

namespace timetable {

struct ArrangeOptions {
    std::array<bool, 8> flags{}; // para1 to para8
    QString lessonNumber = QStringLiteral("1"); // para9
    QString difficulty = QStringLiteral("3");   // para10
};
// False when there is no row yet (the defaults stay).
bool readArrangeOptions(const QSqlDatabase &db, ArrangeOptions *options);
// The two numbers must be numbers; every row of the table takes the options.
SaveResult saveArrangeOptions(const QSqlDatabase &db, const ArrangeOptions &options);

struct ReportHeadings {
    QString schoolName;
    QString courseTable;
};
// Empty texts when there is no row.
ReportHeadings readReportHeadings(const QSqlDatabase &db);
SaveResult saveReportHeadings(const QSqlDatabase &db, const ReportHeadings &headings);

// The setup wizard's first page: the message of the first kind of basic data
// missing, in the order the arrangement needs them; empty when all is there.
QString missingBasicData(const QSqlDatabase &db);
// Its second page: no confirmed teacher candidate at all.
QString missingTeachingData(const QSqlDatabase &db);
bool hasTeachingPlan(const QSqlDatabase &db);

} // namespace timetable
