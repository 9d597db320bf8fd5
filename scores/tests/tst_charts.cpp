/*
 * Checks ChartWindow over a three-class table. It covers what each of the seven pages draws,
 * switching the plotted column and back, the per-page 3D setting, and moving, zooming and
 * resetting the axes. The helpers build the table, read back a page's series values and fetch a
 * page's value axes.
 */
#include "scores/StatTable.h"
#include "scores/windows/ChartWindow.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSlider>
#include <QTest>
#include <QValueAxis>

using namespace scores;

namespace {

template <class T> T *child(const QObject *parent, const QString &name)
{
    // A missing control ends the whole run through qFatal, since every later step would use it.
    T *c = parent->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// Three classes; the second has no standard score.
StatTable classes()
{
    StatTable t;
    t.addText("class_code");
    t.addNum("avg_score");
    t.addNum("stand_score");
    // The middle class has an average but a NULL standard score, so only the standard-score pages
    // lose a point.
    const QList<std::tuple<QString, double, QVariant>> rows = {
        {"010301", 80, -1.0}, {"010302", 85, QVariant()}, {"010303", 90, 1.0}};
    for (const auto &[code, avg, stand] : rows) {
        const int r = t.addRow();
        t.set(r, "class_code", code);
        t.set(r, "avg_score", avg);
        t.set(r, "stand_score", stand);
    }
    return t;
}

// The values a page draws and the title of its series.
QPair<QString, QList<double>> drawn(QChart *chart)
{
    QList<double> values;
    QString title;
    // The title ends as the last series' name; the values of all series are appended in series
    // order.
    for (QAbstractSeries *s : chart->series()) {
        title = s->name();
        if (auto *bars = qobject_cast<QBarSeries *>(s)) {
            // Only the first bar set is read.
            for (int i = 0; i < bars->barSets().first()->count(); ++i)
                values << bars->barSets().first()->at(i);
        } else if (auto *pie = qobject_cast<QPieSeries *>(s)) {
            for (QPieSlice *slice : pie->slices())
                values << slice->value();
        } else if (auto *area = qobject_cast<QAreaSeries *>(s)) {
            for (const QPointF &p : area->upperSeries()->points())
                values << p.y();
        } else if (auto *xy = qobject_cast<QXYSeries *>(s)) {
            // An arrow page has a series per arrow, from the axis to the value.
            const QList<QPointF> points = xy->points();
            if (chart->series().size() > 1)
                values << points.last().y();
            else
                for (const QPointF &p : points)
                    values << p.y();
        }
    }
    return {title, values};
}

// Takes the first axis of that orientation; the cast yields null when that axis is not a value
// axis.
QValueAxis *axis(QChart *chart, Qt::Orientation o) { return qobject_cast<QValueAxis *>(chart->axes(o).first()); }

} // namespace

class ChartsTest : public QObject {
    Q_OBJECT
private slots:
    void averagesAndBackRestoreEveryPage()
    {
        ChartWindow w(ChartWindow::scoreBandChart(), classes());
        w.show();
        // Each page's first drawing is kept, to compare against after switching columns back.
        QList<QPair<QString, QList<double>>> first;
        for (int p = 0; p < 7; ++p)
            first << drawn(w.chart(p));
        // A NULL draws no point (bars show it as 0); the labels stay.
        QCOMPARE(first[0], (QPair<QString, QList<double>>{"标准分", {-1, 1}}));
        // Page 1 draws bars, so the NULL class appears as 0 between -1 and 1.
        QCOMPARE(first[1].second, (QList<double>{-1, 0, 1}));
        QCOMPARE(first[6].second, (QList<double>{-1, 1}));
        // The category axis still holds three labels, although page 0 draws only two values.
        QCOMPARE(qobject_cast<QCategoryAxis *>(w.chart(0)->axes(Qt::Horizontal).first())->categoriesLabels().size(), 3);
        QVERIFY(qobject_cast<QScatterSeries *>(w.chart(3)->series().first())->markerShape() ==
                QScatterSeries::MarkerShapeRectangle);
        // Page 4 is the pie page and has no axes.
        QVERIFY(w.chart(4)->axes().isEmpty());

        // Checking rb_avg replots every page from avg_score, where the middle class's 85 is
        // present.
        child<QRadioButton>(&w, "rb_avg")->setChecked(true);
        for (int p = 0; p < 7; ++p) {
            const auto now = drawn(w.chart(p));
            QCOMPARE(now.first, QString("平均分"));
            QVERIFY(now.second.contains(85));
        }
        child<QRadioButton>(&w, "rb_stand")->setChecked(true);
        // Returning to rb_stand must rebuild each page exactly as it was at first.
        for (int p = 0; p < 7; ++p)
            QCOMPARE(drawn(w.chart(p)), first[p]);

        // The class-average and teacher charts show their own columns.
        StatTable t = classes();
        QCOMPARE(ChartWindow::classAverageChart().averageColumn, QString("all_score"));
        QCOMPARE(ChartWindow::teacherChart().labelColumn, QString("charge_teacher"));
        ChartWindow avg(ChartWindow::classAverageChart(), t);
        // The class-average window lists eight pages in ListBox1.
        QCOMPARE(child<QListWidget>(&avg, "ListBox1")->count(), 8);
    }

