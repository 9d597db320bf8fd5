#pragma once
#include "ClassDialog.h"

#include "frame/Report.h"
#include "frame/windows/ListWindow.h"

namespace students {

// The class list "班级设置", with the head-count refresh and the class report.
class TFclass_design : public frame::ListWindow {
    Q_OBJECT
public:
    explicit TFclass_design(QWidget *parent = nullptr);
    Tfrm_class_mainten *dialog() const { return findChild<Tfrm_class_mainten *>(); }
    // The class list as printed: the grid's rows in the grid's order.
    frame::Report classReport() const;
    static QString reportName();

public slots:
    void head_count_refresh();
    void printList();

protected:
    void loadRows() override;
    void aboutToShow() override { m_sortAscending = true; }
    void openDialog(bool change) override;
    QString deleteQuestion(const QVariant &key) override;
    void removeRow(const QVariant &key) override;

private:
    bool m_sortAscending = true;
};

} // namespace students
