#pragma once
#include "SettingsListWindow.h"
#include "Tfrm_class_mainten.h"

#include "frame/Report.h"

#include <QPointer>

class QPushButton;

namespace students {

// The class list "班级设置", with the head-count refresh and the class report.
class TFclass_design : public SettingsListWindow {
    Q_OBJECT
public:
    explicit TFclass_design(QWidget *parent = nullptr);
    Tfrm_class_mainten *dialog() const { return m_dialog; }
    // The class list as printed: the grid's rows in the grid's order.
    frame::Report classReport() const;
    static QString reportName();

public slots:
    void refresh_query() override;
    void head_count_refresh();
    void printList();

protected:
    void addRow() override;
    void editRow() override;
    void deleteRow() override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<Tfrm_class_mainten> m_dialog;
    bool m_sortAscending = true;
};

} // namespace students
