/*
 * Guides the operator through an automatic timetable run for one grade across four stacked pages:
 * grade choice, manual or automatic mode, start, and done. Choosing a grade sets the shared
 * current_grade. Manual mode opens the class timetable editor, while automatic mode leads to the
 * start page. There an Arranger loads on the GUI thread, runs its steps on a worker thread with
 * queued progress reports, and saves once the worker ends. m_running blocks closing and re-entry
 * during a run, and endRun releases the Arranger and sets the buttons and page for what follows.
 */
#include "ArrangeWizard.h"
#include "ClassTimetableEditor.h"
#include "CoursePriorityWindow.h"
#include "LimitsWindow.h"
#include "WindowHelpers.h"
#include "WizardPages.h"

#include "timetable/Arranger.h"
#include "timetable/CurrentGrade.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QShowEvent>
#include <QDateTime>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <random>

namespace timetable {

namespace {

const QString kPrompt = QStringLiteral("请单击[开始]，系统将开始进行自动安排课程。");
const QString kChooseGrade = QStringLiteral("请选择要排课的年级！");
// These values must follow the order in which the constructor adds the pages, because they are
// compared with the stack's current index.
enum Page { GradePage, ModePage, StartPage, DonePage };

// Indexed by step minus one; there are five names for the five 100-unit slices of the progress
// bar.
const QStringList kStepNames{"连排课程", "半天课程", "交错课程", "教师连堂", "填充课表"};

} // namespace

Tfrm_arrcourse_guide::Tfrm_arrcourse_guide(QWidget *parent) : QWidget(parent)
{
    m_pages = beginWizard(this, "Tfrm_arrcourse_guide", QStringLiteral("课程表安排向导"));

    const WizardPage grade = addWizardPage(m_pages, "page_grade");
    grade.layout->addWidget(new QLabel(QStringLiteral("选选择年级，再单击图标，对各个项目设置好后，单击“下一步”"), grade.page));
    m_grade = addGradeChoice(grade, QStringLiteral("选择自动排课年级："), this);
    auto *icons = new QHBoxLayout;
    auto *classEditor = new QPushButton(QStringLiteral("班级课程表设置"), grade.page);
    classEditor->setObjectName("btn_class_course");
    icons->addWidget(classEditor);
    auto *priorities = new QPushButton(QStringLiteral("课程优先级设置"), grade.page);
    priorities->setObjectName("btn_course_pri");
    icons->addWidget(priorities);
    // Helper windows open in the MDI area beside the wizard, which stays open.
    connect(priorities, &QPushButton::clicked, this, [this] {
        if (QMdiArea *area = mdiAreaOf(this))
            frame::show_form<Tfrm_course_pri>(area);
    });
    auto *limits = new QPushButton(QStringLiteral("排课限制条件设置"), grade.page);
    limits->setObjectName("btn_limit");
    icons->addWidget(limits);
    connect(limits, &QPushButton::clicked, this, [this] {
        if (QMdiArea *area = mdiAreaOf(this))
            frame::show_form<Tfrm_limit>(area);
    });
    grade.layout->addLayout(icons);
    grade.layout->addStretch();

    const WizardPage mode = addWizardPage(m_pages, "page_mode");
    // Fills m_manual and m_auto, which nextClicked reads on the mode page.
    addModeChoice(mode.layout, mode.page, &m_manual, &m_auto);
    mode.layout->addStretch();

    const WizardPage start = addWizardPage(m_pages, "page_start");
    m_prompt = new QLabel(kPrompt, start.page);
    m_prompt->setObjectName("lbl_prompt");
    start.layout->addWidget(m_prompt);
    m_busy = new QFrame(start.page);
    m_busy->setObjectName("pnl_busy");
    static_cast<QFrame *>(m_busy)->setFrameShape(QFrame::Panel);
    auto *busyLayout = new QVBoxLayout(m_busy);
    busyLayout->addWidget(new QLabel(QStringLiteral("正在进行教师自动排课安排，请稍候..."), m_busy));
    m_stepLabel = new QLabel(m_busy);
    m_stepLabel->setObjectName("lbl_step");
    busyLayout->addWidget(m_stepLabel);
    m_progress = new QProgressBar(m_busy);
    m_progress->setObjectName("progress");
    // The range is 0 to 500, with each of the five steps owning 100 units as computed in
    // setProgress.
    m_progress->setRange(0, 5 * 100);
    busyLayout->addWidget(m_progress);
    m_busy->hide();
    start.layout->addWidget(m_busy);
    auto *triesRow = new QHBoxLayout;
    auto *triesCaption = new QLabel(QStringLiteral("难度系数："), start.page);
    m_tries = new QSpinBox(start.page);
    m_tries->setObjectName("tries_per_cell");
    // The spin box is hidden, so runs use 20 tries per cell; startRun still passes its value to
    // the Arranger.
    m_tries->setRange(3, 1000);
    m_tries->setValue(20);
    triesCaption->hide();
    m_tries->hide();
    triesRow->addWidget(triesCaption);
    triesRow->addWidget(m_tries);
    triesRow->addStretch();
    start.layout->addLayout(triesRow);
    start.layout->addStretch();

    const WizardPage done = addWizardPage(m_pages, "page_done");
    m_redo = addDoneRows(done, QStringLiteral("单击[预览]，可以对所排课程进行查询、察"),
                         QStringLiteral("单击[重排]，则对排课结果进行重新安排。"));
    done.layout->addStretch();

    const WizardButtons buttons = finishWizard(this, m_pages, 560, 380);
    m_prior = buttons.prior;
    m_next = buttons.next;
    m_cancel = buttons.cancel;

    connect(m_prior, &QPushButton::clicked, this, &Tfrm_arrcourse_guide::priorClicked);
    connect(m_next, &QPushButton::clicked, this, &Tfrm_arrcourse_guide::nextClicked);
    connect(m_redo, &QPushButton::clicked, this, &Tfrm_arrcourse_guide::repeat_arrange);
    // Looked up by object name and used without a null check, so addDoneRows must create a button
    // named btn_preview.
    auto *preview = done.page->findChild<QPushButton *>("btn_preview");
    preview->setEnabled(true);
    // Both the icon on the first page and 预览 on the last page open the class timetable editor for
    // the chosen grade.
    for (QPushButton *b : {classEditor, preview})
        connect(b, &QPushButton::clicked, this, &Tfrm_arrcourse_guide::openClassEditor);
}

// The steps work on the engine this window owns: a window freed while they run
// (its program ending) waits for the running step to end first.
Tfrm_arrcourse_guide::~Tfrm_arrcourse_guide() { m_future.waitForFinished(); }

void Tfrm_arrcourse_guide::closeEvent(QCloseEvent *event)
{
    // A close request during a run is refused, so the wizard stays open until endRun clears
    // m_running.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void Tfrm_arrcourse_guide::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        frame::placeWindow(this);
}

void Tfrm_arrcourse_guide::nextClicked()
{
    switch (m_pages->currentIndex()) {
    case GradePage:
        if (m_grade->currentText().trimmed().isEmpty()) {
            frame::MessageBox::information(this, kChooseGrade);
            m_grade->setFocus();
            return;
        }
        // current_grade is shared program state; it is set before leaving the first page so
        // windows opened later see this grade.
        current_grade = m_grade->currentText().trimmed();
        m_pages->setCurrentIndex(ModePage);
        m_prior->setEnabled(true);
        return;
    case ModePage:
        // Manual mode opens the editor and stays on this page; with neither button checked, the
        // next button does nothing.
        if (m_manual->isChecked()) {
            openClassEditor();
            return;
        }
        if (!m_auto->isChecked())
            return;
        m_pages->setCurrentIndex(StartPage);
        m_prompt->setText(kPrompt);
        m_prior->setEnabled(true);
        // The next button's text becomes 开始, and its next click on the start page runs
        // repeat_arrange.
        m_next->setText(QStringLiteral("开始"));
        return;
    case StartPage:
        repeat_arrange();
        return;
    default:
        return;
    }
}

void Tfrm_arrcourse_guide::openClassEditor()
{
    const QString grade = m_grade->currentText().trimmed();
    if (grade.isEmpty()) {
        frame::MessageBox::information(this, kChooseGrade);
        return;
    }
    current_grade = grade;
    if (QMdiArea *area = mdiAreaOf(this))
        frame::show_form<Tfrm_class_course>(area)->setGradeText(grade);
}

void Tfrm_arrcourse_guide::priorClicked()
{
    // Back only works on the mode and start pages; on the done page, endRun has already disabled
    // it.
    if (m_pages->currentIndex() == ModePage) {
        m_next->setText(QStringLiteral("下一步"));
        m_prior->setEnabled(false);
        m_pages->setCurrentIndex(GradePage);
    } else if (m_pages->currentIndex() == StartPage) {
        m_next->setText(QStringLiteral("下一步"));
        m_pages->setCurrentIndex(ModePage);
    }
}

void Tfrm_arrcourse_guide::repeat_arrange()
{
    // A second request during a run, such as 重排 clicked twice, is dropped.
    if (m_running)
        return;
    const int from = m_pages->currentIndex();
    // The start page is shown first so that the prompt and busy panel passed to confirmRun are on
    // screen.
    m_pages->setCurrentIndex(StartPage);
    if (confirmRun(this, m_prompt, m_busy, QStringLiteral("请稍候，正在进行自动安排课程"), kPrompt))
        startRun();
    else if (from == DonePage)
        m_pages->setCurrentIndex(DonePage); // "重排" cancelled: the wizard stays where it was
}

void Tfrm_arrcourse_guide::startRun()
{
    const QString grade = m_grade->currentText().trimmed();
    // A set m_seed makes runs repeatable; otherwise the clock in milliseconds is XORed with
    // random_device, so successive runs differ.
    const std::uint64_t seed =
        m_seed ? *m_seed : std::uint64_t(QDateTime::currentMSecsSinceEpoch()) ^ std::random_device{}();
    m_arranger = std::make_unique<Arranger>(grade, seed);
    m_arranger->setTriesPerCell(m_tries->value());
    try {
        // Loading happens on the GUI thread before any button is disabled; a DbError ends through
        // endRun(false), which re-enables the buttons and restores the start prompt.
        m_arranger->load(frame::Database::db());
    } catch (const frame::DbError &e) {
        frame::MessageBox::error(this, e.message(), QStringLiteral("提示"));
        endRun(false);
        return;
    }
    m_running = true;
    // All four buttons stay disabled for the run; endRun re-enables them according to the outcome.
    for (QWidget *w : {static_cast<QWidget *>(m_prior), static_cast<QWidget *>(m_next),
                       static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_redo)})
        w->setEnabled(false);
    m_progress->setValue(0);

