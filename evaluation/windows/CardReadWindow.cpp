/*
 * Runs the optical card reading window for one class. The constructor binds a reader session to
 * the driver and builds the form. startReading and appendReading check readiness through
 * readyToRead, then hand run a callback that stores each card, and runEnded reports how the run
 * ended and refreshes the grid and counter. m_running, m_driverSettled and m_closePending are
 * shared by the run path, the driver's bind signal and closeEvent, so a close asked for during a
 * run, or before the driver answers, waits until one of them finishes. analyse turns the stored
 * answers into counts, using the checkboxes and the course order that moveUp, moveDown and
 * saveOrder edit.
 */
#include "CardReadWindow.h"
#include "CountBrowseWindow.h"
#include "GridQuery.h"
#include "RollWindows.h"
#include "evaluation/CardAnalysis.h"
#include "evaluation/CardReading.h"
#include "evaluation/EvaluationSettings.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/GridSorter.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"
#include "reading/ReaderSession.h"
#include "students/StudCodeLayout.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace evaluation {

using frame::MessageBox;

Tfrm_read::Tfrm_read(bool vendorWindow, QWidget *parent)
    : QWidget(parent), m_session(new reading::ReaderSession(this)), m_vendorWindow(vendorWindow)
{
    setObjectName("Tfrm_read");
    setWindowTitle(QStringLiteral("光电阅读"));

    connect(m_session, &reading::ReaderSession::driverMessage, this, [this](const QString &text, const QString &caption) {
        MessageBox::show(this, caption, text, frame::MsgIcon::Error, QMessageBox::Ok);
    });
    // Binding reports once through bindFinished; until then m_driverSettled stays false and
    // closeEvent defers closing. An empty status message means there is nothing to report, and a
    // close asked for meanwhile is carried out here.
    connect(m_session, &reading::ReaderSession::bindFinished, this, [this](int status) {
        m_driverSettled = true;
        const QString message = reading::DriverBinding::statusMessage(static_cast<reading::DriverBinding::Status>(status));
        if (!message.isEmpty())
            MessageBox::information(this, message);
        if (m_closePending)
            frame::closeForm(this);
    });
    m_session->setBufferSize(kCardBufferSize);
    // The result of binding is not returned here; it arrives later through bindFinished.
    m_session->bind(reader_type, frame::Session::appDir());

    edit_read_class = new QComboBox(this);
    edit_read_class->setObjectName("edit_read_class");
    edit_read_class->setEditable(true);
    edit_read_class->setInsertPolicy(QComboBox::NoInsert);
    // The typed code may be at least 6 characters long, and longer when the student code layout
    // puts the class end further on; for example, a class_end of 8 allows 8 characters.
    edit_read_class->lineEdit()->setMaxLength(qMax(6, students::code_layout().class_end));
    // The filter sits on the line edit because that is the widget that receives the key presses;
    // Enter there and picking an item both reload the grid and counter for that class.
    edit_read_class->lineEdit()->installEventFilter(this);
    connect(edit_read_class, &QComboBox::activated, this, &Tfrm_read::refresh_counter);
    edit_formatfile = new QLineEdit(this);
    edit_formatfile->setObjectName("edit_formatfile");
    combo_sort2 = new QComboBox(this);
    combo_sort2->setObjectName("combo_sort2");
    combo_sort2->addItems({QStringLiteral("升序"), QStringLiteral("降序")});
    Edit12 = new QLineEdit(this);
    Edit12->setObjectName("Edit12");
    Edit12->setReadOnly(true);
    Chk_Err = new QCheckBox(QStringLiteral("忽略涂写错误的教师编号"), this);
    Chk_Err->setObjectName("Chk_Err");
    // Checked by default, and passed to the analysis as ignoreUnknownNumbers.
    Chk_Err->setChecked(true);
    Chk_order = new QCheckBox(QStringLiteral("按照科目的固定顺序分析"), this);
    Chk_order->setObjectName("Chk_order");
    connect(Chk_order, &QCheckBox::toggled, this, &Tfrm_read::showOrderPanel);

    m_grid = new QTableView(this);
    m_grid->setObjectName("DBGrid1");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new QSqlQueryModel(this);
    // Clicking a column title re-sorts the grid in the direction chosen in combo_sort2.
    frame::sortOnTitleClick(m_grid, m_model, frame::choiceDirection(combo_sort2));

    // The course order of the card groups.
    m_orderPanel = new QGroupBox(QStringLiteral("请选择课程顺序："), this);
    m_orderPanel->setObjectName("panel_order");
    list_order = new QListWidget(m_orderPanel);
    list_order->setObjectName("list_order");
    list_order->addItems(CourseOrderFile::defaultOrder());
    auto *up = frame::makeButton(m_orderPanel, "btn_up", QStringLiteral("上移"));
    auto *down = frame::makeButton(m_orderPanel, "btn_down", QStringLiteral("下移"));
    auto *saveOrderButton = frame::makeButton(m_orderPanel, "btn_save_order", QStringLiteral("保存设置"));
    auto *hideOrder = frame::makeButton(m_orderPanel, "btn_hide_order", QStringLiteral("隐藏此窗口"));
    connect(up, &QPushButton::clicked, this, &Tfrm_read::moveUp);
    connect(down, &QPushButton::clicked, this, &Tfrm_read::moveDown);
    connect(saveOrderButton, &QPushButton::clicked, this, &Tfrm_read::saveOrder);
    connect(hideOrder, &QPushButton::clicked, m_orderPanel, &QWidget::hide);
    auto *orderLayout = new QVBoxLayout(m_orderPanel);
    orderLayout->addWidget(list_order);
    for (QPushButton *b : {up, down, saveOrderButton, hideOrder})
        orderLayout->addWidget(b);
    // The panel is shown only while Chk_order is checked; see showOrderPanel.
    m_orderPanel->hide();

    auto *browse = frame::makeButton(this, "btn_formatfile", QStringLiteral("..."));
    auto *start = frame::makeButton(this, "btn_start", QStringLiteral("开始读卡"));
    auto *append = frame::makeButton(this, "btn_append", QStringLiteral("追加读卡"));
    auto *analyseButton = frame::makeButton(this, "btn_analyse", QStringLiteral("分析读卡数据"));
    auto *counts = frame::makeButton(this, "btn_pgbrow", QStringLiteral("评估数据浏览"));
    auto *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    connect(browse, &QPushButton::clicked, this, &Tfrm_read::chooseFormatFile);
    connect(start, &QPushButton::clicked, this, &Tfrm_read::startReading);
    connect(append, &QPushButton::clicked, this, &Tfrm_read::appendReading);
    connect(analyseButton, &QPushButton::clicked, this, &Tfrm_read::analyse);
    connect(counts, &QPushButton::clicked, this, &Tfrm_read::browseCounts);
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
    // Close is left out of m_runButtons, so during a run, while the others are disabled, the
    // window can still be closed and a stop requested.
    m_runButtons = {start, append, analyseButton, counts, browse};

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("输入要读卡的班级代码(6位)："), this), 0, 0);
    top->addWidget(edit_read_class, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("计数器"), this), 0, 2);
    top->addWidget(Edit12, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("格式文件"), this), 1, 0);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edit_formatfile, 1);
    fileRow->addWidget(browse);
    top->addLayout(fileRow, 1, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("排序方式："), this), 2, 0);
    top->addWidget(combo_sort2, 2, 1);
    top->addWidget(Chk_Err, 3, 0);
    top->addWidget(Chk_order, 3, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addWidget(m_orderPanel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    m_buttonRow = frame::buttonRow({start, append, analyseButton, counts, close});
    layout->addLayout(m_buttonRow);
}

void Tfrm_read::setRunButtonsEnabled(bool on)
{
    for (QWidget *b : m_runButtons)
        b->setEnabled(on);
}

void Tfrm_read::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show places the window and loads the saved format file and class list; later
    // shows keep whatever the user has typed.
    if (m_placed)
        return;
    m_placed = true;
    frame::placeWindow(this);
    edit_formatfile->setText(loadCardFormatFile(frame::Session::appDir(), m_vendorWindow));
    refresh_read_class();
}

