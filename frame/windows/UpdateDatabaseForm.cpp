/*
 * A modal window that runs the database schema update once it is on screen. runIfNeeded builds the
 * form, asks SchemaUpdate whether an update is due, and only then calls exec. showEvent defers
 * update_database to the event loop. update_database shows errors and versions that cannot be
 * updated in message boxes, then closes the dialog.
 */
#include "UpdateDatabaseForm.h"
#include "../MessageBox.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace frame {

TUpdateDatabaseForm::TUpdateDatabaseForm(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_update(std::move(db))
{
    setObjectName("TUpdateDatabaseForm");
    setWindowTitle("自动更新系统");
    auto *label = new QLabel("正在监测并更新数据库！", this);
    label->setObjectName("Label1");
    QFont f = label->font();
    f.setPixelSize(29);
    label->setFont(f);
    label->setStyleSheet("color: red;");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

void TUpdateDatabaseForm::showEvent(QShowEvent *event)
{
    // The base class handles the show first, so the zero-delay timer fires only after the window
    // has been painted.
    QDialog::showEvent(event);
    // Run after the window is on the screen.
    QTimer::singleShot(0, this, &TUpdateDatabaseForm::update_database);
}

void TUpdateDatabaseForm::update_database()
{
    m_update.update_database(
        [this](const QString &error, const QString &sql) { MessageBox::error(this, error + ":" + sql); },
        [this](const QString &version) {
            MessageBox::information(this, "数据库版本 " + version + " 无法自动更新，请与系统管理员联系！");
        });
    // The dialog closes whether or not a callback reported a problem, and exec in runIfNeeded then
    // returns.
    accept();
}

void TUpdateDatabaseForm::runIfNeeded(QWidget *parent, const QSqlDatabase &db)
{
    // The form lives on the stack for this call only, and exec blocks until accept.
    TUpdateDatabaseForm form(parent, db);
    if (form.need_update())
        form.exec();
}

} // namespace frame
