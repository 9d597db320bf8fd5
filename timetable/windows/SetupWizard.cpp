/*
 * Runs a three-page wizard. The first page has buttons that open the basic-data windows, the
 * second the teacher appointment, and the third asks whether to redo an existing teaching plan.
 * Next checks the current page's data before moving on: missingBasicData and missingTeachingData
 * return a message naming what is missing, and an empty message lets the wizard go forward. From
 * the teaching or redo page, the wizard opens the teacher guide or the arrangement wizard and
 * closes itself. Prior steps back one page; it is enabled when the wizard leaves the first page
 * and disabled when it returns there.
 */
#include "SetupWizard.h"
#include "AppointmentByClassWindow.h"
#include "ArrangeWizard.h"
#include "ClassWindows.h"
#include "CourseWindows.h"
#include "LessonTimeWindow.h"
#include "GradeWindows.h"
#include "WeeklyHoursWindow.h"
#include "TeacherWindows.h"
#include "TeacherAssignmentWizard.h"
#include "WindowHelpers.h"
#include "WizardPages.h"

#include "timetable/ArrangeSettings.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace timetable {

namespace {
// These values are stack indexes, so they must follow the order in which the constructor calls
// addWizardPage.
enum Page { BasicPage, TeachingPage, RedoPage };
}

Tfrm_setup_guide::Tfrm_setup_guide(QWidget *parent) : QWidget(parent)
{
    m_pages = beginWizard(this, "Tfrm_setup_guide", QStringLiteral("课程表安排向导"));
    auto icon = [this](QWidget *page, const char *name, const QString &text) {
        return frame::makeButton(page, name, text);
    };

    const WizardPage basic = addWizardPage(m_pages, "page_basic");
    basic.layout->addWidget(new QLabel(QStringLiteral("单击图标，对各个项目设置好后，单击“下一步”"), basic.page));
    auto *icons = new QGridLayout;
    // Each entry pairs a button with a member that opens one window type; the member pointer lets
    // one loop connect all six buttons.
    const struct {
        const char *name, *text;
        void (Tfrm_setup_guide::*open)();
    } basics[] = {
        {"btn_grade", "年级信息设置", &Tfrm_setup_guide::open<Tfrm_grade>},
        {"btn_course_time", "上课时间设置", &Tfrm_setup_guide::open<Tfrm_course_time>},
        {"btn_week_time", "周课时量设置", &Tfrm_setup_guide::open<Tfrm_grade_week_time>},
        {"btn_class", "班级信息设置", &Tfrm_setup_guide::open<Tfrm_class>},
        {"btn_course", "课程信息设置", &Tfrm_setup_guide::open<Tfrm_course>},
        {"btn_teacher", "教师信息设置", &Tfrm_setup_guide::open<Tfrm_teacher>},
    };
    int at = 0;
    for (const auto &b : basics) {
        QPushButton *button = icon(basic.page, b.name, QString::fromUtf8(b.text));
        connect(button, &QPushButton::clicked, this, b.open);
        // Three buttons per row: at = 4 goes to row 1, column 1.
        icons->addWidget(button, at / 3, at % 3);
        ++at;
    }
    basic.layout->addLayout(icons);
    basic.layout->addStretch();

    const WizardPage teaching = addWizardPage(m_pages, "page_teaching");
    teaching.layout->addWidget(new QLabel(QStringLiteral("单击图标，对教师授课表信息进行设置，先设置教师任课表，"), teaching.page));
    teaching.layout->addWidget(new QLabel(QStringLiteral("再设置教师授课表，然后单击“下一步”"), teaching.page));
    QPushButton *appoint = icon(teaching.page, "btn_appoint", QStringLiteral("教师任课表设置"));
    teaching.layout->addWidget(appoint);
    teaching.layout->addWidget(new QLabel(QStringLiteral("设置各教师可交的课程范围（必须设置）"), teaching.page));
    QPushButton *teach = icon(teaching.page, "btn_teach_course", QStringLiteral("教师授课表设置"));
    teach->setEnabled(false);
    teaching.layout->addWidget(teach);
    teaching.layout->addWidget(new QLabel(QStringLiteral("设置各年级各班各课程的具体授课教师（可选）"), teaching.page));
    teaching.layout->addStretch();
    connect(appoint, &QPushButton::clicked, this, &Tfrm_setup_guide::open<Tfrm_appoint_grade>);

    const WizardPage redo = addWizardPage(m_pages, "page_redo");
    redo.layout->addWidget(new QLabel(QStringLiteral("教师授课表已经作过安排，是否从新安排："), redo.page));
    m_redoYes = new QRadioButton(QStringLiteral("是"), redo.page);
    m_redoYes->setObjectName("rb_yes");
    auto *redoNo = new QRadioButton(QStringLiteral("否"), redo.page);
    redoNo->setObjectName("rb_no");
    // No is preselected, so Next on the redo page opens the arrangement wizard unless Yes is
    // chosen.
    redoNo->setChecked(true);
    redo.layout->addWidget(m_redoYes);
    redo.layout->addWidget(redoNo);
    redo.layout->addStretch();

    const WizardButtons buttons = finishWizard(this, m_pages, 560, 380);
    m_prior = buttons.prior;
    connect(m_prior, &QPushButton::clicked, this, &Tfrm_setup_guide::priorClicked);
    connect(buttons.next, &QPushButton::clicked, this, &Tfrm_setup_guide::nextClicked);
}

