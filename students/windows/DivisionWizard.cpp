/*
 * A two-step dialog that divides intake students into classes. Step one groups a grade's students
 * under a group kind through ClassDivision::groupBest. Step two picks a group, shows its student
 * count, and divides it into classes by total score or by a sum of chosen scores, optionally
 * taking sex into account with a boy and a girl order, through ClassDivision::check and divide.
 * Each step refreshes the owning Tfrm_dispart list after it succeeds. Database failures arrive as
 * frame::DbError and are shown in a message box, and widget object names matter because divide
 * focuses the widget a refusal names.
 */
#include "DivisionWizard.h"
#include "IntakeListWindow.h"

#include "students/ClassDivision.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/KeyFilters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

namespace {

QLineEdit *box(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox *gradeBox(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // Fixed starting grade codes; showEvent clears them when the code layout's maximum length is
    // not 8.
    c->addItems({"0101", "0201"});
    return c;
}

QStringList kindItems()
{
    QStringList out;
    // Each item reads "kindcode|kindname"; a DbError from the query is left to the caller, and
    // every caller catches it.
    QSqlQuery q = frame::exec(frame::Database::db(), "SELECT kindcode, kindname FROM xj_group_kind ORDER BY id");
    while (q.next())
        out << q.value(0).toString() + "|" + q.value(1).toString();
    return out;
}

// The marker of a group item: "" for the ordinary group, else the kindcode.
QString markerOf(const QString &item)
{
    // For example, "X|name" gives "X" and "普通班" gives the empty marker; an item without '|' yields
    // its whole trimmed text.
    return item == QStringLiteral("普通班") ? QString() : item.section('|', 0, 0).trimmed();
}

} // namespace

Tfrm_btn_dispart::Tfrm_btn_dispart(Tfrm_dispart *intake)
    : QDialog(intake, Qt::Dialog | Qt::WindowStaysOnTopHint), m_intake(intake)
{
    setObjectName("Tfrm_btn_dispart");
    setWindowTitle("分班向导");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("本向导共分为二步：\n1、将新生按分班组标志分组；\n2、对每个组进行分班", this));
    m_steps = new QStackedWidget(this);
    layout->addWidget(m_steps, 1);

    auto *step1 = new QWidget;
    step1->setObjectName("page_step1");
    auto *f1 = new QFormLayout(step1);
    m_grade = gradeBox(step1, "ed_grade_code");
    m_count = box(step1, "ed_count");
    frame::digitsOnly(m_count);
    m_kind = new QComboBox(step1);
    m_kind->setObjectName("cmb_kindcode");
    f1->addRow("年级代码：", m_grade);
    f1->addRow("人数：", m_count);
    f1->addRow("组标志：", m_kind);
    QPushButton *groupButton = frame::makeButton(step1, "btn_group", "开始分组");
    QPushButton *next = frame::makeButton(step1, "btn_next", "下一步");
    QPushButton *close1 = frame::makeButton(step1, "btn_close", "关闭");
    connect(groupButton, &QPushButton::clicked, this, &Tfrm_btn_dispart::group);
    connect(next, &QPushButton::clicked, this, &Tfrm_btn_dispart::toStep2);
    connect(close1, &QPushButton::clicked, this, &QDialog::close);
    f1->addRow(frame::buttonRow({groupButton, next, close1}));
    m_steps->addWidget(step1);

