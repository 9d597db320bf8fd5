/*
 * Modal dialogs that move scores into a target grade, course and group. TransferDialog holds the
 * three editable target boxes, prefilled from the caller's scope, and can add source grade, course
 * and group combos whose course and group lists reload from the database when a source grade is
 * picked. Each subclass adds its controls below the shared grid; its action checks target grade
 * and course, counts what is available, asks before overwriting, runs the database step and
 * accepts the dialog only on success. The subclasses import subjective scores from Excel, copy
 * objective sheets from another course, or sum several courses' subjective scores into the target.
 */
#include "TransferDialogs.h"
#include "reading/ScopeLists.h"
#include "reading/ScoreTransfer.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Workbook.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/GridToExcel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reading {

using frame::MessageBox;

namespace {

QComboBox *combo(QWidget *parent, const char *name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setMinimumContentsLength(8);
    return c;
}

bool confirmYesNo(QWidget *parent, const QString &question)
{
    return MessageBox::confirm(parent, question, QStringLiteral("提示"), QMessageBox::Yes | QMessageBox::No);
}

} // namespace

TransferDialog::TransferDialog(const ReadingScope &target, const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);
    m_form = new QGridLayout;
    // The row order fixes the indices used below: edits[0] is grade, [1] course, [2] group.
    const QList<std::tuple<const char *, const char *, QString>> boxes{{"年级：", "edit_grade", target.grade},
                                                                       {"课程：", "edit_coursename", target.course},
                                                                       {"年级组：", "edit_groupname", target.group}};
    QList<QLineEdit *> edits;
    for (const auto &[label, name, text] : boxes) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(name);
        m_form->addWidget(new QLabel(QString::fromUtf8(label), this), m_row, 0);
        // m_row counts the rows used in the shared grid, so rows added later by addSourceCombos or
        // subclasses stack below the target boxes.
        m_form->addWidget(e, m_row++, 1);
        edits << e;
    }
    m_grade = edits[0];
    m_course = edits[1];
    m_group = edits[2];
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
}

ReadingScope TransferDialog::target() const
{
    // The boxes are read trimmed at call time, so edits made after opening change what target()
    // returns.
    return ReadingScope::trimmed(m_grade->text(), m_course->text(), m_group->text());
}

ReadingScope TransferDialog::source() const
{
    // Valid only after addSourceCombos has created the three combos.
    return ReadingScope::trimmed(m_sourceGrade->currentText(), m_sourceCourse->currentText(),
                                 m_sourceGroup->currentText());
}

