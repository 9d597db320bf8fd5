/*
 * Builds a modal dialog that draws one column of a StatTable on seven chart pages held in a
 * stacked widget, with the list box picking the page. The two radio buttons choose between
 * stand_score and the settings' average column. showValues refills every page through fillPage,
 * then records each page's first axis ranges with remember so that resetView can restore them
 * after zoom or move. Each chart keeps its own threeD, depth and rotation as dynamic properties.
 * The list handler copies those into the controls, the controls' handlers write them back, and
 * setThreeDOf turns them into a drop shadow on the page's view.
 */
#include "ChartWindow.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>

namespace scores {

namespace {

// The enum value is at once the list row, the stacked-widget index and the index into m_charts, so
// the three arrays must stay in this order; PageCount sizes them.
enum Page { Line, Bar, Area, PointXY, Pie, FastLine, Arrow, PageCount };
const char *kPageNames[PageCount] = {"Line", "Bar", "Area", "Point XY", "Pie", "Fast Line", "Arrow"};
const char *kListItems[PageCount] = {"Line / Strip", "Bar / Stacked", "Area / Step", "Point XY / Scatter",
                                     "Pie",          "Fast Line",     "Arrow"};

} // namespace

ChartSettings ChartWindow::scoreBandChart()
{
    // Labels by class_code, drawn in green, with avg_score behind the "平均分" button and no extra
    // list item.
    return {QStringLiteral("单科分数分析"), "class_code", Qt::green, "avg_score", QStringLiteral("平均分"), false};
}

ChartSettings ChartWindow::classAverageChart()
{
    // The only preset that sets extraListItem; its average button shows all_score.
    return {QStringLiteral("年级平均分统计分析"), "class_code", Qt::red, "all_score", QStringLiteral("平均总分"), true};
}

ChartSettings ChartWindow::teacherChart()
{
    // Labels by charge_teacher, so a teacher with two courses gives repeated labels that fillPage
    // must make distinct.
    return {QStringLiteral("任课教师班级总平均分析"), "charge_teacher", Qt::red, "avg_score", QStringLiteral("平均分"),
            false};
}

ChartWindow::ChartWindow(const ChartSettings &settings, const StatTable &data, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_data(data)
{
    setObjectName("ChartWindow");
    setWindowTitle(QStringLiteral("图形分析"));
    // Closing deletes the dialog, so a caller must not use its pointer after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    resize(900, 600);
    auto *outer = new QVBoxLayout(this);

    auto *top = new QGroupBox(settings.title, this);
    top->setObjectName("Panel1");
    auto *topRow = new QHBoxLayout(top);
    m_stand = new QRadioButton(QStringLiteral("标准分"), top);
    m_stand->setObjectName("rb_stand");
    // Checked before the toggled handler is connected, so this fires nothing; the constructor's
    // own showValues call at the end draws stand_score.
    m_stand->setChecked(true);
    m_average = new QRadioButton(QStringLiteral("平均分"), top);
    m_average->setObjectName("rb_avg");
    topRow->addWidget(m_stand);
    topRow->addWidget(m_average);
    topRow->addStretch();
    outer->addWidget(top);

    auto *middle = new QHBoxLayout;
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("PageControl1");
    // Every page starts with threeD on, depth 15 and rotation 360, matching the initial slider
    // values set below.
    for (int p = 0; p < PageCount; ++p) {
        auto *chart = new QChart;
        chart->setObjectName(kPageNames[p]);
        chart->setProperty("threeD", true);
        chart->setProperty("depth", 15);
        chart->setProperty("rotation", 360);
        auto *view = new QChartView(chart, m_pages);
        view->setObjectName(QStringLiteral("view_%1").arg(p));
        view->setRenderHint(QPainter::Antialiasing);
        m_pages->addWidget(view);
        m_charts << chart;
    }
    middle->addWidget(m_pages, 1);
    auto *right = new QGroupBox(QStringLiteral("请选择不同类别:"), this);
    auto *rightCol = new QVBoxLayout(right);
    m_kinds = new QListWidget(right);
    m_kinds->setObjectName("ListBox1");
    for (const char *item : kListItems)
        m_kinds->addItem(QString::fromLatin1(item));
    // The empty item sits at row PageCount, which the row handler rejects, so choosing it leaves
    // the current page on show.
    if (settings.extraListItem)
        m_kinds->addItem(QString());
    // Set before the row handler is connected, so it does not run here.
    m_kinds->setCurrentRow(0);
    rightCol->addWidget(m_kinds);
    m_threeD = new QCheckBox(QStringLiteral("3&D:"), right);
    m_threeD->setObjectName("chk_3d");
    m_threeD->setChecked(true);
    rightCol->addWidget(m_threeD);
    auto *depthRow = new QHBoxLayout;
    depthRow->addWidget(new QLabel(QStringLiteral("2D"), right));
    m_depth = new QSlider(Qt::Horizontal, right);
    m_depth->setObjectName("tb_depth");
    // At the initial depth 15, setThreeDOf gives a shadow offset of 15 / 5 = 3 pixels.
    m_depth->setRange(1, 100);
    m_depth->setValue(15);
    depthRow->addWidget(m_depth);
    depthRow->addWidget(new QLabel(QStringLiteral("3D"), right));
    rightCol->addLayout(depthRow);
    rightCol->addWidget(new QLabel(QStringLiteral("旋转度"), right));
    m_rotation = new QSlider(Qt::Horizontal, right);
    m_rotation->setObjectName("tb_rotate");
    // Rotation 270 to 360 maps to a pie start angle of −90 to 0 degrees.
    m_rotation->setRange(270, 360);
    m_rotation->setValue(360);
    rightCol->addWidget(m_rotation);
    middle->addWidget(right);
    outer->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        bottom->addWidget(b);
        return b;
    };
    // Zoom divides each value axis's half-span by the factor: on 0..100, a factor of 1.2 gives
    // centre 50 and half 41.67, so the range becomes about 8.33..91.67.
    connect(button("btn_zoom_in", QStringLiteral("放大")), &QPushButton::clicked, this, [this] { zoom(1.2); });
    connect(button("btn_zoom_out", QStringLiteral("缩小")), &QPushButton::clicked, this, [this] { zoom(0.8); });
    connect(button("btn_right", QStringLiteral("→")), &QPushButton::clicked, this, [this] { move(0.1, 0); });
    // A negative dy shifts the vertical range down by a tenth of its span.
    connect(button("btn_down", QStringLiteral("↓")), &QPushButton::clicked, this, [this] { move(0, -0.1); });
    connect(button("btn_up", QStringLiteral("↑")), &QPushButton::clicked, this, [this] { move(0, 0.1); });
    connect(button("btn_left", QStringLiteral("←")), &QPushButton::clicked, this, [this] { move(-0.1, 0); });
    m_reset = button("btn_reset", QStringLiteral("复位"));
    // Stays off until zoom or move changes a range, and turns off again on reset or refill.
    m_reset->setEnabled(false);
    connect(m_reset, &QPushButton::clicked, this, &ChartWindow::resetView);
    bottom->addStretch();
    connect(button("btn_close", QStringLiteral("关闭")), &QPushButton::clicked, this, &QDialog::close);
    outer->addLayout(bottom);

    connect(m_kinds, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= PageCount)
            return;
        m_pages->setCurrentIndex(row);
        // The box and bars show the settings of the page on show.
        QChart *c = currentChart();
        // Without the blockers, setting the controls would call setThreeD, setDepth and
        // setRotation, which write the properties back and rebuild the page's shadow.
        const QSignalBlocker b1(m_threeD), b2(m_depth), b3(m_rotation);
        m_threeD->setChecked(c->property("threeD").toBool());
        m_depth->setValue(c->property("depth").toInt());
        m_rotation->setValue(c->property("rotation").toInt());
        m_depth->setEnabled(m_threeD->isChecked());
        m_rotation->setEnabled(m_threeD->isChecked());
    });
    // Toggling fires for both buttons of the pair, so only the button being turned on refills the
    // charts, once per switch.
    connect(m_stand, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showValues("stand_score", QStringLiteral("标准分"));
    });
    connect(m_average, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showValues(m_settings.averageColumn, m_settings.averageTitle);
    });
    connect(m_threeD, &QCheckBox::toggled, this, &ChartWindow::setThreeD);
    connect(m_depth, &QSlider::valueChanged, this, &ChartWindow::setDepth);
    connect(m_rotation, &QSlider::valueChanged, this, &ChartWindow::setRotation);

    showValues("stand_score", QStringLiteral("标准分"));
    // Every chart starts with threeD on, so each view gets its shadow here.
    for (int p = 0; p < PageCount; ++p)
        setThreeDOf(p);
    m_pages->setCurrentIndex(0);
}

