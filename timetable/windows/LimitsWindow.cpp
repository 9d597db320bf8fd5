/*
 * A window of arrangement limits. Tabs 1 to 6 each own a Part: a read-only grid over its limit
 * table, combo boxes keyed by field name, and add and delete buttons. Part 7 has no tab of its
 * own; it shares tab 6's page and lists the other classes of the combined-class row selected in
 * grid 6. Each non-spontaneous show fills the boxes and loads every grid. Adding runs the part's
 * function; a refusal is shown and focus moves to the box the result names, otherwise all grids
 * reload. Picking a grade refills that part's course and class boxes, and moving in grid 6 reloads
 * part 7.
 */
#include "LimitsWindow.h"
#include "WindowHelpers.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace timetable {

namespace {

// For example, numbers(3) gives "1", "2", "3"; 0 or less gives an empty list.
QStringList numbers(int last)
{
    QStringList out;
    for (int n = 1; n <= last; ++n)
        out << QString::number(n);
    return out;
}

// A null box, as a lookup of a missing key gives, reads as empty text.
QString text(const QComboBox *box) { return box ? box->currentText().trimmed() : QString(); }

} // namespace

Tfrm_limit::Tfrm_limit(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_limit");
    setWindowTitle(QStringLiteral("排课条件设置"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tabs");

    const QString course = QStringLiteral("课程"), grade = QStringLiteral("年级");
    QWidget *page = addTab(1, "课程限制", "    提示：课程限制：某课程只可以安排在上午或下午，或某星期的上午或下午不可以安排。",
                           LimitTable::Course,
                           {{"grade_name", "年级"}, {"course", "课程"}, {"operator", "操作符"}, {"week", "星期"}, {"am_pm", "午别"}});
    addBox(1, page, "grade", grade);
    addBox(1, page, "course", course);
    addBox(1, page, "operator", QStringLiteral("操作符"), {QStringLiteral("不可以"), QStringLiteral("只可以")});
    // The empty first item lets a course limit have no weekday.
    addBox(1, page, "week", QStringLiteral("星期"), QStringList{QString()} + numbers(7));
    addBox(1, page, "am_pm", QStringLiteral("午别"), {QStringLiteral("上午"), QStringLiteral("下午")});
    addButtons(1, page, [this] {
        const Part &p = m_parts[1];
        const SaveResult r = addCourseLimit(frame::Database::db(), text(p.boxes["grade"]), text(p.boxes["course"]),
                                            text(p.boxes["operator"]), text(p.boxes["week"]), text(p.boxes["am_pm"]));
        // When the result asks for it, the week box goes back to that empty first item.
        if (r.clearField)
            p.boxes["week"]->setCurrentIndex(0);
        return r;
    });

    page = addTab(2, "教师限制", "    提示：教师限制：某教师某星期的某节课不能上课，每一节一条记录。", LimitTable::Teacher,
                  {{"teacher", "教师"}, {"week", "星期"}, {"course_hour", "节次"}});
    addBox(2, page, "teacher", QStringLiteral("教师"));
    addBox(2, page, "week", QStringLiteral("星期"), numbers(7));
    addBox(2, page, "hour", QStringLiteral("节次"), numbers(7));
    addButtons(2, page, [this] {
        const Part &p = m_parts[2];
        return addTeacherLimit(frame::Database::db(), text(p.boxes["teacher"]), text(p.boxes["week"]), text(p.boxes["hour"]));
    });

    // Tabs 3 to 5 differ only in number, texts and table, so one loop builds them from this table.
    const struct {
        int number;
        const char *title, *hint;
        LimitTable table;
    } simple[] = {{3, "场地器材", "    提示：场地器材：两个班级不能在同一节课上的课程（共用场地或器材）。", LimitTable::Field},
                  {4, "连排设定", "    提示：连排设定：需要连续两节安排的课程。", LimitTable::Link},
                  {5, "交错排课", "    提示：交错排课：课时应在一周内错开安排的课程（如星期二与星期五）。", LimitTable::Across}};
    for (const auto &s : simple) {
        page = addTab(s.number, QString::fromUtf8(s.title), QString::fromUtf8(s.hint), s.table,
                      {{"grade_name", "年级"}, {"course", "课程"}});
        addBox(s.number, page, "grade", grade);
        addBox(s.number, page, "course", course);
        // Copied into locals so the lambda captures their values rather than the loop element.
        const int n = s.number;
        const LimitTable table = s.table;
        addButtons(n, page, [this, n, table] {
            return addGradeCourseLimit(frame::Database::db(), table, text(m_parts[n].boxes["grade"]),
                                       text(m_parts[n].boxes["course"]));
        });
    }

    page = addTab(6, "合班设定", "    提示：合班设定：同一教师同一课程一起上课的几个班级，左边为其中排在最前的班级。",
                  LimitTable::CombinedClass, {{"grade_name", "年级"}, {"class_code", "班级"}, {"course", "课程"}});
    addBox(6, page, "grade", grade);
    addBox(6, page, "class", QStringLiteral("班级"));
    addBox(6, page, "course", course);
    addButtons(6, page, [this] {
        const Part &p = m_parts[6];
        return addCombinedClass(frame::Database::db(), text(p.boxes["grade"]), text(p.boxes["class"]),
                                text(p.boxes["course"]));
    });
    // The right side: the further classes of the combined-class row chosen on the left.
    Part right{LimitTable::CombinedPartner};
    right.model = new frame::GridModel("pk_limit_addclass2", "id",
                                       {{"grade_name", "年级", frame::GridColumn::Text, 0, true},
                                        {"class_code", "班级", frame::GridColumn::Text, 0, true}},
                                       this);
    right.grid = new frame::Grid(right.model, page);
    right.grid->setObjectName("grid7");
    right.grid->setReadOnly(true);
    // Inserted before addBox(7, ...), because insert replaces the whole Part and would drop boxes
    // added earlier.
    m_parts.insert(7, right);
    page->layout()->addWidget(new QLabel(QStringLiteral("合班的其他班级："), page));
    addBox(7, page, "grade", grade);
    addBox(7, page, "class", QStringLiteral("班级"));
    page->layout()->addWidget(right.grid);
    addButtons(7, page, [this] {
        const Part &p = m_parts[7];
        return addCombinedPartner(frame::Database::db(), combinedId(), text(p.boxes["grade"]), text(p.boxes["class"]));
    });
    // The row selected in grid 6 decides which partner rows and class choices part 7 shows.
    connect(m_parts[6].grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tfrm_limit::reloadPartners);

    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(frame::buttonRow({close}));
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    resize(720, 560);
}

QWidget *Tfrm_limit::addTab(int number, const QString &title, const QString &hint, LimitTable table,
                            const QList<std::pair<QString, QString>> &gridColumns)
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    auto *hintLabel = new QLabel(hint, page);
    hintLabel->setWordWrap(true);
    layout->addWidget(hintLabel);
    layout->addLayout(new QFormLayout);
    QList<frame::GridColumn> columns;
    for (const auto &[field, caption] : gridColumns)
        columns.append({field, caption, field == QLatin1String("course_hour") ? frame::GridColumn::Integer
                                                                              : frame::GridColumn::Text,
                        0, true});
    Part part{table};
    part.model = new frame::GridModel(limitTableName(table), "id", columns, this);
    // All six tab grids share m_sortAscending, so they share one sort direction.
    part.grid = new frame::Grid(part.model, page, frame::toggleDirection(&m_sortAscending));
    part.grid->setObjectName(QString("grid%1").arg(number));
    part.grid->setReadOnly(true);
    layout->addWidget(part.grid, 1);
    m_parts.insert(number, part);
    m_tabs->addTab(page, title);
    return page;
}

QComboBox *Tfrm_limit::addBox(int part, QWidget *page, const QString &field, const QString &label,
                              const QStringList &items)
{
    auto *box = new QComboBox(page);
    // For example, field "grade" on part 1 gives cmb_grade1.
    box->setObjectName(QString("cmb_%1%2").arg(field).arg(part));
    box->addItems(items);
    auto *form = new QFormLayout;
    form->addRow(label, box);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(form);
    // Keyed by field name so that a refusal's SaveResult::field finds the box to focus.
    m_parts[part].boxes.insert(field, box);
    // Only grade boxes refill on a pick; fillCourses and fillClasses return early for parts
    // without those boxes.
    if (field == QLatin1String("grade"))
        connect(box, &QComboBox::textActivated, this, [this, part] {
            fillCourses(part);
            fillClasses(part);
        });
    return box;
}

void Tfrm_limit::addButtons(int part, QWidget *page, const std::function<SaveResult()> &add)
{
    QPushButton *addButton = frame::makeButton(page, QString("btn_add%1").arg(part), QStringLiteral("添加"));
    QPushButton *del = frame::makeButton(page, QString("btn_del%1").arg(part), QStringLiteral("删除"));
    static_cast<QVBoxLayout *>(page->layout())->addLayout(frame::buttonRow({addButton, del}));
    connect(addButton, &QPushButton::clicked, this, [this, part, add] {
        SaveResult r;
        // When the step fails, the add stops here and the grids are left as they are.
        if (!run([&] { r = add(); }))
            return;
        // The refusal is shown and focus goes to the box named by r.field; a name with no box
        // gives nullptr, and focus stays where it was.
        if (!r.ok()) {
            frame::MessageBox::information(this, r.refusal);
            if (QComboBox *box = m_parts[part].boxes.value(r.field))
                box->setFocus();
            return;
        }
        // Every grid reloads, not only this part's, and focus returns to the grade box for the
        // next row.
        reloadGrids();
        if (QComboBox *grade = m_parts[part].boxes.value("grade"))
            grade->setFocus();
    });
    connect(del, &QPushButton::clicked, this, [this, part] {
        const Part &p = m_parts[part];
        // An empty grid or a declined confirmation deletes nothing.
        if (p.model->rowCount() == 0 || !frame::MessageBox::confirm(this, QStringLiteral("确定要删除吗？")))
            return;
        // The current row's id, narrowed to int for deleteLimitRow.
        const qint64 id = p.grid->currentKey().toLongLong();
        if (run([&] { deleteLimitRow(frame::Database::db(), p.table, int(id)); }))
            reloadGrids();
    });
}

void Tfrm_limit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring from minimized, keep the boxes' choices and the grids
    // as they are; only a show from the program refills them.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    fillBoxes();
    reloadGrids();
}

