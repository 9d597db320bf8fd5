/*
 * Windows that maintain the evaluation standards. Tfrm_teacher_pgbz lists the eva_score_stand
 * items of one grade and course, chosen in two boxes filled from the roll: grades first, then that
 * grade's courses, then the rows, because each step reads the box filled before it. Its dialog
 * adds or changes one item. Both the in-place grid and the dialog pass a row through the same item
 * checks before anything is written. Tfrm_Model edits the shared model list and holds its edits
 * until a single save. Tfrm_before_del empties the tables ticked in its boxes.
 */
#include "StandardWindows.h"
#include "ReportActions.h"
#include "evaluation/EvaluationReport.h"
#include "frame/Database.h"
#include "frame/FocusRefill.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace evaluation {

using frame::MessageBox;

namespace {

// loadRows binds the two placeholders in order, grade then course.
const QString kStandardSelect = QStringLiteral(
    "SELECT id, item_name, grade_code, course_name, score FROM eva_score_stand WHERE grade_code = ? AND course_name = ?");

// The items edited in place. A row is addressed by its grade, course and
// number, which stay as they are (the dialog keeps the number of an item it
// changes; grade and course are the window's choice). Name and score pass the
// dialog's checks for the whole row and are written when the row is left.
class StandardGrid : public frame::GridModel {
public:
    // The model's key is grade_code, course_name and id together, so an edit writes back only to
    // the row of this grade and course.
    StandardGrid()
        : frame::GridModel("eva_score_stand", QStringList{"grade_code", "course_name", "id"},
                           {{"id", "编号", frame::GridColumn::Text, 4, true},
                            {"item_name", "项目名称"},
                            {"grade_code", "年级代码", frame::GridColumn::Text, 4, true},
                            {"course_name", "课程名", frame::GridColumn::Text, 20, true},
                            // A score is stored rounded to thousandths ("4.500"), wider than typed.
                            {"score", "分数", frame::GridColumn::Text}})
    {
    }
    // Other roles, invalid indexes and cells that are not editable go straight to the base class.
    // An edited cell must pass two checks: its column's own check, and then a check of the whole
    // row as it would read with the new value. Only then is it written.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
            return frame::GridModel::setData(index, value, role);
        // Any editable column other than score is taken as the item name when the row is rebuilt
        // below.
        const bool score = columns()[index.column()].field == QLatin1String("score");
        QVariant typed;
        if (const QString message = checkValue(columns()[index.column()], value, &typed); !message.isEmpty()) {
            emit refused(message);
            return false;
        }
        // The row is read from the model, not from the dialog, so the change check sees the stored
        // number, grade and course together with the one new value.
        const int row = index.row();
        StandardItem item{this->value(row, "id").toString(), this->value(row, "item_name").toString(),
                          this->value(row, "grade_code").toString(), this->value(row, "course_name").toString(),
                          this->value(row, "score").toString()};
        (score ? item.score : item.itemName) = typed.toString();
        if (const ItemCheck c = checkItemChange(item); c != ItemCheck::Ok) {
            emit refused(itemMessage(c));
            return false;
        }
        // A score is written in storedScore's form, not as it was typed. A name is written as
        // checkValue returned it.
        return frame::GridModel::setData(index, score ? storedScore(item.score) : typed, role);
    }
};

// Blocking signals keeps the clear and refill from firing index-change signals mid-fill. An empty
// list leaves no item chosen, so grade() or course() then returns an empty string.
void setItems(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

} // namespace

