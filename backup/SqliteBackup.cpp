#include "SqliteBackup.h"
#include "BackupError.h"
#include "BackupFiles.h"
#include "RestoreFolder.h"
#include "SqliteIndexCheck.h"
#include "SqliteTables.h"
#include "SuiteTables.h"

#include "frame/SchemaRegistry.h"
#include "frame/SchemaUpdate.h"
#include "frame/SqlWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QUrl>

#include <memory>
#include <sqlite3.h>

namespace backup {

namespace {

// 4 MB at the default page size: often enough for the window to repaint,
// seldom enough not to slow the copy.
constexpr int pagesPerStep = 1024;
// How long a copy into the database waits for another program's write to end.
constexpr int busyTimeoutMs = 10000;

const QString inUse = QStringLiteral("数据库正被其他程序使用，请关闭所有数据库连接后再试。");

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

qint64 megabytes(qint64 bytes) { return (bytes + (1 << 20) - 1) >> 20; }

QString noRoom(const QString &folder, qint64 needed, qint64 available)
{
    return QString("磁盘空间不足：恢复前要在文件夹 %1 中暂存数据备份文件的副本，需要约 %2 MB，那里只剩 %3 MB。"
                   "请腾出磁盘空间后再恢复。")
        .arg(native(folder))
        .arg(megabytes(needed))
        .arg(available >> 20);
}

// One SQLite connection, closed when it goes out of scope.
class Connection {
public:
    Connection(const QString &name, int flags, const QString &shownName)
    {
        const int rc = sqlite3_open_v2(name.toUtf8().constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            throw BackupError(QString("无法打开数据库文件 %1：%2")
                                  .arg(native(shownName), m_db ? errorText() : QString::fromUtf8(sqlite3_errstr(rc))));
        sqlite3_extended_result_codes(m_db, 0);
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *handle() const { return m_db; }
    QString errorText() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // Runs statements that return nothing the caller needs; false on failure.
    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Every row, each column as text; false on failure.
    bool rows(const char *sql, QList<QStringList> &out)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            out << row;
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }

    // The first column of every row; false on failure.
    bool rows(const char *sql, QStringList &out)
    {
        QList<QStringList> all;
        if (!rows(sql, all))
            return false;
        for (const QStringList &row : all)
            out << row.value(0);
        return true;
    }

    // The first column of the first row, or empty.
    QString value(const char *sql)
    {
        QStringList out;
        return rows(sql, out) && !out.isEmpty() ? out.first() : QString();
    }

    // Keeps the window painted during a long statement.
    void reportBusy(const Progress &progress)
    {
        m_progress = progress;
        sqlite3_progress_handler(m_db, progress ? 200000 : 0, &Connection::onProgress, this);
    }

private:
    static int onProgress(void *self)
    {
        static_cast<Connection *>(self)->m_progress.alive();
        return 0;
    }

    sqlite3 *m_db = nullptr;
    Progress m_progress;
};

// Copies every page of `src` into `dest` through the backup API. The copy into
// `dest` is one write transaction: when it fails, `dest` is rolled back.
void copyPages(Connection &dest, Connection &src, const Progress &progress)
{
    sqlite3_backup *copy = sqlite3_backup_init(dest.handle(), "main", src.handle(), "main");
    if (!copy)
        throw BackupError(dest.errorText());
    const qint64 pageSize = src.value("PRAGMA page_size").toLongLong();
    int rc;
    do {
        rc = sqlite3_backup_step(copy, pagesPerStep);
        const qint64 total = sqlite3_backup_pagecount(copy);
        progress.bytes((total - sqlite3_backup_remaining(copy)) * pageSize, total * pageSize);
    } while (rc == SQLITE_OK);
    sqlite3_backup_finish(copy);
    if (rc == SQLITE_DONE)
        return;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw BackupError(inUse);
    if (rc == SQLITE_FULL)
        throw BackupError("磁盘空间不足：数据库文件所在的磁盘已满，请腾出磁盘空间后再试。");
    QString why = dest.errorText();
    if (sqlite3_errcode(dest.handle()) == SQLITE_OK)
        why = QString::fromUtf8(sqlite3_errstr(rc));
    throw BackupError(why);
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A definition as it is compared: its words as SQLite reads them, key words
// and names in capitals (ASCII letters only, as SQLite folds them), one blank
// between words. A text left open compares with nothing.
QString comparable(const QString &sql)
{
    QStringList out;
    frame::SqlWords words(sql, frame::Engine::Sqlite);
    while (const std::optional<frame::SqlWord> w = words.next()) {
        switch (w->kind) {
        case frame::SqlWord::Bare: out << frame::asciiUpper(w->text); break;
        case frame::SqlWord::Quoted: out << u'"' + frame::asciiUpper(w->text).replace(u'"', QStringLiteral("\"\"")) + u'"'; break;
        case frame::SqlWord::Text: out << u'\'' + QString(w->text).replace(u'\'', QStringLiteral("''")) + u'\''; break;
        default: out << w->text;
        }
    }
    return words.leftOpen() ? QString() : out.join(u' ');
}

// The views and indexes the programs make on a database, as compared; they make no triggers.
const QSet<QString> &programsObjects()
{
    static const QSet<QString> made = [] {
        QSet<QString> out{comparable(frame::SchemaUpdate::teacherScoreView())};
        for (const frame::TableDef &t : frame::SchemaRegistry::tables())
            for (const QString &sql : frame::createIndexSql(t))
                // SQLite keeps the text an object was made with, less "IF NOT EXISTS".
                out.insert(comparable(QString(sql).replace(QLatin1String(" IF NOT EXISTS"), QString())));
        return out;
    }();
    return made;
}

// The names of the indexes the programs make, in capitals.
const QSet<QString> &programsIndexNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        for (const frame::TableDef &t : frame::SchemaRegistry::tables())
            for (const QString &sql : frame::createIndexSql(t)) {
                // "CREATE [UNIQUE] INDEX [IF NOT EXISTS] <name> ON ..."
                const std::optional<QList<frame::SqlWord>> words = frame::readSqlWords(sql, frame::Engine::Sqlite);
                for (qsizetype i = 0; words && i + 1 < words->size(); ++i)
                    if ((*words)[i + 1].is("ON")) {
                        out.insert(frame::asciiUpper((*words)[i].text));
                        break;
                    }
            }
        return out;
    }();
    return names;
}

// The files SQLite keeps beside a database while it writes it: the rollback
// journal, whose old pages undo an update cut short, and the WAL, which holds
// transactions committed but not yet copied into the file.
const QStringList companionEndings{"-journal", "-wal"};

// Copies a file into the private folder, keeping the window painted. A write
// that fails for want of room says so.
void copyInto(const QString &from, const QString &to, const Progress &progress)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        throw BackupError(QString("无法读取文件 %1：%2").arg(native(from), in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw BackupError(QString("无法建立文件 %1：%2").arg(native(to), out.errorString()));
    const auto writeFailed = [&](qint64 left) {
        const QString folder = QFileInfo(to).absolutePath();
        const qint64 available = QStorageInfo(folder).bytesAvailable();
        if (available >= 0 && available < left)
            return BackupError(noRoom(folder, QFileInfo(from).size(), available));
        return BackupError(QString("无法写入文件 %1：%2").arg(native(to), out.errorString()));
    };
    QByteArray chunk;
    while (!(chunk = in.read(4 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            throw writeFailed(in.size() - in.pos() + chunk.size());
        progress.bytes(in.pos(), in.size());
    }
    if (in.error() != QFileDevice::NoError)
        throw BackupError(QString("无法读取文件 %1：%2").arg(native(from), in.errorString()));
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw writeFailed(1);
}


// Whether a rollback journal ends with a super-journal record, the name of
// another file: that of a transaction over several databases, whose journal
// SQLite would follow, deleting the file named once it finds nothing to roll
// back. The record ends with the journal's magic number.
bool namesAnotherFile(const QString &journal)
{
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        throw BackupError(QString("无法读取文件 %1：%2").arg(native(journal), f.errorString()));
    return f.size() >= magic.size() && f.seek(f.size() - magic.size()) && f.read(magic.size()) == magic;
}

// A backup file chosen for a restore, open to be read as SQLite itself reads
// it. Alone it is opened as immutable: nothing writes it while it is read, and
// no journal or lock file is made beside it. With a journal or WAL file beside
// it, the file and those are copied into a folder of this restore's own and
// the copy is opened as a database, so that SQLite rolls back a journal's
// update cut short or applies the WAL's transactions there: the clerk's files
// are only read.
class BackupSource {
public:
    BackupSource(const QString &file, const QString &scratchFolder, const Progress &progress)
    {
        QStringList companions;
        for (const QString &ending : companionEndings) {
            const QFileInfo companion(file + ending);
            if (!companion.exists())
                continue;
            if (!companion.isFile())
                throw BackupError("数据备份文件旁的日志文件不是普通文件，无法读取：" + native(companion.filePath()));
            companions << ending;
        }
        if (companions.isEmpty()) {
            const QString uri =
                QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) + "?immutable=1";
            m_db = std::make_unique<Connection>(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file);
            return;
        }
        qint64 needed = QFileInfo(file).size() + (1 << 20); // and SQLite's own small files
        for (const QString &ending : companions)
            needed += QFileInfo(file + ending).size();
        const qint64 available = QStorageInfo(scratchFolder).bytesAvailable();
        if (available >= 0 && available < needed)
            throw BackupError(noRoom(scratchFolder, needed, available));
        m_copy = std::make_unique<RestoreFolder>(scratchFolder);
        const QString copy = m_copy->filePath("backup.db");
        copyInto(file, copy, progress);
        for (const QString &ending : companions)
            copyInto(file + ending, copy + ending, progress);
        // The programs never write a transaction over several databases.
        if (companions.contains(QStringLiteral("-journal")) && namesAnotherFile(copy + "-journal"))
            throw BackupError::notSuiteBackup(file, "数据备份文件旁的日志文件中记有另一个文件的名字，本系统不会写出这样的日志："
                                                        + native(file + "-journal"));
        m_db = std::make_unique<Connection>(copy, SQLITE_OPEN_READWRITE, file);
    }

    Connection &db() { return *m_db; }

private:
    // The folder outlives the connection to the copy in it.
    std::unique_ptr<RestoreFolder> m_copy;
    std::unique_ptr<Connection> m_db;
};

// A text as a SQLite string constant.
QByteArray sqliteText(const QString &text) { return "'" + text.toUtf8().replace('\'', "''") + "'"; }

// Whether SQLite's integrity check takes `table` for a count of errors: it
// reads its argument so whenever it begins as a number does ("5", "1.0",
// "-2", "0x10"), quoted or not, and then checks the whole file.
bool readAsCount(const QString &table)
{
    const QStringView digits = table.startsWith(u'+') || table.startsWith(u'-') ? QStringView(table).mid(1) : table;
    return !digits.isEmpty() && digits.front() >= u'0' && digits.front() <= u'9';
}

// SQLite's integrity check of a backup, bounded in time whatever the file's
// definitions compute, for it computes none of them: CHECK constraints are not
// evaluated (a forged one may take seconds a row); a column computed each time
// it is read (VIRTUAL), which the check computes for every row, refuses the
// file; and the contents of an index of an expression or with a condition
// (computed for every row) are not compared with its table. Every page, row
// and other index entry is checked: in one check of the whole file when no
// index computes, else table by table after the check of the rest; the plain
// indexes of a table that also has one that computes are compared with it
// here, as SQLite's check of that table would compute the other.
void checkIntegrity(const QString &file, Connection &db)
{
    const auto require = [&](const QByteArray &check) {
        QStringList problems;
        if (!db.rows(check.constData(), problems))
            throw BackupError::damaged(file, db.errorText());
        if (problems != QStringList{"ok"})
            throw BackupError::damaged(file, problems.mid(0, 5).join('\n'));
    };
    const auto read = [&](const char *sql, auto &out) {
        if (!db.rows(sql, out))
            throw BackupError::damaged(file, db.errorText());
    };
    if (!db.exec("PRAGMA ignore_check_constraints = ON"))
        throw BackupError::damaged(file, db.errorText());
    // A virtual table has no computed column; asking for its columns would start its module.
    QList<QStringList> computed;
    read("SELECT m.name, c.name FROM sqlite_master m, pragma_table_xinfo(m.name) c WHERE m.type = 'table' "
         "AND m.sql NOT LIKE 'CREATE VIRTUAL TABLE%' AND c.hidden = 2 LIMIT 1",
         computed);
    if (!computed.isEmpty())
        throw BackupError::notSuiteBackup(file, QString("数据表 %1 的列 %2 不存储数值，每次读取时计算（VIRTUAL），"
                                                        "检查文件时要为每一行计算它，无法在有限的时间内检查完。")
                                                    .arg(computed.first().value(0), computed.first().value(1)));
    // Each table with an index: whether one of its indexes has a condition or
    // an expression (cid -2), computed for every row.
    QList<QStringList> tables;
    read("SELECT m.name, EXISTS (SELECT 1 FROM pragma_index_list(m.name) i WHERE i.partial OR EXISTS ("
         "SELECT 1 FROM pragma_index_xinfo(i.name) x WHERE x.cid = -2)) FROM sqlite_master m "
         "WHERE m.type = 'table' AND EXISTS (SELECT 1 FROM pragma_index_list(m.name))",
         tables);
    QStringList computing, indexed;
    for (const QStringList &table : tables)
        (table.value(1) == u"1" ? computing : indexed) << table.value(0);
    if (computing.isEmpty()) {
        require("PRAGMA integrity_check");
        return;
    }
    require("PRAGMA quick_check");
    for (const QString &table : computing)
        comparePlainIndexes(db.handle(), file, table);
    for (const QString &table : indexed) {
        if (readAsCount(table))
            throw BackupError::notSuiteBackup(
                file, QString("数据表 %1 的名字以数字开头，SQLite 的检查会把它当作数字，无法单独检查它的索引；"
                              "文件中又有表达式或带条件的索引（数据表 %2），不能整个检查。")
                          .arg(table, computing.first()));
        require("PRAGMA integrity_check(" + sqliteText(table) + ")");
    }
}

// Opens a backup file for reading after checking that it is a sound database
// of the suite; the copy of one with a journal goes into `scratchFolder`.
std::unique_ptr<BackupSource> openSuiteDatabase(const QString &file, const QString &scratchFolder,
                                                const Progress &progress)
{
    const BackupKind kind = backupKind(file);
    if (kind == BackupKind::Postgres)
        throw BackupError::otherKind(file, true);
    if (kind != BackupKind::Sqlite)
        throw BackupError::notSuiteBackup(file, "它不是 SQLite 数据库文件。");

    progress.stage(Stage::Checking);
    auto source = std::make_unique<BackupSource>(file, scratchFolder, progress);
    Connection &db = source->db();
    db.reportBusy(progress);
    // The definitions of the tables are read, not computed, before the check
    // of the file: a table of the programs' name is theirs, with no column
    // the check would compute, or the file is refused naming it.
    QList<QStringList> tables;
    if (!db.rows("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name", tables))
        throw BackupError::damaged(file, db.errorText());
    QStringList names;
    for (const QStringList &table : tables)
        names << table.value(0);
    if (!holdsSuiteTables(names, frame::Engine::Sqlite))
        throw BackupError::notSuiteBackup(file, "其中没有本系统的数据表。");
    // The file becomes the database as it is: its tables must be as the
    // programs make them (SQLite's own, such as the key counters, aside), and
    // statements kept in it would run in the programs, so its views, triggers
    // and indexes must be the programs' own, word for word. (Indexes SQLite
    // makes for keys keep no text.)
    for (const QStringList &table : tables) {
        const QString &name = table.value(0);
        if (frame::sameSqliteName(name.left(7), u"sqlite_"))
            continue;
        // A table under the name of the programs' view would stand in for it.
        if (frame::sameSqliteName(name, frame::SchemaUpdate::kTeacherScoreView))
            throw BackupError::notSuiteBackup(file, "其中有与本系统的视图同名的数据表：" + name);
        if (!isProgramsTable(name, table.value(1)))
            throw BackupError::notSuiteBackup(file, "本系统不会建立的数据表定义：" + name);
    }
    checkIntegrity(file, db);
    QList<QStringList> objects;
    if (!db.rows("SELECT type, name, sql, tbl_name FROM sqlite_master WHERE type IN ('view', 'trigger', 'index') "
                 "AND sql IS NOT NULL ORDER BY type DESC, name",
                 objects))
        throw BackupError::damaged(file, db.errorText());
    for (const QStringList &object : objects) {
        if (programsObjects().contains(comparable(object.value(2))))
            continue;
        // An index of a table the programs never read is the console's, and
        // comes back with it as it stands, under a name the programs do not give.
        if (object.value(0) == u"index" && tableRole(object.value(3), frame::Engine::Sqlite) == TableRole::Unread
            && !programsIndexNames().contains(frame::asciiUpper(object.value(1))))
            continue;
        throw BackupError::notSuiteBackup(file, "本系统不会建立的数据库对象：" + object.value(0) + " " + object.value(1));
    }
    db.reportBusy({});
    return source;
}

} // namespace

void SqliteBackup::backup(const QString &source, const QString &target, const Progress &progress)
{
    if (!QFileInfo(source).isFile())
        throw BackupError("数据库文件不存在：" + native(source));
    if (sameFile(source, target))
        throw BackupError("数据备份文件不能是数据库文件本身：" + native(target));
    StagedFile staged(target);
    {
        Connection src(source, SQLITE_OPEN_READWRITE, source);
        // One read transaction for the whole copy: the programs may go on
        // writing, and the backup is the database as it was at this moment.
        if (!src.exec("BEGIN; SELECT count(*) FROM sqlite_master;"))
            throw BackupError(QString("无法读取数据库文件 %1：%2").arg(native(source), src.errorText()));
        Connection dest(staged.path(), SQLITE_OPEN_READWRITE, target);
        progress.stage(Stage::BackingUp);
        try {
            copyPages(dest, src, progress);
        } catch (const BackupError &e) {
            throw BackupError("数据备份失败：" + e.message());
        }
        src.exec("COMMIT");
        // A backup is one self-contained file, whatever journal the database uses.
        if (!dest.exec("PRAGMA journal_mode=DELETE"))
            throw BackupError("数据备份失败：" + dest.errorText());
    }
    staged.commit();
}

void SqliteBackup::restore(const QString &file, const QString &target, const Progress &progress)
{
    if (!frame::SchemaRegistry::find("pub_operator"))
        throw BackupError("数据恢复失败：本程序中没有本系统数据表的定义。");
    if (sameFile(file, target))
        throw BackupError("数据备份文件就是要恢复的数据库文件本身：" + native(file));
    const bool existed = QFileInfo::exists(target);
    removeLeftovers(QFileInfo(target).absolutePath());
    const std::unique_ptr<BackupSource> source = openSuiteDatabase(file, QFileInfo(target).absolutePath(), progress);
    Connection &src = source->db();
    try {
        Connection dest(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, target);
        // A database in WAL mode takes only pages of its own size. A backup with
        // pages of another size is copied in rollback mode, which needs the
        // database to itself, and WAL mode is set again afterwards.
        const bool otherPageSize = dest.value("PRAGMA journal_mode") == QLatin1String("wal")
            && dest.value("PRAGMA page_size") != src.value("PRAGMA page_size");
        if (otherPageSize && dest.value("PRAGMA journal_mode=DELETE") != QLatin1String("delete"))
            throw BackupError(inUse);
        progress.stage(Stage::CopyingRows);
        copyPages(dest, src, progress);
        if (otherPageSize)
            dest.value("PRAGMA journal_mode=WAL");
    } catch (const BackupError &e) {
        if (!existed)
            QFile::remove(target);
        throw BackupError("数据恢复失败：" + e.message());
    }
}

void SqliteBackup::removeLeftovers(const QString &folder) { RestoreFolder::removeLeftovers(folder); }

} // namespace backup
