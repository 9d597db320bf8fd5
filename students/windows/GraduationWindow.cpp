/*
 * Graduation window. The clerk picks a date and a grade; graduate checks the grade, counts its
 * students and asks for confirmation with that count, then runs do_graduate with the date in ISO
 * form. A backup warning sits above the buttons, and each program-driven show resets the form.
 */
#include "GraduationWindow.h"
#include "WindowParts.h"
#include "frame/windows/FormParts.h"

#include "students/Promotion.h"
#include "students/StudCodeLayout.h"

#include "frame/MessageBox.h"
#include "frame/windows/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

Tfrm_graduate::Tfrm_graduate(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_graduate");
    setWindowTitle("学生毕业管理");
    m_date = new QDateEdit(this);
    m_date->setObjectName("date_grad");
    m_date->setDisplayFormat("yyyy-MM-dd");
    m_date->setCalendarPopup(true);
    m_grade = new QComboBox(this);
    m_grade->setObjectName("combo_grade");
    m_grade->setEditable(true);
    // Editable so that any grade code can be typed; NoInsert keeps typed codes out of the list.
    m_grade->setInsertPolicy(QComboBox::NoInsert);
    auto *form = new QFormLayout;
    form->addRow("毕业时间：", m_date);
    form->addRow("请选择要毕业年级：", m_grade);
    QPushButton *run = frame::makeButton(this, "btn_graduate", "毕业");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(run, &QPushButton::clicked, this, &Tfrm_graduate::graduate);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(backupWarning(this));
    layout->addLayout(frame::buttonRow({run, close}));
}

void Tfrm_graduate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show asked for by the program resets the form; a spontaneous show from the window
    // system keeps what was entered.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    m_date->setDate(QDate::currentDate());
    m_grade->clear();
    // The preset grades follow the default layout only.
    if (code_layout().code_end == 8)
        m_grade->addItems({"0103", "0203", ""});
    m_grade->setFocus();
}

void Tfrm_graduate::graduate()
{
    const QString grade = m_grade->currentText().trimmed();
    if (grade.isEmpty()) {
        frame::MessageBox::information(this, "请选择或输入要进行毕业处理的年级！");
        m_grade->setFocus();
        return;
    }
    const QSqlDatabase db = frame::Database::db();
    try {
        // The count both stops a run over no students and goes into the question, e.g. 35 gives
        // "在此范围的学生共有35人,…".
        const int n = studentsInGrade(db, grade);
        if (n == 0) {
            frame::MessageBox::information(this, "没有在此范围内的学籍号，或已对这部分学生进行了毕业处理！");
            m_grade->setFocus();
            return;
        }
        if (!frame::MessageBox::confirm(this, QString("在此范围的学生共有%1人,确实要对这些人进行毕业处理吗？").arg(n),
                                        "提示", QMessageBox::Yes | QMessageBox::No))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The date goes as yyyy-MM-dd (Qt::ISODate).
        do_graduate(grade, m_date->date().toString(Qt::ISODate), db);
        QApplication::restoreOverrideCursor();
        frame::MessageBox::information(this, "毕业处理完毕！请检查数据正确性！");
    } catch (const frame::DbError &e) {
        // An error from studentsInGrade comes before the wait cursor is set, so the cursor is
        // restored only when one is active.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        frame::MessageBox::information(this, e.message());
    }
}

} // namespace students
