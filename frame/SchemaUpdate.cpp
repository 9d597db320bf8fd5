#include "SchemaUpdate.h"
#include "Database.h"
#include "SchemaRegistry.h"

namespace frame {

SchemaUpdate::SchemaUpdate(QSqlDatabase db) : m_db(std::move(db)) {}

bool SchemaUpdate::need_update()
{
    try {
        const QVariant v = scalar(m_db, "SELECT Version FROM Version");
        m_version = v.toString().trimmed();
    } catch (const DbError &) {
        return true;
    }
    // Plain character comparison, as the versions have always been compared.
    return m_version < kCurrent;
}

QStringList SchemaUpdate::firstStepStatements() const
{
    const Engine engine = Database::engine(m_db);
    QStringList out;
    out << "ALTER TABLE eva_teacher_score ADD part_score NUMERIC(7,3)";
    out << "ALTER TABLE eva_teacher_sumscore ADD part_score NUMERIC(7,3)";
    for (int n = 1; n <= 20; ++n)
        out << QString("ALTER TABLE eva_read_score ADD \tx%1 INTEGER").arg(n);
    out << "ALTER TABLE eva_read_score ADD part_score INTEGER";

    TableDef sum("eva_read_sumscore");
    sum.col("id", "varchar(4)", true)
        .col("teacher_name", "varchar(10)")
        .col("course_name", "varchar(10)")
        .col("grade_code", "varchar(4)")
        .col("class_code", "varchar(50)");
    for (int n = 1; n <= 20; ++n)
        for (const char letter : {'a', 'b', 'c', 'd'})
            sum.col(QString("x%1%2").arg(n).arg(QChar(letter)), "int");
    sum.col("all_score", "int").col("end1", "numeric(7,3)").col("end2", "numeric(7,3)");
    for (int n = 1; n <= 20; ++n)
        sum.col(QString("x%1").arg(n), "int");
    sum.col("part_score", "int");
    out << createTableSql(engine, sum);

    TableDef record("UpdateRecord");
    record.id("ID")
        .col("Version", "varchar(50)")
        .col("UpdateDate", "varchar(50)")
        .col("UpdateDesc", "varchar(200)")
        .col("Slove", "varchar(50)")
        .col("ScriptFileName", "varchar(50)");
    out << createTableSql(engine, record);
    out << createTableSql(engine, TableDef("Version").col("Version", "varchar(50)"));
    out << "INSERT INTO Version (Version) VALUES ('" + kFirstStep + "')";
    return out;
}

QStringList SchemaUpdate::secondStepStatements() const
{
    QStringList counters;
    for (int n = 1; n <= 20; ++n)
        for (const char letter : {'a', 'b', 'c', 'd'})
            counters << QString("r.x%1%2").arg(n).arg(QChar(letter));
    for (int n = 1; n <= 20; ++n)
        counters << QString("r.x%1").arg(n);
    // Every summary row, with the counters beside it where a counter row matches.
    const QString view = "CREATE VIEW VTeacherScore AS SELECT s.*, " + counters.join(", ") +
                         " FROM eva_teacher_sumscore s LEFT JOIN eva_read_sumscore r"
                         " ON r.id = s.id AND r.course_name = s.course_name";
    return {view, "UPDATE Version SET Version = '" + kCurrent + "'"};
}

void SchemaUpdate::update_database(const std::function<void(const QString &, const QString &)> &onError,
                                   const std::function<void(const QString &)> &onUnknown)
{
    auto run = [&](const QStringList &statements) {
        for (const QString &sql : statements) {
            try {
                exec(m_db, sql);
            } catch (const DbError &e) {
                onError(e.message(), sql);
            }
        }
    };
    while (m_version != kCurrent) {
        if (m_version.isEmpty()) {
            run(firstStepStatements());
            m_version = kFirstStep;
        } else if (m_version == kFirstStep) {
            run(secondStepStatements());
            m_version = kCurrent;
        } else {
            // A version no rung starts from: report it and leave the database as it is.
            onUnknown(m_version);
            return;
        }
    }
}

} // namespace frame
