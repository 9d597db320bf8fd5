/*
 * Edits the two report headings, the school name and the timetable name, in a form whose boxes are
 * sized to their pk_pub_para columns. Each show started by the program places the window and reads
 * the headings. OK saves them through saveReportHeadings and closes the window only when the step
 * succeeded and nothing was refused. Enter moves between the two boxes.
 */
#include "HeadingsWindow.h"
#include "WindowHelpers.h"

#include "timetable/ArrangeSettings.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ColumnBoxes.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace timetable {

Tfrm_pub_para::Tfrm_pub_para(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_pub_para");
    setWindowTitle(QStringLiteral("课表参数设置"));
    auto *form = new QFormLayout;
    m_school = new QLineEdit(this);
    m_school->setObjectName("edit_school");
    frame::fitBoxToColumn(m_school, frame::ColumnLimit::of("pk_pub_para", "school_name"));
    m_table = new QLineEdit(this);
    m_table->setObjectName("edit_table");
    frame::fitBoxToColumn(m_table, frame::ColumnLimit::of("pk_pub_para", "course_table"));
    form->addRow(QStringLiteral("学校名称："), m_school);
    form->addRow(QStringLiteral("课表名称："), m_table);
    QPushButton *ok = frame::makeButton(this, "btn_ok", QStringLiteral("确定"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(frame::buttonRow({ok, close}));
    connect(ok, &QPushButton::clicked, this, &Tfrm_pub_para::save);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    frame::enterMovesFocus({m_school, m_table});
}

void Tfrm_pub_para::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, skip the reread, so text typed but not
    // saved is not overwritten.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    runStep(this, [this] {
        const ReportHeadings h = readReportHeadings(frame::Database::db());
        m_school->setText(h.schoolName);
        m_table->setText(h.courseTable);
    });
}

void Tfrm_pub_para::save()
{
    SaveResult r;
    // A failed step returns here and leaves the window open with what was typed.
    if (!runStep(this, [&] { r = saveReportHeadings(frame::Database::db(), {m_school->text(), m_table->text()}); }))
        return;
    if (!r.ok()) {
        // A refusal is shown and the window stays open for correction.
        frame::MessageBox::information(this, r.refusal);
        return;
    }
    frame::closeForm(this);
}

} // namespace timetable