    auto *step2 = new QWidget;
    step2->setObjectName("page_step2");
    auto *f2 = new QFormLayout(step2);
    m_grade3 = gradeBox(step2, "ed3_grade_code");
    // Step two starts on the first sample grade.
    m_grade3->setEditText("0101");
    m_group3 = new QComboBox(step2);
    m_group3->setObjectName("cmb3_group");
    m_studCount = box(step2, "ed3_stud_count");
    // Read-only because groupChosen fills it with the chosen group's count.
    m_studCount->setEnabled(false);
    m_classCount = box(step2, "ed3_class_count");
    m_classCount->setMaxLength(3);
    frame::digitsOnly(m_classCount);
    m_classList = box(step2, "ed3_class_code");
    frame::digitsOnly(m_classList);
    f2->addRow("年级代码：", m_grade3);
    f2->addRow("分班组：", m_group3);
    f2->addRow("人 数：", m_studCount);
    f2->addRow("分班个数：", m_classCount);
    f2->addRow("班级代码：", m_classList);
    m_all = new QRadioButton("入学总成绩", step2);
    m_all->setObjectName("rb3_all");
    m_all->setChecked(true);
    m_part = new QRadioButton("部分成绩之和", step2);
    m_part->setObjectName("rb3_part");
    auto *basis = new QHBoxLayout;
    basis->addWidget(m_all);
    basis->addWidget(m_part);
    f2->addRow(basis);
    auto *scorePanel = new QGroupBox(step2);
    scorePanel->setObjectName("panel_scores");
    auto *sl = new QHBoxLayout(scorePanel);
    // The boxes are kept in order, so divide can turn position n into score number n + 1.
    for (int n = 1; n <= 7; ++n) {
        auto *c = new QCheckBox(QString("成绩%1").arg(n), scorePanel);
        c->setObjectName(QString("chb3_score%1").arg(n));
        sl->addWidget(c);
        m_scores << c;
    }
    // Starts disabled because the whole-score radio is checked first; the toggled connection then
    // keeps it in step with the partial radio.
    scorePanel->setEnabled(false);
    connect(m_part, &QRadioButton::toggled, scorePanel, &QWidget::setEnabled);
    f2->addRow(scorePanel);
    m_bySex = new QCheckBox("区分性别", step2);
    m_bySex->setObjectName("chb3_ifsex");
    m_boys = box(step2, "ed3_boy");
    m_girls = box(step2, "ed3_girl");
    frame::digitsOnly(m_boys);
    frame::digitsOnly(m_girls);
    f2->addRow(m_bySex);
    f2->addRow("男生次序：", m_boys);
    f2->addRow("女生次序：", m_girls);
    // The order boxes follow the sex check box, but toggled fires only on a change, so toStep2
    // also sets them.
    connect(m_bySex, &QCheckBox::toggled, this, [this](bool on) {
        m_boys->setEnabled(on);
        m_girls->setEnabled(on);
    });
    QPushButton *divideButton = frame::makeButton(step2, "btn3_class", "开始分班");
    QPushButton *back = frame::makeButton(step2, "btn3_prior", "上一步");
    QPushButton *next3 = frame::makeButton(step2, "btn3_next", "下一步");
    next3->setEnabled(false);
    QPushButton *close2 = frame::makeButton(step2, "btn3_close", "关闭");
    connect(divideButton, &QPushButton::clicked, this, &Tfrm_btn_dispart::divide);
    connect(back, &QPushButton::clicked, this, [this] { m_steps->setCurrentIndex(0); });
    connect(close2, &QPushButton::clicked, this, &QDialog::close);
    f2->addRow(frame::buttonRow({divideButton, back, next3, close2}));
    m_steps->addWidget(step2);
    // activated fires only on a user choice, so toStep2 calls groupChosen itself to count the
    // first group.
    connect(m_group3, &QComboBox::activated, this, &Tfrm_btn_dispart::groupChosen);
    connect(m_classCount, &QLineEdit::editingFinished, this, &Tfrm_btn_dispart::classCountLeft);

    m_prompt = new QLabel(this);
    m_prompt->setObjectName("lab_prompt");
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ProgressBar1");
    m_progress->setVisible(false);
    layout->addWidget(m_prompt);
    layout->addWidget(m_progress);
    frame::enterMovesFocusInEdits(this);
}

void Tfrm_btn_dispart::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // With a maximum length other than 8, the sample codes would not fit the layout, so the grade
    // is left to be typed.
    if (code_layout().code_max_len != 8) {
        for (QComboBox *c : {m_grade, m_grade3}) {
            c->clear();
            c->setEditText({});
        }
    }
    // The kinds are reloaded on every show so new ones appear; after a database error the list
    // stays empty.
    try {
        m_kind->clear();
        m_kind->addItems(kindItems());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    // Every show starts again at step one with the progress bar hidden.
    m_steps->setCurrentIndex(0);
    m_progress->setVisible(false);
}

