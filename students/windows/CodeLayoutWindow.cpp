/*
 * A form for the student-code layout, with five two-digit boxes for the maximum length and the
 * lengths of its parts. Each show that is not spontaneous places the window and fills the boxes
 * from the current code_layout(). save checks the texts with checkStudCodeLayout and writes them
 * to the layout file in the application's location. Only after the file is written does it replace
 * the in-memory code_layout() and close, so a failed write leaves the old layout in force.
 */
#include "CodeLayoutWindow.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FormParts.h"

#include "students/StudCodeLayout.h"

#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/WindowPlacement.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace students {

namespace {
// Plain boxes carry the program's title and no icon.
void plainMessage(QWidget *parent, const QString &text)
{
    frame::MessageBox::show(parent, frame::Session::program().title, text, frame::MsgIcon::None);
}
} // namespace

TStudCodeSetupForm::TStudCodeSetupForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("TStudCodeSetupForm");
    setWindowTitle("学号参数设置");
    auto *group = new QGroupBox("学号位数及长度参数设置：", this);
    auto *form = new QFormLayout(group);
    auto box = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        // Two digits at most, so each length is typed as 0 to 99; maxLenChanged caps the maximum
        // further.
        e->setMaxLength(2);
        frame::digitsOnly(e);
        return e;
    };
    m_max = box("edMaxLen");
    m_high = box("edHighSchoolLen");
    m_grade = box("edGradeLen");
    m_class = box("edClassLen");
    m_serial = box("edStudCodeLen");
    form->addRow("学号最大长度：", m_max);
    form->addRow(new QLabel("其中：", this));
    form->addRow("初高中代码所占长度：", m_high);
    form->addRow("年级代码所占长度：", m_grade);
    form->addRow("班级代码所占长度：", m_class);
    form->addRow("学号代码所占长度：", m_serial);

    QPushButton *ok = frame::makeButton(this, "btn_ok", "确定");
    QPushButton *close = frame::makeButton(this, "btn_close", "关闭");
    connect(ok, &QPushButton::clicked, this, &TStudCodeSetupForm::save);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_max, &QLineEdit::textChanged, this, &TStudCodeSetupForm::maxLenChanged);
    // Enter steps through the boxes in this order, from the maximum to the serial length.
    frame::enterMovesFocus({m_max, m_high, m_grade, m_class, m_serial});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(frame::buttonRow({ok, close}));
}

void TStudCodeSetupForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; returning
    // there keeps what the operator has typed instead of reloading it.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    const StudCodeLayout &l = code_layout();
    m_max->setText(QString::number(l.code_max_len));
    m_high->setText(QString::number(l.highSchoolLen()));
    m_grade->setText(QString::number(l.gradeLen()));
    m_class->setText(QString::number(l.ClassLen()));
    m_serial->setText(QString::number(l.studCodeLen()));
}

void TStudCodeSetupForm::maxLenChanged(const QString &text)
{
    // For example, typing a value over kMaxStudCodeLen shows the message and resets the box. The
    // reset raises textChanged again, but the new value is no longer over the limit, so it stops
    // there. An empty text counts as 0 and passes.
    if (text.toInt() > kMaxStudCodeLen) {
        plainMessage(this, "学号最大长度不能超过8位");
        m_max->setText(QString::number(kMaxStudCodeLen));
    }
}

void TStudCodeSetupForm::save()
{
    const StudCodeLayoutTexts texts{m_max->text(), m_high->text(), m_grade->text(), m_class->text(),
                                    m_serial->text()};
    StudCodeLayout layout;
    // layout is filled by the check, and it is only used when the refusal text is empty.
    if (const QString refusal = checkStudCodeLayout(texts, &layout); !refusal.isEmpty()) {
        plainMessage(this, refusal);
        return;
    }
    const QString path = frame::Session::appFile(StudCodeLayoutFile::fileName());
    // If the file cannot be written, nothing in memory changes and the window stays open.
    if (!StudCodeLayoutFile::save(path, texts)) {
        plainMessage(this, QStringLiteral("无法写入文件%1，学号参数没有保存！").arg(path));
        return;
    }
    // Set only after the file is saved, so the running layout and the file agree.
    code_layout() = layout;
    close();
}

} // namespace students
