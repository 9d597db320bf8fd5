#include "SqlConsoleForm.h"
#include "GridSorter.h"
#include "../Database.h"
#include "../MessageBox.h"
#include "../Session.h"
#include "../SqlConsole.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace frame {

TFrmSQLInterface::TFrmSQLInterface(QWidget *parent) : QDialog(parent)
{
    setObjectName("TFrmSQLInterface");
    setWindowTitle("数据库接口");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 540);

    auto *upper = new QGroupBox("输入SQL语句");
    m_memo = new QPlainTextEdit(upper);
    m_memo->setObjectName("Memo1");
    auto *run = new QPushButton("执行", upper);
    run->setObjectName("BitBtn9");
    run->setAutoDefault(false);
    auto *close = new QPushButton("关闭", upper);
    close->setObjectName("BitBtn6");
    close->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(run);
    buttons->addWidget(close);
    buttons->addStretch();
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->addWidget(m_memo);
    upperLayout->addLayout(buttons);

    m_rows = new QStandardItemModel(this);
    m_grid = new QTableView;
    m_grid->setObjectName("DBGrid1");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sortOnTitleClick(m_grid, m_rows, toggleDirection(&m_sortAscending));

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName("Splitter1");
    splitter->addWidget(upper);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName("StatusBar1");
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName("StatusPanel");
    statusBar->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(splitter);
    layout->addWidget(statusBar);

    connect(run, &QPushButton::clicked, this, &TFrmSQLInterface::runText);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmSQLInterface::runText()
{
    const QString text = m_memo->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    m_status->clear();
    SqlRun run;
    try {
        run = SqlConsole(Database::db(), read_only_user).run(text);
    } catch (const DbError &e) {
        MessageBox::show(this, "错误！", "语句执行错误：" + e.message(), MsgIcon::Error);
        return;
    }

    m_rows->clear();
    m_rows->setColumnCount(run.columns.size());
    m_rows->setHorizontalHeaderLabels(run.columns);
    for (const QVariantList &row : run.rows) {
        QList<QStandardItem *> items;
        items.reserve(row.size());
        for (const QVariant &value : row) {
            auto *item = new QStandardItem;
            item->setData(value, Qt::EditRole);
            items << item;
        }
        m_rows->appendRow(items);
    }
    m_status->setText((run.isQuery ? "查询记录数：" : "影响记录数：") + QString::number(run.count));
    if (run.truncated)
        MessageBox::show(this, "提示！",
                         QString("查询结果超过 %1 行，只显示了前 %1 行。请加上条件缩小查询范围。").arg(SqlConsole::rowLimit),
                         MsgIcon::Information);
    else
        MessageBox::show(this, "提示！", "语句执行完毕", MsgIcon::Information);
}

} // namespace frame
