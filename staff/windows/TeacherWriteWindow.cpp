#include "TeacherWriteWindow.h"
#include "TeacherSearchWindow.h"
#include "WindowParts.h"
#include "staff/TeacherArchive.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace staff {

namespace {

const QStringList kSexes = {"男", "女"};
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
    return {};
}

Tfrm_teacher_write::Tfrm_teacher_write(QWidget *parent) : ChildWindow(parent)
{
    setWindowTitle("教师档案录入");
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pages");

    auto *entry = new QWidget(m_pages);
    entry->setObjectName("page_entry");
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
    auto *browsePhoto = new QPushButton("...", entry);
    browsePhoto->setObjectName("btn_photo");
    connect(browsePhoto, &QPushButton::clicked, this, &Tfrm_teacher_write::choosePhoto);
    auto *photoLine = new QHBoxLayout;
    photoLine->addWidget(m_photoPath);
    photoLine->addWidget(browsePhoto);
    form->addWidget(new QLabel("教师照片", entry), (row + 1) / 2, 0);
    form->addLayout(photoLine, (row + 1) / 2, 1, 1, 3);
    m_preview = new QLabel(entry);
    m_preview->setObjectName("label_preview");
    m_preview->setFixedSize(120, 150);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);

    auto *save = new QPushButton("保存", entry);
    save->setObjectName("btn_save");
    auto *close = new QPushButton("关闭", entry);
    close->setObjectName("btn_close");
    connect(save, &QPushButton::clicked, this, &Tfrm_teacher_write::save);
    connect(close, &QPushButton::clicked, this, [this] { closeChild(this); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_preview, 0, Qt::AlignTop);
    auto *entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(top);
    entryLayout->addStretch();
    entryLayout->addLayout(buttons);
    m_pages->addTab(entry, "教师档案录入");

    auto *browse = new QWidget(m_pages);
    browse->setObjectName("page_browse");
    m_model = new GridModel("xj_teacher_info", TeacherArchive::gridColumns(), this);
    QTableView *grid = makeGrid(browse, m_model);
    auto *browseLayout = new QVBoxLayout(browse);
    browseLayout->addWidget(grid);
    browseLayout->addWidget(makeSortChoice(grid));
    m_pages->addTab(browse, "教师档案浏览");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    enterMovesFocus();
    reload();
}

void Tfrm_teacher_write::reload()
{
    try {
        m_model->load(frame::Database::db());
    } catch (const frame::DbError &e) {
        showDbError(this, e);
    }
}

void Tfrm_teacher_write::choosePhoto()
{
    const QString path = frame::FileDialog::getOpenFileName(this, "教师照片", frame::Session::appDir(),
                                                            "Text files (*.jpg *.JPG)");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        frame::MessageBox::information(this, "无法读取照片文件：" + path);
        return;
    }
    QPixmap picture;
    if (!picture.loadFromData(file.readAll())) {
        frame::MessageBox::information(this, "照片文件不是可以显示的图片：" + path);
        return;
    }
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
    try {
        if (const auto refusal = TeacherArchive(frame::Database::db()).save(input)) {
            frame::MessageBox::information(this, refusal->message);
            if (QWidget *w = m_fields.value(refusal->field))
                w->setFocus();
            return;
        }
    } catch (const frame::DbError &e) {
        showDbError(this, e);
        return;
    }
    reload();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        clearField(it.value());
    m_fields.value("teacher_code")->setFocus();
}

} // namespace staff
