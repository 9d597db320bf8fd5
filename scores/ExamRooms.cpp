/*
 * Manages the exam rooms of a grade and group, and seats its students in them. Rooms are read,
 * checked and stored in ac_exam_place. An arrangement first refuses rooms whose codes are not
 * whole numbers. It also refuses when the scope's student count differs from the rooms' seats, or
 * when the scope has duplicate codes. It then orders the students, either by a seeded random key
 * or by their best place in a ranking table. seatStudents fills the rooms in order, and writeSeats
 * writes every seat, all in one transaction. generateCodes builds exam codes from a chosen student
 * column with a prefix and suffix.
 */
#include "ExamRooms.h"
#include "frame/RankingTableName.h"
#include "frame/ColumnLimit.h"
#include "frame/Database.h"
#include "frame/TextChecks.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <random>

namespace scores {

using frame::boundText;
using frame::exec;

namespace {

// Scope filter shared by every statement here. Its two marks take scopeBinds' grade and group, and
// a NULL group_name matches the empty group.
const QString kScope = QStringLiteral("grade_code = ? AND COALESCE(group_name, '') = ?");
const QString kRoomFields =
    QStringLiteral("place_key, id, start_code, prsnum, end_code, place, class_restrict FROM ac_exam_place");

QVariantList scopeBinds(const RoomScope &scope) { return {boundText(scope.grade), boundText(scope.group)}; }

// Digits only, nothing else (is_digit_text admits blanks).
bool isDigits(const QString &text)
{
    // An empty text fails, and only ASCII digits pass.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Digits only, and at most `maxDigits`.
bool isWholeNumber(const QString &text, int maxDigits) { return text.size() <= maxDigits && isDigits(text); }

// Values are read by position in kRoomFields order into ExamRoom's fields, and the query is read
// to its end.
QList<ExamRoom> readRooms(QSqlQuery &&q)
{
    QList<ExamRoom> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return out;
}

// A message listing every value, one a line (CR LF).
QString listMessage(const QString &head, const QStringList &values)
{
    QString text = head + QStringLiteral("\r\n");
    for (const QString &v : values)
        text += v + QStringLiteral("\r\n");
    return text;
}

// Values of `column` that more than one student in scope holds, with NULL grouped together with
// ''.
QStringList duplicateValues(const QSqlDatabase &db, const RoomScope &scope, const QString &column)
{
    // `column` comes from the fixed list of bases.
    return frame::column(db,
                         "SELECT COALESCE(" + column + ", '') FROM xj_student_info WHERE " + kScope + " GROUP BY COALESCE("
                             + column + ", '') HAVING count(*) > 1 ORDER BY 1",
                         scopeBinds(scope));
}

// Seat codes are whole numbers: a room whose codes are not is named before anything is written.
QString roomCodeRefusal(const QList<ExamRoom> &rooms)
{
    // Start and end are limited to 18 digits so the toLongLong calls in seatStudents stay within
    // qint64. The first failing room is the one named.
    for (const ExamRoom &room : rooms)
        if (!isWholeNumber(room.startCode.trimmed(), 18) || !isWholeNumber(room.endCode.trimmed(), 18))
            return QStringLiteral("考场 %1 的起始考号或终止考号不是有效的数字，不能分考场！").arg(room.number);
    return {};
}

struct Student {
    qint64 id = 0;
    QString classCode;
};

struct Seat {
    qint64 studentId;
    QString code;
    QString room;
    QString place;
};

// Takes the candidates in order into the rooms in order: each room takes the
// next candidates of its classes for its seats first..last.
QList<Seat> seatStudents(const QList<Student> &candidates, const QList<ExamRoom> &rooms, const RoomScope &scope,
                         int classLen)
{
    QList<Seat> seats;
    // taken marks candidates already seated, so a later room never seats them again; rooms fill in
    // their list order.
    QList<bool> taken(candidates.size(), false);
    for (const ExamRoom &room : rooms) {
        const QString start = room.startCode.trimmed();
        const qint64 last = room.endCode.trimmed().toLongLong();
        // An empty restriction gives no codes, and then the room takes students of any class.
        const QStringList classList = ExamRooms::restrictClassCodes(boundText(scope.grade), room.classRestrict, classLen);
        const QSet<QString> classes(classList.cbegin(), classList.cend());
        qint64 seat = start.toLongLong();
        // Stops once the seat passes the room's last code or the candidates run out. For example,
        // start 101 and end 130 seat up to 30 candidates. The codes are made by seatCode at the
        // start text's width.
        for (qsizetype i = 0; i < candidates.size() && seat <= last; ++i) {
            if (taken[i] || (!classes.isEmpty() && !classes.contains(candidates[i].classCode)))
                continue;
            taken[i] = true;
            seats.append({candidates[i].id, ExamRooms::seatCode(seat, int(start.size())), room.number, room.place});
            ++seat;
        }
    }
    return seats;
}

ArrangementOutcome writeSeats(const QSqlDatabase &db, const RoomScope &scope, const QList<Seat> &seats, int students)
{
    // Clears the seat fields of every student in scope first, so a student not seated again ends
    // with empty codes.
    exec(db, "UPDATE xj_student_info SET exam_placecode = '', exam_code = '', exam_place = '' WHERE " + kScope,
         scopeBinds(scope));
    // Prepared once: an arrangement writes a whole grade.
    QSqlQuery q(db);
    const QString sql = QStringLiteral("UPDATE xj_student_info SET exam_code = ?, exam_placecode = ?, exam_place = ? WHERE id = ?");
    const auto failed = [&] {
        const QString why = q.lastError().databaseText().trimmed();
        return frame::DbError(why.isEmpty() ? q.lastError().text() : why, sql);
    };
    // Prepared once and run per seat. A failure throws DbError carrying the driver's text, or the
    // general error text when the driver's text is empty.
    if (!q.prepare(sql))
        throw failed();
    for (const Seat &s : seats) {
        q.bindValue(0, s.code);
        q.bindValue(1, s.room);
        q.bindValue(2, boundText(s.place));
        q.bindValue(3, s.studentId);
        if (!q.exec())
            throw failed();
    }
    ArrangementOutcome out;
    out.seated = int(seats.size());
    // For example, 120 students with 118 seats written gives 2 unseated, such as students no
    // room's class restriction accepted.
    out.unseated = students - out.seated;
    return out;
}

} // namespace

QList<ExamRoom> ExamRooms::rooms(const QSqlDatabase &db, const RoomScope &scope)
{
    return readRooms(exec(db,
                          "SELECT " + kRoomFields + " WHERE " + kScope + " ORDER BY " + kRoomOrder,
                          scopeBinds(scope)));
}

// Rooms come back in the order of `keys`, skipping keys with no row; a key given twice appears
// twice. An empty list runs no query.
QList<ExamRoom> ExamRooms::roomsByKeys(const QSqlDatabase &db, const QList<qint64> &keys)
{
    QHash<qint64, ExamRoom> byKey;
    QStringList marks;
    QVariantList binds;
    for (const qint64 key : keys) {
        marks << QStringLiteral("?");
        binds << key;
    }
    if (!keys.isEmpty())
        for (const ExamRoom &room :
             readRooms(exec(db, "SELECT " + kRoomFields + " WHERE place_key IN (" + marks.join(", ") + ")", binds)))
            byKey.insert(room.key, room);
    QList<ExamRoom> out;
    for (const qint64 key : keys)
        if (byKey.contains(key))
            out.append(byKey.value(key));
    return out;
}

int ExamRooms::studentCount(const QSqlDatabase &db, const RoomScope &scope)
{
    return frame::scalar(db, "SELECT count(*) FROM xj_student_info WHERE " + kScope, scopeBinds(scope)).toInt();
}

QString ExamRooms::headCountText(int students) { return QStringLiteral("年级组现有人数为%1人！").arg(students); }

// Cuts the trimmed restriction into classLen-wide pieces, each prefixed with the grade. For
// example, grade "G", restriction "010203" and classLen 2 give G01, G02 and G03. A restriction no
// longer than classLen, or a classLen of 0 or less, makes one code. A trailing piece shorter than
// classLen is dropped.
QStringList ExamRooms::restrictClassCodes(const QString &grade, const QString &restrict, int classLen)
{
    const QString run = restrict.trimmed();
    if (run.isEmpty())
        return {};
    QStringList codes;
    if (classLen <= 0 || run.size() <= classLen)
        return {grade + run};
    for (qsizetype at = 0; at + classLen <= run.size(); at += classLen)
        codes << grade + run.mid(at, classLen);
    return codes;
}

QString ExamRooms::seatCode(qint64 seat, int width) { return frame::zero_pad(seat, width); }

// Checks the fields in this order: number, start, seats, end, place. It returns the first refusal
// with its field. Start and end may have at most 10 digits, while number and seats are bounded by
// their columns' widths through frame::ColumnLimit.
std::optional<RoomEntryRefusal> ExamRooms::checkEntry(const RoomEntry &e)
{
    const QString number = e.number.trimmed(), start = e.startCode.trimmed(), seats = e.seats.trimmed(),
                  end = e.endCode.trimmed();
    // A number of digits too wide for its column is refused in the column's words, as the dialog's box is.
    const auto tooWide = [](const QString &field, const QString &label, const QString &text) {
        return frame::ColumnLimit::of(QStringLiteral("ac_exam_place"), field).refusal(label, text);
    };
    if (number.isEmpty())
        return RoomEntryRefusal{RoomField::Number, QStringLiteral("考场编号不可为空！")};
    if (!isDigits(number))
        return RoomEntryRefusal{RoomField::Number, QStringLiteral("考场编号必须为有效数字！")};
    if (const QString r = tooWide(QStringLiteral("id"), QStringLiteral("考场编号"), number); !r.isEmpty())
        return RoomEntryRefusal{RoomField::Number, r};
    if (start.isEmpty())
        return RoomEntryRefusal{RoomField::StartCode, QStringLiteral("起始考号不可为空！")};
    if (!isWholeNumber(start, 10))
        return RoomEntryRefusal{RoomField::StartCode, QStringLiteral("起始考号必须为有效数字！")};
    if (seats.isEmpty())
        return RoomEntryRefusal{RoomField::Seats, QStringLiteral("考场人数不可为空！")};
    if (!isDigits(seats))
        return RoomEntryRefusal{RoomField::Seats, QStringLiteral("考场人数必须为有效数字！")};
    if (const QString r = tooWide(QStringLiteral("prsnum"), QStringLiteral("人数"), seats); !r.isEmpty())
        return RoomEntryRefusal{RoomField::Seats, r};
    if (end.isEmpty())
        return RoomEntryRefusal{RoomField::EndCode, QStringLiteral("终止考号不可为空！")};
    if (!isWholeNumber(end, 10))
        return RoomEntryRefusal{RoomField::EndCode, QStringLiteral("终止考号必须为有效数字！")};
    if (e.place.trimmed().isEmpty())
        return RoomEntryRefusal{RoomField::Place, QStringLiteral("考场位置不可为空！")};
    return std::nullopt;
}

// Empty unless start has at most 18 digits and seats at most 9. Otherwise the end is start + seats
// - 1 at the start's length; for example, 101 + 30 - 1 = 130.
QString ExamRooms::proposedEndCode(const QString &startCode, const QString &seats)
{
    const QString start = startCode.trimmed(), count = seats.trimmed();
    if (!isWholeNumber(start, 18) || !isWholeNumber(count, 9))
        return {};
    return frame::zero_pad(start.toLongLong() + count.toLongLong() - 1, start.size());
}

// Gives the next room number, a start right after the saved end and an end for the same seat
// count. Place and class restriction are copied. For example, room 3 ending at 130 with 30 seats
// gives room 4 from 131 to 160.
RoomEntry ExamRooms::nextRoom(const RoomEntry &saved)
{
    RoomEntry next = saved;
    const QString oldStart = saved.startCode.trimmed();
    next.number = QString::number(saved.number.trimmed().toLongLong() + 1);
    next.startCode = frame::zero_pad(saved.endCode.trimmed().toLongLong() + 1, oldStart.size());
    next.endCode = frame::zero_pad(next.startCode.toLongLong() + saved.seats.trimmed().toLongLong() - 1,
                                   next.startCode.size());
    return next;
}

// The room number is stored as id and the seat count as prsnum, both through toInt. place_key is
// not written here.
void ExamRooms::addRoom(const QSqlDatabase &db, const RoomScope &scope, const RoomEntry &e)
{
    exec(db,
         "INSERT INTO ac_exam_place (id, grade_code, start_code, prsnum, end_code, place, class_restrict, group_name) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         {e.number.trimmed().toInt(), boundText(scope.grade), boundText(e.startCode), e.seats.trimmed().toInt(),
          boundText(e.endCode), boundText(e.place), boundText(e.classRestrict), boundText(scope.group)});
}

void ExamRooms::removeRoom(const QSqlDatabase &db, qint64 key)
{
    exec(db, "DELETE FROM ac_exam_place WHERE place_key = ?", {key});
}

// First refusal: the rooms' total seats must equal the students in scope. For example, 120
// students and 115 seats report a difference of 5. After that, duplicate status numbers (byStatus)
// or duplicate student codes are listed.
QString ExamRooms::seatingRefusal(const QSqlDatabase &db, const RoomScope &scope, bool byStatus)
{
    const qint64 students = studentCount(db, scope);
    const qint64 seats =
        frame::scalar(db, "SELECT COALESCE(SUM(prsnum), 0) FROM ac_exam_place WHERE " + kScope, scopeBinds(scope))
            .toLongLong();
    if (students != seats)
        return QStringLiteral("年级组实际人数为 %1 人；\r\n考场编排人数为 %2 人；\r\n相差人数为：%3 人。\r\n不能分考场！！！")
            .arg(students)
            .arg(seats)
            .arg(students - seats);
    const QStringList duplicates = duplicateValues(db, scope, byStatus ? "stud_status" : "stud_code");
    if (!duplicates.isEmpty())
        return listMessage(byStatus ? QStringLiteral("本年级或年级组有重复的学籍号，不能继续。列表如下：")
                                    : QStringLiteral("本年级或年级组有重复的学号，不能继续。列表如下："),
                           duplicates);
    return {};
}

ArrangementOutcome ExamRooms::arrangeRandomly(const QSqlDatabase &db, const RoomScope &scope,
                                              const QList<ExamRoom> &rooms, int classLen, quint64 seed)
{
    ArrangementOutcome out;
    // Checks and writes share one transaction; a refusal returns before the commit.
    frame::Transaction tx(db);
    out.refusal = roomCodeRefusal(rooms);
    if (out.refusal.isEmpty())
        out.refusal = seatingRefusal(db, scope, false);
    if (!out.done())
        return out;

    // Each student draws a key from 0 to 99999; the keys in text order give the seating order.
    struct Keyed {
        QString key;
        Student student;
    };
    QList<Keyed> keyed;
    std::mt19937_64 random(seed);
    // Keys compare as text, so "9" sorts after "10000". stable_sort keeps the read order among
    // equal keys.
    std::uniform_int_distribution<int> draw(0, 99999);
    // Reading in stud_code, id order fixes which student gets which draw, so the same seed and the
    // same students give the same seating.
    QSqlQuery q = exec(db, "SELECT id, class_code FROM xj_student_info WHERE " + kScope + " ORDER BY stud_code, id",
                       scopeBinds(scope));
    while (q.next())
        keyed.append({QString::number(draw(random)), {q.value(0).toLongLong(), q.value(1).toString()}});
    q.finish();
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) { return a.key < b.key; });
    QList<Student> candidates;
    for (const Keyed &k : keyed)
        candidates.append(k.student);

    out = writeSeats(db, scope, seatStudents(candidates, rooms, scope, classLen), int(candidates.size()));
    tx.commit();
    return out;
}

