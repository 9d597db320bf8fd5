/*
 * Builds the student entry window with two tabs: an entry form, and a read-only browse grid over
 * xj_student_info with a photo panel beside it. The table from entryBoxes() drives the form. Each
 * box is stored in m_boxes under its column name, and add() reads all of them back under those
 * same names into an ArchiveStudent that ArchiveEntry checks and saves. Switching to the browse
 * tab reloads the grid. A change of current row or a model reset refreshes the photo. embedPhoto()
 * stores a chosen file against the current row's id and then shows the photo again.
 */
#include "StudentAddWindow.h"

#include "FormHelpers.h"

#include "students/ArchiveEntry.h"
#include "students/ArchiveQuery.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

namespace {

// One entry box: column is the key in m_boxes and in ArchiveStudent::texts, name becomes the
// widget's object name, and width is the maximum text length.
struct Box {
    QString column;
    QString name;
    QString label;
    int width;
    QStringList items; // a list box when not empty
    // Only honoured for line edits and for the one editable combo box.
    bool digits = false;
};

// Built once, on first call. The order sets the layout: box i goes to grid row i/2, half (i%2) of
// the row.
const QList<Box> &entryBoxes()
{
    static const QList<Box> boxes{
        {"stud_status", "ed2_stud_status", "*学籍号：", 14, {}, true},
        {"stud_code", "ed2_stud_code", "*学号：", 8, {}, true},
        {"stud_name", "ed2_stud_name", "*姓名：", 10, {}},
        {"grade_code", "ed2_grade_code", "*年级号：", 8, {"0101", "0201"}, true},
        {"class_code", "ed2_class_code", "*班级号：", 6, {}, true},
        {"class_name", "ed2_class_name", "*班级名称：", 40, {}},
        {"stud_sex", "cmb2_stud_sex", "性别：", 2, {"", "女", "男"}},
        {"stud_nation", "ed2_stud_nation", "民族：", 6, {}},
        {"stud_polvis", "cmb2_stud_polvis", "政治面貌：", 8, {"", "少先队员", "共青团员", "党员", "群众"}},
        {"all_score", "ed2_all_score", "入学成绩：", 5, {}},
        {"stud_origin", "ed2_stud_origin", "学生来源：", 50, {}},
        {"stud_native", "ed2_stud_native", "籍贯：", 50, {}},
        {"stud_register", "cmb2_stud_register", "户口类型：", 10, {"", "农业", "非农业"}},
        {"stud_reg_adress", "ed2_reg_address", "户口所在地：", 50, {}},
        {"stud_home_address", "ed2_stud_home_address", "家庭住址：", 100, {}},
        {"stud_tel", "ed2_stud_tel", "联系电话：", 11, {}},
        {"stud_father", "ed2_father", "父亲：", 10, {}},
        {"stud_father_unit", "ed2_father_unit", "单位：", 50, {}},
        {"stud_father_duty", "ed2_father_duty", "职务：", 20, {}},
        {"stud_father_unittel", "ed2_father_unittel", "电话：", 11, {}},
        {"stud_monther", "ed2_monther", "母亲：", 10, {}},
        {"stud_monther_unit", "ed2_monther_unit", "单位：", 50, {}},
        {"stud_monther_duty", "ed2_monther_duty", "职务：", 20, {}},
        {"stud_monther_unittel", "ed2_monther_unittel", "电话：", 11, {}}};
    return boxes;
}

// Grid columns for the browse tab, taken from archiveColumns() in the same order. group_name and
// if_stat are left out, every column is read-only, the three date fields show as dates, and
// all_score shows as a decimal.
QList<frame::GridColumn> browseColumns()
{
    QList<frame::GridColumn> out;
    for (const ArchiveColumn &c : archiveColumns()) {
        if (c.field == "group_name" || c.field == "if_stat")
            continue;
        frame::GridColumn col{c.field, c.title};
        col.readOnly = true;
        if (c.field == "stud_birth" || c.field == "stud_enter_time" || c.field == "stud_incorp_time")
            col.kind = frame::GridColumn::Date;
        else if (c.field == "all_score")
            col.kind = frame::GridColumn::Decimal;
        out << col;
    }
    return out;
}

} // namespace