// QList::value gives nullptr for an index outside m_charts.
QChart *ChartWindow::currentChart() const { return m_charts.value(m_pages->currentIndex()); }

// Refills all seven pages, not only the visible one, so every page shows the chosen column, and
// re-records each page's ranges. Reset is disabled because the stored ranges now match what is
// drawn.
void ChartWindow::showValues(const QString &column, const QString &title)
{
    for (int p = 0; p < PageCount; ++p) {
        fillPage(p, column, title);
        remember(p);
    }
    m_reset->setEnabled(false);
}

void ChartWindow::fillPage(int page, const QString &column, const QString &title)
{
    QChart *chart = m_charts[page];
    // removeAllSeries deletes the series, but removeAxis only detaches an axis, so the axes are
    // deleted explicitly.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis), delete axis;
    chart->setTitle(m_settings.title);

    QStringList labels;
    QList<std::optional<double>> values;
    // One label and one value per row. A missing label column gives empty labels, and a missing
    // value column makes every value empty.
    for (int r = 0; r < m_data.rowCount(); ++r) {
        labels << (m_data.hasColumn(m_settings.labelColumn) ? m_data.text(r, m_settings.labelColumn) : QString());
        const QVariant v = m_data.hasColumn(column) ? m_data.value(r, column) : QVariant();
        // An empty value stays nullopt. The line, area, scatter and arrow pages skip that point,
        // while the bar page draws it as 0.
        values << (v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()));
    }
    const QPen pen(m_settings.color, 2);

    if (page == Pie) {
        auto *pie = new QPieSeries;
        pie->setName(title);
        for (int i = 0; i < values.size(); ++i)
            if (values[i])
                pie->append(labels[i], std::abs(*values[i]))->setLabelVisible(true);
        // Rotation 300 gives start −60 and end 300, so the pie always spans a full circle.
        const int start = chart->property("rotation").toInt() - 360;
        pie->setPieStartAngle(start);
        pie->setPieEndAngle(start + 360);
        chart->addSeries(pie);
        chart->legend()->setVisible(true);
        return;
    }

    auto *x = new QCategoryAxis;
    // Each label sits on the integer position i, so point i lines up with its row's label.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The axis needs distinct labels: a repeated one (a teacher of two courses) gets invisible marks.
    QStringList used;
    for (int i = 0; i < labels.size(); ++i) {
        QString label = labels[i];
        // For example, "Wang", "Wang", "Wang" becomes "Wang", then "Wang" plus one zero-width
        // space, then "Wang" plus two.
        while (used.contains(label))
            label += QChar(0x200B);
        used << label;
        x->append(label, i);
    }
    // Each point gets a unit-wide slot centred on it; with no rows, max(0, 1) still gives
    // −0.5..0.5.
    x->setRange(-0.5, std::max<qsizetype>(labels.size(), 1) - 0.5);
    // Starting both at 0 keeps zero inside the vertical range.
    double low = 0, high = 0;
    for (const auto &v : values)
        if (v) {
            low = std::min(low, *v);
            high = std::max(high, *v);
        }
    // If every value is 0 or missing, the range becomes 0..1 instead of zero height.
    if (high == low)
        high = low + 1;
    auto *y = new QValueAxis;
    const double pad = (high - low) * 0.1;
    // Values 60..90 give pad 9 and a range of 0..99; values −10..20 give pad 3 and a range of
    // −13..23.
    y->setRange(low < 0 ? low - pad : 0, high + pad);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    // The series is added to the chart before attachAxis, because an axis can only be attached to
    // a series already in the chart.
    auto attach = [&](QAbstractSeries *s) {
        s->setName(title);
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    };
    switch (page) {
    case Line:
    // Both pages draw the same plain line.
    case FastLine: {
        auto *line = new QLineSeries;
        line->setPen(pen);
        for (int i = 0; i < values.size(); ++i)
            if (values[i])
                line->append(i, *values[i]);
        attach(line);
        break;
    }
    case Bar: {
        auto *set = new QBarSet(title);
        set->setColor(m_settings.color);
        // The bar set needs one entry per category to stay aligned with the labels, so a missing
        // value becomes 0.
        for (const auto &v : values)
            set->append(v.value_or(0));
        auto *bars = new QBarSeries;
        bars->append(set);
        bars->setLabelsVisible(true);
        attach(bars);
        break;
    }
    case Area: {
        auto *upper = new QLineSeries;
        for (int i = 0; i < values.size(); ++i)
            if (values[i])
                upper->append(i, *values[i]);
        auto *area = new QAreaSeries(upper);
        area->setColor(m_settings.color);
        attach(area);
        break;
    }
    case PointXY: {
        auto *points = new QScatterSeries;
        points->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        points->setColor(m_settings.color);
        for (int i = 0; i < values.size(); ++i)
            if (values[i])
                points->append(i, *values[i]);
        attach(points);
        break;
    }
    case Arrow: {
        QPen square = pen;
        square.setCapStyle(Qt::SquareCap);
        square.setWidth(4);
        bool first = true;
        // Each present value becomes its own two-point series, a vertical segment from 0 up to the
        // value.
        for (int i = 0; i < values.size(); ++i) {
            if (!values[i])
                continue;
            auto *arrow = new QLineSeries;
            arrow->setPen(square);
            arrow->append(i, 0);
            arrow->append(i, *values[i]);
            attach(arrow);
            // One legend entry for the whole page.
            if (!first)
                for (QLegendMarker *marker : chart->legend()->markers(arrow))
                    marker->setVisible(false);
            first = false;
        }
        break;
    }
    default: break;
    }
}