bool Tfrm_read::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_read_class->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows Enter, so the combo box does not handle it further; the grid and
        // counter are reloaded instead.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            refresh_counter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Surrounding spaces are dropped, so a code made only of blanks counts as empty in every check.
QString Tfrm_read::classCode() const { return edit_read_class->currentText().trimmed(); }

void Tfrm_read::refresh_read_class()
{
    try {
        // clear and addItems would replace the shown text with the first item, so the text is
        // saved first and put back; the blocker keeps these changes from emitting the combo's
        // signals.
        const QString text = edit_read_class->currentText();
        const QSignalBlocker block(edit_read_class);
        edit_read_class->clear();
        edit_read_class->addItems(analysedClasses(frame::Database::db()));
        edit_read_class->setEditText(text);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_read::refresh_counter()
{
    if (classCode().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请输入或选择班级编号！"));
        edit_read_class->setFocus();
        return;
    }
    try {
        // The model shows only this class's stored answers, in card-number order.
        openModel(m_model, {"SELECT class_code, id, result_1, result_2 FROM eva_read_answer WHERE class_code = ? ORDER BY id",
                            {classCode()}});
        const QStringList titles{"班级代码", "编号", "答案1", "答案2"};
        for (int c = 0; c < titles.size(); ++c)
            m_model->setHeaderData(c, Qt::Horizontal, titles[c]);
        // The counter shows the highest stored card number, which is the same number appendReading
        // continues from.
        Edit12->setText(QString::number(lastCardNumber(frame::Database::db(), classCode())));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

bool Tfrm_read::readyToRead()
{
    // A second start while a run is going is refused without a message.
    if (m_running)
        return false;
    if (edit_formatfile->text().trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请输入格式文件名！"));
        return false;
    }
    if (classCode().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请输入班级编号！"));
        edit_read_class->setFocus();
        return false;
    }
    // Only the driver window needs a bound session; the vendor window skips this check.
    if (!m_vendorWindow && !m_session->isBound()) {
        // Nothing can be read: say so again rather than call a driver that is not there.
        const QString message =
            reading::DriverBinding::statusMessage(m_session->status());
        MessageBox::information(this, message.isEmpty() ? QStringLiteral("调用驱动文件错误或者未联机！") : message);
        return false;
    }
    return true;
}

void Tfrm_read::startReading()
{
    if (!readyToRead())
        return;
    // The class's cards are deleted only after confirmation, and a failed delete stops before
    // anything is read.
    if (!MessageBox::confirm(this, QStringLiteral("开始读卡要清空本班以前的读卡数据，确定要读卡吗？")))
        return;
    try {
        deleteClassCards(frame::Database::db(), classCode());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // Numbering restarts, so the first card read becomes number 1.
    Edit12->setText("0");
    run(0);
}

void Tfrm_read::appendReading()
{
    if (!readyToRead())
        return;
    int last = 0;
    try {
        // Numbers go on from the class's highest stored card, whatever the box shows.
        last = lastCardNumber(frame::Database::db(), classCode());
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // For example, if the class holds cards up to 12, run(12) stores the next card as 13.
    run(last);
}

void Tfrm_read::run(int firstNumber)
{
    // Everything the reading code needs is taken now, so the run does not read widgets later. The
    // outcome, counter and insert are shared pointers because the lambda keeps copies of them,
    // which must live for the whole run, well past this function's return.
    const QString c = classCode();
    const QString file = edit_formatfile->text().trimmed();
    const CardLayout layout = card_layout();
    const int type = reader_type;
    auto outcome = std::make_shared<CardRunResult>();
    auto counter = std::make_shared<int>(firstNumber);
    auto insert = std::make_shared<CardInsert>(frame::Database::db());
    m_running = true;
    setRunButtonsEnabled(false);
    QPointer<QLineEdit> box(Edit12);
    // startCustom is handed the reading loop. readCardRun calls the inner callback once per card
    // with its two answer strings; a non-empty string returned from it marks that card as not
    // stored.
    const bool started = m_session->startCustom([=](reading::ReaderLink &link, const reading::ReaderSession::CallHome &home,
                                                    const std::function<bool()> &stop) {
        *outcome = readCardRun(link, file, layout, type, [&](const QString &r1, const QString &r2) {
            QString failed;
            // Storing and updating the counter go through home; if home returns false, the card is
            // not stored and is reported as a stopped run.
            if (!home([&] {
                    // Numbers follow on from the counter: with the counter at 12 the card is
                    // stored as 13, and only a successful store moves the counter to 13, so a
                    // failed card uses up no number.
                    failed = insert->store(c, *counter + 1, r1, r2);
                    if (failed.isEmpty()) {
                        ++*counter;
                        // The QPointer becomes null if the counter box is destroyed during the
                        // run; the text is then simply not set.
                        if (box)
                            box->setText(QString::number(*counter));
                    }
                }))
                failed = QStringLiteral("读卡已停止");
            return failed;
        }, stop);
        // An empty result is returned; the real outcome reaches runEnded through the shared
        // outcome.
        return reading::RunResult{};
    });
    // If the session refuses to start, the state is restored at once and no finish handler is
    // connected.
    if (!started) {
        m_running = false;
        setRunButtonsEnabled(true);
        return;
    }
    // SingleShotConnection disconnects after the first runFinished, so each run gets one runEnded
    // and handlers from earlier runs do not pile up.
    connect(
        m_session, &reading::ReaderSession::runFinished, this, [this, outcome] { runEnded(*outcome); },
        Qt::SingleShotConnection);
}

void Tfrm_read::runEnded(const CardRunResult &result)
{
    m_running = false;
    setRunButtonsEnabled(true);
    // A close asked for during the run is carried out now, without any message about how the run
    // ended.
    if (m_closePending) {
        frame::closeForm(this);
        return;
    }
    // A reader error without a message, and any other kind of end, show nothing; the grid and
    // class list are still refreshed.
    if (result.end == CardRunResult::ReaderError && !result.message.isEmpty())
        MessageBox::show(this, QStringLiteral("警告"), result.message, frame::MsgIcon::Warning, QMessageBox::Ok);
    else if (result.end == CardRunResult::StoreFailed)
        frame::showDbError(this, result.message);
    else if (result.end == CardRunResult::CommandTooLong)
        MessageBox::warning(this, QStringLiteral("格式文件名太长！"));
    refresh_counter();
    refresh_read_class();
}

void Tfrm_read::analyse()
{
    if (classCode().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请输入或选择班级编号！"));
        edit_read_class->setFocus();
        return;
    }
    if (!MessageBox::confirm(this, QStringLiteral("要进行评估计算吗？")))
        return;
    AnalysisOptions options;
    options.ignoreUnknownNumbers = Chk_Err->isChecked();
    options.fixedOrder = Chk_order->isChecked();
    // The options take the list's current order whether or not the panel is visible or the order
    // has been saved.
    for (int i = 0; i < list_order->count(); ++i)
        options.courseOrder << list_order->item(i)->text();
    try {
        // A class without a class teacher roll is not analysed; the roll window is opened instead,
        // inside the same MDI area when there is one.
        if (analyse_cards(frame::Database::db(), classCode(), card_layout(), options) == AnalysisResult::NoClassRoll) {
            MessageBox::information(this, QStringLiteral("请首先生成班级教师名册！"));
            if (QMdiArea *area = frame::mdiAreaOf(this))
                frame::show_form<Tfrm_class_teacher>(area);
        }
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    MessageBox::information(this, QStringLiteral("评估数据计算完成！"));
    refresh_read_class();
}

void Tfrm_read::browseCounts()
{
    // The counts dialog runs modally and is given the untrimmed class text.
    Tfrm_PgBrow browse(edit_read_class->currentText(), this);
    browse.exec();
}

void Tfrm_read::chooseFormatFile()
{
    // The vendor window looks for .sht files, the driver window for .txt files.
    const QString filter = m_vendorWindow ? QStringLiteral("青松格式文件（*.sht）(*.sht);;所有文件（*.*）(*)")
                                          : QStringLiteral("Text files (*.txt *.TXT)");
    const QString file = frame::FileDialog::getOpenFileName(this, QStringLiteral("选择格式文件"), {}, filter);
    // A cancelled dialog returns an empty name and leaves the box as it was.
    if (!file.isEmpty())
        edit_formatfile->setText(file);
}

void Tfrm_read::showOrderPanel(bool on)
{
    if (on) {
        // When a saved order file exists, the list is reloaded from it each time the panel opens,
        // reading GroupNum groups; without one, the list keeps its default or earlier edited
        // order.
        const QString path = frame::Session::appFile(CourseOrderFile::fileName());
        if (QFileInfo::exists(path)) {
            list_order->clear();
            list_order->addItems(CourseOrderFile::load(path, card_layout().GroupNum));
        }
    }
    m_orderPanel->setVisible(on);
}

void Tfrm_read::moveUp()
{
    // For example, with GroupNum 5, rows 1 to 3 can move up; row 0 is already first and row 4 is
    // the fixed last place.
    const int row = list_order->currentRow();
    // Nothing moves into or out of the last place, the class teacher's group.
    if (row <= 0 || row >= card_layout().GroupNum - 1 || row >= list_order->count())
        return;
    list_order->insertItem(row - 1, list_order->takeItem(row));
    list_order->setCurrentRow(row - 1);
}

void Tfrm_read::moveDown()
{
    const int row = list_order->currentRow();
    // The row must stay at or below GroupNum - 3 so it never swaps into the last place: with
    // GroupNum 5, rows 0 to 2 can move down and row 3 cannot.
    if (row < 0 || row > card_layout().GroupNum - 3 || row + 1 >= list_order->count())
        return;
    // takeItem removes the row first, so inserting it at row + 1 places it after the item that
    // used to follow it; for example, A,B,C with row 0 becomes B,A,C.
    list_order->insertItem(row + 1, list_order->takeItem(row));
    list_order->setCurrentRow(row + 1);
}

void Tfrm_read::saveOrder()
{
    QStringList courses;
    for (int i = 0; i < list_order->count(); ++i)
        courses << list_order->item(i)->text();
    if (!CourseOrderFile::save(frame::Session::appFile(CourseOrderFile::fileName()), courses))
        MessageBox::warning(this, QStringLiteral("无法保存 CourseOrder.ini！"));
    // The panel hides even when saving fails, and the list keeps its edited order for the rest of
    // the session.
    m_orderPanel->hide();
}

void Tfrm_read::closeEvent(QCloseEvent *event)
{
    // The ignored close is finished later by runEnded or bindFinished, which check m_closePending.
    if (m_running || !m_driverSettled) {
        // The reader finishes its exchange first; the window closes when it has.
        m_session->requestStop();
        m_closePending = true;
        event->ignore();
        return;
    }
    // The format file name is saved only on a real close; a failed save warns but does not keep
    // the window open.
    if (!saveCardFormatFile(frame::Session::appDir(), m_vendorWindow, edit_formatfile->text()))
        MessageBox::warning(this, QStringLiteral("无法保存格式文件设置！"));
    event->accept();
}

} // namespace evaluation
