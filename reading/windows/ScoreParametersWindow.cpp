/*
 * Dialog for the pass and excellent percentage lines and the flag that turns a zero score into an
 * absence. The fields start at 60, 85 and checked; on the first show they are replaced by the
 * saved ScoreParameters if load returns any. confirm validates both percentages before saving and
 * closing.
 */
#include "ScoreParametersWindow.h"
#include "reading/ScoreParameters.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reading {

namespace {

QLineEdit *percentBox(QWidget *parent, const char *name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    // Two characters plus the numbers-only filter keep typing near the 1–99 range shown on the
    // form; parsePercentLine does the actual check on confirm.
    e->setMaxLength(2);
    frame::numbersOnly(e);
    return e;
}

} // namespace

Tfrm_para::Tfrm_para(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName("Tfrm_para");
    setWindowTitle(QStringLiteral("成绩部分参数设置"));
    m_pass = percentBox(this, "edit_para1", "60");
    m_excellent = percentBox(this, "edit_para2", "85");
    m_absence = new QCheckBox(QStringLiteral("考试成绩为0，自动设为缺考"), this);
    m_absence->setObjectName("chk_absence");
    m_absence->setChecked(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("及格率："), this), 0, 0);
    grid->addWidget(m_pass, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("范围：1——99"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("优秀率："), this), 1, 0);
    grid->addWidget(m_excellent, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("范围：1——99"), this), 1, 3);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("btn_ok");
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName("btn_close");
    connect(ok, &QPushButton::clicked, this, &Tfrm_para::confirm);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_absence);
    layout->addLayout(buttons);
}

void Tfrm_para::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loading happens once, on the first show; later shows keep whatever the fields hold,
    // including unsaved edits.
    if (m_placed)
        return;
    m_placed = true;
    frame::placeWindow(this);
    try {
        // An empty load result keeps the defaults; a database error is shown and the defaults stay
        // in place.
        if (const auto p = ScoreParameters::load(frame::Database::db())) {
            m_pass->setText(QString::number(p->pass));
            m_excellent->setText(QString::number(p->excellent));
            m_absence->setChecked(p->zeroIsAbsent);
        }
    } catch (const frame::DbError &e) {
        frame::MessageBox::error(this, e.message());
    }
}

void Tfrm_para::confirm()
{
    const auto pass = parsePercentLine(m_pass->text());
    const auto excellent = parsePercentLine(m_excellent->text());
    // Both fields are parsed before either is reported, so focus goes to the pass field if it
    // failed, otherwise to the excellent field.
    if (!pass || !excellent) {
        frame::MessageBox::information(this, QStringLiteral("参数范围不正确，请重新输入"));
        (pass ? m_excellent : m_pass)->setFocus();
        return;
    }
    try {
        // A save error keeps the window open so the values can be tried again.
        ScoreParameters{*pass, *excellent, m_absence->isChecked()}.save(frame::Database::db());
    } catch (const frame::DbError &e) {
        frame::MessageBox::error(this, e.message());
        return;
    }
    frame::closeForm(this);
}

} // namespace reading
