#pragma once
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSqlQueryModel;
class QTableView;

namespace reading {
class ReaderSession;
struct RunResult;
} // namespace reading

namespace evaluation {

struct CardRunResult;

// "光电阅读": reads the evaluation cards of one class through the reader driver,
// stores them unchanged, and counts them ("分析读卡数据"). The driver works on a
// thread of its own, so the window stays alive while the reader runs.
class Tfrm_read : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_read(QWidget *parent = nullptr) : Tfrm_read(false, parent) {}
    bool isReading() const { return m_running; }
    bool driverSettled() const { return m_driverSettled; }

public slots:
    void startReading();
    void appendReading();
    void analyse();
    void browseCounts();
    void chooseFormatFile();
    void refresh_counter();
    void refresh_read_class();
    void moveUp();
    void moveDown();
    void saveOrder();

protected:
    // The vendor reader's window reads through the vendor's interface instead.
    Tfrm_read(bool vendorWindow, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString classCode() const;
    // The checks before a run; false: refused, with its message shown.
    virtual bool readyToRead();
    // Reads cards numbered on from firstNumber.
    virtual void run(int firstNumber);
    void setRunButtonsEnabled(bool on);
    QHBoxLayout *buttonRow() const { return m_buttonRow; }
    QLineEdit *formatFileBox() const { return edit_formatfile; }
    QLineEdit *counterBox() const { return Edit12; }

    bool m_running = false;
    bool m_closePending = false;

private:
    void runEnded(const CardRunResult &result);
    void showOrderPanel(bool on);

    QComboBox *edit_read_class;
    QLineEdit *edit_formatfile;
    QComboBox *combo_sort2;
    QLineEdit *Edit12;
    QCheckBox *Chk_Err;
    QCheckBox *Chk_order;
    QWidget *m_orderPanel;
    QListWidget *list_order;
    QTableView *m_grid;
    QSqlQueryModel *m_model;
    QList<QWidget *> m_runButtons;
    QHBoxLayout *m_buttonRow;
    reading::ReaderSession *m_session;
    bool m_vendorWindow;
    bool m_driverSettled = false;
    bool m_placed = false;
};

} // namespace evaluation
