#pragma once
#include <QWidget>

class QCheckBox;
class QSpinBox;

namespace timetable {

// "排课选项": the ten arrangement options, kept in one row.
class Tfrm_para : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_para(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();
    QCheckBox *m_flags[8];
    QSpinBox *m_lesson;
    QSpinBox *m_difficulty;
};

} // namespace timetable
