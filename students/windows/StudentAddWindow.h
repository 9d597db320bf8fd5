#pragma once
#include "frame/windows/Grid.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace students {

// "学生档案添加": students typed one after another (after each only the name
// is cleared), and the whole archive to browse and give photos to.
class Tfrm_stud_add : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_stud_add(QWidget *parent = nullptr);
    frame::Grid *grid() const { return m_grid; }
    // The picture shown for the current row (empty when none).
    QPixmap shownPhoto() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void add();
    void browse();
    void showPhoto();
    void embedPhoto();

    QTabWidget *m_pages;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QDateEdit *> m_dates;
    QHash<QString, QCheckBox *> m_dateTicks;
    QCheckBox *m_formal, *m_selfPaying, *m_guest, *m_switchIn;
    frame::Grid *m_grid;
    QLabel *m_photo;
    QLineEdit *m_photoFile;
    bool m_sortAscending = false; // the first title click sorts descending; kept while the window lives
};

} // namespace students
