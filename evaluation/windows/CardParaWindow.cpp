/*
 * A window for editing the card layout: number of groups, group length, teacher ID length and the
 * charge group position. The constructor builds four digit-only boxes, fills them from the shared
 * card_layout(), and wires each box's edits to checkBox, which resets an out-of-range value with a
 * message as the user types. confirm checks all four texts with checkCardLayout and saves them to
 * the application file. Only after the save succeeds does it replace card_layout() and close the
 * window.
 */
#include "CardParaWindow.h"
#include "evaluation/EvaluationSettings.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace evaluation {

Tfrm_cardpara::Tfrm_cardpara(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_cardpara");
    setWindowTitle(QStringLiteral("卡参数设置"));
    auto *form = new QFormLayout;
    // Each box is a child of this window, accepts digits only, and gets a labelled row in the
    // form, so the rows appear in the order of the calls below.
    auto makeBox = [&](const char *name, const QString &label) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        frame::digitsOnly(box);
        form->addRow(label, box);
        return box;
    };
    edit_groupnum = makeBox("edit_groupnum", QStringLiteral("使用组数："));
    edit_grouplen = makeBox("edit_grouplen", QStringLiteral("每组长度："));
    edit_TeacherIdLen = makeBox("edit_TeacherIdLen", QStringLiteral("教师编号长度："));
    edit_chargegroup = makeBox("edit_chargegroup", QStringLiteral("班主任组位置："));
    edit_chargegroup->setToolTip(QStringLiteral("0：不评估"));

    auto *note = new QPlainTextEdit(this);
    note->setObjectName("memo_note");
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral("参数说明：\n"
                                      "1、最大使用组数不允许超过20组，也不允许超过卡上的实际组数；\n"
                                      "2、班主任组必须是使用组的最后一组，应该等于使用组数值；\n"
                                      "3、班主任组不允许超过最大组数；\n"
                                      "4、教师编号长度最大4位，最小0位。"));

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("btn_ok");
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName("btn_cancel");
    connect(ok, &QPushButton::clicked, this, &Tfrm_cardpara::confirm);
    connect(cancel, &QPushButton::clicked, this, [this] { frame::closeForm(this); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // The boxes start from the layout currently in effect, so reopening the window shows the last
    // confirmed values.
    const CardLayout &current = card_layout();
    edit_groupnum->setText(QString::number(current.GroupNum));
    edit_grouplen->setText(QString::number(current.GroupLen));
    edit_TeacherIdLen->setText(QString::number(current.TeacherIDLen));
    edit_chargegroup->setText(QString::number(current.ChargeGroup));
    // textEdited fires only for user edits, not for setText, so neither the prefill above nor the
    // resets inside checkBox call checkBox again.
    for (QLineEdit *box : {edit_groupnum, edit_grouplen, edit_TeacherIdLen, edit_chargegroup})
        connect(box, &QLineEdit::textEdited, this, [this, box] { checkBox(box); });
    frame::enterMovesFocus({edit_groupnum, edit_grouplen, edit_TeacherIdLen, edit_chargegroup});
}

void Tfrm_cardpara::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_placed limits placement to the first show; later shows leave the window where the user
    // moved it.
    if (!m_placed) {
        m_placed = true;
        frame::placeWindow(this);
    }
}

void Tfrm_cardpara::checkBox(QLineEdit *box)
{
    bool ok = false;
    // toInt fails on empty text or a number too large for int; such text is left alone here and is
    // handled when the user presses the confirm button.
    const int value = box->text().trimmed().toInt(&ok);
    if (!ok)
        return; // an empty or overlong box is refused at "确定"
    if (box == edit_groupnum && value > kMaxGroups) {
        frame::MessageBox::information(this, QStringLiteral("最大使用组数不能超过20组"));
        box->setText("20");
    } else if (box == edit_grouplen && value > kMaxGroupLen) {
        frame::MessageBox::information(this, QStringLiteral("每组长度不能超过24位"));
        box->setText("20");
    } else if (box == edit_TeacherIdLen && value > kMaxTeacherIdLen) {
        frame::MessageBox::information(this, QStringLiteral("教师编号最大长度不能超过4位"));
        box->setText("4");
    } else if (box == edit_chargegroup) {
        bool groupsOk = false;
        const int groups = edit_groupnum->text().trimmed().toInt(&groupsOk);
        if (groupsOk && value > groups) {
            frame::MessageBox::information(this, QStringLiteral("班主任组位置不能超过20位"));
            // The group count, not 20, which could again exceed it.
            box->setText(QString::number(qMin(groups, kMaxGroups)));
        }
    }
}

void Tfrm_cardpara::confirm()
{
    // The texts are read once, so the strings that are checked are the same ones that get saved.
    const CardLayoutTexts texts{edit_groupnum->text(), edit_grouplen->text(), edit_TeacherIdLen->text(),
                                edit_chargegroup->text()};
    CardLayout layout;
    const QString wrong = checkCardLayout(texts, &layout);
    if (!wrong.isEmpty()) {
        frame::MessageBox::information(this, wrong);
        return;
    }
    // Saving comes before updating the shared layout, so a failed write leaves card_layout()
    // unchanged and keeps the window open for another try.
    if (!CardParaFile::save(frame::Session::appFile(CardParaFile::fileName()), texts)) {
        frame::MessageBox::warning(this, QStringLiteral("无法写入 card_para.ini！"));
        return;
    }
    card_layout() = layout;
    frame::closeForm(this);
}

} // namespace evaluation
