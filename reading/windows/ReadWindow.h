#pragma once
#include "reading/AnswerStore.h"
#include "reading/ReadingScope.h"
#include "reading/VendorInterface.h"

#include <memory>

#include <QWidget>

class QCheckBox;
class QLayout;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace frame {
class Grid;
class GridModel;
} // namespace frame

namespace reading {

class AnalysisPage;
class KeyPanel;
class ScorePage;
class StandardPage;
class VendorRun;
class ReaderSession;
struct RunResult;

// 光电阅卷: reads the answer key, objective and subjective sheets of one grade,
// course and grade group through the reader driver of the program's reader
// model. The driver works on a thread of its own; while a run goes on, the
// counter moves and the other commands wait. Closing the window ends a run
// after the current sheet and then frees the driver.
class Tfrm_read : public QWidget {
    Q_OBJECT
public:
    // sortAscending: the program's toggle shared by its sortable grids.
    Tfrm_read(int readerType, bool *sortAscending, QWidget *parent = nullptr);
    ~Tfrm_read() override;

    ReadingScope scope() const;
    int examCodeLength() const { return m_examCodeLength; }
    bool isRunning() const { return m_running; }
    // True once the driver binding has finished (bound or not).
    bool driverSettled() const { return m_driverSettled; }
    QTabWidget *pages() const { return m_pages; }

public slots:
    void refresh_all();

signals:
    // A run ended (its messages are shown by then).
    void runEnded();

protected:
    // The window of the reader model that reads through the vendor's interface
    // (which it owns); it still binds the model's driver, but sends it nothing.
    Tfrm_read(int readerType, bool *sortAscending, std::unique_ptr<VendorInterface> vendor, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool isVendor() const { return m_vendor != nullptr; }
    void build();
    QWidget *buildSettingsPage();
    bool readerReady();
    // Starts a run through the driver or the vendor's interface.
    void startRun(const QString &formatFile, bool oneSheet, std::function<SheetVerdict(const QString &)> take,
                  std::function<void(const RunResult &)> done);
    void buildScope();
    QWidget *buildKeyPage();
    QWidget *buildSheetPage(SheetKind kind);
    QWidget *buildCombinedPage();
    void fillGrades();
    void fillCoursesAndGroups();
    void examCodeLengthTyped(const QString &text);
    void chooseFormatFile(QLineEdit *first, QLineEdit *second);

    void addStopButton(QWidget *page, const QString &name, QLayout *layout);
    void readKey();
    void readSheets(SheetKind kind, bool fresh);
    void deleteSheet(SheetKind kind);
    void saveGrid(SheetKind kind);
    void showCardTypeKey(const QString &cardType);
    void fillKeyList();
    void reloadGrid(SheetKind kind);
    void setRunning(bool on);
    void runFinished(const RunResult &result, SheetKind kind, bool keyRun);

    struct SheetPage {
        QLineEdit *formatFile = nullptr;
        QLineEdit *examCode = nullptr;
        QLineEdit *counter = nullptr;
        frame::Grid *grid = nullptr;
        frame::GridModel *model = nullptr;
    };
    SheetPage &page(SheetKind kind) { return kind == SheetKind::Objective ? m_objective : m_subjective; }

    std::unique_ptr<VendorInterface> m_vendor;
    QString m_vendorProblem;
    VendorRun *m_vendorRun = nullptr;
    QComboBox *m_port = nullptr, *m_baud = nullptr, *m_grey = nullptr, *m_skew = nullptr;
    int m_readerType;
    bool *m_sortAscending;
    ReaderSession *m_session;
    bool m_driverSettled = false;
    bool m_running = false;
    bool m_closePending = false;
    bool m_shown = false;
    int m_examCodeLength = 9;

    QComboBox *m_grade = nullptr;
    QComboBox *m_course = nullptr;
    QComboBox *m_group = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_keyFormat = nullptr;
    QLineEdit *m_examLength = nullptr;
    QCheckBox *m_byCardType = nullptr;
    QListWidget *m_cardTypes = nullptr;
    KeyPanel *m_keyPanel = nullptr;
    QLineEdit *m_prefix = nullptr;
    SheetPage m_objective;
    SheetPage m_subjective;
    StandardPage *m_standardPage = nullptr;
    AnalysisPage *m_analysisPage = nullptr;
    ScorePage *m_scorePage = nullptr;
    // Disabled while a run goes on.
    QList<QWidget *> m_commands;
};

// 光电阅卷 of the reader model that reads through the vendor's interface
// library: pages and settings of its own, reading polled on a timer with
// "停止读卡", and the vendor's answer codes for scoring and analysis.
class Tfrm_read_forqs : public Tfrm_read {
    Q_OBJECT
public:
    // vendor: what to read through; by default libOMRVFAPI.so beside the program.
    explicit Tfrm_read_forqs(bool *sortAscending, QWidget *parent = nullptr,
                             std::unique_ptr<VendorInterface> vendor = nullptr);
};

} // namespace reading
