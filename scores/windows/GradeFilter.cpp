#include "GradeFilter.h"
#include "scores/ClassSettings.h"
#include "frame/Database.h"
#include "frame/windows/ListWindow.h"

#include <QComboBox>

namespace scores {

QComboBox *addGradeFilter(frame::ListWindow *list)
{
    QComboBox *grade = list->addFilter("cmb_grade", QStringLiteral("年级代码"));
    frame::runShowingError(list, [grade] { grade->addItems(ClassSettings::grades(frame::Database::db())); });
    QObject::connect(grade, &QComboBox::currentIndexChanged, list, &frame::ListWindow::refresh_query);
    return grade;
}

} // namespace scores
