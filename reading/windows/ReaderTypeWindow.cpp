/*
 * Tool window that lists the reader models as radio buttons, checks the one matching the program's
 * current setting each time it is shown, and on confirm writes the choice to the settings file
 * before changing the shared int and emitting readerTypeChanged. A failed write leaves the shared
 * setting unchanged and sends no signal, so the in-memory value and the file stay in step.
 */
#include "ReaderTypeWindow.h"
#include "reading/DriverTable.h"
#include "reading/ReadingFiles.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reading {

Tfrm_readtype::Tfrm_readtype(int *readerType, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_readerType(readerType), m_items(new QButtonGroup(this))
{
    setObjectName("Tfrm_readtype");
    setWindowTitle(QStringLiteral("读卡机类型选择"));
    auto *box = new QGroupBox(QStringLiteral("读卡机类型选择"), this);
    box->setObjectName("RadioGroup1");
    auto *items = new QVBoxLayout(box);
    const QStringList texts = readerItemTexts();
    for (int i = 0; i < texts.size(); ++i) {
        auto *item = new QRadioButton(texts.at(i), box);
        item->setObjectName(QStringLiteral("radio_type%1").arg(i));
        // Button ids equal list positions, so checkedId and button(*m_readerType) map directly to
        // the reader type number; for example, the third text gets id 2.
        m_items->addButton(item, i);
        items->addWidget(item);
    }
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("btn_ok");
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName("btn_cancel");
    connect(ok, &QPushButton::clicked, this, &Tfrm_readtype::confirm);
    connect(cancel, &QPushButton::clicked, this, [this] { frame::closeForm(this); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
}

void Tfrm_readtype::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placement runs only on the first show, so a window the user moved is not snapped back when
    // it is shown again.
    if (!m_placed) {
        m_placed = true;
        frame::placeWindow(this);
    }
    // The check is set again on every show because the setting may have changed while the window
    // was hidden; a value with no button leaves the previous check as it was.
    if (QAbstractButton *item = m_items->button(*m_readerType))
        item->setChecked(true);
}

void Tfrm_readtype::confirm()
{
    const int chosen = m_items->checkedId();
    // -1 means no button is checked; the window closes without writing, so the current setting is
    // kept.
    if (chosen < 0) {
        frame::closeForm(this);
        return;
    }
    // The file is written first, and only on success are the shared value and the signal updated;
    // on failure the window stays open.
    if (!writeReaderType(frame::Session::appDir(), chosen)) {
        frame::MessageBox::warning(this, QStringLiteral("无法写入读卡机设置文件card_type.ini，读卡机类型没有改变！"));
        return;
    }
    *m_readerType = chosen;
    emit readerTypeChanged(chosen);
    frame::closeForm(this);
}

} // namespace reading
