/*
 * Provides the fixed choice lists for teacher fields and the teacher entry window. The constructor
 * builds one widget per archive column into m_fields, keyed by column name, adds the photo path,
 * and adds a browse page listing the archive. choosePhoto() accepts a file only if it reads and
 * decodes, and then previews it. save() sends the fields with the birth date and photo path to
 * TeacherArchive::save; on success it reloads the grid and clears the form.
 */
#include "TeacherWriteWindow.h"
#include "TeacherSearchWindow.h"
#include "WindowParts.h"
#include "staff/TeacherArchive.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/PhotoFile.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace staff {

namespace {

const QStringList kSexes = {"男", "女"};
// The empty last entry lets a duty be left blank from the list.
const QStringList kDuties = {"书记", "校长", "副校长", "主任", "年级主任", "班主任", "教师", ""};
const QStringList kRanks = {"初级职称", "中级职称", "高级职称"};
const QStringList kEducation = {"博士", "研究生", "大学本科", "大学专科", "中专", "其他"};

} // namespace

QStringList teacherChoices(const QString &column)
{
    if (column == "sex")
        return kSexes;
    if (column == "duty")
        return kDuties;
    if (column == "tech")
        return kRanks;
    if (column == "edu_level")
        return kEducation;
    // Any other column gets an empty list, which callers take to mean a plain line edit.
    return {};
}

Tfrm_teacher_write::Tfrm_teacher_write(QWidget *parent) : ChildWindow(parent)
{
    setWindowTitle("教师档案录入");
    QWidget *entry = addPage("page_entry", "教师档案录入");
    auto *form = new QGridLayout;
    const QList<QPair<QString, QString>> labels = {
        {"teacher_code", "教师编号"}, {"name", "教师姓名"},     {"sex", "性别"},           {"birth", "出生日期"},
        {"course_group", "学科组"},   {"duty", "职务"},         {"tech", "职称"},          {"address", "住址"},
        {"post", "邮编"},             {"link", "联系电话"},     {"native", "籍贯"},        {"register", "户口"},
        {"reg_address", "户口所在地"}, {"edu_level", "学历"},   {"work_year", "工作年限"}};
    int row = 0;
    for (const auto &[column, label] : labels) {
        QWidget *w;
        if (column == "birth") {
            m_birth = makeDatePicker("date_birth", entry);
            w = m_birth;
        } else if (!teacherChoices(column).isEmpty()) {
            auto *combo = makeChoice(teacherChoices(column), "combo_" + column, entry);
            // The list's own line edit gets the length cap, since typed text need not come from
            // the list.
            combo->lineEdit()->setMaxLength(TeacherArchive::maxLength(column));
            w = combo;
        } else {
            auto *edit = new QLineEdit(entry);
            edit->setObjectName("edit_" + column);
            edit->setMaxLength(TeacherArchive::maxLength(column));
            w = edit;
        }
        m_fields.insert(column, w);
        // Two columns of fields.
        form->addWidget(new QLabel(label, entry), row / 2, (row % 2) * 2);
        form->addWidget(w, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    m_photoPath = new QLineEdit(entry);
    m_photoPath->setObjectName("edit_photo");
    m_fields.insert("photo", m_photoPath);
    auto *photoLine = new QHBoxLayout;
    photoLine->addWidget(m_photoPath);
    photoLine->addWidget(addButton(entry, "btn_photo", "...", &Tfrm_teacher_write::choosePhoto));
    // With 15 fields the last one (index 14) is in row 7, so the photo line takes row 8 and spans
    // columns 1 to 3.
    form->addWidget(new QLabel("教师照片", entry), (row + 1) / 2, 0);
    form->addLayout(photoLine, (row + 1) / 2, 1, 1, 3);
    m_preview = makePhotoLabel("label_preview", entry);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_preview, 0, Qt::AlignTop);
    auto *entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(top);
    entryLayout->addStretch();
    entryLayout->addLayout(
        frame::buttonRow({addButton(entry, "btn_save", "保存", &Tfrm_teacher_write::save), addCloseButton(entry)}));

    m_model = addGridPage("教师档案浏览", "xj_teacher_info", TeacherArchive::gridColumns());

    enterMovesFocus();
    loadGrid(m_model);
}

void Tfrm_teacher_write::choosePhoto()
{
    const QString path = frame::FileDialog::getOpenFileName(this, "教师照片", {},
                                                            "Text files (*.jpg *.JPG)");
    if (path.isEmpty())
        return;
    QString why;
    const QByteArray bytes = frame::readPhotoFile(path, &why);
    if (!why.isEmpty()) {
        frame::MessageBox::information(this, why);
        return;
    }
    QPixmap picture;
    if (!picture.loadFromData(bytes)) {
        frame::MessageBox::information(this, "照片文件不是可以显示的图片：" + path);
        return;
    }
    // The path and preview change only after both the read and the decode succeed, so a rejected
    // file leaves the earlier choice in place.
    m_photoPath->setText(path);
    m_preview->setPixmap(picture.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tfrm_teacher_write::save()
{
    TeacherInput input;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        input.texts.insert(it.key(), fieldText(it.value()));
    input.birth = m_birth->date();
    input.photoPath = m_photoPath->text();
    // On a refusal, the named field gets the focus and the form keeps its contents.
    if (!trySave([&] { return TeacherArchive(frame::Database::db()).save(input); }, m_fields))
        return;
    loadGrid(m_model);
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        clearField(it.value());
    m_fields.value("teacher_code")->setFocus();
}

} // namespace staff