void Tfrm_setup_guide::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        frame::placeWindow(this);
}

template <class W> void Tfrm_setup_guide::open()
{
    // Nothing opens when the wizard is not inside an MDI area.
    if (QMdiArea *area = mdiAreaOf(this))
        frame::show_form<W>(area);
}

template <class W> void Tfrm_setup_guide::handOver()
{
    // The target opens first, while the wizard is still in its MDI area, because open looks the
    // area up through this window.
    open<W>();
    frame::closeForm(this);
}

void Tfrm_setup_guide::nextClicked()
{
    // Filled only by a failed check. It is shown after the switch, so one message box serves both
    // checks.
    QString missing;
    const QSqlDatabase db = frame::Database::db();
    try {
        switch (m_pages->currentIndex()) {
        case BasicPage:
            missing = missingBasicData(db);
            if (missing.isEmpty()) {
                m_prior->setEnabled(true);
                m_pages->setCurrentIndex(TeachingPage);
            }
            break;
        case TeachingPage:
            missing = missingTeachingData(db);
            if (!missing.isEmpty())
                break;
            // An existing plan leads to the question of whether to redo it; with no plan, the
            // teacher guide opens directly.
            if (hasTeachingPlan(db))
                m_pages->setCurrentIndex(RedoPage);
            else
                handOver<Tfrm_teacher_guide>();
            break;
        // Only the redo page is left here: Yes rebuilds the plan through the teacher guide, No
        // goes on to the arrangement wizard.
        default:
            if (m_redoYes->isChecked())
                handOver<Tfrm_teacher_guide>();
            else
                handOver<Tfrm_arrcourse_guide>();
        }
    } catch (const frame::DbError &e) {
        // A database error shows its message and ends the click before any page change.
        frame::showDbError(this, e.message());
        return;
    }
    if (!missing.isEmpty())
        frame::MessageBox::information(this, missing);
}

void Tfrm_setup_guide::priorClicked()
{
    // On the basic page Prior does nothing.
    if (m_pages->currentIndex() == RedoPage) {
        m_pages->setCurrentIndex(TeachingPage);
    } else if (m_pages->currentIndex() == TeachingPage) {
        m_pages->setCurrentIndex(BasicPage);
        m_prior->setEnabled(false);
    }
}

} // namespace timetable