// The filters come in order grade, course, sort. The sort box sets the grid's direction. The grade
// box is watched so that entering it reloads the roll's grades.
Tfrm_teacher_pgbz::Tfrm_teacher_pgbz(QWidget *parent)
    : frame::ListWindow(QStringLiteral("教师评估标准设置"), QStringLiteral("评估标准设置："),
                        new StandardGrid, parent)
{
    setObjectName("Tfrm_teacher_pgbz");
    Combo_Grade = addFilter("Combo_Grade", QStringLiteral("年级代码"));
    combo_course = addFilter("combo_course", QStringLiteral("课程"));
    QComboBox *sort = addFilter("combo_sort", QStringLiteral("排序方式："));
    sort->addItems({QStringLiteral("升序"), QStringLiteral("降序")});
    filterRow()->addStretch();
    grid()->sortBy(frame::choiceDirection(sort));
    addEditButtons();
    connect(addPanelButton("btn_to_model", QStringLiteral("导出成模版")), &QPushButton::clicked, this,
            &Tfrm_teacher_pgbz::exportModel);
    connect(addPanelButton("btn_from_model", QStringLiteral("从模版导入")), &QPushButton::clicked, this,
            &Tfrm_teacher_pgbz::importModel);
    connect(addPanelButton("btn_model", QStringLiteral("模版维护")), &QPushButton::clicked, this,
            &Tfrm_teacher_pgbz::openModel);
    connect(addPanelButton("btn_set_grade", QStringLiteral("按模版设置课程")), &QPushButton::clicked, this,
            &Tfrm_teacher_pgbz::setAllByModel);
    connect(addPanelButton("btn_print", QStringLiteral("打印列表"), false), &QPushButton::clicked, this,
            &Tfrm_teacher_pgbz::printList);
    connect(addPanelButton("btn_design", QStringLiteral("设计"), false), &QPushButton::clicked, this,
            &Tfrm_teacher_pgbz::designList);
    // Courses are refilled before the query because loadRows reads course(), which would otherwise
    // still name a course of the previous grade.
    connect(Combo_Grade, &QComboBox::activated, this, [this] {
        fillCourses();
        refresh_query();
    });
    connect(combo_course, &QComboBox::activated, this, &frame::ListWindow::refresh_query);
    Combo_Grade->installEventFilter(this);
    fillGrades();
    refresh_query();
}

// The refill runs before the event goes on to the base filter, so the box is already refreshed
// when focus arrives.
bool Tfrm_teacher_pgbz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Combo_Grade && frame::takesFocusToRefill(event))
        refillGrades();
    return frame::ListWindow::eventFilter(watched, event);
}

// The shown grade is read first because setItems resets the box to its first entry. If the roll
// still has that grade, it is chosen again. Courses and rows are then left alone, since the grade
// did not change and setCurrentIndex does not emit activated.
void Tfrm_teacher_pgbz::refillGrades()
{
    const QString shown = grade();
    run([this] { setItems(Combo_Grade, rollGrades(frame::Database::db())); });
    // The grade on show stays chosen while the roll has it; otherwise the first is, with its courses and items.
    const int at = Combo_Grade->findText(shown);
    if (at >= 0) {
        Combo_Grade->setCurrentIndex(at);
        return;
    }
    fillCourses();
    refresh_query();
}

QString Tfrm_teacher_pgbz::grade() const { return Combo_Grade->currentText().trimmed(); }
QString Tfrm_teacher_pgbz::course() const { return combo_course->currentText().trimmed(); }

// Courses always follow grades here, because the course list depends on the grade now chosen.
void Tfrm_teacher_pgbz::fillGrades()
{
    run([this] { setItems(Combo_Grade, rollGrades(frame::Database::db())); });
    fillCourses();
}

void Tfrm_teacher_pgbz::fillCourses()
{
    run([this] { setItems(combo_course, rollCoursesOfGrade(frame::Database::db(), grade())); });
}

void Tfrm_teacher_pgbz::loadRows()
{
    model()->setQuery(frame::Database::db(), kStandardSelect, {grade(), course()});
}

// When openEditor returns no dialog, nothing is done. The scope is set in both modes. For a
// change, setItem also disables the number box, and that disabled box is how the dialog tells a
// change from an add.
void Tfrm_teacher_pgbz::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_teacher_pgbz_mainten>(change, QStringLiteral("增加项目"), QStringLiteral("修改项目"));
    if (!d)
        return;
    d->setScope(grade(), course());
    if (change)
        d->setItem(currentValue("id").toString(), currentValue("item_name").toString(), currentValue("score").toString());
}

// The key argument is ignored. The item is removed by the window's grade and course plus the
// current row's number, which matches the grid's three-field key.
void Tfrm_teacher_pgbz::removeRow(const QVariant &)
{
    removeStandardItem(frame::Database::db(), grade(), course(), currentValue("id").toString());
}

// The success message appears only when run reports that the export went through.
void Tfrm_teacher_pgbz::exportModel()
{
    if (!MessageBox::confirm(this, QStringLiteral("这样，模版将被当前课程的标准覆盖，确定要导出成模版吗？")))
        return;
    if (run([this] { evaluation::exportToModel(frame::Database::db(), grade(), course()); }))
        MessageBox::information(this, QStringLiteral("导出到模版完成！"));
}

