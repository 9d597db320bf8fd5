#pragma once
#include <QDialog>

class QComboBox;
class QRadioButton;

namespace frame {
class Grid;
class GridModel;
} // namespace frame

namespace evaluation {

// MeritBoard's one title-click toggle, shared by the grids that sort by turns:
// false at start, so the first click of a run sorts descending.
extern bool sort_ascending;

// "评估数据浏览": the mark counts of a class, edited in place (digits only) and
// written back by number, class and course; with deletion and prints.
class Tfrm_PgBrow : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PgBrow(const QString &classCode, QWidget *parent = nullptr);

public slots:
    void showClass();
    void showRows();
    void deleteRow();
    void printList();
    void designList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString templateName() const;

    QComboBox *edit_class;
    QComboBox *cmbCourse;
    QRadioButton *m_byCount;
    frame::Grid *m_grid;
    frame::GridModel *m_model;
};

} // namespace evaluation