bool Tfrm_limit::run(const std::function<void()> &step) { return runStep(this, step); }

void Tfrm_limit::fillBoxes()
{
    QStringList grades, teachers;
    run([&] {
        grades = frame::column(frame::Database::db(), "SELECT grade_name FROM pk_grade ORDER BY id");
        teachers = frame::column(frame::Database::db(), "SELECT DISTINCT teacher FROM pk_teacher ORDER BY teacher");
    });
    // Names are trimmed so the boxes show them without padding.
    for (QStringList *list : {&grades, &teachers})
        for (QString &s : *list)
            s = s.trimmed();
    // Parts without a grade or teacher box are passed over.
    for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
        if (QComboBox *grade = it->boxes.value("grade")) {
            grade->clear();
            grade->addItems(grades);
            // Courses and classes follow the grade just put in the box, which is its first item.
            fillCourses(it.key());
            fillClasses(it.key());
        }
        if (QComboBox *teacher = it->boxes.value("teacher")) {
            teacher->clear();
            teacher->addItems(teachers);
        }
    }
}

void Tfrm_limit::fillCourses(int part)
{
    QComboBox *course = m_parts[part].boxes.value("course");
    if (!course)
        return;
    course->clear();
    // The box is cleared before the read, so a failed read leaves it empty.
    run([&] { course->addItems(plannedCourses(frame::Database::db(), text(m_parts[part].boxes["grade"]))); });
}