    auto *watcher = new QFutureWatcher<void>(this);
    // The watcher deletes itself once finished, and finishRun then runs on the GUI thread.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishRun();
    });
    // The worker gets a raw pointer, while m_arranger keeps ownership until endRun resets it,
    // which happens only after the worker has finished.
    Arranger *arranger = m_arranger.get();
    QPointer<Tfrm_arrcourse_guide> self(this);
    m_future = QtConcurrent::run([arranger, self] {
        // This callback runs on the worker thread, so each report is queued to the window's thread
        // and applied only if the window still exists.
        arranger->run([self](int step, int done, int total) {
            QMetaObject::invokeMethod(
                self.data(), [self, step, done, total] {
                    if (self)
                        self->setProgress(step, done, total);
                },
                Qt::QueuedConnection);
        });
    });
    // The future is set after the finished connection is made, so even a run that ends at once
    // still reaches finishRun.
    watcher->setFuture(m_future);
}

void Tfrm_arrcourse_guide::setProgress(int step, int done, int total)
{
    m_stepLabel->setText(QString("第%1步：%2").arg(step).arg(kStepNames.value(step - 1)));
    // For example, step 3 with done 40 of total 80 gives 200 + 50 = 250 of 500. A step that
    // reports total 0 counts as a full 100, and an out-of-range step gets an empty name from
    // value.
    m_progress->setValue((step - 1) * 100 + (total > 0 ? done * 100 / total : 100));
}

