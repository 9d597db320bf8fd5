/*
 * Page for scoring standards. A form adds a question range with a per-question score and a partial
 * score, the grid lists the scope's ac_score_stand rows by start question, and the selected row
 * can be deleted or its inline edits saved. Added ranges go through AnswerStore for the current
 * scope, while deletion uses the grade and course stored in the selected row together with the
 * current group. After each successful add the form is set up for the next range, which starts one
 * past the previous end.
 */
#include "StandardPage.h"
#include "reading/AnswerStore.h"
#include "reading/Cents.h"
#include "frame/Database.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"
#include "frame/windows/KeyFilters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <optional>

namespace reading {

namespace {

QLineEdit *box(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

std::optional<int> wholeNumber(const QString &typed)
{
    // One to six digits after trimming, so the value always fits an int, and signs or decimals are
    // refused; for example " 12 " gives 12 and "1.5" gives nullopt.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
    const QString t = typed.trimmed();
    return digits.match(t).hasMatch() ? std::optional<int>(t.toInt()) : std::nullopt;
}

// A score within numeric(6,2): digits with at most one point and two decimals.
std::optional<QString> scoreValue(const QString &typed)
{
    // Up to four integer digits with an optional point and up to two decimals, or a leading point
    // with one or two decimals: "12.5", "3." and ".25" match, while "12345" and "1.234" do not.
    static const QRegularExpression number(QStringLiteral("^(\\d{1,4})(\\.\\d{0,2})?$|^\\.\\d{1,2}$"));
    const QString t = typed.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    // The matched text is converted to cents and back to text, so the result is in the form
    // centsText produces; the dereference relies on centsOf accepting every text the pattern lets
    // through.
    return centsText(*centsOf(QVariant(t)));
}

} // namespace

StandardPage::StandardPage(const ReadingContext &context, QWidget *parent) : ReadingPage(context, parent)
{
    setObjectName("TabSheet4");
    m_start = box(this, "edit_start");
    m_end = box(this, "edit_end");
    m_each = box(this, "edit_eachscore");
    m_part = box(this, "edit_partscore");
    // Start and end take digits only, while the two score boxes also accept a point.
    frame::digitsOnly(m_start);
    frame::digitsOnly(m_end);
    frame::numbersOnly(m_each);
    frame::numbersOnly(m_part);
    m_partValid = new QCheckBox(QStringLiteral("部分分有效标志"), this);
    m_partValid->setObjectName("che_bool_part");
    auto *add = frame::makeButton(this, "btn_add_stand", "增加");
    auto *remove = frame::makeButton(this, "btn_del_stand", "删除");
    auto *save = frame::makeButton(this, "btn_save_stand", "保存");
    setTabOrder(m_start, m_end);
    setTabOrder(m_end, m_each);
    setTabOrder(m_each, m_part);
    setTabOrder(m_part, m_partValid);
    setTabOrder(m_partValid, add);
    // Enter moves through the inputs in the same order as the tab chain set above.
    frame::enterMovesFocus({m_start, m_end, m_each, m_part, m_partValid});

    m_model = new frame::GridModel("ac_score_stand", "id",
                                   {{"grade_code", "年级代码", frame::GridColumn::Text, 10},
                                    {"course_name", "课程名称", frame::GridColumn::Text, 30},
                                    {"group_name", "年级组", frame::GridColumn::Text, 20},
                                    {"start_mark", "开始题号", frame::GridColumn::Integer},
                                    {"end_mark", "终止题号", frame::GridColumn::Integer},
                                    {"each_score", "每题分数", frame::GridColumn::Decimal},
                                    {"part_score", "部分分数", frame::GridColumn::Decimal},
                                    {"bool_part", "部分分有效否", frame::GridColumn::Text, 1}},
                                   this);
    m_grid = new frame::Grid(m_model, this, frame::toggleDirection(m_context.sortAscending));
    m_grid->setObjectName("grid4");

    connect(add, &QPushButton::clicked, this, &StandardPage::addRange);
    connect(remove, &QPushButton::clicked, this, &StandardPage::deleteRange);
    connect(save, &QPushButton::clicked, this, &StandardPage::save);

    auto *inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("开始题号："), this), 0, 0);
    inputs->addWidget(m_start, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("终止题号："), this), 0, 2);
    inputs->addWidget(m_end, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("每题分数："), this), 1, 0);
    inputs->addWidget(m_each, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("部分分数："), this), 1, 2);
    inputs->addWidget(m_part, 1, 3);
    inputs->addWidget(m_partValid, 2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(frame::buttonRow({add, remove, save}));
    layout->addWidget(m_grid, 1);
    // resetInputs leaves end and partial score untouched, so the constructor relies on them
    // starting empty.
    resetInputs();
}

