#pragma once
#include <QWidget>

class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace timetable {

// "课程表安排向导": leads through the basic data in the order the arrangement
// needs it, then on to the teacher guide or the arrangement wizard.
class Tfrm_setup_guide : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_setup_guide(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void nextClicked();
    void priorClicked();
    template <class W> void open();
    template <class W> void handOver();

    QStackedWidget *m_pages;
    QRadioButton *m_redoYes;
    QPushButton *m_prior;
};

} // namespace timetable
