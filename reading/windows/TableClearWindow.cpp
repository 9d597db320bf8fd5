/*
 * Tool window that lists each work table as a checkbox, all checked at first, with buttons to
 * check all, uncheck all, and empty the checked tables after a confirmation.
 */
#include "TableClearWindow.h"
#include "reading/WorkTables.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace reading {

Tfrm_table_mainten::Tfrm_table_mainten(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("Tfrm_table_mainten");
    setWindowTitle(QStringLiteral("请空临时成绩数据"));
    auto *group = new QGroupBox(QStringLiteral("选择要清空的表"), this);
    auto *boxes = new QVBoxLayout(group);
    // m_boxes is filled in workTables() order, and clearChosen uses that order to map each box
    // back to its table.
    for (const WorkTable &t : workTables()) {
        auto *box = new QCheckBox(t.caption, group);
        box->setObjectName("chk_" + t.table);
        box->setChecked(true);
        boxes->addWidget(box);
        m_boxes << box;
    }
    auto *all = frame::makeButton(group, "btn_all", "全部选中");
    auto *none = frame::makeButton(group, "btn_none", "全部清除");
    boxes->addLayout(frame::buttonRow({all, none}));
    auto *clear = frame::makeButton(this, "btn_clear", "清除选中的表");
    auto *close = frame::makeButton(this, "btn_close", "关闭");
    connect(all, &QPushButton::clicked, this, [this] {
        for (QCheckBox *b : std::as_const(m_boxes))
            b->setChecked(true);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        for (QCheckBox *b : std::as_const(m_boxes))
            b->setChecked(false);
    });
    connect(clear, &QPushButton::clicked, this, &Tfrm_table_mainten::clearChosen);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(frame::buttonRow({clear, close}));
}

void Tfrm_table_mainten::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placement runs only on the first show, so a moved window keeps its place when shown again.
    if (!m_placed) {
        m_placed = true;
        frame::placeWindow(this);
    }
}

void Tfrm_table_mainten::clearChosen()
{
    if (!frame::MessageBox::confirm(this, QStringLiteral("确定要删除吗？")))
        return;
    QStringList tables;
    // workTables() is read again and indexed alongside m_boxes, so it must return the same list in
    // the same order as at construction.
    const QList<WorkTable> all = workTables();
    for (int i = 0; i < all.size(); ++i)
        if (m_boxes.at(i)->isChecked())
            tables << all.at(i).table;
    try {
        clearWorkTables(frame::Database::db(), tables);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // The completion message appears whenever clearWorkTables throws no DbError, including when no
    // box was checked.
    frame::MessageBox::show(this, QStringLiteral("提示"), QStringLiteral("清空完毕！"), frame::MsgIcon::Information);
}

} // namespace reading