ArrangementOutcome ExamRooms::arrangeByRanking(const QSqlDatabase &db, const RoomScope &scope,
                                               const QList<ExamRoom> &rooms, int classLen,
                                               const QString &rankingTable)
{
    ArrangementOutcome out;
    const QString table = rankingTable.trimmed();
    // The name comes from ac_exam_list and goes into SQL as an identifier.
    if (!frame::isRankingTableName(table) || !frame::tableExists(db, table)) {
        // A bad or missing table is refused before any transaction starts.
        out.refusal = kNoRanking;
        return out;
    }
    frame::Transaction tx(db);
    out.refusal = roomCodeRefusal(rooms);
    if (out.refusal.isEmpty())
        out.refusal = seatingRefusal(db, scope, true);
    if (!out.done())
        return out;

    struct Ranked {
        bool placed;
        qint64 place;
        QString status;
    };
    QHash<QString, Ranked> best; // by status number: the best place a student has in the table
    QSqlQuery r = exec(db, "SELECT stud_status, grade_place FROM " + frame::quoteName(table));
    while (r.next()) {
        const QString status = r.value(0).toString();
        const Ranked entry{!r.value(1).isNull(), r.value(1).toLongLong(), status};
        const auto at = best.constFind(status);
        // A placed entry beats an unplaced one, and then the lower place wins. Rows with an empty
        // status number are ignored.
        const bool better = at == best.cend() || (entry.placed && !at->placed)
                            || (entry.placed == at->placed && entry.place < at->place);
        if (!status.isEmpty() && better)
            best.insert(status, entry);
    }
    r.finish();

    QList<QPair<Ranked, Student>> ranked;
    int students = 0;
    QSqlQuery q = exec(db, "SELECT id, class_code, stud_status FROM xj_student_info WHERE " + kScope, scopeBinds(scope));
    while (q.next()) {
        ++students;
        const auto at = best.constFind(q.value(2).toString());
        // Students absent from the ranking table are not candidates. They stay unseated but still
        // count in students.
        if (at != best.cend())
            ranked.append({*at, {q.value(0).toLongLong(), q.value(1).toString()}});
    }
    q.finish();
    // Placed students come first by place, then the unplaced ones; ties fall to the status number.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        if (a.first.placed != b.first.placed)
            return a.first.placed;
        if (a.first.place != b.first.place)
            return a.first.place < b.first.place;
        return a.first.status < b.first.status;
    });
    QList<Student> candidates;
    for (const auto &[rank, student] : ranked)
        candidates.append(student);

    out = writeSeats(db, scope, seatStudents(candidates, rooms, scope, classLen), students);
    tx.commit();
    return out;
}

