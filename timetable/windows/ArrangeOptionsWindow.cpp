/*
 * Edits the arrangement options: eight check boxes spread over two tabs, a lesson number and a
 * difficulty level. Each non-spontaneous show resets to the first tab and loads the stored options
 * into the widgets. 确定 passes them to saveArrangeOptions, which may refuse with a message and name
 * the field at fault; the window closes only on an accepted save.
 */
#include "ArrangeOptionsWindow.h"
#include "WindowHelpers.h"

#include "timetable/ArrangeSettings.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace timetable {

Tfrm_para::Tfrm_para(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_para");
    setWindowTitle(QStringLiteral("排课选项"));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName("tabs");
    auto *options = new QWidget(tabs);
    auto *advanced = new QWidget(tabs);
    auto *optionsLayout = new QVBoxLayout(options);
    auto *advancedLayout = new QVBoxLayout(advanced);
    // Captions 0 to 5 go on the first tab and 6 and 7 on the advanced tab. Caption 6 ends in "第"
    // because the lesson spin box and a "节" label follow it on the same row.
    const char *captions[8] = {"第一节课必须安排主课", "可连续安排同一门课程", "排完副课不排主课", "副课不安排在第一节课",
                               "语文和作文课不排同一个半天", "教师不可三节连排", "折算教师所任特殊课   第",
                               "同年级特殊课课程尽量安排相同科目"};
    for (int i = 0; i < 8; ++i) {
        m_flags[i] = new QCheckBox(QString::fromUtf8(captions[i]), i < 6 ? options : advanced);
        // Object names run from chk_para1 to chk_para8, one above the array index.
        m_flags[i]->setObjectName(QString("chk_para%1").arg(i + 1));
    }
    for (int i = 0; i < 6; ++i)
        optionsLayout->addWidget(m_flags[i]);
    optionsLayout->addStretch();
    m_lesson = new QSpinBox(advanced);
    m_lesson->setObjectName("edit_para9");
    m_lesson->setRange(1, 10);
    // The lesson number only applies together with flag 6, so it starts disabled; the toggled
    // connection below enables it with that box.
    m_lesson->setEnabled(false);
    auto *lessonRow = new QHBoxLayout;
    lessonRow->addWidget(m_flags[6]);
    lessonRow->addWidget(m_lesson);
    lessonRow->addWidget(new QLabel(QStringLiteral("节"), advanced));
    lessonRow->addStretch();
    advancedLayout->addLayout(lessonRow);
    advancedLayout->addWidget(m_flags[7]);
    m_difficulty = new QSpinBox(advanced);
    m_difficulty->setObjectName("edit_para10");
    m_difficulty->setRange(1, 5);
    // The difficulty shows 3 until stored options are loaded over it.
    m_difficulty->setValue(3);
    auto *difficultyRow = new QHBoxLayout;
    difficultyRow->addWidget(new QLabel(QStringLiteral("排课效果(排课难易程度1-5)："), advanced));
    difficultyRow->addWidget(m_difficulty);
    difficultyRow->addStretch();
    advancedLayout->addLayout(difficultyRow);
    advancedLayout->addStretch();
    tabs->addTab(options, QStringLiteral("选项"));
    tabs->addTab(advanced, QStringLiteral("高级"));

    QPushButton *ok = frame::makeButton(this, "btn_ok", QStringLiteral("确定"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(frame::buttonRow({ok, close}));
    connect(m_flags[6], &QCheckBox::toggled, m_lesson, &QWidget::setEnabled);
    connect(ok, &QPushButton::clicked, this, &Tfrm_para::save);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
}

void Tfrm_para::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    // Looked up by the object name "tabs" that the constructor set.
    findChild<QTabWidget *>("tabs")->setCurrentIndex(0);
    ArrangeOptions o;
    runStep(this, [&] {
        // When reading fails or returns false, the widgets keep their values. Stored values go
        // through toInt, so a non-number gives 0, which the spin box clamps to its minimum (for
        // the lesson, 1). Checking flag 6 fires toggled, so the lesson box's enabled state follows
        // the loaded value.
        if (!readArrangeOptions(frame::Database::db(), &o))
            return;
        for (int i = 0; i < 8; ++i)
            m_flags[i]->setChecked(o.flags[i]);
        m_lesson->setValue(o.lessonNumber.toInt());
        m_difficulty->setValue(o.difficulty.toInt());
    });
}

void Tfrm_para::save()
{
    ArrangeOptions o;
    for (int i = 0; i < 8; ++i)
        o.flags[i] = m_flags[i]->isChecked();
    // cleanText is the bare number without prefix or suffix, and it is stored as text.
    o.lessonNumber = m_lesson->cleanText();
    o.difficulty = m_difficulty->cleanText();
    SaveResult r;
    // A failed step returns here, keeping the window open with the edits intact.
    if (!runStep(this, [&] { r = saveArrangeOptions(frame::Database::db(), o); }))
        return;
    if (!r.ok()) {
        frame::MessageBox::information(this, r.refusal);
        (r.field == QLatin1String("para9") ? m_lesson : m_difficulty)->setFocus();
        return;
    }
    frame::closeForm(this);
}

} // namespace timetable
