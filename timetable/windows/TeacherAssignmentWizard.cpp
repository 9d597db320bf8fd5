/*
 * Runs a three-page wizard that builds the teaching plan of one grade: choose the grade, start the
 * run, then preview or redo. Which page is showing is told by the Prior button's enabled state,
 * not by the stack index. With Prior disabled, Next checks the grade and moves to the start page;
 * with Prior enabled, Next runs the assignment. runAssignment asks through confirmRun and then
 * calls build_teach_data, which passes planCallbacks to the plan builder so that it can stop on a
 * missing teacher or ask the operator to pick one of several. The done page offers preview, redo,
 * and a link to the arrangement wizard that closes this one.
 */
#include "TeacherAssignmentWizard.h"
#include "LinkLabel.h"
#include "AppointmentByClassWindow.h"
#include "ArrangeWizard.h"
#include "TeacherPicker.h"
#include "TeachingTableWindows.h"
#include "WindowHelpers.h"
#include "WizardPages.h"

#include "timetable/TeachingPlan.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QShowEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace timetable {

namespace {

// Shown on the start page and also passed to confirmRun.
const QString kPrompt = QStringLiteral("请单击[开始]，系统将开始进行授课教师的安排。");

} // namespace

Tfrm_teacher_guide::Tfrm_teacher_guide(QWidget *parent) : QWidget(parent)
{
    m_pages = beginWizard(this, "Tfrm_teacher_guide", QStringLiteral("教师授课表安排向导"));

    const WizardPage mode = addWizardPage(m_pages, "page_mode");
    addModeChoice(mode.layout, mode.page, &m_manual, &m_auto);
    m_grade = addGradeChoice(mode, QStringLiteral("选择安排授课年级："), this);
    mode.layout->addStretch();

    const WizardPage start = addWizardPage(m_pages, "page_start");
    m_prompt = new QLabel(kPrompt, start.page);
    m_prompt->setObjectName("lbl_prompt");
    m_busy = new QLabel(QStringLiteral("正在进行授课教师安排，请稍候..."), start.page);
    m_busy->setObjectName("pnl_busy");
    m_busy->setFrameShape(QFrame::Panel);
    m_busy->setAlignment(Qt::AlignCenter);
    // Hidden until a run begins.
    m_busy->hide();
    start.layout->addWidget(m_prompt);
    start.layout->addWidget(m_busy);
    start.layout->addStretch();

    const WizardPage done = addWizardPage(m_pages, "page_done");
    QPushButton *redo = addDoneRows(done, QStringLiteral("单击[预览]，可以对所排教师进行查询、察"),
                                    QStringLiteral("单击[重排]，则对授课教师进行重新安排。"));
    // A new plan browser for every preview.
    auto *preview = done.page->findChild<QPushButton *>("btn_preview");
    preview->setEnabled(true);
    connect(preview, &QPushButton::clicked, this, [this] {
        if (QMdiArea *area = mdiAreaOf(this)) {
            // The browser and its sub-window both delete themselves on close, so each preview is a
            // fresh window that leaves nothing behind.
            auto *browser = new Tfrm_teach_course_brower;
            browser->setAttribute(Qt::WA_DeleteOnClose);
            QMdiSubWindow *sub = area->addSubWindow(browser);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
        }
    });
    done.layout->addWidget(new QLabel(QStringLiteral("本步骤设置完成后，请由此进入"), done.page));
    auto *link = new LinkLabel(QStringLiteral("教师课程表安排向导"), done.page);
    link->setObjectName("lbl_arrange_link");
    done.layout->addWidget(link);
    done.layout->addStretch();

    const WizardButtons buttons = finishWizard(this, m_pages, 520, 360);
    m_prior = buttons.prior;
    m_next = buttons.next;

    connect(m_prior, &QPushButton::clicked, this, &Tfrm_teacher_guide::priorClicked);
    connect(m_next, &QPushButton::clicked, this, &Tfrm_teacher_guide::nextClicked);
    // Whether or not the operator confirms the rerun, the done page is shown again afterwards.
    connect(redo, &QPushButton::clicked, this, [this] {
        runAssignment();
        m_pages->setCurrentIndex(2);
    });
    connect(link, &LinkLabel::clicked, this, &Tfrm_teacher_guide::openArrangeGuide);
}

