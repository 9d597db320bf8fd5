/*
 * Walks the operator through automatic timetable arrangement on four stacked pages. The grade page
 * sets the shared current_grade. From the start page an Arranger is created and loaded from the
 * database on the GUI thread. It then runs on a worker thread through QtConcurrent, and it is
 * saved on the GUI thread once the watcher reports that it has finished. While m_running is true
 * the window refuses to close and its buttons are disabled; endRun restores them and emits
 * arrangeFinished on both outcomes.
 */
#include "Tfrm_arrcourse_guide.h"
#include "WindowHelpers.h"

#include "timetable/Arranger.h"
#include "timetable/CurrentGrade.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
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
// The order matches the order in which pages are added to m_pages, so these values serve directly
// as stack indexes.
enum Page { GradePage, ModePage, StartPage, DonePage };

QPushButton *laterWindowButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setEnabled(false); // its window is not part of the program yet
    return b;
}

// Names of the five steps; a progress report for step n shows entry n-1.
const QStringList kStepNames{"连排课程", "半天课程", "交错课程", "教师连堂", "填充课表"};

} // namespace

Tfrm_arrcourse_guide::Tfrm_arrcourse_guide(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_arrcourse_guide");
    setWindowTitle(QStringLiteral("课程表安排向导"));
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("pages");

    auto *gradePage = new QWidget;
    gradePage->setObjectName("page_grade");
    auto *gradeLayout = new QVBoxLayout(gradePage);
    gradeLayout->addWidget(wizardTitle(gradePage));
    gradeLayout->addWidget(new QLabel(QStringLiteral("选选择年级，再单击图标，对各个项目设置好后，单击“下一步”"), gradePage));
    auto *gradeRow = new QHBoxLayout;
    gradeRow->addWidget(new QLabel(QStringLiteral("选择自动排课年级："), gradePage));
    m_grade = new QComboBox(gradePage);
    m_grade->setObjectName("cmb_grade");
    m_grade->addItems(gradeNames(this));
    gradeRow->addWidget(m_grade, 1);
    gradeLayout->addLayout(gradeRow);
    auto *icons = new QHBoxLayout;
    icons->addWidget(laterWindowButton("班级课程表设置", "btn_class_course", gradePage));
    icons->addWidget(laterWindowButton("课程优先级设置", "btn_course_pri", gradePage));
    icons->addWidget(laterWindowButton("排课限制条件设置", "btn_limit", gradePage));
    gradeLayout->addLayout(icons);
    gradeLayout->addStretch();

    auto *modePage = new QWidget;
    modePage->setObjectName("page_mode");
    auto *modeLayout = new QVBoxLayout(modePage);
    modeLayout->addWidget(wizardTitle(modePage));
    addModeChoice(modeLayout, modePage, &m_manual, &m_auto);
    m_manual->setEnabled(false); // the class editor is not part of the program yet
    modeLayout->addStretch();

    auto *startPage = new QWidget;
    startPage->setObjectName("page_start");
    auto *startLayout = new QVBoxLayout(startPage);
    startLayout->addWidget(wizardTitle(startPage));
    m_prompt = new QLabel(kPrompt, startPage);
    m_prompt->setObjectName("lbl_prompt");
    startLayout->addWidget(m_prompt);
    m_busy = new QFrame(startPage);
    m_busy->setObjectName("pnl_busy");
    static_cast<QFrame *>(m_busy)->setFrameShape(QFrame::Panel);
    auto *busyLayout = new QVBoxLayout(m_busy);
    busyLayout->addWidget(new QLabel(QStringLiteral("正在进行教师自动排课安排，请稍候..."), m_busy));
    m_stepLabel = new QLabel(m_busy);
    m_stepLabel->setObjectName("lbl_step");
    busyLayout->addWidget(m_stepLabel);
    m_progress = new QProgressBar(m_busy);
    m_progress->setObjectName("progress");
    // Five steps of 100 units each; setProgress places each step in its own hundred.
    m_progress->setRange(0, 5 * 100);
    busyLayout->addWidget(m_progress);
    m_busy->hide();
    startLayout->addWidget(m_busy);
    auto *triesRow = new QHBoxLayout;
    auto *triesCaption = new QLabel(QStringLiteral("难度系数："), startPage);
    m_tries = new QSpinBox(startPage);
    m_tries->setObjectName("tries_per_cell");
    // Hidden together with its caption, so the operator cannot change the default of 20 passed to
    // setTriesPerCell.
    m_tries->setRange(3, 1000);
    m_tries->setValue(20);
    triesCaption->hide();
    m_tries->hide();
    triesRow->addWidget(triesCaption);
    triesRow->addWidget(m_tries);
    triesRow->addStretch();
    startLayout->addLayout(triesRow);
    startLayout->addStretch();

    auto *donePage = new QWidget;
    donePage->setObjectName("page_done");
    auto *doneLayout = new QVBoxLayout(donePage);
    doneLayout->addWidget(wizardTitle(donePage));
    doneLayout->addWidget(new QLabel(QStringLiteral("单击[预览]，可以对所排课程进行查询、察"), donePage));
    doneLayout->addWidget(new QLabel(QStringLiteral("看、统计、打印输出等。"), donePage));
    doneLayout->addWidget(new QLabel(QStringLiteral("单击[重排]，则对排课结果进行重新安排。"), donePage));
    auto *doneButtons = new QHBoxLayout;
    doneButtons->addWidget(laterWindowButton("预览", "btn_preview", donePage));
    m_redo = new QPushButton(QStringLiteral("重排"), donePage);
    m_redo->setObjectName("btn_redo");
    doneButtons->addWidget(m_redo);
    doneButtons->addStretch();
    doneLayout->addLayout(doneButtons);
    doneLayout->addStretch();

    for (QWidget *page : {gradePage, modePage, startPage, donePage})
        m_pages->addWidget(page);

    const WizardButtons buttons = wizardButtons(this);
    m_help = buttons.help;
    m_prior = buttons.prior;
    m_next = buttons.next;
    m_cancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons.row);
    setFixedSize(560, 380);

    connect(m_help, &QPushButton::clicked, this, [this] { openHelpFile(this); });
    connect(m_prior, &QPushButton::clicked, this, &Tfrm_arrcourse_guide::priorClicked);
    connect(m_next, &QPushButton::clicked, this, &Tfrm_arrcourse_guide::nextClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_redo, &QPushButton::clicked, this, &Tfrm_arrcourse_guide::repeat_arrange);
}

