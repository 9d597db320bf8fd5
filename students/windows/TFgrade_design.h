/*
 * Declares the grade list window. It derives from SettingsListWindow, and its single grade editor
 * is held in a QPointer, which becomes null once that dialog is destroyed.
 */
#pragma once
#include "SettingsListWindow.h"
#include "Tfrm_grade_mainten.h"

#include <QPointer>

namespace students {

// The grade list "年级设置".
class TFgrade_design : public SettingsListWindow {
    Q_OBJECT
public:
    explicit TFgrade_design(QWidget *parent = nullptr);
    Tfrm_grade_mainten *dialog() const { return m_dialog; }

public slots:
    void refresh_query() override;

protected:
    void addRow() override;
    void editRow() override;
    void deleteRow() override;

private:
    QPointer<Tfrm_grade_mainten> m_dialog;
};

} // namespace students
