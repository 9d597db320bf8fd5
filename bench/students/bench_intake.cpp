// The new-student intake and the archive on school-sized data: dividing 1,200
// students into 24 classes by sex, 1,200 status numbers, importing 1,200 rows of
// 35 columns, saving a divided grade into a 6,000-row archive, the archive query
// of all rows, renumbering 1,200 rows, exporting 6,000 rows, and a leave and
// return. Run with SUITE_PG_* set to measure PostgreSQL too.
#include "SchoolFixture.h"

#include "students/ArchiveOutput.h"
#include "students/ArchiveQuery.h"
#include "students/ClassDivision.h"
#include "students/IntakeSteps.h"
#include "students/Movements.h"
#include "students/NewStudentImport.h"
#include "students/SerialWalk.h"

#include "frame/Workbook.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Size of both the staged intake and the import sheet; 1,200 over 24 classes gives 50 per class.
constexpr int kIntake = 1200;

// Marks the benchmark skipped and returns false when PostgreSQL is asked for but SUITE_PG_PORT is
// unset.
bool haveEngine(benchmark::State &state, const QString &engine)
{
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return false;
    }
    return true;
}

// Stages the grade-0101 intake in one transaction, through a single prepared statement rebound for
// each row. Row 3, for example, gets status 32010000900003 and score 657. With withStatus false,
// the status is bound as a null QString.
void stageIntake(const QSqlDatabase &db, bool withStatus)
{
    frame::Transaction tx(db);
    QSqlQuery q(db);
    q.prepare("INSERT INTO xj_new_student_info (grade_code, stud_name, stud_sex, all_score, stud_status, flag_group, "
              "stud_archive) VALUES ('0101', ?, ?, ?, ?, '', ?)");
    for (int i = 0; i < kIntake; ++i) {
        q.addBindValue(QString("新%1").arg(i));
        q.addBindValue(i % 2 ? "男" : "女");
        q.addBindValue(300 + (i * 7919) % 600 / 1.0);
        q.addBindValue(withStatus ? QString("320100009%1").arg(i, 5, 10, QChar('0')) : QString());
        q.addBindValue(QString::number(100000 + i));
        q.exec();
    }
    tx.commit();
}

// Concatenates two-digit class numbers 1..n, ascending or reversed: evenOrder(3, true) is
// "030201".
QString evenOrder(int n, bool reversed)
{
    QString out;
    for (int k = 1; k <= n; ++k)
        out += QString("%1").arg(reversed ? n + 1 - k : k, 2, 10, QChar('0'));
    return out;
}

// The division that every dividing step uses: grade 0101 into 24 classes by sex, boys in ascending
// and girls in reversed class order.
students::DivisionRequest request24()
{
    students::DivisionRequest r;
    r.grade = "0101";
    r.classCount = "24";
    r.classList = evenOrder(24, false);
    r.bySex = true;
    r.boyOrder = evenOrder(24, false);
    r.girlOrder = evenOrder(24, true);
    return r;
}

