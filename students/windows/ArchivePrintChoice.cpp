/*
 * Builds the print-choice dialog over the archive window: a report title, five report kinds as
 * radio buttons, and a poster-only choice between ordering by origin or by archive number. print
 * refuses an empty title, builds a report from the chosen kind, the title, the poster choice and
 * the archive's field names and shown rows, renders its HTML once to catch a ReportError, and only
 * then opens the preview. design opens the template for the chosen kind.
 */
#include "ArchivePrintChoice.h"
#include "ArchiveWindow.h"

#include "students/ArchiveOutput.h"

#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ReportPreview.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace students {

namespace {
const QString kReportError = QStringLiteral("报表错误，请检查文件是否存在和文件中的字段是否正确！");
}

Tfrm_stud_btn_pr::Tfrm_stud_btn_pr(Tfrm_student *archive) : QDialog(archive), m_archive(archive)
{
    setObjectName("Tfrm_stud_btn_pr");
    setWindowTitle("打印选择");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_title = new QLineEdit("学生档案", this);
    m_title->setObjectName("ed_title");
    m_title->setMaxLength(50);
    form->addRow("报表标题：", m_title);
    layout->addLayout(form);
    // The two lists run in parallel, and a button's index is cast directly to ArchivePrint, so
    // their order must match that enum's values.
    const QStringList names{"rb_standard", "rb_summary", "rb_poster", "rb_card", "rb_card2"};
    const QStringList texts{"标准报表", "摘要报表", "张贴大字表", "学生证卡正面", "学生证卡背面"};
    for (int i = 0; i < names.size(); ++i) {
        auto *rb = new QRadioButton(texts[i], this);
        rb->setObjectName(names[i]);
        layout->addWidget(rb);
        m_kinds << rb;
    }
    // The summary report is the default kind.
    m_kinds[1]->setChecked(true);
    m_posterPanel = new QWidget(this);
    m_posterPanel->setObjectName("panel_poster");
    auto *pl = new QHBoxLayout(m_posterPanel);
    auto *byOrigin = new QRadioButton("来  源", m_posterPanel);
    byOrigin->setObjectName("rb_origin");
    byOrigin->setChecked(true);
    m_byArchive = new QRadioButton("录取编号", m_posterPanel);
    m_byArchive->setObjectName("rb_archive");
    pl->addWidget(byOrigin);
    pl->addWidget(m_byArchive);
    layout->addWidget(m_posterPanel);
    m_posterPanel->setVisible(false);
    // The poster's ordering choice is shown only while the poster kind is checked.
    connect(m_kinds[2], &QRadioButton::toggled, m_posterPanel, &QWidget::setVisible);
    QPushButton *print = frame::makeButton(this, "btn_print", "打印");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    QPushButton *design = frame::makeButton(this, "btn_design", "…");
    design->setToolTip("设计");
    connect(print, &QPushButton::clicked, this, &Tfrm_stud_btn_pr::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(design, &QPushButton::clicked, this, &Tfrm_stud_btn_pr::design);
    layout->addLayout(frame::buttonRow({print, close, design}));
    frame::enterMovesFocus({m_title, m_kinds[0], m_kinds[1], m_kinds[2]});
    m_title->setFocus();
}

int Tfrm_stud_btn_pr::chosen() const
{
    for (int i = 0; i < m_kinds.size(); ++i)
        if (m_kinds[i]->isChecked())
            return i;
    // With no button checked, the default summary kind is assumed.
    return 1;
}

void Tfrm_stud_btn_pr::print()
{
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        frame::MessageBox::information(this, "请输入报表标题！");
        m_title->setFocus();
        return;
    }
    // The archive's field names and shown rows go to the report in the same column order, so the
    // values line up with their names.
    const frame::Report report = archiveReport(ArchivePrint(chosen()), title, m_byArchive->isChecked(),
                                               m_archive->fieldNames(), m_archive->shownRows());
    try {
        // The rendered HTML is thrown away; the call only surfaces a ReportError before any
        // preview window opens.
        report.html();
    } catch (const frame::ReportError &) {
        frame::MessageBox::warning(this, kReportError);
        return;
    }
    frame::previewReport(this, report);
}

void Tfrm_stud_btn_pr::design()
{
    frame::designReport(this, archiveTemplate(ArchivePrint(chosen())));
}

} // namespace students
