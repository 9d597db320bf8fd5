#pragma once
#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace frame {

class SqlConsole;

// The free SQL window ("数据库接口"): created for each use, modal, freed when
// closed. Opened by MdiMainWindow::openSqlConsole(). While a statement runs the
// window stays alive: "取消" stops it, and the window is not closed meanwhile.
class TFrmSQLInterface : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSQLInterface(QWidget *parent = nullptr);
    ~TFrmSQLInterface() override;

public slots:
    void runText();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setRunning(bool running);

    QPlainTextEdit *m_memo;
    QPushButton *m_run;
    QPushButton *m_cancel;
    QPushButton *m_close;
    QTableView *m_grid;
    QStandardItemModel *m_rows;
    QLabel *m_status;
    std::unique_ptr<SqlConsole> m_console;
    bool m_running = false;
    bool m_sortAscending = false; // the window's own toggle: the first title click sorts descending
};

} // namespace frame