Tfrm_stud_add::Tfrm_stud_add(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_stud_add");
    setWindowTitle("学生档案添加");
    m_pages = tabbedPages(this, {{"page_entry", "档案添加"}, {"page_browse", "档案浏览"}});
    QWidget *entry = page(m_pages, 0);
    auto *g = new QGridLayout(entry);
    int i = 0;
    // Example: i = 5 (class_name) puts its label at row 2, column 2, and its box at row 2, column
    // 3.
    for (const Box &b : entryBoxes()) {
        QWidget *w;
        if (!b.items.isEmpty()) {
            auto *c = new QComboBox(entry);
            c->addItems(b.items);
            // Only grade_code can be typed into, so its list entries are suggestions. The other
            // lists only offer their fixed items.
            c->setEditable(b.column == "grade_code");
            if (b.digits && c->isEditable())
                frame::digitsOnly(c);
            // The max length goes on the inner line edit, which exists only for an editable combo
            // box.
            if (c->isEditable())
                c->lineEdit()->setMaxLength(b.width);
            w = c;
        } else {
            auto *e = new QLineEdit(entry);
            e->setMaxLength(b.width);
            if (b.digits)
                frame::digitsOnly(e);
            w = e;
        }
        w->setObjectName(b.name);
        m_boxes.insert(b.column, w);
        g->addWidget(new QLabel(b.label, entry), i / 2, (i % 2) * 2);
        g->addWidget(w, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // Leaving the code proposes its class.
    connect(qobject_cast<QLineEdit *>(m_boxes["stud_code"]), &QLineEdit::editingFinished, this, [this] {
        auto *cls = qobject_cast<QLineEdit *>(m_boxes["class_code"]);
        cls->setText(code_layout().classCodeOf(boxText(m_boxes["stud_code"]).trimmed()));
    });
    // With the 24 boxes, i is 24 here and the boxes fill rows 0 to 11, so the dates start at row
    // 13.
    int row = i / 2 + 1;
    const QList<std::tuple<QString, QString, QString>> dates{{"stud_birth", "DTP_stud_birth", "出生日期："},
                                                             {"stud_enter_time", "DTP_stud_enter_time", "入学时间："},
                                                             {"stud_incorp_time", "DTP_stud_incorp_time", "入团队时间："}};
    int col = 0;
    // col advances by 2, giving two date pairs per row. stud_birth goes at row 13, columns 0/1;
    // stud_enter_time at row 13, columns 2/3; stud_incorp_time at row 14, columns 0/1.
    for (const auto &[column, name, label] : dates) {
        QCheckBox *tick;
        QDateEdit *d;
        g->addWidget(new QLabel(label, entry), row + col / 4, col % 4);
        g->addLayout(tickedDate(entry, name, &tick, &d), row + col / 4, col % 4 + 1);
        // Each date is paired with its tick box. add() sends an invalid QDate for any date whose
        // tick is clear.
        m_dates.insert(column, d);
        m_dateTicks.insert(column, tick);
        col += 2;
    }
    row += 2;
    QHash<QString, QCheckBox *> flags;
    // kindBoxes fills flags by field name. The four boxes are taken out by those names and then
    // get their own object names.
    QHBoxLayout *kinds = kindBoxes(entry, "chk2_", flags);
    m_formal = flags["stud_kind_1"];
    m_formal->setObjectName("CheckBox6");
    m_selfPaying = flags["stud_kind_2"];
    m_selfPaying->setObjectName("CheckBox7");
    m_guest = flags["stud_kind_3"];
    m_guest->setObjectName("CheckBox8");
    m_switchIn = flags["flag_switchin"];
    m_switchIn->setObjectName("chb2_switchin");
    g->addWidget(new QLabel("*学生性质：", entry), row, 0);
    g->addLayout(kinds, row, 1, 1, 3);
    QPushButton *add = frame::makeButton(entry, "btn_add", "添加");
    QPushButton *close = frame::makeButton(entry, "btn_close", "关闭");
    connect(add, &QPushButton::clicked, this, &Tfrm_stud_add::add);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    g->addLayout(frame::buttonRow({add, close}), row + 1, 0, 1, 4);
    frame::enterMovesFocusInEdits(entry);

    QWidget *browsePage = page(m_pages, 1);
    auto *bl = new QHBoxLayout(browsePage);
    // The photo column is registered as a large field, and showPhoto() fetches it per row with
    // fetchLarge.
    auto *gridModel = new frame::GridModel("xj_student_info", "id", browseColumns(), this);
    gridModel->setLargeFields({"photo"});
    // The sorter flips m_sortAscending on each header click, so the direction survives grid
    // reloads.
    m_grid = new frame::Grid(gridModel, browsePage, frame::toggleDirection(&m_sortAscending));
    m_grid->setObjectName("DBGrid2");
    m_grid->setReadOnly(true);
    bl->addWidget(m_grid, 1);
    auto *side = new QVBoxLayout;
    m_photo = new QLabel(browsePage);
    m_photo->setObjectName("Image1");
    m_photo->setFixedSize(160, 200);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photoFile = new QLineEdit(browsePage);
    m_photoFile->setObjectName("ed_photo_file");
    m_photoFile->setReadOnly(true);
    QPushButton *embed = frame::makeButton(browsePage, "btn_photo", "嵌入照片");
    connect(embed, &QPushButton::clicked, this, &Tfrm_stud_add::embedPhoto);
    side->addWidget(m_photo);
    side->addWidget(m_photoFile);
    side->addWidget(embed);
    side->addStretch();
    bl->addLayout(side);
    // The grid is reloaded on every switch to the browse tab, so rows added on the entry tab show
    // up there.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            browse();
    });
    // Both a row change and a reload refresh the photo, so the panel never keeps a picture from a
    // row that is no longer current.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Tfrm_stud_add::showPhoto);
    connect(gridModel, &QAbstractItemModel::modelReset, this, &Tfrm_stud_add::showPhoto);
    resize(900, 600);
}

