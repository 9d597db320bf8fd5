/*
 * Prints one student's three-year score sheet. When focus leaves the status-number field, the
 * title is filled from ThreeYearSheet::title. Preview reads the lines on the chosen basis, turns
 * them into report rows and opens the preview. Design is available only once a preview in this
 * window has succeeded.
 */
#include "ThreeYearWindow.h"
#include "scores/ThreeYearSheet.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Report.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ReportPreview.h"
#include "frame/windows/ShowForm.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scores {

Tfrm_Print_threeyear::Tfrm_Print_threeyear(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_Print_threeyear");
    setWindowTitle(QStringLiteral("打印单个学生成绩单"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("请输入查询信息"), this);
    auto *form = new QFormLayout(box);
    m_status = new QLineEdit(box);
    m_status->setObjectName("edit_status");
    // The filter recomputes the title on every focus-out, overwriting any title typed by hand.
    m_status->installEventFilter(this);
    m_title = new QLineEdit(box);
    m_title->setObjectName("edit_title");
    form->addRow(QStringLiteral("学生学籍号"), m_status);
    form->addRow(QStringLiteral("表头设置"), m_title);
    m_final = new QRadioButton(QStringLiteral("按照期末考试成绩"), box);
    m_final->setObjectName("rb_final");
    // Final-exam scores are the default basis.
    m_final->setChecked(true);
    m_mean = new QRadioButton(QStringLiteral("按照所在学期所有类型考试平均"), box);
    m_mean->setObjectName("rb_mean");
    form->addRow(m_final);
    form->addRow(m_mean);
    layout->addWidget(box);
    QPushButton *preview = frame::makeButton(this, "btn_preview", QStringLiteral("打印预览"));
    QPushButton *design = frame::makeButton(this, "btn_design", QStringLiteral("报表设计"));
    design->setToolTip(QStringLiteral("报表设计"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    layout->addLayout(frame::buttonRow({preview, design, close}));
    connect(preview, &QPushButton::clicked, this, &Tfrm_Print_threeyear::preview);
    connect(design, &QPushButton::clicked, this, [this] {
        // Only a sheet previewed in this window has its rows to design against.
        if (m_previewed)
            frame::designReport(this, QStringLiteral("rep_student_threeyear"));
    });
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    // Enter moves from the status number to the title.
    frame::enterMovesFocus({m_status, m_title});
}

bool Tfrm_Print_threeyear::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_status && event->type() == QEvent::FocusOut)
        m_title->setText(ThreeYearSheet::title(m_status->text()));
    // The event is always passed on; the filter never consumes it.
    return QWidget::eventFilter(watched, event);
}

bool Tfrm_Print_threeyear::sheet(frame::Report *report)
{
    QList<ThreeYearLine> lines;
    try {
        // The status is trimmed. When the final-exam button is not checked, the basis is all exams
        // of the term.
        lines = ThreeYearSheet::lines(frame::Database::db(), m_status->text().trimmed(),
                                      m_final->isChecked() ? ThreeYearSheet::Basis::FinalExam
                                                           : ThreeYearSheet::Basis::AllExams);
    } catch (const frame::DbError &e) {
        // On a database error the message is shown and preview stops without opening anything.
        frame::showDbError(this, e.message());
        return false;
    }
    QList<QVariantList> rows;
    for (const ThreeYearLine &line : lines) {
        // Each row starts with the trimmed status and the course, then one cell per term. A
        // missing score becomes an empty string, and a present one gets two decimals, e.g. 87.5
        // gives "87.50".
        QVariantList row{m_status->text().trimmed(), line.course};
        for (const auto &score : line.terms)
            row << (score ? QString::number(*score, 'f', 2) : QString());
        rows << row;
    }
    report->setValue(QStringLiteral("title"), m_title->text().trimmed());
    report->setRows(QStringLiteral("rows"),
                    {"stud_status", "course_name", "score1", "score2", "score3", "score4", "score5", "score6"}, rows,
                    {"学籍号", "课程", "第一学年上半学期", "第一学年下半学期", "第二学年上半学期", "第二学年下半学期",
                     "第三学年上半学期", "第三学年下半学期"});
    return true;
}

void Tfrm_Print_threeyear::preview()
{
    // Whitespace alone counts as empty, and focus returns to the field.
    if (m_status->text().trimmed().isEmpty()) {
        frame::MessageBox::information(this, QStringLiteral("请输入条件！"));
        m_status->setFocus();
        return;
    }
    frame::Report report(QStringLiteral("rep_student_threeyear"));
    if (!sheet(&report))
        return;
    // Set only after sheet succeeds, and never reset for the life of the window.
    m_previewed = true;
    frame::previewReport(this, report);
}

} // namespace scores
