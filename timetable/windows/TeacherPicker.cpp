/*
 * Shows the given teacher candidates in a read-only table with one row per candidate, kept in the
 * order given, and reports which row is current. The table allows only one whole row to be
 * selected at a time. The OK button only accepts the dialog. The caller reads chosenRow()
 * afterwards, and that index matches the candidates list it passed in.
 */
#include "TeacherPicker.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace timetable {

Tfrm_sele_teacher::Tfrm_sele_teacher(const QList<TeacherCandidate> &candidates, QWidget *parent) : QDialog(parent)
{
    setObjectName("Tfrm_sele_teacher");
    setWindowTitle(QStringLiteral("教师选择框"));
    auto *model = new QStandardItemModel(0, 4, this);
    model->setHorizontalHeaderLabels({"年级名称", "班级", "课程", "教师"});
    for (const TeacherCandidate &c : candidates) {
        QList<QStandardItem *> row;
        for (const QString &text : {c.grade, c.classCode, c.course, c.teacher}) {
            auto *item = new QStandardItem(text);
            item->setEditable(false);
            row << item;
        }
        model->appendRow(row);
    }
    auto *group = new QGroupBox(QStringLiteral("请选择"), this);
    m_grid = new QTableView(group);
    m_grid->setObjectName("grid");
    m_grid->setModel(model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // Preselecting row 0 means that closing without touching the grid still yields the first
    // candidate.
    if (model->rowCount() > 0)
        m_grid->setCurrentIndex(model->index(0, 0));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("btn_ok");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(420, 260);
}

int Tfrm_sele_teacher::chosenRow() const
{
    const int row = m_grid->currentIndex().row();
    // With no current index row() is -1, and mapping it to 0 keeps the result a valid index
    // whenever at least one candidate was passed.
    return row < 0 ? 0 : row;
}

} // namespace timetable