void ChartWindow::remember(int page)
{
    QList<qreal> r;
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const QList<QAbstractAxis *> axes = m_charts[page]->axes(o);
        // QCategoryAxis derives from QValueAxis, so the horizontal axis is recorded too; the pie
        // page has no axes and stores zeros.
        auto *v = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
        r << (v ? v->min() : 0) << (v ? v->max() : 0);
    }
    // Grows the list so that the page index is valid before assignment.
    while (m_ranges.size() <= page)
        m_ranges << QList<qreal>();
    m_ranges[page] = r;
}

void ChartWindow::setThreeD(bool on)
{
    // Stored on the visible chart only, so each page keeps its own 3D state.
    currentChart()->setProperty("threeD", on);
    m_depth->setEnabled(on);
    m_rotation->setEnabled(on);
    setThreeDOf(m_pages->currentIndex());
}

void ChartWindow::setThreeDOf(int page)
{
    QChart *c = m_charts[page];
    auto *view = static_cast<QChartView *>(m_pages->widget(page));
    if (!c->property("threeD").toBool()) {
        // Clearing the effect also deletes the shadow set before, as does setting a new one below.
        view->setGraphicsEffect(nullptr);
        return;
    }
    auto *shadow = new QGraphicsDropShadowEffect(view);
    // Depth 15 gives a 3-pixel offset and blur, and depth 100 gives 20.
    const qreal offset = c->property("depth").toInt() / 5.0;
    shadow->setOffset(offset, offset);
    shadow->setBlurRadius(offset);
    view->setGraphicsEffect(shadow);
}