// The grid is reloaded only after a successful import, so that it shows the items that came from
// the model.
void Tfrm_teacher_pgbz::importModel()
{
    if (!MessageBox::confirm(this, QStringLiteral("这样，当前的年级课程的标准设置将被模版覆盖，确定要从模版导入吗？")))
        return;
    if (!run([this] { importFromModel(frame::Database::db(), grade(), course()); }))
        return;
    refresh_query();
    MessageBox::information(this, QStringLiteral("从模版导入完成！"));
}

// The model window is shown without waiting on it. It blocks the whole application while open and
// deletes itself when closed.
void Tfrm_teacher_pgbz::openModel()
{
    auto *model = new Tfrm_Model(this);
    model->setAttribute(Qt::WA_DeleteOnClose);
    model->setWindowFlags(Qt::Tool);
    model->setWindowModality(Qt::ApplicationModal);
    model->show();
}

// An empty grade is refused before any question is asked. The wait cursor is restored before the
// result message, whether or not the run succeeded. The grid is not reloaded afterwards.
void Tfrm_teacher_pgbz::setAllByModel()
{
    if (grade().isEmpty()) {
        MessageBox::information(this, QStringLiteral("年级不可为空！"));
        return;
    }
    if (!MessageBox::confirm(this, QStringLiteral("确认要根据模版设置本年级的全部课程吗？"), QStringLiteral("提示"),
                             QMessageBox::Yes | QMessageBox::No))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = run([this] { set_stand_by_model(frame::Database::db(), grade()); });
    QApplication::restoreOverrideCursor();
    if (done)
        MessageBox::information(this, QStringLiteral("设置完成，请校验数据正确性！"));
}

// The report reads the same rows the grid shows, under the same grade and course.
void Tfrm_teacher_pgbz::printList()
{
    run([this] {
        const QSqlDatabase db = frame::Database::db();
        const ReportRows rows = queryRows(db,
                                          "SELECT id, item_name, grade_code, course_name, score FROM eva_score_stand "
                                          "WHERE grade_code = ? AND course_name = ?",
                                          {grade(), course()});
        previewEvaluationReport(this, evaluationReport(db, rows, {"rep_score_stand", {}, {}, false}));
    });
}

void Tfrm_teacher_pgbz::designList() { designEvaluationReport(this, "rep_score_stand"); }

// Grade and course are disabled because setScope takes them from the window and the user cannot
// change them.
Tfrm_teacher_pgbz_mainten::Tfrm_teacher_pgbz_mainten(QWidget *parent) : frame::EditDialog(parent)
{
    setObjectName("Tfrm_teacher_pgbz_mainten");
    idBox()->setObjectName("edit_key"); // the dialog's own number box is edit_id
    edit_id = addEdit("edit_id", QStringLiteral("编号"), 2);
    edit_item = addEdit("edit_item", QStringLiteral("项目名称"), "eva_score_stand", "item_name");
    edit_score = addEdit("edit_score", QStringLiteral("分数"), "eva_score_stand", "score");
    edit_grade = addEdit("edit_grade", QStringLiteral("年级代码"));
    edit_course = addEdit("edit_course", QStringLiteral("课程"));
    edit_grade->setEnabled(false);
    edit_course->setEnabled(false);
}

void Tfrm_teacher_pgbz_mainten::prepared()
{
    // An enabled number box means add mode. setItem disables it for a change, and ownRefusal and
    // confirm read that state.
    edit_id->setEnabled(true);
    edit_id->setFocus();
}

void Tfrm_teacher_pgbz_mainten::setScope(const QString &grade, const QString &course)
{
    edit_grade->setText(grade);
    edit_course->setText(course);
}

void Tfrm_teacher_pgbz_mainten::setItem(const QString &id, const QString &name, const QString &score)
{
    edit_id->setText(id);
    edit_id->setEnabled(false);
    edit_item->setText(name);
    edit_score->setText(score);
    edit_item->setFocus();
}

StandardItem Tfrm_teacher_pgbz_mainten::item() const
{
    return {edit_id->text(), edit_item->text(), edit_grade->text(), edit_course->text(), edit_score->text()};
}

