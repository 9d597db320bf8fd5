/*
 * Guides the operator through building the teaching plan of one grade on three pages: mode and
 * grade, start, and done. The build runs on the GUI thread through timetable::build_teach_data.
 * Its callbacks report a class and course that has no teacher, and let the operator pick one when
 * several qualify. From the done page the operator may rebuild the plan or follow a link that
 * opens the arrangement guide in the same MDI area and closes this window.
 */
#include "Tfrm_teacher_guide.h"
#include "LinkLabel.h"
#include "Tfrm_arrcourse_guide.h"
#include "Tfrm_sele_teacher.h"
#include "WindowHelpers.h"

#include "timetable/TeachingPlan.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace timetable {

namespace {

const QString kPrompt = QStringLiteral("请单击[开始]，系统将开始进行授课教师的安排。");

} // namespace

Tfrm_teacher_guide::Tfrm_teacher_guide(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_teacher_guide");
    setWindowTitle(QStringLiteral("教师授课表安排向导"));
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("pages");

    auto *modePage = new QWidget;
    modePage->setObjectName("page_mode");
    auto *modeLayout = new QVBoxLayout(modePage);
    modeLayout->addWidget(wizardTitle(modePage));
    addModeChoice(modeLayout, modePage, &m_manual, &m_auto);
    auto *gradeRow = new QHBoxLayout;
    gradeRow->addWidget(new QLabel(QStringLiteral("选择安排授课年级："), modePage));
    m_grade = new QComboBox(modePage);
    m_grade->setObjectName("cmb_grade");
    m_grade->addItems(gradeNames(this));
    gradeRow->addWidget(m_grade, 1);
    modeLayout->addLayout(gradeRow);
    modeLayout->addStretch();

    auto *startPage = new QWidget;
    startPage->setObjectName("page_start");
    auto *startLayout = new QVBoxLayout(startPage);
    startLayout->addWidget(wizardTitle(startPage));
    m_prompt = new QLabel(kPrompt, startPage);
    m_prompt->setObjectName("lbl_prompt");
    m_busy = new QLabel(QStringLiteral("正在进行授课教师安排，请稍候..."), startPage);
    m_busy->setObjectName("pnl_busy");
    m_busy->setFrameShape(QFrame::Panel);
    m_busy->setAlignment(Qt::AlignCenter);
    m_busy->hide();
    startLayout->addWidget(m_prompt);
    startLayout->addWidget(m_busy);
    startLayout->addStretch();

    auto *donePage = new QWidget;
    donePage->setObjectName("page_done");
    auto *doneLayout = new QVBoxLayout(donePage);
    doneLayout->addWidget(wizardTitle(donePage));
    doneLayout->addWidget(new QLabel(QStringLiteral("单击[预览]，可以对所排教师进行查询、察"), donePage));
    doneLayout->addWidget(new QLabel(QStringLiteral("看、统计、打印输出等。"), donePage));
    doneLayout->addWidget(new QLabel(QStringLiteral("单击[重排]，则对授课教师进行重新安排。"), donePage));
    auto *doneButtons = new QHBoxLayout;
    auto *preview = new QPushButton(QStringLiteral("预览"), donePage);
    preview->setObjectName("btn_preview");
    preview->setEnabled(false); // the teaching-plan browser is not part of the program yet
    auto *redo = new QPushButton(QStringLiteral("重排"), donePage);
    redo->setObjectName("btn_redo");
    doneButtons->addWidget(preview);
    doneButtons->addWidget(redo);
    doneButtons->addStretch();
    doneLayout->addLayout(doneButtons);
    doneLayout->addWidget(new QLabel(QStringLiteral("本步骤设置完成后，请由此进入"), donePage));
    auto *link = new LinkLabel(QStringLiteral("教师课程表安排向导"), donePage);
    link->setObjectName("lbl_arrange_link");
    doneLayout->addWidget(link);
    doneLayout->addStretch();

    m_pages->addWidget(modePage);
    m_pages->addWidget(startPage);
    m_pages->addWidget(donePage);

    const WizardButtons buttons = wizardButtons(this);
    m_prior = buttons.prior;
    m_next = buttons.next;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons.row);
    setFixedSize(520, 360);

    connect(buttons.help, &QPushButton::clicked, this, [this] { openHelpFile(this); });
    connect(m_prior, &QPushButton::clicked, this, &Tfrm_teacher_guide::priorClicked);
    connect(m_next, &QPushButton::clicked, this, &Tfrm_teacher_guide::nextClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &QWidget::close);
    // runAssignment switches to the start page and asks for confirmation; the following switch
    // puts the done page back even when the operator declined.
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
    // The first page is recognised by a disabled prior button, which only this branch enables.
    if (!m_prior->isEnabled()) {
        if (m_grade->currentText().trimmed().isEmpty()) {
            frame::MessageBox::information(this, QStringLiteral("请选择要授课的年级！"));
            m_grade->setFocus();
            return;
        }
        m_prior->setEnabled(true);
        m_next->setText(QStringLiteral("开始"));
        m_pages->setCurrentIndex(1);
        return;
    }
    // On the start page Next runs the assignment.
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
    m_pages->setCurrentIndex(1);
    m_busy->show();
    m_prompt->setText(QStringLiteral("请稍候，正在进行授课教师安排"));
    // Declining restores the prompt and leaves the start page showing.
    if (!frame::MessageBox::confirm(this, QStringLiteral("确定要生成吗？"))) {
        m_prompt->setText(kPrompt);
        m_busy->hide();
        return;
    }
    // The build catches DbError itself, so the done page is shown with both navigation buttons
    // disabled after any return from it.
    build_teach_data(m_grade->currentText().trimmed());
    m_busy->hide();
    m_prior->setEnabled(false);
    m_next->setEnabled(false);
    m_next->setText(QStringLiteral("开始"));
    m_pages->setCurrentIndex(2);
}

void Tfrm_teacher_guide::build_teach_data(const QString &grade)
{
    TeachPlanCallbacks callbacks;
    // Receives grade, class and course of a slot with no teacher, names them in a message and
    // hides the busy label.
    callbacks.missingTeacher = [this](const QString &g, const QString &c, const QString &r) {
        frame::MessageBox::information(this, g + " " + c + " " + r + " 的任课教师不存在，请指定。");
        m_busy->hide();
    };
    callbacks.chooseTeacher = [this](const QList<TeacherCandidate> &candidates) {
        // The message is built from the first candidate, so this relies on a non-empty list. The
        // index returned is the picker's chosen row, which is 0 when no row is current.
        const TeacherCandidate &c = candidates.first();
        frame::MessageBox::information(this, c.grade + " " + c.classCode + " " + c.course +
                                                 " 的任课教师有多个，无法确定，请选择其中一个。");
        Tfrm_sele_teacher picker(candidates, this);
        picker.exec();
        return picker.chosenRow();
    };
    try {
        timetable::build_teach_data(frame::Database::db(), grade, callbacks);
    } catch (const frame::DbError &e) {
        // The error is shown, and runAssignment still goes on to the done page.
        frame::MessageBox::error(this, e.message(), QStringLiteral("提示"));
    }
}

void Tfrm_teacher_guide::openArrangeGuide()
{
    // Without an MDI area the arrangement guide is not opened, but this window closes either way.
    if (QMdiArea *area = mdiAreaOf(this))
        frame::show_form<Tfrm_arrcourse_guide>(area);
    close();
}

} // namespace timetable
