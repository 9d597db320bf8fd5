#include "ArchiveDialogs.h"
#include "ArchiveWindow.h"

#include "students/SerialWalk.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/KeyFilters.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

RenumberDialog::RenumberDialog(Tfrm_student *archive, bool status)
    : QDialog(archive, Qt::Dialog | Qt::WindowStaysOnTopHint), m_archive(archive), m_status(status)
{
    setObjectName(status ? "Tfrm_btn_status2" : "Tfrm_btn_studcode");
    setWindowTitle(status ? "从新变动学籍号" : "从新变动学号");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_total = new QLineEdit(this);
    m_total->setObjectName("ed_total");
    m_first = new QLineEdit(this);
    m_first->setObjectName("ed_stud_status");
    // 14 fits the longer status number; the exact width each kind needs is only enforced in start.
    m_first->setMaxLength(14);
    frame::digitsOnly(m_first);
    form->addRow("要整理的总人数：", m_total);
    form->addRow(status ? "第一个学籍号（14位）：" : "输入第一个学号（8位）：", m_first);
    layout->addLayout(form);
    if (status) {
        layout->addWidget(new QLabel("提示：按当前排序状态，从查询后的第一个位置开始", this));
        layout->addWidget(new QLabel("按照输入的人数，顺序产生学籍号。", this));
    }
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ProgressBar1");
    layout->addWidget(m_progress);
    QPushButton *go = frame::makeButton(this, "btn_start", "开始生成");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(go, &QPushButton::clicked, this, &RenumberDialog::start);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addLayout(frame::buttonRow({go, close}));
    // Enter moves from the first-number box straight to the start button.
    frame::enterMovesFocus({m_first, go});
}

void RenumberDialog::present()
{
    m_first->clear();
    const int rows = m_archive->rowCount();
    m_total->setText(QString::number(rows));
    // qMax(rows, 1) keeps the range non-empty when the result has no rows, because a 0..0 range
    // turns a QProgressBar into a busy indicator.
    m_progress->setRange(0, qMax(rows, 1));
    m_progress->setValue(0);
    show();
    raise();
    m_first->setFocus();
}

void RenumberDialog::start()
{
    const StudCodeLayout &layout = code_layout();
    const QString first = m_first->text().trimmed();
    // Status numbers always need 14 characters; codes need layout.code_end, so with a code_end of
    // 8 a 7-digit entry such as "0102030" is refused.
    const int width = m_status ? 14 : layout.code_end;
    if (first.size() != width) {
        frame::MessageBox::show(this, "错误",
                                m_status ? QString("所输入的学籍号不足14位，请重新输入！")
                                         : QString("所输入的学号不足%1位，请重新输入！").arg(layout.code_end),
                                frame::MsgIcon::Warning);
        m_first->setFocus();
        return;
    }
    // The total is checked only after the first number passes, and a bad total moves focus to the
    // total box.
    if (!parseCount(m_total->text())) {
        frame::MessageBox::show(this, "错误", "输入人数错误！", frame::MsgIcon::Warning);
        m_total->setFocus();
        return;
    }
    if (!frame::MessageBox::confirm(this, m_status ? "确认要生成学籍号吗？" : "确认要生成学号吗？", "提示",
                                    QMessageBox::Yes | QMessageBox::No))
        return;
    // refused is tested as a truth value and then dereferenced, so an empty result means the
    // renumbering succeeded.
    Refused refused;
    try {
        // The ids follow the grid's shown order, which sets the order the new numbers are given
        // in.
        const QList<qint64> ids = m_archive->shownIds();
        refused = m_status ? renumber_stud_status(frame::Database::db(), ids, first, m_total->text())
                           : renumber_stud_code(frame::Database::db(), ids, first, m_total->text(), layout.class_end,
                                                layout.code_end);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    if (refused) {
        frame::MessageBox::show(this, refused->caption, refused->message, frame::MsgIcon::Warning);
        m_first->setFocus();
        return;
    }
    // The bar jumps to full once the renumbering returns, and is reset after the requery.
    m_progress->setValue(m_progress->maximum());
    m_archive->requery();
    m_progress->setValue(0);
    frame::MessageBox::information(this, m_status ? "学籍号生成完毕！" : "学号生成完毕！");
}

} // namespace students
