/*
 * Serves as the base for the report choice windows. It builds a form of editable combo boxes above
 * OK and Close buttons. It refills the boxes each time the program shows the window, and on OK it
 * previews the report that the subclass builds. names() and previewTimetableReport both run their
 * database work through runStep.
 */
#include "ReportChoice.h"
#include "WindowHelpers.h"

#include "frame/Database.h"
#include "frame/Report.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/ReportPreview.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace timetable {

ReportChoice::ReportChoice(const QString &objectName, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_form = new QFormLayout;
    QPushButton *ok = frame::makeButton(this, "btn_ok", QStringLiteral("确定"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(frame::buttonRow({ok, close}));
    connect(ok, &QPushButton::clicked, this, [this] { previewTimetableReport(this, [this] { return chosenReport(); }); });
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
}

void ReportChoice::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example when a window is restored. Only
    // shows asked for by the program place the window and refill the boxes.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    fill();
}

QComboBox *ReportChoice::addBox(const QString &objectName, const QString &label)
{
    auto *box = new QComboBox(this);
    box->setObjectName(objectName);
    box->setEditable(true);
    m_form->addRow(label, box);
    return box;
}

QStringList ReportChoice::names(const QString &sql, const QVariantList &binds)
{
    QStringList out;
    runStep(this, [&] {
        for (const QString &n : frame::column(frame::Database::db(), sql, binds))
            out << n.trimmed();
    });
    return out;
}

void previewTimetableReport(QWidget *parent, const std::function<frame::Report()> &make)
{
    // make runs inside runStep, so a failure while building the report is dealt with there, before
    // any preview opens.
    runStep(parent, [&] { frame::previewReport(parent, make()); });
}

} // namespace timetable