Tfrm_arrcourse_guide::~Tfrm_arrcourse_guide() = default;

void Tfrm_arrcourse_guide::closeEvent(QCloseEvent *event)
{
    // Close requests are refused while the arranger is still working on the worker thread.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void Tfrm_arrcourse_guide::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placement is applied only when the program shows the window, not on spontaneous show events
    // from the window system.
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
        // The grade is stored in the shared current_grade when leaving the grade page.
        current_grade = m_grade->currentText().trimmed();
        m_pages->setCurrentIndex(ModePage);
        m_prior->setEnabled(true);
        return;
    case ModePage:
        // Only the automatic mode leads on; with manual mode checked, Next does nothing.
        if (!m_auto->isChecked())
            return;
        m_pages->setCurrentIndex(StartPage);
        m_prompt->setText(kPrompt);
        m_prior->setEnabled(true);
        m_next->setText(QStringLiteral("开始"));
        return;
    case StartPage:
        // On the start page Next, now labelled as start, begins a run.
        repeat_arrange();
        return;
    default:
        return;
    }
}

void Tfrm_arrcourse_guide::priorClicked()
{
    // Going back is possible only from the mode and start pages.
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
    // A second request during a run is dropped.
    if (m_running)
        return;
    m_pages->setCurrentIndex(StartPage);
    m_busy->show();
    m_prompt->setText(QStringLiteral("请稍候，正在进行自动安排课程"));
    // The busy panel and the waiting prompt appear before the confirmation; declining restores the
    // prompt and hides the panel.
    if (!frame::MessageBox::confirm(this, QStringLiteral("确定要生成吗？"))) {
        m_prompt->setText(kPrompt);
        m_busy->hide();
        return;
    }
    startRun();
}

void Tfrm_arrcourse_guide::startRun()
{
    const QString grade = m_grade->currentText().trimmed();
    // A set m_seed fixes the seed so a run can be repeated; otherwise the current time in
    // milliseconds is combined with a random_device value by XOR.
    const std::uint64_t seed =
        m_seed ? *m_seed : std::uint64_t(QDateTime::currentMSecsSinceEpoch()) ^ std::random_device{}();
    m_arranger = std::make_unique<Arranger>(grade, seed);
    m_arranger->setTriesPerCell(m_tries->value());
    try {
        // Loading happens before any button is disabled or m_running is set; on DbError the
        // message is shown and endRun(false) resets the page without a worker ever starting.
        m_arranger->load(frame::Database::db());
    } catch (const frame::DbError &e) {
        frame::MessageBox::error(this, e.message(), QStringLiteral("提示"));
        endRun(false);
        return;
    }
    m_running = true;
    for (QWidget *w : {static_cast<QWidget *>(m_prior), static_cast<QWidget *>(m_next),
                       static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_redo)})
        w->setEnabled(false);
    m_progress->setValue(0);

    // The watcher belongs to the window and deletes itself after finishing; its finished signal is
    // handled on the GUI thread, where finishRun saves.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishRun();
    });
    // The worker gets a raw pointer, while m_arranger keeps ownership; it is reset only in endRun,
    // which runs here after the worker has finished.
    Arranger *arranger = m_arranger.get();
    QPointer<Tfrm_arrcourse_guide> self(this);
    watcher->setFuture(QtConcurrent::run([arranger, self] {
        arranger->run([self](int step, int done, int total) {
            // The callback runs on the worker thread, so it posts each report to the GUI thread,
            // and the QPointer check drops reports that arrive after the window is gone.
            QMetaObject::invokeMethod(
                self.data(), [self, step, done, total] {
                    if (self)
                        self->setProgress(step, done, total);
                },
                Qt::QueuedConnection);
        });
    }));
}

void Tfrm_arrcourse_guide::setProgress(int step, int done, int total)
{
    m_stepLabel->setText(QString("第%1步：%2").arg(step).arg(kStepNames.value(step - 1)));
    // For example, step 2 with 30 of 60 done gives 100 + 50 = 150 of 500; a total of 0 counts as a
    // finished step and avoids dividing by zero.
    m_progress->setValue((step - 1) * 100 + (total > 0 ? done * 100 / total : 100));
}

void Tfrm_arrcourse_guide::finishRun()
{
    // The running flag is cleared before saving; a DbError from save is shown, and the run ends as
    // failed.
    m_running = false;
    try {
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
    // The arranger is released on both paths, so every run builds a new one.
    m_arranger.reset();
    m_busy->hide();
    m_cancel->setEnabled(true);
    m_redo->setEnabled(true);
    if (ok) {
        // On success the bar is filled, both navigation buttons are disabled and the done page is
        // shown, while cancel and redo remain usable.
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
    // The signal carries no outcome; listeners cannot tell success from failure through it.
    emit arrangeFinished();
}

} // namespace timetable
