// The class division of a grade of 1,500, 5,000 and 20,000 new students into
// classes of 50, boys and girls dealt separately, on SQLite and, with
// SUITE_PG_* set, on PostgreSQL. Yardstick: the same division by four
// hand-written statements (boys dealt, girls dealt, every class numbered,
// head counts counted), compared with ours before timing.
#include "students/ClassDivision.h"
#include "bench/BenchSupport.h"
#include "bench/SideBySide.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Class size used to derive the class count from the intake: 1,500, 5,000 and 20,000 students give
// 30, 100 and 400 classes, all within the layout's three-digit class numbers.
constexpr int kPerClass = 50;
// Grade "01", class numbers of three digits, two-digit serials: room for 999 classes.
const students::StudCodeLayout kLayout = students::StudCodeLayout::fromParts(8, 1, 1, 3, 2);

// Concatenates the class numbers 1..classes as three-digit strings, ascending or reversed:
// order(3, false) is "001002003" and order(3, true) is "003002001". The three-character width is
// what the hand-written statement's substr slices by.
QString order(int classes, bool reversed)
{
    QString out;
    for (int k = 1; k <= classes; ++k)
        out += QString::number(reversed ? classes + 1 - k : k).rightJustified(3, '0');
    return out;
}

// Asks for grade "01" to be divided over every class by sex, boys dealt in ascending class order
// and girls in the reversed order, the same two orders divideByHand uses.
students::DivisionRequest request(int classes)
{
    students::DivisionRequest r;
    r.grade = "01";
    r.classCount = QString::number(classes);
    r.classList = order(classes, false);
    r.bySex = true;
    r.boyOrder = order(classes, false);
    r.girlOrder = order(classes, true);
    return r;
}

// Fills a fresh database with the grade's new students in one transaction. Even rows are girls and
// odd rows boys, and scores spread over 300..899: row 3 gets 300 + 23757 % 600 = 657. flag_group
// is empty, so the hand-written filter takes every row.
std::unique_ptr<testsupport::TempDatabase> intake(const QString &engine, int students)
{
    auto t = std::make_unique<testsupport::TempDatabase>(engine);
    const QSqlDatabase db = t->db();
    QList<QVariantList> rows;
    for (int i = 0; i < students; ++i)
        rows << QVariantList{"01", QString("新%1").arg(i), i % 2 ? "男" : "女", 300 + (i * 7919) % 600 / 1.0,
                             QString("320100%1").arg(i, 8, 10, QChar('0')), "", QString::number(100000 + i)};
    frame::Transaction tx(db);
    frame::insertRows(db, "xj_new_student_info",
                      {"grade_code", "stud_name", "stud_sex", "all_score", "stud_status", "flag_group", "stud_archive"},
                      rows);
    tx.commit();
    if (engine == QLatin1String("postgres"))
        frame::exec(db, "VACUUM ANALYZE xj_new_student_info");
    return t;
}

// The division as a clerk fluent in SQL would write it.
void divideByHand(const QSqlDatabase &db, int classes)
{
    // Numbers one sex's students from 0 by score, highest first, with ties broken by stud_status
    // and then id, so the numbering is total.
    const QString ranked = "SELECT id AS rid, ROW_NUMBER() OVER (ORDER BY all_score DESC NULLS LAST, stud_status, id) - 1 "
                           "AS n FROM xj_new_student_info WHERE grade_code = '01' AND (flag_group IS NULL OR "
                           "flag_group = '') AND stud_sex = ?";
    frame::Transaction tx(db);
    // Deals each sex round-robin, each round shifted one class on: index = (n / classes + n) %
    // classes. With 30 classes, n = 0..29 go to positions 0..29, n = 30 to 1 and n = 59 to 0. The
    // position selects three characters of the order string, ascending for boys and reversed for
    // girls.
    for (const bool boys : {true, false})
        frame::exec(db,
                    "UPDATE xj_new_student_info SET class_code = '01' || substr(?, CAST((r.n / ? + r.n) % ? AS "
                    "INTEGER) * 3 + 1, 3) FROM (" + ranked + ") r WHERE id = r.rid",
                    {order(classes, !boys), classes, classes, boys ? "男" : "女"});
    // Serials restart at 1 in each class, ranked the same way across both sexes, and are padded to
    // two digits: the 7th student of class 01005 gets 0100507. Fifty per class keeps them at two
    // digits.
    frame::exec(db, "UPDATE xj_new_student_info SET stud_code = class_code || CASE WHEN r.n < 10 THEN '0' ELSE '' END "
                    "|| CAST(r.n AS VARCHAR(10)) FROM (SELECT id AS rid, ROW_NUMBER() OVER (PARTITION BY class_code "
                    "ORDER BY all_score DESC NULLS LAST, stud_status, id) AS n FROM xj_new_student_info "
                    "WHERE grade_code = '01' AND class_code IS NOT NULL) r WHERE id = r.rid");
    frame::exec(db, "DELETE FROM xj_class_info WHERE grade_code = '01'");
    frame::exec(db, "INSERT INTO xj_class_info (class_code, grade_code, class_prsnum) SELECT class_code, '01', "
                    "count(*) FROM xj_new_student_info WHERE grade_code = '01' GROUP BY class_code");
    tx.commit();
}

// Flattens every placement (id:class:stud_code in id order) and every class head count
// (class=count) into one string, so two divisions compare by equality.
QString outcome(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery q = frame::exec(db, "SELECT id, class_code, stud_code FROM xj_new_student_info ORDER BY id");
    while (q.next())
        out << q.value(0).toString() + ':' + q.value(1).toString() + ':' + q.value(2).toString();
    QSqlQuery c = frame::exec(db, "SELECT class_code, class_prsnum FROM xj_class_info ORDER BY class_code");
    while (c.next())
        out << c.value(0).toString() + '=' + c.value(1).toString();
    return out.join(' ');
}

void divide(benchmark::State &state, const QString &engine, int intakeSize)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    const auto t = intake(engine, intakeSize);
    const QSqlDatabase db = t->db();
    const int classes = intakeSize / kPerClass;
    students::ClassDivision division(db, kLayout);
    benchsupport::sideBySide(
        state, [&] { division.divide(request(classes)); }, [&] { divideByHand(db, classes); },
        [&] {
            division.divide(request(classes));
            const QString ours = outcome(db);
            // Placements and class rows are cleared between the two runs, so anything the
            // hand-written run leaves unset shows up as a difference instead of keeping our
            // values.
            frame::exec(db, "UPDATE xj_new_student_info SET class_code = NULL, stud_code = NULL");
            frame::exec(db, "DELETE FROM xj_class_info");
            divideByHand(db, classes);
            // An empty string reports agreement; otherwise the string names what differs.
            return ours == outcome(db) ? QString() : QStringLiteral("placements or head counts");
        },
        intakeSize);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const QString engine : {"sqlite", "postgres"})
        for (const int size : {1500, 5000, 20000})
            benchmark::RegisterBenchmark(qPrintable(QString("divide_by_sex/%1/%2").arg(engine).arg(size)),
                                         [engine, size](benchmark::State &s) { divide(s, engine, size); })
                ->UseManualTime()
                ->Iterations(size <= 5000 ? 7 : 3)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
