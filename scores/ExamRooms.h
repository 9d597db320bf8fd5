#pragma once
// Exam rooms of a grade and grade group (ac_exam_place) and the three ways of
// giving students their exam codes: seated in random order, seated by their
// place in an earlier exam's ranking table, or codes made from an existing
// number without rooms.
//
// Every arrangement is computed in memory first and written in one
// transaction: a refusal or a failure leaves every student as he was.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace scores {

// One grade and grade group; students and rooms of the group are those whose
// group_name is the group ('' and NULL alike for no group).
struct RoomScope {
    QString grade;
    QString group;
};

struct ExamRoom {
    qint64 key = 0; // place_key: room numbers may repeat
    QString number; // id
    QString startCode;
    int seats = 0;
    QString endCode;
    QString place;
    QString classRestrict;
};

// What the room dialog holds, as typed.
struct RoomEntry {
    QString number;
    QString startCode;
    QString seats;
    QString endCode;
    QString place;
    QString classRestrict;
};

enum class RoomField { Number, StartCode, Seats, EndCode, Place, ClassRestrict };

struct RoomEntryRefusal {
    RoomField field;
    QString message;
};

struct ArrangementOutcome {
    QString refusal; // the message when nothing was written
    int seated = 0;
    int unseated = 0; // students of the scope left without a room
    bool done() const { return refusal.isEmpty(); }
};

class ExamRooms {
public:
    // Rooms with a class restriction first, in descending order of it, then the
    // others; each by room number.
    static QList<ExamRoom> rooms(const QSqlDatabase &db, const RoomScope &scope);
    static QList<ExamRoom> roomsByKeys(const QSqlDatabase &db, const QList<qint64> &keys);
    static int studentCount(const QSqlDatabase &db, const RoomScope &scope);
    static QString headCountText(int students);

    // The class codes a room admits: empty for any class. A restriction up to
    // classLen characters is one class number; a longer one is cut into
    // classLen-wide pieces from the left and a shorter remainder dropped.
    static QStringList restrictClassCodes(const QString &grade, const QString &restrict, int classLen);
    // Seat k's code: k with zeros in front up to `width` characters.
    static QString seatCode(qint64 seat, int width);

    // Room dialog: the checks in their order, the end code it proposes, and the
    // room it proposes after a save.
    static std::optional<RoomEntryRefusal> checkEntry(const RoomEntry &entry);
    static QString proposedEndCode(const QString &startCode, const QString &seats);
    static RoomEntry nextRoom(const RoomEntry &saved);
    // Writes a checked entry. Throws frame::DbError.
    static void addRoom(const QSqlDatabase &db, const RoomScope &scope, const RoomEntry &entry);
    static void removeRoom(const QSqlDatabase &db, qint64 key);

    // The checks before seating, in order (head count against seats, duplicate
    // keys): the message that stops the arrangement, or an empty text.
    // `byStatus`: the rule arrangement, which seats by status number.
    static QString seatingRefusal(const QSqlDatabase &db, const RoomScope &scope, bool byStatus);

    // Seats the scope's students in random order into `rooms`, in that order.
    // Throws frame::DbError.
    static ArrangementOutcome arrangeRandomly(const QSqlDatabase &db, const RoomScope &scope,
                                              const QList<ExamRoom> &rooms, int classLen, quint64 seed);
    // Seats them by grade place in `rankingTable`, best first, ties by status
    // number; students missing from it stay without a room. Throws frame::DbError.
    static ArrangementOutcome arrangeByRanking(const QSqlDatabase &db, const RoomScope &scope,
                                               const QList<ExamRoom> &rooms, int classLen,
                                               const QString &rankingTable);

    // Codes only: the bases offered ("学籍号", "学号", "档案号").
    static QStringList codeBases();
    // exam_code := prefix + basis + suffix for every student of the scope (a
    // NULL basis gives a NULL code). Returns the refusal, or an empty text.
    static QString generateCodes(const QSqlDatabase &db, const RoomScope &scope, const QString &basis,
                                 const QString &prefix, const QString &suffix);

    // The rooms' default order, as an ORDER BY list of ac_exam_place.
    static inline const QString kRoomOrder = QStringLiteral(
        "CASE WHEN COALESCE(class_restrict, '') = '' THEN 1 ELSE 0 END, COALESCE(class_restrict, '') DESC, id, place_key");
    static inline const QString kNoRanking = QStringLiteral("请选择编排考场的依据或年级组名次表没有生成！");
};

} // namespace scores
