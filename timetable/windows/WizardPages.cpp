/*
 * Builders for the guide windows, to be called in order: beginWizard makes the page stack,
 * addWizardPage and the row helpers fill pages, and finishWizard lays the stack over the bottom
 * buttons and fixes the size. The stack is not in any layout until finishWizard runs.
 */
#include "WizardPages.h"
#include "WindowHelpers.h"

#include "frame/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace timetable {

QStackedWidget *beginWizard(QWidget *window, const QString &name, const QString &title)
{
    window->setObjectName(name);
    window->setWindowTitle(title);
    // The stack is parented to the window so that it is deleted with it, even before a layout
    // holds it.
    auto *pages = new QStackedWidget(window);
    pages->setObjectName("pages");
    return pages;
}

WizardPage addWizardPage(QStackedWidget *pages, const QString &name)
{
    // The page is created without a parent; adding it to the stack below reparents it.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("欢迎使用"), page);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    pages->addWidget(page);
    return {page, layout};
}

QComboBox *addGradeChoice(const WizardPage &page, const QString &caption, QWidget *window)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, page.page));
    auto *grade = new QComboBox(page.page);
    grade->setObjectName("cmb_grade");
    // After a database error the list is empty and the box shows no grade.
    grade->addItems(gradeNames(window));
    row->addWidget(grade, 1);
    page.layout->addLayout(row);
    return grade;
}

void addModeChoice(QVBoxLayout *layout, QWidget *page, QRadioButton **manual, QRadioButton **automatic)
{
    // This label and the next one form a single sentence split over two lines.
    layout->addWidget(new QLabel(QStringLiteral("本系统提供两种安排方式：1、手动安排，2、自动安排，请"), page));
    layout->addWidget(new QLabel(QStringLiteral("选择一种安排方式："), page));
    *manual = new QRadioButton(QStringLiteral("手工方式"), page);
    (*manual)->setObjectName("rb_manual");
    *automatic = new QRadioButton(QStringLiteral("自动安排（推荐）"), page);
    (*automatic)->setObjectName("rb_auto");
    (*automatic)->setChecked(true);
    layout->addWidget(*manual);
    layout->addWidget(*automatic);
}

QPushButton *addDoneRows(const WizardPage &done, const QString &previewText, const QString &redoText)
{
    done.layout->addWidget(new QLabel(previewText, done.page));
    // This label continues the sentence begun by previewText.
    done.layout->addWidget(new QLabel(QStringLiteral("看、统计、打印输出等。"), done.page));
    done.layout->addWidget(new QLabel(redoText, done.page));
    auto *row = new QHBoxLayout;
    auto *preview = new QPushButton(QStringLiteral("预览"), done.page);
    preview->setObjectName("btn_preview");
    preview->setEnabled(false); // the browser of the results is not part of the program yet
    auto *redo = new QPushButton(QStringLiteral("重排"), done.page);
    redo->setObjectName("btn_redo");
    row->addWidget(preview);
    row->addWidget(redo);
    row->addStretch();
    done.layout->addLayout(row);
    // Only "重排" is returned for the caller to connect; "预览" stays disabled.
    return redo;
}

WizardButtons finishWizard(QWidget *window, QStackedWidget *pages, int width, int height)
{
    auto button = [window](const char *text, const char *name) {
        // The button texts are UTF-8 char literals, so they are decoded explicitly.
        auto *b = new QPushButton(QString::fromUtf8(text), window);
        b->setObjectName(name);
        return b;
    };
    const WizardButtons b{button("帮助", "btn_help"), button("上一步", "btn_prior"), button("下一步", "btn_next"),
                          button("取消", "btn_cancel")};
    b.prior->setEnabled(false);
    auto *row = new QHBoxLayout;
    row->addWidget(b.help);
    row->addStretch();
    row->addWidget(b.prior);
    row->addWidget(b.next);
    row->addWidget(b.cancel);

    auto *layout = new QVBoxLayout(window);
    layout->addWidget(pages, 1);
    layout->addLayout(row);
    // A fixed size keeps every page the same size whichever page is showing.
    window->setFixedSize(width, height);

    QObject::connect(b.help, &QPushButton::clicked, window, [window] { openHelpFile(window); });
    QObject::connect(b.cancel, &QPushButton::clicked, window, &QWidget::close);
    return b;
}

bool confirmRun(QWidget *window, QLabel *prompt, QWidget *busy, const QString &waitText, const QString &idleText)
{
    // The busy panel and wait text appear before the question, so they are already visible while
    // it is asked.
    busy->show();
    prompt->setText(waitText);
    if (frame::MessageBox::confirm(window, QStringLiteral("确定要生成吗？")))
        return true;
    prompt->setText(idleText);
    busy->hide();
    return false;
}

} // namespace timetable