void Tfrm_arrcourse_guide::finishRun()
{
    m_running = false;
    try {
        // Results are written only after the worker has ended; a DbError shows its message and
        // ends the run as a failure.
        m_arranger->save(frame::Database::db());
    } catch (const frame::DbError &e) {
        frame::MessageBox::error(this, e.message(), QStringLiteral("提示"));
        endRun(false);
        return;
    }
    endRun(true);
}

void Tfrm_arrcourse_guide::endRun(bool ok)
{
    m_running = false;
    // Releasing the Arranger frees the loaded data, so each run builds a fresh one.
    m_arranger.reset();
    m_busy->hide();
    m_cancel->setEnabled(true);
    m_redo->setEnabled(true);
    if (ok) {
        // On success the bar is full and back and next are disabled, leaving 重排, 预览 and the cancel
        // button usable on the done page.
        m_progress->setValue(m_progress->maximum());
        m_prior->setEnabled(false);
        m_next->setEnabled(false);
        m_next->setText(QStringLiteral("开始"));
        m_pages->setCurrentIndex(DonePage);
    } else {
        // Nothing was written: the operator may start again.
        m_prompt->setText(kPrompt);
        m_prior->setEnabled(true);
        m_next->setEnabled(true);
    }
    // Emitted on both outcomes, including a failed load that never started the worker.
    emit arrangeFinished();
}

} // namespace timetable
