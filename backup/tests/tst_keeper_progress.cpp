// What DbKeeper's window shows while a run lasts, as a clerk watches it: the
// window painted and its bar drawn anew at least twice a second in every
// stage, on both engines, whatever the server does; the bar measuring the
// work done, full only when the run ends; and what the run tells the window,
// rows rising and reports spaced.
#include "KeeperFixture.h"
#include "KeeperWindowFixture.h"

#include "backup/KeeperJob.h"
#include "backup/PostgresBackup.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace keepertest;
using testsupport::TempDatabase;

namespace {

// A database of the programs with a table of `rows` rows made in the
// console, with its key and an index (their making takes a while over many
// rows), backed up into `file`.
void backedUpWithRows(const TempDatabase &t, int rows, const QString &file)
{
    addOperator(t.db(), "alice", "one");
    frame::exec(t.db(), "CREATE TABLE my_notes (id INTEGER PRIMARY KEY, note TEXT)");
    frame::exec(t.db(), "CREATE INDEX my_notes_note ON my_notes (note)");
    frame::exec(t.db(), QString("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1) "
                                "INSERT INTO my_notes SELECT n, 'note ' || (n * 7919 % %1) FROM g")
                            .arg(rows));
    backup::backupDatabase(jobFor(t, file), t.appDir());
    frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
}

// What the window showed while a restore ran: when, at which stage, the
// bar and its range, each time the bar was drawn.
struct Seen {
    qint64 at;
    QString stage;
    int value, maximum;
};

struct Watched {
    QString shown;         // the message the run ended with
    QList<Seen> drawn;     // each time the bar was drawn
    qint64 longestWait;    // the longest the window went without handling its events, in ms
    qint64 took;
};

Watched restoreWatched(backup::Tfrm_main &window, const TempDatabase &t, const QString &file)
{
    auto *bar = control<QProgressBar>(window, "progress");
    auto *label = control<QLabel>(window, "lbl_progress");
    Watched w;
    QElapsedTimer clock;
    clock.start();
    WhenPainted look(bar, [&] {
        if (bar->isVisible())
            w.drawn.append({clock.elapsed(), label->text().section(u'：', 0, 0).section(u'，', 0, 0), bar->value(),
                            bar->maximum()});
    });
    // A timer of the window's own: how long it waits between its turns is
    // how long the window could not be painted or moved.
    qint64 last = -1;
    w.longestWait = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (last >= 0 && bar->isVisible())
            w.longestWait = std::max(w.longestWait, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    w.shown = restoreThroughWindow(window, t.settings().password, file);
    w.took = clock.elapsed();
    return w;
}

QString described(const QList<Seen> &drawn)
{
    QStringList out;
    for (const Seen &s : drawn)
        out << QString("%1 ms %2 %3/%4").arg(s.at).arg(s.stage).arg(s.value).arg(s.maximum);
    return out.join("\n");
}

} // namespace

class KeeperProgressTest : public QObject {
    Q_OBJECT
private slots:
    void init() { frame::MessageBox::clear(); }

