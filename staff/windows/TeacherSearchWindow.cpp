/*
 * Builds the teacher archive search window and the photo helper it uses. The constructor fills a
 * criteria page and a browse page, then lists every teacher. query() turns the criteria into a
 * filter for load(), which refills the grid and the count label. Moving the current row, or
 * resetting the model, reloads the current teacher's photo from the database. Only after pickFor()
 * is the select button shown; select() hands the chosen teacher to the asking window and closes
 * this one.
 */
#include "TeacherSearchWindow.h"
#include "frame/windows/ShowForm.h"
#include "RecordEntryWindow.h"
#include "TeacherWriteWindow.h"
#include "WindowParts.h"
#include "staff/TeacherArchive.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace staff {

// Empty bytes fall back to the application's "nophoto.jpg". Bytes that do not decode, or a
// fallback that fails to load, leave the label with a text message and no picture.
void showTeacherPhoto(QLabel *label, const QByteArray &photo)
{
    QPixmap picture;
    if (photo.isEmpty()) {
        if (!picture.load(frame::Session::appFile("nophoto.jpg"))) {
            label->setPixmap({});
            label->setText("无照片");
            return;
        }
    } else if (!picture.loadFromData(photo)) {
        label->setPixmap({});
        label->setText("照片无法显示");
        return;
    }
    label->setText({});
    // The picture is scaled to the label and keeps its proportions: in a 120x150 photo label, a
    // 300x300 picture becomes 120x120.
    label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

Tfrm_teacher_search::Tfrm_teacher_search(QWidget *parent) : ChildWindow(parent)
{
    setWindowTitle("教师档案查询");
    QWidget *criteria = addPage("page_query", "教师档案查询");
    auto *form = new QGridLayout;
    const QList<QPair<QString, QString>> labels = {{"teacher_code", "教师编号"}, {"name", "教师姓名"}, {"sex", "性别"},
                                                   {"duty", "职务"},         {"course_group", "学科组"},
                                                   {"edu_level", "学历"},    {"tech", "职称"}};
    int row = 0;
    for (const auto &[column, label] : labels) {
        QWidget *w;
        // Columns with a fixed list (sex, duty, tech, edu_level) get an editable list; the rest
        // get a line edit capped at the archive's column length.
        if (!teacherChoices(column).isEmpty()) {
            w = makeChoice(teacherChoices(column), "combo_" + column, criteria);
        } else {
            auto *edit = new QLineEdit(criteria);
            edit->setObjectName("edit_" + column);
            edit->setMaxLength(TeacherArchive::maxLength(column));
            w = edit;
        }
        m_fields.insert(column, w);
        form->addWidget(new QLabel(label, criteria), row, 0);
        form->addWidget(w, row, 1);
        ++row;
    }
    layOutCriteria(criteria, form, &Tfrm_teacher_search::query);

    QWidget *browse = addPage("page_browse", "教师档案浏览");
    m_grid = makeGrid(browse, "xj_teacher_info", TeacherArchive::gridColumns());
    m_model = m_grid->gridModel();
    m_photo = makePhotoLabel("label_photo", browse);
    m_result = new QLabel(browse);
    m_result->setObjectName("label_result");
    m_select = addButton(browse, "btn_select", "选中", &Tfrm_teacher_search::select);
    // Stays hidden until pickFor() puts the window in pick mode.
    m_select->setVisible(false);
    // A model reset can remove the current row, which showCurrentPhoto treats as no teacher and
    // clears the photo.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tfrm_teacher_search::showCurrentPhoto);
    connect(m_model, &QAbstractItemModel::modelReset, this, &Tfrm_teacher_search::showCurrentPhoto);
    auto *side = new QVBoxLayout;
    side->addWidget(m_photo);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(side);
    QHBoxLayout *bottom = frame::buttonRow({addButton(browse, "btn_del", "删除", &Tfrm_teacher_search::deleteTeacher), m_select});
    bottom->insertWidget(0, m_result);
    auto *browseLayout = new QVBoxLayout(browse);
    browseLayout->addLayout(top);
    browseLayout->addLayout(bottom);

    enterMovesFocus();
    // Empty criteria, so the window opens with the whole archive loaded while the criteria page is
    // shown.
    load(TeacherArchive::filter({}));
    showPage(0);
}

void Tfrm_teacher_search::pickFor(const QString &callerTag, RecordEntryWindow *asking)
{
    m_callerTag = callerTag;
    m_asking = asking;
    m_select->setVisible(true);
    showPage(1);
}

void Tfrm_teacher_search::load(const SqlFilter &filter)
{
    // On a database error the grid keeps its rows and the count label keeps its old text.
    if (!loadGrid(m_model, filter))
        return;
    const int n = m_model->rowCount();
    // For example, 3 rows give "共查出3条记录".
    m_result->setText(n == 0 ? QString("没有符合条件的记录") : QString("共查出%1条记录").arg(n));
}

void Tfrm_teacher_search::query()
{
    TeacherCriteria c;
    c.code = fieldText(m_fields.value("teacher_code"));
    c.name = fieldText(m_fields.value("name"));
    c.sex = fieldText(m_fields.value("sex"));
    c.duty = fieldText(m_fields.value("duty"));
    c.courseGroup = fieldText(m_fields.value("course_group"));
    c.eduLevel = fieldText(m_fields.value("edu_level"));
    c.tech = fieldText(m_fields.value("tech"));
    load(TeacherArchive::filter(c));
    showPage(1);
}

void Tfrm_teacher_search::showCurrentPhoto()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_model->rowCount()) {
        m_photo->setPixmap({});
        m_photo->setText({});
        return;
    }
    // The photo is read from the database for each row change, not from the grid model. A failed
    // read shows the error.
    try {
        showTeacherPhoto(m_photo, TeacherArchive(frame::Database::db()).photo(m_model->idAt(row)));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_teacher_search::deleteTeacher()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!confirmAndDelete([&] { TeacherArchive(frame::Database::db()).remove(m_model->idAt(row)); }))
        return;
    // Reloads the whole archive, not the last query's result.
    load(TeacherArchive::filter({}));
    frame::MessageBox::information(this, "删除成功!");
}

void Tfrm_teacher_search::select()
{
    const int row = m_grid->currentRow();
    // The pointer is copied to a local before closeForm, so the asking window can be reached
    // afterwards without reading this window's members. It is null if that window was destroyed.
    // Without a valid row, the window still closes and the asking window still resumes.
    const QPointer<RecordEntryWindow> asking = m_asking;
    if (row >= 0 && row < m_model->rowCount() && asking) {
        asking->takeTeacher({m_model->value(row, "teacher_code").toString(), m_model->value(row, "name").toString(),
                             m_model->value(row, "course_group").toString()});
    }
    frame::closeForm(this);
    if (asking)
        asking->resumeAfterPick();
}

} // namespace staff
