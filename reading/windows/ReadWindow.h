#pragma once
#include "reading/AnswerStore.h"
#include "reading/ReadingScope.h"

#include <QWidget>

class QCheckBox;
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
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildScope();
    QWidget *buildKeyPage();
    QWidget *buildSheetPage(SheetKind kind);
    QWidget *buildCombinedPage();
    void fillGrades();
    void fillCoursesAndGroups();
    void examCodeLengthTyped(const QString &text);
    void chooseFormatFile(QLineEdit *first, QLineEdit *second);

    void readKey();
    void readSheets(SheetKind kind, bool fresh);
    void deleteSheet(SheetKind kind);
    void saveGrid(SheetKind kind);
    void showCardTypeKey(const QString &cardType);
    void fillKeyList();
    void reloadGrid(SheetKind kind);
    bool driverReady();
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

} // namespace reading