void TransferDialog::addSourceCombos()
{
    // The source grade can only be picked from the list, while source course and group can also be
    // typed.
    m_sourceGrade = combo(this, "combo_grade", false);
    m_sourceCourse = combo(this, "combo_course", true);
    m_sourceGroup = combo(this, "combo_group", true);
    const QList<std::pair<const char *, QComboBox *>> rows{
        {"源年级：", m_sourceGrade}, {"源课程：", m_sourceCourse}, {"源年级组：", m_sourceGroup}};
    for (const auto &[label, c] : rows) {
        m_form->addWidget(new QLabel(QString::fromUtf8(label), this), m_row, 0);
        m_form->addWidget(c, m_row++, 1);
    }
    try {
        // A load failure is shown, and the dialog is still built with an empty grade list.
        m_sourceGrade->addItems(gradeChoices(frame::Database::db()));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    // findText gives -1 when the target grade is not listed, which leaves no grade selected, and
    // the lists below are then loaded for an empty grade.
    m_sourceGrade->setCurrentIndex(m_sourceGrade->findText(m_grade->text().trimmed()));
    // Called directly once because activated fires only on a user's choice, not on
    // setCurrentIndex.
    sourceGradeChosen();
    connect(m_sourceGrade, &QComboBox::activated, this, &TransferDialog::sourceGradeChosen);
}

void TransferDialog::sourceGradeChosen()
{
    try {
        const QString grade = m_sourceGrade->currentText();
        m_sourceCourse->clear();
        m_sourceCourse->addItems(courseChoices(frame::Database::db(), grade));
        m_sourceGroup->clear();
        m_sourceGroup->addItems(groupChoices(frame::Database::db(), grade));
        // After each reload the group text is set back to the target group, so the source group
        // defaults to the target's, while the course shows the first listed item.
        m_sourceGroup->setEditText(m_group->text().trimmed());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

bool TransferDialog::checkTarget(const QString &noGrade, const QString &noCourse)
{
    // Both checks trim, so a box holding only spaces counts as empty; grade is checked before
    // course.
    if (m_grade->text().trimmed().isEmpty()) {
        MessageBox::information(this, noGrade);
        return false;
    }
    if (m_course->text().trimmed().isEmpty()) {
        MessageBox::information(this, noCourse);
        return false;
    }
    return true;
}

Tfrm_impscore2_excel::Tfrm_impscore2_excel(const ReadingScope &target, QWidget *parent)
    : TransferDialog(target, QStringLiteral("导入学生主观成绩"), parent)
{
    setObjectName("Tfrm_impscore2_excel");
    m_file = new QLineEdit(this);
    m_file->setObjectName("edit_file");
    auto *browse = frame::makeButton(this, "btn_browse", "浏览");
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);
    m_form->addWidget(new QLabel(QStringLiteral("选择Excel文件："), this), m_row, 0);
    m_form->addLayout(fileRow, m_row++, 1);
    // The sheet starts with a one-row hint of exam code and score; browse replaces it with the
    // file's rows.
    m_sheet = new QTableWidget(1, 2, this);
    m_sheet->setObjectName("grid_sheet");
    m_sheet->setItem(0, 0, new QTableWidgetItem(QStringLiteral("考号")));
    m_sheet->setItem(0, 1, new QTableWidgetItem(QStringLiteral("成绩")));
    m_sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errors = new QPlainTextEdit(this);
    m_errors->setObjectName("memo_errors");
    m_errors->setReadOnly(true);
    m_errors->hide();
    auto *import = frame::makeButton(this, "btn_import", "导入");
    auto *cancel = frame::makeButton(this, "btn_cancel", "取消");
    connect(browse, &QPushButton::clicked, this, &Tfrm_impscore2_excel::browse);
    connect(import, &QPushButton::clicked, this, &Tfrm_impscore2_excel::import);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(m_sheet, 1);
    layout->addWidget(m_errors, 1);
    layout->addLayout(frame::buttonRow({import, cancel}));
}

void Tfrm_impscore2_excel::browse()
{
    const QString file = frame::askExcelFileToRead(this);
    if (file.isEmpty())
        return;
    QList<QStringList> rows;
    try {
        // The file is read before any state changes, so a read error keeps the previous file name,
        // rows and sheet.
        rows = frame::Workbook::readFirstSheet(file);
    } catch (const frame::WorkbookError &e) {
        MessageBox::warning(this, e.message());
        return;
    }
    m_file->setText(file);
    m_rows = rows;
    m_sheet->clear();
    m_sheet->setRowCount(rows.size());
    m_sheet->setColumnCount(2);
    // Only the first two cells of each row are shown; value(c) gives an empty string when a row is
    // shorter.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c)
            m_sheet->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    MessageBox::information(this, QStringLiteral("加载成功！"));
}

void Tfrm_impscore2_excel::import()
{
    if (!checkTarget(QStringLiteral("年级代码不能为空！"), QStringLiteral("课程不能为空！")))
        return;
    // m_rows stays empty until a browse succeeds, so importing before loading a file stops here.
    if (!hasScoreRows(m_rows)) {
        MessageBox::information(this, QStringLiteral("没有可导入的成绩，请先点“浏览”选择并加载Excel文件！"));
        return;
    }
    if (!confirmYesNo(this, QStringLiteral("这样将覆盖以前的主观成绩，确认要导入主观成绩数据吗？")))
        return;
    ScoreImport result;
    try {
        result = importSubjectiveScores(frame::Database::db(), target(), m_rows);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // Without errors the dialog closes. With errors it stays open, swaps the sheet for the error
    // list, and picks its wording by result.stored: some rows saved or none saved.
    if (result.errors.isEmpty()) {
        MessageBox::information(this, QStringLiteral("导入完成！"));
        accept();
        return;
    }
    m_sheet->hide();
    const QString lead = result.stored > 0 ? QStringLiteral("以下列出了导入错误的考号和成绩，其他已经保存成功。")
                                           : QStringLiteral("以下列出了导入错误的考号和成绩，没有一行可以导入，原有的主观成绩没有改动。");
    m_errors->setPlainText(lead + QStringLiteral("\n错误列表如下：\n") + result.errors.join("\n"));
    m_errors->show();
    MessageBox::information(this, result.stored > 0
                                      ? QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。")
                                      : QStringLiteral("没有一行成绩可以导入，原有的主观成绩没有改动。请查看导入的错误列表，修改后再次导入！"));
}

Tfrm_import_score1::Tfrm_import_score1(const ReadingScope &target, QWidget *parent)
    : TransferDialog(target, QStringLiteral("从其他课程导入学生答题卡数据"), parent)
{
    setObjectName("Tfrm_import_score1");
    addSourceCombos();
    auto *import = frame::makeButton(this, "btn_import", "导入");
    auto *cancel = frame::makeButton(this, "btn_cancel", "取消");
    connect(import, &QPushButton::clicked, this, &Tfrm_import_score1::import);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    static_cast<QVBoxLayout *>(layout())->addLayout(frame::buttonRow({import, cancel}));
}

void Tfrm_import_score1::import()
{
    if (!checkTarget(QStringLiteral("目标年级代码不能为空！"), QStringLiteral("目标课程不能为空！")))
        return;
    if (m_sourceCourse->currentText().trimmed().isEmpty()) {
        MessageBox::information(this, QStringLiteral("源课程不能为空！"));
        return;
    }
    int sheets = 0;
    try {
        // The source is counted first, so an empty source is reported before any question is
        // asked.
        sheets = objectiveSourceRows(frame::Database::db(), source());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    if (sheets == 0) {
        MessageBox::information(this, QStringLiteral("源课程没有客观卡数据，没有可导入的内容！"));
        return;
    }
    if (!confirmYesNo(this, QStringLiteral("这样将覆盖目标课程的客观卡数据，确认从源课程导入客观卡数据吗？")))
        return;
    try {
        // source() and target() are read again here and reflect the boxes as they are when the
        // question is answered.
        copyObjectiveSheets(frame::Database::db(), source(), target());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    MessageBox::information(this, QStringLiteral("导入完成！"));
    accept();
}

Tfrm_addtosum_score2::Tfrm_addtosum_score2(const ReadingScope &target, QWidget *parent)
    : TransferDialog(target, QStringLiteral("由其他几科课程的主观分合成一科成绩"), parent)
{
    setObjectName("Tfrm_addtosum_score2");
    addSourceCombos();
    m_courses = new QListWidget(this);
    m_courses->setObjectName("list_courses");
    auto *add = frame::makeButton(this, "btn_add", "添加>>");
    auto *remove = frame::makeButton(this, "btn_remove", "删除<<");
    auto *sum = frame::makeButton(this, "btn_sum", "合成");
    auto *cancel = frame::makeButton(this, "btn_cancel", "取消");
    // Adds the source course's current text, trimmed, once per click.
    connect(add, &QPushButton::clicked, this, [this] { m_courses->addItem(m_sourceCourse->currentText().trimmed()); });
    // Deleting the current item removes it from the list; with no current item this deletes a null
    // pointer, which does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete m_courses->currentItem(); });
    connect(sum, &QPushButton::clicked, this, &Tfrm_addtosum_score2::sum);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(frame::buttonRow({add, remove}));
    layout->addWidget(m_courses, 1);
    layout->addLayout(frame::buttonRow({sum, cancel}));
}

void Tfrm_addtosum_score2::sum()
{
    if (!checkTarget(QStringLiteral("目标年级代码不能为空！"), QStringLiteral("目标课程不能为空！")))
        return;
    QStringList courses;
    for (int i = 0; i < m_courses->count(); ++i)
        courses << m_courses->item(i)->text();
    if (courses.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请选择课程！"));
        return;
    }
    int scores = 0;
    try {
        // Grade and group are passed from the combos untrimmed, unlike source(), while the courses
        // were trimmed when added.
        scores = subjectiveScoreCount(frame::Database::db(), m_sourceGrade->currentText(), m_sourceGroup->currentText(),
                                      courses);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    if (scores == 0) {
        MessageBox::information(this, QStringLiteral("所选源课程没有主观成绩，没有可合成的内容！"));
        return;
    }
    if (!confirmYesNo(this, QStringLiteral("这样将覆盖目标课程的主观分数，确认由源课程列表合成本科成主观分数吗？")))
        return;
    try {
        // The same combo values and course list as the count above are used, so the sum covers
        // what was counted.
        sumSubjectiveScores(frame::Database::db(), m_sourceGrade->currentText(), m_sourceGroup->currentText(), courses,
                            target());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    MessageBox::information(this, QStringLiteral("导入完成！"));
    accept();
}

} // namespace reading