void Tfrm_stud_add::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows the window system sends, such as a restore from minimized, leave the form untouched.
    // Only a show from the program clears it.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    m_pages->setCurrentIndex(0);
    // Every box is emptied, whether line edit or combo box. The date tick boxes keep their state;
    // only the entry date is reset to today.
    for (QWidget *w : std::as_const(m_boxes))
        setBoxText(w, {});
    m_dates["stud_enter_time"]->setDate(QDate::currentDate());
    m_boxes["stud_status"]->setFocus();
}

void Tfrm_stud_add::add()
{
    ArchiveStudent s;
    // Every box's text goes in under its column name, including empty ones.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        s.texts.insert(it.key(), boxText(it.value()));
    const auto date = [this](const QString &c) { return m_dateTicks[c]->isChecked() ? m_dates[c]->date() : QDate(); };
    s.birth = date("stud_birth");
    s.enterTime = date("stud_enter_time");
    s.incorpTime = date("stud_incorp_time");
    s.formal = m_formal->isChecked();
    s.selfPaying = m_selfPaying->isChecked();
    s.guest = m_guest->isChecked();
    s.switchedIn = m_switchIn->isChecked();
    // An empty Refused means the student was stored. Otherwise it carries a caption, a message and
    // the field to blame.
    Refused refused;
    try {
        refused = ArchiveEntry(frame::Database::db(), code_layout()).add(s);
    } catch (const frame::DbError &) {
        frame::MessageBox::show(this, "错误", "数据库操作出错！", frame::MsgIcon::Error);
        return;
    }
    if (refused) {
        frame::MessageBox::show(this, refused->caption, refused->message,
                                refused->caption == "提示" ? frame::MsgIcon::Information : frame::MsgIcon::Error);
        // value() gives null when the refused field is not one of the boxes, for example a date or
        // a kind flag. In that case only the message is shown.
        QWidget *box = m_boxes.value(refused->field);
        // A refused student code is cleared so that a new one can be typed in straight away.
        if (refused->field == "stud_code")
            setBoxText(box, {});
        if (box)
            box->setFocus();
        return;
    }
    // After a save only the name is cleared. Class, grade and the other fields stay for the next
    // student.
    setBoxText(m_boxes["stud_name"], {});
    m_boxes["stud_name"]->setFocus();
}

void Tfrm_stud_add::browse()
{
    m_grid->reload([this] { m_grid->gridModel()->load(frame::Database::db()); });
}

QPixmap Tfrm_stud_add::shownPhoto() const
{
    return m_photo->pixmap();
}

// Picks the picture for the current grid row. It uses the stored photo bytes when they load as an
// image, otherwise nophoto.jpg from the application files. The result is scaled to fit the 160×200
// label.
void Tfrm_stud_add::showPhoto()
{
    QPixmap picture;
    const int row = m_grid->currentRow();
    QByteArray bytes;
    // A row of -1 means no current row: nothing is fetched and the placeholder is shown.
    if (row >= 0) {
        try {
            bytes = m_grid->gridModel()->fetchLarge(row, "photo").toByteArray();
        } catch (const frame::DbError &e) {
            // After the error is shown, bytes is still empty, so the placeholder is used.
            frame::showDbError(this, e.message());
        }
    }
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        picture.load(frame::Session::appFile("nophoto.jpg")); // an empty picture when that is missing too
    // A null picture clears the label, and shownPhoto() then returns an empty pixmap.
    m_photo->setPixmap(picture.isNull() ? QPixmap()
                                        : picture.scaled(m_photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tfrm_stud_add::embedPhoto()
{
    const int row = m_grid->currentRow();
    // Without a current row there is no id to attach a photo to.
    if (row < 0)
        return;
    const QString file =
        frame::FileDialog::getOpenFileName(this, "嵌入照片", {}, "Text files (*.jpg)");
    if (file.isEmpty())
        return; // cancelled: the row stays as it was
    Refused refused;
    try {
        // The photo is stored against the id of the current row at the time the file was chosen.
        refused = ArchiveEntry(frame::Database::db(), code_layout()).setPhoto(m_grid->gridModel()->idAt(row), file);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    if (refused) {
        frame::MessageBox::warning(this, refused->message);
        return;
    }
    // The stored file's path is shown, and showPhoto() reads the photo again for the current row.
    m_photoFile->setText(file);
    showPhoto();
}

} // namespace students
