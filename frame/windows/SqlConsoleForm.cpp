/*
 * Gives a window where the typed text is run through an SqlConsole, and its result rows are loaded
 * into a sortable grid with a count in the status bar. runText drives the path: it marks the
 * window as running, lets the console run the text while events keep being processed, and then
 * fills the model from the returned columns and rows. setRunning keeps m_running, which runText,
 * reject and closeEvent all check, so no second run starts and the window does not close while a
 * statement is still running.
 */
#include "SqlConsoleForm.h"
#include "GridSorter.h"
#include "../Database.h"
#include "../MessageBox.h"
#include "../Session.h"
#include "../SqlConsole.h"

#include <QCloseEvent>
#include <QCoreApplication>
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
    m_run = new QPushButton("执行", upper);
    m_run->setObjectName("BitBtn9");
    m_run->setAutoDefault(false);
    m_cancel = new QPushButton("取消", upper);
    m_cancel->setObjectName("btn_cancel");
    m_cancel->setAutoDefault(false);
    m_cancel->setEnabled(false);
    m_close = new QPushButton("关闭", upper);
    m_close->setObjectName("BitBtn6");
    m_close->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_run);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    buttons->addStretch();
    auto *limit = new QLabel(QString("每条语句最长运行 %1 分钟，超时自动停止；运行中可按“取消”停止。")
                                 .arg(SqlConsole::timeLimitSeconds / 60),
                             upper);
    limit->setObjectName("label_limit");
    limit->setWordWrap(true);
    auto *memoColumn = new QVBoxLayout;
    memoColumn->addWidget(m_memo);
    memoColumn->addWidget(limit);
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->addLayout(memoColumn);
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

    connect(m_run, &QPushButton::clicked, this, &TFrmSQLInterface::runText);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The console exists only after the first run, so a click here before that does nothing.
        if (m_console)
            m_console->cancel();
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

TFrmSQLInterface::~TFrmSQLInterface() = default;

void TFrmSQLInterface::setRunning(bool running)
{
    // Run and close are disabled and the text is read-only while running, so the statement that is
    // running stays the one shown.
    m_running = running;
    m_run->setEnabled(!running);
    m_close->setEnabled(!running);
    m_memo->setReadOnly(running);
    m_cancel->setEnabled(running);
    if (running)
        m_status->setText("正在执行……");
}

void TFrmSQLInterface::runText()
{
    const QString text = m_memo->toPlainText();
    // processEvents runs during the statement, so this method can be called again before it
    // returns. The m_running check stops that, and blank text is ignored.
    if (m_running || text.trimmed().isEmpty())
        return;
    m_status->clear();
    // The console keeps its own session while the window is open; a change of
    // operator rights gets a new one.
    if (!m_console || m_console->readOnly() != read_only_user)
        m_console = std::make_unique<SqlConsole>(Database::db(), read_only_user);
    SqlRun run;
    setRunning(true);
    try {
        // The callback handles pending events while the statement runs, so the 取消 button and
        // repaints still work.
        run = m_console->run(text, [] { QCoreApplication::processEvents(); });
    } catch (const DbError &e) {
        // Running state ends first so the buttons work again behind the message box. The grid
        // keeps the previous result.
        setRunning(false);
        m_status->clear();
        MessageBox::show(this, "错误！", "语句执行错误：" + e.message(), MsgIcon::Error);
        return;
    }
    setRunning(false);

    // clear() drops headers as well as rows, so a result with no columns leaves an empty grid.
    m_rows->clear();
    m_rows->setColumnCount(run.columns.size());
    m_rows->setHorizontalHeaderLabels(run.columns);
    for (const QVariantList &row : run.rows) {
        QList<QStandardItem *> items;
        items.reserve(row.size());
        for (const QVariant &value : row) {
            auto *item = new QStandardItem;
            // The value is stored as the QVariant returned, not as text.
            item->setData(value, Qt::EditRole);
            items << item;
        }
        m_rows->appendRow(items);
    }
    // For example, a run with isQuery false and count 3 shows 影响记录数：3.
    m_status->setText((run.isQuery ? "查询记录数：" : "影响记录数：") + QString::number(run.count));
    if (run.truncated)
        MessageBox::show(this, "提示！", SqlConsole::truncatedMessage(), MsgIcon::Information);
    else
        MessageBox::show(this, "提示！", "语句执行完毕", MsgIcon::Information);
}

void TFrmSQLInterface::reject()
{
    // Esc reaches here; while a statement runs it is ignored, like the close button.
    if (!m_running)
        QDialog::reject();
}

void TFrmSQLInterface::closeEvent(QCloseEvent *event)
{
    // A running statement is stopped with "取消" first.
    if (m_running) {
        // The window deletes itself on close, and runText may still be on the stack inside
        // processEvents, so the close is refused.
        event->ignore();
        return;
    }
    // The console's session ends with the window.
    m_console.reset();
    QDialog::closeEvent(event);
}

} // namespace frame
