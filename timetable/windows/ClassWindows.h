#pragma once
#include "BasicDialog.h"
#include "TimetableList.h"

namespace timetable {

// "班级设置" and its dialog; after a class is added the class box moves on to the next number.
class Tfrm_class_mainten : public BasicDialog {
    Q_OBJECT
public:
    explicit Tfrm_class_mainten(QWidget *parent = nullptr);
    void setValues(const QString &grade, const QString &cls, const QString &teacher, const QString &memo);

protected:
    void prepared() override;
    void confirm() override;

private:
    QComboBox *m_grade;
    QComboBox *m_class;
    QLineEdit *m_teacher;
};

class Tfrm_class : public TimetableList {
    Q_OBJECT
public:
    explicit Tfrm_class(QWidget *parent = nullptr);

protected:
    void openDialog(bool change) override;
    void deleteRow(qint64 id) override;
};

} // namespace timetable