void Tfrm_limit::fillClasses(int part)
{
    QComboBox *cls = m_parts[part].boxes.value("class");
    if (!cls)
        return;
    cls->clear();
    const QString grade = text(m_parts[part].boxes["grade"]);
    run([&] {
        // Part 7 offers the classes that fit the selected combined row; every other part lists the
        // grade's classes.
        cls->addItems(part == 7 ? combinedPartnerChoices(frame::Database::db(), combinedId(), grade)
                                : frame::column(frame::Database::db(),
                                                "SELECT class_code FROM pk_class WHERE grade_name = ? ORDER BY class_code",
                                                {grade}));
    });
}

int Tfrm_limit::combinedId() const
{
    const Part &left = m_parts[6];
    // 0 when grid 6 has no rows; otherwise the current row's key.
    return left.model->rowCount() ? int(left.grid->currentKey().toLongLong()) : 0;
}

void Tfrm_limit::reloadGrids()
{
    // Parts 1 to 6 load whole tables; part 7 needs a query by id, so reloadPartners runs last,
    // after grid 6 is loaded.
    for (int n = 1; n <= 6; ++n)
        m_parts[n].grid->reload([&] { m_parts[n].model->load(frame::Database::db()); });
    reloadPartners();
}

void Tfrm_limit::reloadPartners()
{
    const int id = combinedId();
    m_parts[7].grid->reload([&] {
        // With no combined row, the id is 0.
        m_parts[7].model->setQuery(frame::Database::db(),
                                   "SELECT id, grade_name, class_code FROM pk_limit_addclass2 WHERE id = ?", {id});
    });
    // Part 7's class choices depend on the combined row, so they are refilled as well.
    fillClasses(7);
}

} // namespace timetable
