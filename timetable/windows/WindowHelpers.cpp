#include "WindowHelpers.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/DesktopLinks.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace timetable {

QMdiArea *mdiAreaOf(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *area = qobject_cast<QMdiArea *>(p))
            return area;
    return nullptr;
}

void openHelpFile(QWidget *parent)
{
    const QString file = frame::Session::appFile(QStringLiteral("自动排课.CHM"));
    if (!QFileInfo::exists(file)) {
        frame::MessageBox::information(parent, "找不到帮助文件：" + file);
        return;
    }
    frame::openWithDesktop(QUrl::fromLocalFile(file));
}

QStringList gradeNames(QWidget *parent)
{
    try {
        QStringList names = frame::column(frame::Database::db(), "SELECT grade_name FROM pk_grade ORDER BY id");
        for (QString &n : names)
            n = n.trimmed();
        return names;
    } catch (const frame::DbError &e) {
        frame::MessageBox::error(parent, e.message(), QStringLiteral("提示"));
        return {};
    }
}

QLabel *wizardTitle(QWidget *page)
{
    auto *l = new QLabel(QStringLiteral("欢迎使用"), page);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    l->setFont(f);
    return l;
}

void addModeChoice(QVBoxLayout *layout, QWidget *page, QRadioButton **manual, QRadioButton **automatic)
{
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

WizardButtons wizardButtons(QWidget *owner)
{
    auto button = [owner](const char *text, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(text), owner);
        b->setObjectName(name);
        return b;
    };
    WizardButtons b{button("帮助", "btn_help"), button("上一步", "btn_prior"), button("下一步", "btn_next"),
                    button("取消", "btn_cancel"), new QHBoxLayout};
    b.prior->setEnabled(false);
    b.row->addWidget(b.help);
    b.row->addStretch();
    b.row->addWidget(b.prior);
    b.row->addWidget(b.next);
    b.row->addWidget(b.cancel);
    return b;
}

} // namespace timetable