// For an empty field the refusal points at the name in change mode, since the number there is
// fixed, and at the number when adding. A bad number points at the number box. Every other result
// returns no refusal here.
frame::EditDialog::BoxRefusal Tfrm_teacher_pgbz_mainten::ownRefusal() const
{
    const bool change = !edit_id->isEnabled();
    const ItemCheck check = change ? checkItemChange(item()) : checkItemAdd(item());
    // A score that is no number is the score column's to refuse.
    if (check == ItemCheck::Empty)
        return {(change ? edit_item : edit_id)->objectName(), itemMessage(check)};
    if (check == ItemCheck::BadNumber)
        return {edit_id->objectName(), itemMessage(check)};
    return {};
}

// The check result comes from the database call itself, so a refusal such as a duplicate number is
// caught here too. A bad score points at the score box. An empty field points at the name or the
// number, as in ownRefusal. Any other refusal points at the number.
void Tfrm_teacher_pgbz_mainten::confirm()
{
    const StandardItem item = this->item();
    const bool change = !edit_id->isEnabled();
    ItemCheck check = ItemCheck::Ok;
    if (!run([&] {
            const QSqlDatabase db = frame::Database::db();
            check = change ? changeStandardItem(db, item) : addStandardItem(db, item);
        }))
        return;
    if (check != ItemCheck::Ok) {
        QWidget *box = check == ItemCheck::BadScore ? edit_score
                       : check == ItemCheck::Empty  ? (change ? edit_item : edit_id)
                                                    : edit_id;
        refuse(box, itemMessage(check));
        return;
    }
    emit saved();
    if (change)
        return;
    // After an add, number, name and score are cleared for the next item, while grade and course
    // stay. After a change nothing is cleared.
    edit_id->clear();
    edit_item->clear();
    edit_score->clear();
    edit_id->setFocus();
}

// --- model

namespace {

// The model grid refuses a number outside 1..20, one another row of the grid
// already has, and a score that is no number, as they are typed.
class ModelGrid : public frame::GridModel {
public:
    explicit ModelGrid(QObject *parent)
        : frame::GridModel("eva_score_model", "id",
                           {{"id", "编号", frame::GridColumn::Integer},
                            {"item_name", "项目名称"},
                            {"score", "分数", frame::GridColumn::Text}},
                           parent)
    {
        // Held write-back keeps edits and appended rows in the model until save passes them to
        // saveModelRows.
        setWriteBack(WriteBack::Held);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (role == Qt::EditRole && index.isValid())
            if (const ItemCheck c = check(index, value.toString().trimmed()); c != ItemCheck::Ok) {
                emit refused(itemMessage(c));
                return false;
            }
        return frame::GridModel::setData(index, value, role);
    }

private:
    ItemCheck check(const QModelIndex &index, const QString &text) const
    {
        // Only the score and number columns are checked. Any other column, such as the name,
        // passes.
        if (text.isEmpty())
            return ItemCheck::Ok; // "保存" refuses a row left without number or score
        const QString field = columns()[index.column()].field;
        if (field == "score")
            return checkScore(text);
        if (field != "id")
            return ItemCheck::Ok;
        if (checkItemNumber(text) != ItemCheck::Ok)
            return ItemCheck::BadNumber;
        // The duplicate scan skips this row and rows without a number. It compares as integers, so
        // typing "05" where another row holds 5 is refused as a duplicate.
        for (int r = 0; r < rowCount(); ++r)
            if (r != index.row() && !value(r, "id").isNull() && value(r, "id").toInt() == text.toInt())
                return ItemCheck::Duplicate;
        return ItemCheck::Ok;
    }
};

} // namespace

Tfrm_Model::Tfrm_Model(QWidget *parent)
    : frame::ListWindow(QStringLiteral("教师评估标准模版"), QStringLiteral("模版："), new ModelGrid(nullptr), parent)
{
    setObjectName("Tfrm_Model");
    grid()->setObjectName("DBGrid1");
    connect(addPanelButton("btn_del", QStringLiteral("删除")), &QPushButton::clicked, this, &Tfrm_Model::deleteItem);
    connect(addPanelButton("btn_add", QStringLiteral("添加")), &QPushButton::clicked, this, &Tfrm_Model::appendItem);
    connect(addPanelButton("btn_save", QStringLiteral("保存")), &QPushButton::clicked, this, &Tfrm_Model::save);
    refresh_query();
}

void Tfrm_Model::loadRows() { model()->load(frame::Database::db(), {}, "id"); }

