/*
 * Builds the four article windows: a single shared viewer dialog, an entry window with a form page
 * and a browse grid, a search window with a criteria page and a browse page, and a purge window.
 * Entry gathers each widget's text into a hash keyed by column and hands it to ArticleBase::save
 * through trySave. A successful save then reloads the grid. Search turns its boxes and date range
 * into ArticleCriteria, loads the grid through ArticleBase::filter and opens the viewer with the
 * selected row's text. Purge deletes everything before a chosen date, after confirmAndDelete has
 * asked.
 */
#include "ArticleWindows.h"
#include "WindowParts.h"
#include "staff/ArticleBase.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace staff {

namespace {

// Choice lists for the two combo columns: kGrades feeds wzdj and kRanks feeds zc.
const QStringList kGrades = {"国家级", "中华级", "省市级", "核心级"};
const QStringList kRanks = {"初级职称", "中级职称", "高级职称"};

// Gives wzdj and zc a combo named "combo_<column>" and every other column a line edit named
// "edit_<column>". ArticleBase::maxLength caps what can be typed, so an overlong value is stopped
// at the keyboard before save sees it.
QWidget *articleField(const QString &column, QWidget *parent)
{
    if (column == "wzdj" || column == "zc") {
        auto *combo = makeChoice(column == "wzdj" ? kGrades : kRanks, "combo_" + column, parent);
        combo->lineEdit()->setMaxLength(ArticleBase::maxLength(column));
        return combo;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName("edit_" + column);
    // A non-positive length leaves the line edit at its default limit, whereas the combo's limit
    // is set unconditionally.
    if (ArticleBase::maxLength(column) > 0)
        edit->setMaxLength(ArticleBase::maxLength(column));
    return edit;
}

} // namespace

// Has no parent, so it floats outside the MDI area and does not close with any child window;
// Tfrm_main::closeEvent closes it by hand.
Tfrm_wznr::Tfrm_wznr() : QDialog(nullptr)
{
    setObjectName("Tfrm_wznr");
    setWindowTitle("文章内容浏览");
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("memo_nr");
    m_text->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(640, 480);
}

// Created on the first call and kept in a function-local static; it is never deleted here.
// Tfrm_main's constructor calls this so the viewer exists before any search window opens it.
Tfrm_wznr *Tfrm_wznr::instance()
{
    static Tfrm_wznr *viewer = new Tfrm_wznr;
    return viewer;
}

void Tfrm_wznr::showText(const QString &text)
{
    m_text->setPlainText(text);
    // Application-modal is set before show, so other windows are blocked until the viewer closes.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
}

QString Tfrm_wznr::text() const { return m_text->toPlainText(); }

Tfrm_Write::Tfrm_Write(QWidget *parent) : ChildWindow(parent)
{
    setWindowTitle("论文录入");
    // Fields are laid out two per grid row. Entry i goes to row i/2, with its label in column
    // (i%2)*2 and its widget one column to the right. For example, entry 0 (ztm) sits at row 0,
    // columns 0–1, and entry 1 (wzdj) at row 0, columns 2–3.
    QWidget *entry = addPage("page_entry", "论文录入");
    auto *form = new QGridLayout;
    const QList<QPair<QString, QString>> labels = {
        {"ztm", "文章题名"},  {"wzdj", "文章等级"},   {"zc", "职称"},         {"zrz", "作者"},
        {"zrz03", "指导老师"}, {"zrz02", "专题名称"}, {"zt", "主题词"},       {"cbz", "作者单位"},
        {"flh", "分类号"},    {"wxbsdm", "文献标识代码"}, {"ly", "数据来源"}, {"issn", "ISSN号"},
        {"cn", "CN号"}};
    int row = 0;
    for (const auto &[column, label] : labels) {
        QWidget *w = articleField(column, entry);
        m_fields.insert(column, w);
        form->addWidget(new QLabel(label, entry), row / 2, (row % 2) * 2);
        form->addWidget(w, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    m_text = new QPlainTextEdit(entry);
    m_text->setObjectName("memo_nr");
    // The text area is kept under "nr" so that save and trySave see it alongside the line fields.
    m_fields.insert("nr", m_text);
    // With 13 fields the counter ends at 13, so (13+1)/2 = 7 puts the content area on the row
    // after the last pair (row 6). It spans columns 1 to 3.
    form->addWidget(new QLabel("文章内容", entry), (row + 1) / 2, 0, Qt::AlignTop);
    form->addWidget(m_text, (row + 1) / 2, 1, 1, 3);

    auto *entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(form);
    entryLayout->addLayout(frame::buttonRow({addButton(entry, "btn_save", "保存", &Tfrm_Write::save), addCloseButton(entry),
                                      addButton(entry, "btn_load", "调入", &Tfrm_Write::loadText)}));

    m_model = addGridPage("论文浏览", "xx_fbk", ArticleBase::gridColumns());

    enterMovesFocus();
    loadGrid(m_model);
}

void Tfrm_Write::loadText()
{
    // An empty path means the dialog was cancelled, and the text area is left as it was.
    const QString path = frame::FileDialog::getOpenFileName(this, "调入文章", {},
                                                            "Text files (*.txt *.TXT)");
    if (path.isEmpty())
        return;
    // A failed load shows its error and leaves the current text untouched.
    const LoadedText loaded = ArticleBase::loadTextFile(path);
    if (!loaded.ok) {
        frame::MessageBox::information(this, loaded.error);
        return;
    }
    m_text->setPlainText(loaded.text);
}

void Tfrm_Write::save()
{
    QHash<QString, QString> values;
    // The text area is read as plain text, and every other widget is read through fieldText.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        values.insert(it.key(), it.value() == m_text ? m_text->toPlainText() : fieldText(it.value()));
    // When trySave reports false, nothing below runs: the grid is not reloaded and the typed
    // values stay for correction.
    if (!trySave([&] { return ArticleBase(frame::Database::db()).save(values); }, m_fields))
        return;
    loadGrid(m_model);
    // Every field except wxbsdm is cleared, so that code carries over to the next article.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        if (it.key() != "wxbsdm")
            clearField(it.value());
    m_text->clear();
    m_fields.value("ztm")->setFocus();
}

Tfrm_search::Tfrm_search(QWidget *parent) : ChildWindow(parent)
{
    setWindowTitle("文章查询");
    QWidget *criteria = addPage("page_query", "文章查询");
    auto *form = new QGridLayout;
    const QList<QPair<QString, QString>> labels = {{"ztm", "文章题名"}, {"wzdj", "文章等级"}, {"zc", "职称"},
                                                   {"zrz", "作者"},     {"zt", "主题词"},     {"nr", "文章内容"}};
    // Unlike the entry form, each criterion takes its own row. nr gets a plain line edit here,
    // because articleField only builds combos for wzdj and zc.
    int row = 0;
    for (const auto &[column, label] : labels) {
        QWidget *w = articleField(column, criteria);
        m_fields.insert(column, w);
        form->addWidget(new QLabel(label, criteria), row, 0);
        form->addWidget(w, row, 1);
        ++row;
    }
    const QDate today = QDate::currentDate();
    // The publish-date range starts as the last 365 days up to today.
    m_from = makeDatePicker("date_from", criteria, today.addDays(-365));
    m_to = makeDatePicker("date_to", criteria, today);
    auto *range = new QHBoxLayout;
    range->addWidget(m_from);
    range->addWidget(new QLabel("至", criteria));
    range->addWidget(m_to);
    form->addWidget(new QLabel("发布日期", criteria), row, 0);
    form->addLayout(range, row, 1);

    layOutCriteria(criteria, form, &Tfrm_search::query);

    QWidget *browse = addPage("page_browse", "文章浏览");
    m_grid = makeGrid(browse, "xx_fbk", ArticleBase::gridColumns());
    m_model = m_grid->gridModel();
    m_count = layOutCountedGrid(browse, m_grid, {addButton(browse, "btn_view", "察看文章内容", &Tfrm_search::viewText)});

    enterMovesFocus();
    // An empty filter lists the whole base before any criteria are given. Showing page 0
    // afterwards keeps the criteria page in front.
    load({});
    showPage(0);
}

void Tfrm_search::load(const SqlFilter &filter)
{
    // If the load fails, the count label keeps its previous number.
    if (!loadGrid(m_model, filter))
        return;
    m_count->setText(QString::number(m_model->rowCount()));
}

void Tfrm_search::query()
{
    ArticleCriteria c;
    c.title = fieldText(m_fields.value("ztm"));
    c.author = fieldText(m_fields.value("zrz"));
    c.grade = fieldText(m_fields.value("wzdj"));
    c.rank = fieldText(m_fields.value("zc"));
    c.keywords = fieldText(m_fields.value("zt"));
    c.text = fieldText(m_fields.value("nr"));
    c.from = m_from->date();
    c.to = m_to->date();
    // The browse page is shown even if the load failed.
    load(ArticleBase::filter(c));
    showPage(1);
}

void Tfrm_search::viewText()
{
    // currentRow is below zero when nothing is selected. The upper bound guards against a stale
    // selection after a reload, and either case does nothing.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    try {
        // The text is fetched by the row's id at the moment of viewing, so edits made since the
        // grid was loaded are shown.
        Tfrm_wznr::instance()->showText(ArticleBase(frame::Database::db()).text(m_model->idAt(row)));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

Tfrm_mainten::Tfrm_mainten(QWidget *parent) : ChildWindow(parent)
{
    setWindowTitle("论文维护");
    // The cutoff starts one year back; articles before it are purged.
    m_date = makeDatePicker("date_purge", this, QDate::currentDate().addDays(-365));
    auto *warning = new QLabel("警告：此操作将把此日期之前发布的论文全部删\n除，所以要慎重考虑后再执行", this);
    warning->setObjectName("label_warning");
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel("选择日期", this));
    line->addWidget(m_date);
    line->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(warning);
    layout->addLayout(frame::buttonRow({addButton(this, "btn_del", "删除", &Tfrm_mainten::purge), addCloseButton(this)}));
    enterMovesFocus();
}

void Tfrm_mainten::purge()
{
    // The success message appears only when confirmAndDelete returns true, that is, when the clerk
    // confirmed and the purge ran.
    if (!confirmAndDelete([&] { ArticleBase(frame::Database::db()).purgeBefore(m_date->date()); }))
        return;
    frame::MessageBox::information(this, "删除成功!");
}

} // namespace staff
