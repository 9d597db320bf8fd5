#pragma once
#include "ArchiveQuery.h"
#include "Rejection.h"
#include "StudCodeLayout.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

namespace students {

// The intake's steps after the division: saving a divided grade into the
// archive, moving a staged student or an archived class, batch delete.
class IntakeSteps {
public:
    IntakeSteps(QSqlDatabase db, StudCodeLayout layout) : m_db(std::move(db)), m_layout(layout) {}

    // The checks before saving grade `grade` into the archive, in order.
    Refused checkSave(const QString &grade) const;
    // Copies the grade's staged rows into the archive and names their classes
    // (grade + "年级" + class number + "班"). One transaction; the staged rows stay.
    void saveToArchive(const QString &grade);

    // Moving one staged student (row `id`) to a new code and class: the checks
    // in the window's order (it asks before moving), then the update by id.
    Refused checkMove(const QString &code, const QString &classCode) const;
    Refused moveStaged(qint64 id, const QString &code, const QString &classCode, const QString &className);
    // The class name of a class code, empty when there is no such class.
    QString className(const QString &classCode) const;

    // Renumbering an archived class: its students keep their serials behind the
    // target's class code. The target must be free in the archive.
    Refused checkRenumberClass(const QString &source, const QString &target) const;
    Refused renumberClass(const QString &source, const QString &target);

private:
    QSqlDatabase m_db;
    StudCodeLayout m_layout;
};

// The batch delete window's search (texts as typed); the archive bounds apply
// only when both are filled and compare as numbers (a non-numeric archive
// number matches no range).
struct BatchCriteria {
    QString grade, archiveFrom, archiveTo, name, origin;
};
BoundQuery batchQuery(const QSqlDatabase &db, const BatchCriteria &criteria);
// Deletes the rows of the last search by their ids, in one transaction.
void deleteStagedRows(const QSqlDatabase &db, const QList<qint64> &ids);

} // namespace students