void Tfrm_Model::appendItem()
{
    const int row = model()->appendRow();
    grid()->selectRow(row);
    grid()->setFocus();
}

// Each pending row goes to saveModelRows, in the order of pendingRows. An appended row is sent
// with a null key, so it can be told apart from rows already stored. result.row indexes this list,
// and rows maps it back to the grid row to select.
bool Tfrm_Model::save()
{
    const QList<int> rows = model()->pendingRows();
    QList<ModelRow> items;
    for (const int r : rows)
        items << ModelRow{model()->isAppendedRow(r) ? QVariant() : model()->key(r), model()->value(r, "id").toString(),
                          model()->value(r, "item_name").toString(), model()->value(r, "score").toString()};
    ModelSave result;
    // With nothing pending, no database call is made.
    if (!items.isEmpty() && !run([&] { result = saveModelRows(frame::Database::db(), items); }))
        return false;
    if (result.check != ItemCheck::Ok) {
        grid()->selectRow(rows[result.row]);
        MessageBox::information(this, itemMessage(result.check));
        return false;
    }
    // The list is read again only when something was written.
    if (!items.isEmpty())
        refresh_query();
    MessageBox::information(this, QStringLiteral("保存完毕"));
    return true;
}

// An appended row was never stored, so it is only dropped from the model. A stored row is removed
// from the database first, and it stays in the grid if that removal fails.
void Tfrm_Model::deleteItem()
{
    if (!hasRows() || !MessageBox::confirm(this, QStringLiteral("确定要删除吗？")))
        return;
    const int row = currentRow();
    if (!model()->isAppendedRow(row) &&
        !run([&] { removeModelItem(frame::Database::db(), model()->key(row).toString()); }))
        return;
    // The rest keep what they hold; with nothing held the list is read again.
    model()->dropRow(row);
    if (model()->pendingRows().isEmpty())
        refresh_query();
}

void Tfrm_Model::closeEvent(QCloseEvent *event)
{
    // Cancel, or Yes followed by a failed save, keeps the window open. No closes it and drops the
    // held edits.
    if (!model()->pendingRows().isEmpty()) {
        const auto answer = MessageBox::show(this, QStringLiteral("提示"), QStringLiteral("模版已修改，是否保存？"),
                                             frame::MsgIcon::Question,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    frame::ListWindow::closeEvent(event);
}

// --- clearing

Tfrm_before_del::Tfrm_before_del(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_before_del");
    setWindowTitle(QStringLiteral("评估前清除"));
    auto *grid = new QGridLayout;
    // The box order matters, because clear builds ClearChoice from m_boxes by position. The first
    // three tables are ticked by default.
    const QList<std::tuple<const char *, QString, bool>> boxes = {
        {"chk_cards", "读卡数据表", true},     {"chk_counts", "评估数据表", true},
        {"chk_scores", "分数数据表", true},    {"chk_roll", "教师名册表", false},
        {"chk_standard", "教师评估标准表", false}, {"chk_model", "评估标准模版表", false}};
    for (const auto &[name, text, on] : boxes) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(on);
        // The boxes fill two columns row by row. For example, the fifth box arrives when the count
        // is 4, so it goes to row 2, column 0.
        grid->addWidget(box, int(m_boxes.size()) / 2, int(m_boxes.size()) % 2);
        m_boxes << box;
    }
    auto *clearButton = frame::makeButton(this, "btn_clear", QStringLiteral("清除"));
    auto *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    connect(clearButton, &QPushButton::clicked, this, &Tfrm_before_del::clear);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(frame::buttonRow({clearButton, close}));
}

void Tfrm_before_del::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is placed only on its first show, so a later show keeps wherever the user moved
    // it.
    if (!m_placed) {
        m_placed = true;
        frame::placeWindow(this);
    }
}

void Tfrm_before_del::clear()
{
    if (!MessageBox::confirm(this, QStringLiteral("确定要清除选择表的数据吗？")))
        return;
    const ClearChoice choice{m_boxes[0]->isChecked(), m_boxes[1]->isChecked(), m_boxes[2]->isChecked(),
                             m_boxes[3]->isChecked(), m_boxes[4]->isChecked(), m_boxes[5]->isChecked()};
    // Errors are caught here as DbError, and the success message is skipped when the clearing
    // fails.
    try {
        clearTables(frame::Database::db(), choice);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    MessageBox::information(this, QStringLiteral("清除成功！"));
}

} // namespace evaluation