void ChartWindow::setDepth(int depth)
{
    currentChart()->setProperty("depth", depth);
    setThreeDOf(m_pages->currentIndex());
}

void ChartWindow::setRotation(int degrees)
{
    QChart *c = currentChart();
    c->setProperty("rotation", degrees);
    // Only the visible page's pie turns: 270 gives −90..270.
    for (QAbstractSeries *s : c->series())
        if (auto *pie = qobject_cast<QPieSeries *>(s)) {
            pie->setPieStartAngle(degrees - 360);
            pie->setPieEndAngle(degrees);
        }
}

void ChartWindow::zoom(double factor)
{
    // The pie page has no value axes, and returning here keeps reset disabled.
    if (m_pages->currentIndex() == Pie)
        return;
    for (QAbstractAxis *a : currentChart()->axes())
        if (auto *v = qobject_cast<QValueAxis *>(a)) {
            // Both the category axis and the value axis are zoomed about their centres.
            const qreal centre = (v->min() + v->max()) / 2, half = (v->max() - v->min()) / 2 / factor;
            v->setRange(centre - half, centre + half);
        }
    m_reset->setEnabled(true);
}

void ChartWindow::move(double dx, double dy)
{
    if (m_pages->currentIndex() == Pie)
        return;
    for (QAbstractAxis *a : currentChart()->axes())
        if (auto *v = qobject_cast<QValueAxis *>(a)) {
            const double share = a->orientation() == Qt::Horizontal ? dx : dy;
            // The shift is a share of the current span: dx 0.1 on 0..100 gives 10..110.
            const qreal step = (v->max() - v->min()) * share;
            v->setRange(v->min() + step, v->max() + step);
        }
    m_reset->setEnabled(true);
}

void ChartWindow::resetView()
{
    const int page = m_pages->currentIndex();
    // The first two entries restore the horizontal axis, and the last two restore the vertical
    // one.
    const QList<qreal> &r = m_ranges.value(page);
    for (QAbstractAxis *a : currentChart()->axes())
        if (auto *v = qobject_cast<QValueAxis *>(a)) {
            if (a->orientation() == Qt::Horizontal)
                v->setRange(r.value(0), r.value(1));
            else
                v->setRange(r.value(2), r.value(3));
        }
    m_reset->setEnabled(false);
}

} // namespace scores
