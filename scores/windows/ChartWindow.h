#pragma once
#include "scores/StatTable.h"

#include <QColor>
#include <QDialog>
#include <QList>

class QChart;
class QChartView;
class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

namespace scores {

// What distinguishes the three chart windows.
struct ChartSettings {
    QString title;       // the top panel's title
    QString labelColumn; // the points' labels
    QColor color;
    QString averageColumn; // what "平均分" shows
    QString averageTitle;
    bool extraListItem = false; // the class-average chart's list ends with an empty item
};

// 图形分析: the rows of a statistics result on seven pages (line, bar, area,
// points, pie, fast line, arrows), one point per row in the result's order. A
// NULL value draws no point and keeps its label. The charts have no real 3D:
// the 3D box keeps its bars, depth draws an offset shadow and rotation turns
// the pie's start angle.
class ChartWindow : public QDialog {
    Q_OBJECT
public:
    ChartWindow(const ChartSettings &settings, const StatTable &data, QWidget *parent = nullptr);

    static ChartSettings scoreBandChart();   // Tfrm_chart
    static ChartSettings classAverageChart(); // Tfrm_avg_chart
    static ChartSettings teacherChart();     // Tfrm_teacher_chart

    QChart *chart(int page) const { return m_charts.value(page); }
    QChart *currentChart() const;

private:
    void showValues(const QString &column, const QString &title);
    void fillPage(int page, const QString &column, const QString &title);
    void setThreeD(bool on);
    void setThreeDOf(int page);
    void setDepth(int depth);
    void setRotation(int degrees);
    void zoom(double factor);
    void move(double dx, double dy);
    void resetView();
    void remember(int page);

    ChartSettings m_settings;
    StatTable m_data;
    QStackedWidget *m_pages;
    QList<QChart *> m_charts;
    QList<QList<qreal>> m_ranges; // per page: x min, x max, y min, y max as drawn first
    QListWidget *m_kinds;
    QRadioButton *m_stand, *m_average;
    QCheckBox *m_threeD;
    QSlider *m_depth, *m_rotation;
    QPushButton *m_reset;
};

} // namespace scores