    void threeDBoxEnablesBothBars()
    {
        ChartWindow w(ChartWindow::scoreBandChart(), classes());
        w.show();
        auto *box = child<QCheckBox>(&w, "chk_3d");
        auto *depth = child<QSlider>(&w, "tb_depth");
        auto *rotate = child<QSlider>(&w, "tb_rotate");
        // Page 0 opens with the 3D box checked, depth 15 and rotation 360.
        QVERIFY(box->isChecked() && depth->isEnabled() && rotate->isEnabled());
        QCOMPARE(depth->value(), 15);
        QCOMPARE(rotate->value(), 360);
        box->setChecked(false);
        QVERIFY(!depth->isEnabled() && !rotate->isEnabled());
        // The setting stays with its page.
        child<QListWidget>(&w, "ListBox1")->setCurrentRow(4);
        QVERIFY(box->isChecked() && depth->isEnabled());
        rotate->setValue(300);
        auto *pie = qobject_cast<QPieSeries *>(w.chart(4)->series().first());
        // A rotation of 300 turns the pie start angle to 300 − 360 = −60.
        QCOMPARE(pie->pieStartAngle(), -60.0);
        child<QListWidget>(&w, "ListBox1")->setCurrentRow(0);
        // Back on page 0, its cleared box and disabled sliders return.
        QVERIFY(!box->isChecked() && !depth->isEnabled());
        box->setChecked(true);
        QVERIFY(depth->isEnabled() && rotate->isEnabled());
    }

    void movesAndZoomsReturn()
    {
        ChartWindow w(ChartWindow::scoreBandChart(), classes());
        w.show();
        QChart *c = w.chart(0);
        // The starting ranges are recorded so each move can be checked for an exact return.
        const qreal xMin = axis(c, Qt::Horizontal)->min(), xMax = axis(c, Qt::Horizontal)->max();
        const qreal yMin = axis(c, Qt::Vertical)->min(), yMax = axis(c, Qt::Vertical)->max();
        auto *reset = child<QPushButton>(&w, "btn_reset");
        // Reset stays disabled until the view leaves its starting ranges.
        QVERIFY(!reset->isEnabled());
        child<QPushButton>(&w, "btn_right")->click();
        QVERIFY(axis(c, Qt::Horizontal)->min() > xMin);
        QVERIFY(reset->isEnabled());
        // A left step after a right step restores both ends exactly, so the steps are symmetric.
        child<QPushButton>(&w, "btn_left")->click();
        QCOMPARE(axis(c, Qt::Horizontal)->min(), xMin);
        QCOMPARE(axis(c, Qt::Horizontal)->max(), xMax);
        child<QPushButton>(&w, "btn_up")->click();
        child<QPushButton>(&w, "btn_down")->click();
        QCOMPARE(axis(c, Qt::Vertical)->min(), yMin);

        child<QPushButton>(&w, "btn_zoom_in")->click();
        QVERIFY(axis(c, Qt::Horizontal)->max() - axis(c, Qt::Horizontal)->min() < xMax - xMin);
        // After zooming in, a zoom out and a right step leave the view off its start; reset must
        // undo this on both axes and disable itself again.
        child<QPushButton>(&w, "btn_zoom_out")->click();
        child<QPushButton>(&w, "btn_right")->click();
        reset->click();
        QCOMPARE(axis(c, Qt::Horizontal)->min(), xMin);
        QCOMPARE(axis(c, Qt::Horizontal)->max(), xMax);
        QCOMPARE(axis(c, Qt::Vertical)->max(), yMax);
        QVERIFY(!reset->isEnabled());
    }
};

// QTEST_MAIN provides a GUI application, which the shown windows need.
QTEST_MAIN(ChartsTest)
#include "tst_charts.moc"