namespace {

struct CodeBasis {
    QString caption;
    QString column;
};

// Each caption offered and the student column it builds codes from.
const QList<CodeBasis> &bases()
{
    static const QList<CodeBasis> list{{QStringLiteral("学籍号"), QStringLiteral("stud_status")},
                                       {QStringLiteral("学号"), QStringLiteral("stud_code")},
                                       {QStringLiteral("档案号"), QStringLiteral("stud_archive")}};
    return list;
}

// The width of xj_student_info.exam_code.
constexpr int kExamCodeWidth = 10;

} // namespace

// Captions in the order of bases().
QStringList ExamRooms::codeBases()
{
    QStringList captions;
    for (const CodeBasis &b : bases())
        captions << b.caption;
    return captions;
}

QString ExamRooms::generateCodes(const QSqlDatabase &db, const RoomScope &scope, const QString &basis,
                                 const QString &prefix, const QString &suffix)
{
    // Only a caption found in bases() selects a column, so the column spliced into the SQL is one
    // of the three listed.
    const auto found = std::find_if(bases().cbegin(), bases().cend(), [&](const CodeBasis &b) { return b.caption == basis; });
    if (found == bases().cend())
        return QStringLiteral("请选择考号生成依据！");
    const QString column = found->column;
    const QString before = boundText(prefix), after = boundText(suffix);

    frame::Transaction tx(db);
    // Duplicates are refused first. Then every composed code longer than kExamCodeWidth is listed;
    // for example, prefix "K" with a 10-character value makes 11 characters.
    const QStringList duplicates = duplicateValues(db, scope, column);
    if (!duplicates.isEmpty())
        return listMessage("有重复的" + found->caption + "，不能继续。列表如下：", duplicates);
    QStringList tooLong;
    QSqlQuery q = exec(db, "SELECT " + column + " FROM xj_student_info WHERE " + kScope + " AND " + column
                               + " IS NOT NULL ORDER BY " + column,
                       scopeBinds(scope));
    while (q.next()) {
        const QString value = q.value(0).toString();
        if (before.size() + value.size() + after.size() > kExamCodeWidth)
            tooLong << before + value + after;
    }
    q.finish();
    if (!tooLong.isEmpty())
        return listMessage(QStringLiteral("以下考号超过 %1 位，不能生成。列表如下：").arg(kExamCodeWidth), tooLong);
    // CAST(? AS text) binds the prefix and suffix as text around the column value in one update
    // over the scope.
    exec(db,
         "UPDATE xj_student_info SET exam_code = CAST(? AS text) || " + column + " || CAST(? AS text) WHERE " + kScope,
         QVariantList{before, after} + scopeBinds(scope));
    tx.commit();
    return {};
}

} // namespace scores