    // The window is painted and its bar drawn anew at least every 500 ms in
    // every stage of a restore of many rows, on both engines: while the file
    // is checked, the tables made, the rows copied, the keys and indexes
    // built, and the copy put in the place of the tables in use; and while
    // the server waits for locks an administrator holds a while (on a login
    // the backup gives rights to, on the template of new databases).
    void windowAliveInEveryStage_data() { testsupport::addEngineRows(); }
    void windowAliveInEveryStage()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        const QString held = "keeper_held";
        if (t.isPostgres()) {
            testsupport::postgresSuperuser({"DO $$BEGIN CREATE ROLE " + held + " NOLOGIN; "
                                            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$"});
            frame::exec(t.db(), "CREATE TABLE held_for (id int)");
            frame::exec(t.db(), "GRANT SELECT ON held_for TO " + held);
        }
        backedUpWithRows(t, 250000, file);
        if (t.isPostgres())
            frame::exec(t.db(), "REVOKE SELECT ON held_for FROM " + held);
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        // The administrator's session, a process of its own, holds its locks
        // for five seconds from when the restore begins.
        QProcess administrator;
        if (t.isPostgres()) {
            const frame::ConnectionSettings s = TempDatabase::postgresSuperuserSettings("postgres");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("PGPASSWORD", s.password);
            administrator.setProcessEnvironment(env);
            administrator.setProgram(backup::PostgresBackup::findTool("psql"));
            administrator.setArguments({"-X", "-q", "-h", s.host(), "-p", QString::number(s.port()), "-U", s.userId, "-d",
                                        "postgres", "-c", "BEGIN", "-c", "DROP ROLE " + held, "-c",
                                        "COMMENT ON DATABASE template0 IS 'held'", "-c",
                                        "SELECT pg_sleep(5)", "-c", "ROLLBACK"});
            administrator.start();
            QVERIFY(administrator.waitForStarted());
        }
        const Watched w = restoreWatched(window, t, file);
        // It waited for the administrator.
        QVERIFY(!t.isPostgres() || administrator.state() == QProcess::NotRunning);
        administrator.waitForFinished();
        reopenConnection(t);
        QCOMPARE(w.shown, QString("数据恢复完毕！"));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
        QVERIFY2(w.longestWait < 500, qPrintable(QString::number(w.longestWait)));
        QVERIFY(!w.drawn.isEmpty());
        for (qsizetype i = 1; i < w.drawn.size(); ++i)
            QVERIFY2(w.drawn[i].at - w.drawn[i - 1].at < 500, qPrintable(described(w.drawn)));
        if (engine == "postgres") {
            QStringList stages;
            for (const Seen &s : w.drawn)
                if (stages.isEmpty() || stages.last() != s.stage)
                    stages << s.stage;
            QVERIFY2(stages.contains("正在以恢复的数据替换原有数据"), qPrintable(stages.join(" | ")));
        }
    }

    // The bar measures the work done: it never goes back, and it is full
    // only once the restore has ended, on a small file too (which the
    // server's tool reads whole before the first row is copied).
    void barMeasuresTheWorkDone_data() { testsupport::addEngineRows(); }
    void barMeasuresTheWorkDone()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backedUpWithRows(t, 20, file);
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        const Watched w = restoreWatched(window, t, file);
        reopenConnection(t);
        QCOMPARE(w.shown, QString("数据恢复完毕！"));
        const QString all = described(w.drawn);
        QVERIFY(!w.drawn.isEmpty());
        int before = -1;
        bool full = false;
        for (const Seen &s : w.drawn) {
            if (s.maximum == 0)
                continue; // a bar that shows work going on without measuring it
            QVERIFY2(s.value >= before, qPrintable(all));
            before = s.value;
            // Once full, only in the run's last stage.
            full = full || s.value == s.maximum;
            QVERIFY2(!full || s.stage == w.drawn.last().stage, qPrintable(all));
        }
        if (engine == "postgres") {
            // Measured all the way, and full when it ended.
            QVERIFY2(std::all_of(w.drawn.begin(), w.drawn.end(), [](const Seen &s) { return s.maximum > 0; }), qPrintable(all));
            QVERIFY2(w.drawn.last().value == w.drawn.last().maximum, qPrintable(all));
        }
    }

    // What a restore tells: the rows copied rise to all of them, and reports
    // are spaced (a new stage at once, counts at most every 40 ms), so that
    // the run does not spend its time telling.
    void rowsRiseAndReportsSpaced_data() { testsupport::addEngineRows(); }
    void rowsRiseAndReportsSpaced()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backedUpWithRows(t, 50000, file);
        closeConnection(t);
        QList<backup::Step> told;
        QList<qint64> when;
        QElapsedTimer clock;
        clock.start();
        backup::restoreDatabase(jobFor(t, file), t.appDir(), [&](const backup::Step &step) {
            told << step;
            when << clock.elapsed();
        });
        const qint64 took = clock.elapsed();
        reopenConnection(t);
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
        int stages = 0;
        for (qsizetype i = 0; i < told.size(); ++i)
            stages += i == 0 || told[i].stage != told[i - 1].stage;
        QVERIFY2(told.size() <= took / 40 + 3 * stages + 10, qPrintable(QString("%1 reports in %2 ms").arg(told.size()).arg(took)));
        if (engine == "postgres") {
            QList<qint64> rows;
            for (const backup::Step &s : told)
                if (s.stage == backup::Stage::CopyingRows && s.rows >= 0)
                    rows << s.rows;
            QVERIFY(rows.size() >= 2);
            QVERIFY(std::is_sorted(rows.begin(), rows.end()));
            // Every row of the console table, and the operator's.
            QCOMPARE(rows.last(), qint64(50001));
        }
    }
};

QTEST_MAIN(KeeperProgressTest)
#include "tst_keeper_progress.moc"
