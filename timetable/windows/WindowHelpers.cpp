/*
 * Small helpers shared by the timetable windows: finding the enclosing MDI area, opening the help
 * file, reading grade names, and running database steps so that a DbError becomes a shown message
 * instead of an exception.
 */
#include "WindowHelpers.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/DesktopLinks.h"
#include "frame/windows/FormParts.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QUrl>

namespace timetable {

QMdiArea *mdiAreaOf(QWidget *w)
{
    // The search starts at the parent, so w itself is never returned. A null w gives null.
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *area = qobject_cast<QMdiArea *>(p))
            return area;
    return nullptr;
}

void openHelpFile(QWidget *parent) { frame::openHelpFile(parent, QStringLiteral("自动排课.CHM")); }

QStringList gradeNames(QWidget *parent)
{
    try {
        QStringList names = frame::column(frame::Database::db(), "SELECT grade_name FROM pk_grade ORDER BY id");
        for (QString &n : names)
            n = n.trimmed();
        return names;
    } catch (const frame::DbError &e) {
        frame::MessageBox::error(parent, e.message(), QStringLiteral("提示"));
        return {};
    }
}

// Only frame::DbError is caught; any other exception passes on to the caller.
bool runStep(QWidget *parent, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const frame::DbError &e) {
        frame::showDbError(parent, e.message());
        return false;
    }
}

} // namespace timetable