void Tfrm_btn_dispart::group()
{
    const QString grade = m_grade->currentText(), kind = m_kind->currentText(), count = m_count->text();
    // A Refused value is true on refusal and carries the caption and message to show.
    if (Refused r = ClassDivision::checkGrouping(grade, kind, count)) {
        frame::MessageBox::show(this, r->caption, r->message, frame::MsgIcon::Warning);
        return;
    }
    if (!frame::MessageBox::confirm(this, "确认要分组吗？", "提示", QMessageBox::Yes | QMessageBox::No))
        return;
    try {
        // markerOf turns the chosen "code|name" item into the kindcode the grouping stores.
        ClassDivision(frame::Database::db(), code_layout()).groupBest(grade, markerOf(kind), count);
    } catch (const frame::DbError &e) {
        frame::MessageBox::show(this, "出错", "发生错误，请稍后再试！\n" + e.message(), frame::MsgIcon::Error);
        return;
    }
    m_intake->refreshList();
    frame::MessageBox::information(this, "分组完毕！");
}

void Tfrm_btn_dispart::toStep2()
{
    m_group3->clear();
    // The ordinary group comes first and maps to the empty marker; the kinds follow.
    m_group3->addItem("普通班");
    try {
        m_group3->addItems(kindItems());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    // Syncs the order boxes with the check box, which toggled alone would not do for an unchanged
    // state.
    m_boys->setEnabled(m_bySex->isChecked());
    m_girls->setEnabled(m_bySex->isChecked());
    m_prompt->clear();
    m_steps->setCurrentIndex(1);
    groupChosen();
}

void Tfrm_btn_dispart::groupChosen()
{
    const QString grade = m_grade3->currentText().trimmed();
    // Without a grade the count is left as it was.
    if (grade.isEmpty())
        return;
    try {
        m_studCount->setText(QString::number(
            ClassDivision(frame::Database::db(), code_layout()).groupCount(grade, markerOf(m_group3->currentText()))));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_btn_dispart::classCountLeft()
{
    // The check waits until both numbers are present.
    if (m_classCount->text().isEmpty() || m_studCount->text().isEmpty())
        return;
    // For example, 30 students and 40 classes give the warning and send focus back to the class
    // count.
    if (m_studCount->text().toInt() < m_classCount->text().toInt()) {
        frame::MessageBox::show(this, "错误", "班级个数必须小于人数！", frame::MsgIcon::Warning);
        m_classCount->setFocus();
    }
}

void Tfrm_btn_dispart::divide()
{
    DivisionRequest r;
    r.grade = m_grade3->currentText();
    r.classCount = m_classCount->text();
    r.classList = m_classList->text();
    r.marker = markerOf(m_group3->currentText());
    r.partialBasis = m_part->isChecked();
    // For example, ticking "成绩2" and "成绩5" gives partialScores {2, 5}.
    for (int n = 0; n < m_scores.size(); ++n)
        if (m_scores[n]->isChecked())
            r.partialScores << n + 1;
    r.bySex = m_bySex->isChecked();
    r.boyOrder = m_boys->text();
    r.girlOrder = m_girls->text();
    ClassDivision division(frame::Database::db(), code_layout());
    // check runs before any question is asked; refused->field is the object name of the widget to
    // focus.
    if (Refused refused = division.check(r)) {
        frame::MessageBox::show(this, refused->caption, refused->message, frame::MsgIcon::Warning);
        if (QWidget *w = findChild<QWidget *>(refused->field))
            w->setFocus();
        return;
    }
    try {
        // The operator is asked only when the entered classes already hold students; No stops
        // before anything changes.
        if (division.classesHoldStudents(r)
            && !frame::MessageBox::confirm(this, "输入的班级号已存在，是否继续分班？", "重要提示",
                                           QMessageBox::Yes | QMessageBox::No))
            return;
        if (!frame::MessageBox::confirm(this, "确认要进行分班吗？", "提示", QMessageBox::Yes | QMessageBox::No))
            return;
        m_prompt->setText("正在分班...");
        // The wait cursor covers only the division itself.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        division.divide(r);
        QApplication::restoreOverrideCursor();
    } catch (const frame::DbError &e) {
        // The exception may come from classesHoldStudents before the cursor was set, so it is
        // restored only if one is active.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        m_prompt->clear();
        frame::MessageBox::show(this, "出错", "发生错误，请稍后再试！\n" + e.message(), frame::MsgIcon::Error);
        return;
    }
    m_prompt->clear();
    // The intake list is refreshed so it shows the students' new classes.
    m_intake->refreshList();
    frame::MessageBox::information(this, "分班已完成。请在将新生数据存入学生档案后，为每个班级设置班级名称！");
}

} // namespace students
