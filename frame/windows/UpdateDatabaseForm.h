#pragma once
#include "../SchemaUpdate.h"

#include <QDialog>

namespace frame {

// Shown while the schema update runs, so the operator sees why the login waits.
class TUpdateDatabaseForm : public QDialog {
    Q_OBJECT
public:
    TUpdateDatabaseForm(QWidget *parent, QSqlDatabase db);

    bool need_update() { return m_update.need_update(); }
    // Asks whether the database needs the update and, if so, shows the window until it is done.
    static void runIfNeeded(QWidget *parent, const QSqlDatabase &db);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void update_database();

    SchemaUpdate m_update;
};

} // namespace frame
