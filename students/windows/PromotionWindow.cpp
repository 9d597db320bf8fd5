/*
 * Shows the grade-code changes a promotion makes and, on 升级, runs do_upgrade. Two guards come
 * first: any student still in grade 0103 or 0203 blocks the run until graduation has been
 * processed, and the operator must then confirm. A DbError at any step is shown as a message, and
 * the wait cursor is restored if it was set.
 */
#include "PromotionWindow.h"
#include "WindowParts.h"
#include "frame/windows/FormParts.h"

#include "students/Promotion.h"

#include "frame/MessageBox.h"
#include "frame/windows/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

Tfrm_upgrade::Tfrm_upgrade(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_upgrade");
    setWindowTitle("学生升级管理");
    auto *list = new QListWidget(this);
    list->setObjectName("list_change");
    // The list is display text only; nothing reads it back when the promotion runs.
    list->addItems({"", "初中：", "----------", "0101-->0102", "0102-->0103", "----------------------", "高中：",
                    "----------", "0201-->0202", "0202-->0203"});
    QPushButton *run = frame::makeButton(this, "btn_upgrade", "升级");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(run, &QPushButton::clicked, this, &Tfrm_upgrade::upgrade);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("学生年级代码将产生如下变化：", this));
    layout->addWidget(list);
    layout->addWidget(backupWarning(this));
    layout->addLayout(frame::buttonRow({run, close}));
}

// Places the window only on program-triggered shows, as the paged windows do.
void Tfrm_upgrade::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        frame::placeWindow(this);
}

void Tfrm_upgrade::upgrade()
{
    const QSqlDatabase db = frame::Database::db();
    try {
        // Junior grade three is checked before senior grade three; the first count above zero
        // stops the run.
        if (studentsInGrade(db, "0103") > 0) {
            frame::MessageBox::information(this, "初中三年级还没有进行毕业处理，请先进行毕业处理再升级！");
            return;
        }
        if (studentsInGrade(db, "0203") > 0) {
            frame::MessageBox::information(this, "高中三年级还没有进行毕业处理，请先进行毕业处理再升级！");
            return;
        }
        if (!frame::MessageBox::confirm(this, "确认要进行升级处理吗？", "提示", QMessageBox::Yes | QMessageBox::No))
            return;
        // The wait cursor covers only do_upgrade and is restored before the message box, so the
        // message does not appear under a wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        do_upgrade(db);
        QApplication::restoreOverrideCursor();
        frame::MessageBox::information(this, "升级完成，请核查数据正确性！");
    } catch (const frame::DbError &e) {
        // An override cursor exists here only when do_upgrade threw. The count queries run before
        // the cursor is set, so there is then nothing to restore.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        frame::MessageBox::information(this, e.message());
    }
}

} // namespace students
