#pragma once
#include "timetable/Limits.h"

#include <QMap>
#include <QWidget>
#include <functional>

class QComboBox;
class QTabWidget;

namespace frame {
class Grid;
class GridModel;
}

namespace timetable {

// "排课条件设置": the limits of the arrangement, one tab per kind, each with
// its boxes for a new row, its grid, "添加" and "删除". Boxes, grids and
// buttons are named by the tab's number: cmb_grade1, grid1, btn_add1, ...;
// the right side of the combined classes is number 7.
class Tfrm_limit : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_limit(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Part {
        LimitTable table;
        frame::GridModel *model = nullptr;
        frame::Grid *grid = nullptr;
        QMap<QString, QComboBox *> boxes; // by SaveResult field name
    };
    QWidget *addTab(int number, const QString &title, const QString &hint, LimitTable table,
                    const QList<std::pair<QString, QString>> &gridColumns);
    QComboBox *addBox(int part, QWidget *page, const QString &field, const QString &label, const QStringList &items = {});
    void addButtons(int part, QWidget *page, const std::function<SaveResult()> &add);
    void fillBoxes();
    void fillCourses(int part);
    void fillClasses(int part);
    void reloadGrids();
    void reloadPartners();
    int combinedId() const;
    bool run(const std::function<void()> &step);

    QTabWidget *m_tabs;
    QMap<int, Part> m_parts;
    bool m_sortAscending = false; // one toggle for the grids; the first click sorts descending
};

} // namespace timetable
