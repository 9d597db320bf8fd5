#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;

namespace frame {

// The free SQL window ("数据库接口"): created for each use, modal, freed when
// closed. Opened by MdiMainWindow::openSqlConsole().
class TFrmSQLInterface : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSQLInterface(QWidget *parent = nullptr);

public slots:
    void runText();

private:
    QPlainTextEdit *m_memo;
    QTableView *m_grid;
    QStandardItemModel *m_rows;
    QLabel *m_status;
    bool m_sortAscending = false; // the window's own toggle: the first title click sorts descending
};

} // namespace frame