void StandardPage::resetInputs()
{
    m_start->setText("1");
    m_each->clear();
    m_partValid->setChecked(false);
}

void StandardPage::refresh()
{
    const ReadingScope s = scope();
    m_grid->reload([&] {
        m_model->setQuery(frame::Database::db(),
                          "SELECT id, grade_code, course_name, group_name, start_mark, end_mark, each_score, part_score, "
                          "bool_part FROM ac_score_stand WHERE "
                              + s.condition() + " ORDER BY start_mark, id",
                          s.binds());
    });
}

void StandardPage::addRange()
{
    auto refuse = [this](QLineEdit *field, const QString &message) {
        frame::MessageBox::information(this, message);
        field->setFocus();
    };
    const auto start = wholeNumber(m_start->text());
    // An empty box and non-numeric text both give nullopt, so both get the "cannot be empty"
    // message; the same holds for end and the per-question score.
    if (!start)
        return refuse(m_start, QStringLiteral("开始题号不可为空！"));
    // Questions are numbered from 1; a range from 0 would score nothing.
    if (*start < 1)
        return refuse(m_start, QStringLiteral("开始题号不能小于1！"));
    const auto end = wholeNumber(m_end->text());
    if (!end)
        return refuse(m_end, QStringLiteral("终止题号不可为空！"));
    const auto each = scoreValue(m_each->text());
    if (!each)
        return refuse(m_each, QStringLiteral("每题分数不可为空！"));
    // A blank partial score is stored as "0.00"; only typed text that fails the pattern is
    // refused.
    const auto part = m_part->text().trimmed().isEmpty() ? std::optional<QString>("0.00") : scoreValue(m_part->text());
    if (!part)
        return refuse(m_part, QStringLiteral("部分分数必须是数值！"));
    try {
        // The range is stored for the scope current at click time; on a DbError the inputs are
        // left as typed so they can be corrected.
        AnswerStore(frame::Database::db(), scope()).addStandard(*start, *end, *each, *part, m_partValid->isChecked());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    refresh();
    // Sets up the next range: after adding 1–10, start becomes 11, end and partial score are
    // cleared, the flag is unchecked and focus moves to end, while the per-question score is kept.
    m_start->setText(QString::number(*end + 1));
    m_end->clear();
    m_part->clear();
    m_partValid->setChecked(false);
    m_end->setFocus();
}

void StandardPage::deleteRange()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // The row's own grade and course, trimmed, identify the record, paired with the page's current
    // group; the delete is keyed by the row's start question.
    const ReadingScope rowScope = ReadingScope::trimmed(m_model->value(row, "grade_code").toString(),
                                                        m_model->value(row, "course_name").toString(), scope().group);
    try {
        AnswerStore(frame::Database::db(), rowScope).deleteStandard(m_model->value(row, "start_mark").toInt());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    refresh();
}

void StandardPage::save()
{
    const int row = m_grid->currentRow();
    // Nothing happens without a selected row or when that row has no unsaved edits; a failed
    // submit shows no message here.
    if (row < 0 || !m_model->hasPendingEdits(row))
        return;
    if (m_grid->submitCurrent())
        frame::MessageBox::information(this, QStringLiteral("保存成功！"));
}

} // namespace reading
