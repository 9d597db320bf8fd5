/*
 * Fills and checks the grade combo box that score windows filter by. The grades are read from the
 * class settings on the shared database inside frame::runShowingError. A box that ends up empty
 * gets a placeholder made from kNoGrades without its full-width exclamation mark.
 */
#include "GradeFilter.h"
#include "scores/ClassSettings.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ListWindow.h"

#include <QComboBox>

namespace scores {

void fillGradeBox(QWidget *parent, QComboBox *grade)
{
    frame::runShowingError(parent, [grade] { grade->addItems(ClassSettings::grades(frame::Database::db())); });
    // Set on an empty box only: a box with a placeholder would not choose its first grade.
    if (grade->count() == 0)
        grade->setPlaceholderText(QString(kNoGrades).remove(QChar(u'！')));
}

QComboBox *addGradeFilter(frame::ListWindow *list)
{
    QComboBox *grade = list->addFilter("cmb_grade", QStringLiteral("年级代码"));
    fillGradeBox(list, grade);
    QObject::connect(grade, &QComboBox::currentIndexChanged, list, &frame::ListWindow::refresh_query);
    return grade;
}

bool gradeChosen(QWidget *parent, const QComboBox *grade)
{
    // Text that is blank or only whitespace counts as no grade, so an empty box that shows only
    // its placeholder fails here.
    if (!grade->currentText().trimmed().isEmpty())
        return true;
    frame::MessageBox::information(parent, kNoGrades);
    return false;
}

} // namespace scores