// Returns the first column of each result row, in the query's order.
QList<qint64> ids(const QSqlDatabase &db, const QString &sql)
{
    QList<qint64> out;
    QSqlQuery q = frame::exec(db, sql);
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

enum class Step { Divide, StatusNumbers, Import, SaveToArchive, QueryAll, Renumber, Export, LeaveAndReturn };

// Each iteration builds a fresh database and the step's data with timing paused, times only the
// chosen step, then drops the database untimed, so no step sees another's changes.
void run(benchmark::State &state, const QString &engine, Step step)
{
    if (!haveEngine(state, engine))
        return;
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<testsupport::TempDatabase>(engine);
        QSqlDatabase db = t->db();
        QList<QStringList> sheet;
        // The import sheet is a header row plus 1,200 rows whose 35 cells default to placeholder
        // text. Columns 1, 2, 4 to 15, 17, 19 and 23 to 26 get specific values, and the status
        // number is unique per row.
        if (step == Step::Import) {
            sheet << students::importHeaders();
            for (int i = 0; i < kIntake; ++i) {
                QStringList row(35, QStringLiteral("文字"));
                row[1] = QString("新%1").arg(i);
                row[2] = QString("320100009%1").arg(i, 5, 10, QChar('0'));
                row[4] = "团员";
                row[5] = "男";
                row[6] = row[7] = row[17] = "2012-09-01";
                for (int c = 8; c <= 15; ++c)
                    row[c] = "88.5";
                row[19] = "13800000000";
                for (int c = 23; c <= 26; ++c)
                    row[c] = "1";
                sheet << row;
            }
        } else if (step == Step::Divide || step == Step::StatusNumbers || step == Step::SaveToArchive) {
            // Dividing, status numbering and saving to the archive start from staged new students;
            // only status numbering stages them without status numbers.
            stageIntake(db, step != Step::StatusNumbers);
        }
        // Steps that work on the archive first need the register filled by fillSchool with 20
        // classes of 50, which the header calls the 6,000-row archive.
        if (step == Step::SaveToArchive || step == Step::QueryAll || step == Step::Renumber || step == Step::Export
            || step == Step::LeaveAndReturn)
            studentstest::fillSchool(db, 20, 50);
        // The existing grade-0101 rows are removed from the register and the intake is divided,
        // both untimed, so saveToArchive times only the save of a freshly divided grade.
        if (step == Step::SaveToArchive) {
            frame::exec(db, "DELETE FROM xj_student_info WHERE grade_code = '0101'");
            students::ClassDivision(db, {}).divide(request24());
        }
        // Both id lists are read for every step, untimed. New students ordered by stud_archive
        // feed the status numbers, and grade 0102 ordered by stud_code feeds renumbering and the
        // leave.
        const QList<qint64> all = ids(db, "SELECT id FROM xj_new_student_info ORDER BY stud_archive");
        const QList<qint64> grade = ids(db, "SELECT id FROM xj_student_info WHERE grade_code = '0102' ORDER BY stud_code");
        state.ResumeTiming();
        switch (step) {
        case Step::Divide: students::ClassDivision(db, {}).divide(request24()); break;
        case Step::StatusNumbers: students::make_stud_status(db, all, "32010000800001", "1200"); break;
        case Step::Import: students::importNewStudents(db, "0101", false, sheet); break;
        case Step::SaveToArchive: students::IntakeSteps(db, {}).saveToArchive("0101"); break;
        // Every row is stepped through so that the whole result is fetched, not just the first
        // row.
        case Step::QueryAll: {
            const students::BoundQuery q = students::archiveQuery({});
            QSqlQuery r = frame::exec(db, q.sql, q.binds);
            int n = 0;
            while (r.next())
                ++n;
            benchmark::DoNotOptimize(n);
            break;
        }
        case Step::Renumber: students::renumber_stud_status(db, grade, "32010000700001", "1000"); break;
        // Field names come from the result's record, and each row is copied in that column order
        // before writing. The workbook file in the temporary directory is overwritten each
        // iteration.
        case Step::Export: {
            const students::BoundQuery q = students::archiveQuery({}, "学生档案");
            QSqlQuery r = frame::exec(db, q.sql, q.binds);
            QStringList fields;
            for (int i = 0; i < r.record().count(); ++i)
                fields << r.record().fieldName(i);
            QList<QVariantList> rows;
            while (r.next()) {
                QVariantList row;
                for (int i = 0; i < fields.size(); ++i)
                    row << r.value(i);
                rows << row;
            }
            students::writeArchiveWorkbook(dir.filePath("archive.xlsx"), fields, rows);
            break;
        }
        // The first student of grade 0102 leaves, and the newest change record (highest id) is
        // taken as that leave's record for the return. This step needs grade 0102 to be non-empty.
        case Step::LeaveAndReturn: {
            students::Movements moves(db, {});
            moves.leave(grade.first(), QDate(2025, 3, 1), "休学", "");
            const qint64 change = frame::scalar(db, "SELECT MAX(id) FROM xj_change_stud_info").toLongLong();
            moves.returnStudent(change, "01029999");
            break;
        }
        }
        // Teardown runs with timing paused.
        state.PauseTiming();
        db = QSqlDatabase(); // the connection closes with no handle left open
        t.reset();
        state.ResumeTiming();
    }
}

} // namespace

// Registers each step for both engines as a single iteration, named step/engine.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<std::pair<const char *, Step>> steps{{"divide_1200_into_24_by_sex", Step::Divide},
                                                     {"status_numbers_1200", Step::StatusNumbers},
                                                     {"import_1200x35", Step::Import},
                                                     {"save_grade_into_6000_archive", Step::SaveToArchive},
                                                     {"query_6000_archive", Step::QueryAll},
                                                     {"renumber_1000", Step::Renumber},
                                                     {"export_6000", Step::Export},
                                                     {"leave_and_return_in_6000", Step::LeaveAndReturn}};
    for (const QString engine : {"sqlite", "postgres"})
        for (const auto &[name, step] : steps)
            benchmark::RegisterBenchmark((QString(name) + "/" + engine).toStdString().c_str(), run, engine, step)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