void Tfrm_teacher_guide::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        frame::placeWindow(this);
}

void Tfrm_teacher_guide::nextClicked()
{
    // Prior disabled means the mode page is showing, so Next checks the grade and moves to the
    // start page.
    if (!m_prior->isEnabled()) {
        // A grade of only spaces counts as no choice.
        if (m_grade->currentText().trimmed().isEmpty()) {
            frame::MessageBox::information(this, QStringLiteral("请选择要授课的年级！"));
            m_grade->setFocus();
            return;
        }
        m_prior->setEnabled(true);
        // Next becomes the start button; priorClicked restores its label.
        m_next->setText(QStringLiteral("开始"));
        m_pages->setCurrentIndex(1);
        return;
    }
    runAssignment();
}

void Tfrm_teacher_guide::priorClicked()
{
    m_next->setText(QStringLiteral("下一步－〉"));
    m_prior->setEnabled(false);
    m_pages->setCurrentIndex(0);
}

void Tfrm_teacher_guide::runAssignment()
{
    // Shows the start page first, so the prompt and busy panel are on view while confirmRun asks.
    // If the operator declines, the wizard stays on this page.
    m_pages->setCurrentIndex(1);
    if (!confirmRun(this, m_prompt, m_busy, QStringLiteral("请稍候，正在进行授课教师安排"), kPrompt))
        return;
    // The grade is trimmed the same way it was checked in nextClicked.
    build_teach_data(m_grade->currentText().trimmed());
    m_busy->hide();
    // After a run both Prior and Next are disabled, so from the done page only Preview, Redo and
    // the link lead on.
    m_prior->setEnabled(false);
    m_next->setEnabled(false);
    m_next->setText(QStringLiteral("开始"));
    m_pages->setCurrentIndex(2);
}

TeachPlanCallbacks Tfrm_teacher_guide::planCallbacks()
{
    TeachPlanCallbacks callbacks;
    // Called when a grade, class and course have no appointed teacher. The three strings are
    // joined with spaces in the message, the appointment window opens so one can be set, and the
    // busy panel is hidden.
    callbacks.missingTeacher = [this](const QString &g, const QString &c, const QString &r) {
        frame::MessageBox::information(this, g + " " + c + " " + r + " 的任课教师不存在，请指定。");
        if (QMdiArea *area = mdiAreaOf(this))
            frame::show_form<Tfrm_appoint_grade>(area);
        m_busy->hide();
    };
    callbacks.chooseTeacher = [this](const QList<TeacherCandidate> &candidates) {
        // The grade, class and course in the message come from the first candidate, so the list
        // must not be empty.
        const TeacherCandidate &c = candidates.first();
        frame::MessageBox::information(this, c.grade + " " + c.classCode + " " + c.course +
                                                 " 的任课教师有多个，无法确定，请选择其中一个。");
        // The picker is modal; the chosen row it returns is handed back to the plan builder.
        Tfrm_sele_teacher picker(candidates, this);
        picker.exec();
        return picker.chosenRow();
    };
    return callbacks;
}

void Tfrm_teacher_guide::build_teach_data(const QString &grade)
{
    try {
        // The qualified name calls the free function in namespace timetable, not this member of
        // the same name.
        timetable::build_teach_data(frame::Database::db(), grade, planCallbacks());
    } catch (const frame::DbError &e) {
        // The error is only shown and not rethrown, so runAssignment goes on to the done page.
        frame::MessageBox::error(this, e.message(), QStringLiteral("提示"));
    }
}

void Tfrm_teacher_guide::openArrangeGuide()
{
    if (QMdiArea *area = mdiAreaOf(this))
        frame::show_form<Tfrm_arrcourse_guide>(area);
    // The arrangement wizard opens first, while this window is still in the MDI area; then this
    // wizard closes.
    close();
}

} // namespace timetable
