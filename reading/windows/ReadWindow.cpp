/*
 * Builds and drives the reading window. A row of grade, course and group combos sits above tab
 * pages for the key, objective sheets, subjective sheets, the standard, analysis and score pages,
 * a serial settings page in vendor mode, and the combined-courses page. Every run goes through
 * startRun, which hands a per-line take callback either to the ReaderSession driver or, when a
 * vendor interface was given, to VendorRun. The matching finished signal is connected for one shot
 * and ends in runFinished. While a run is on, setRunning disables every widget gathered in
 * m_commands. A close that is refused sets m_closePending, so the window closes itself once
 * binding or the run ends.
 */
#include "ReadWindow.h"
#include "AnalysisPage.h"
#include "KeyPanel.h"
#include "ScorePage.h"
#include "StandardPage.h"
#include "TransferDialogs.h"
#include "reading/CodeSet.h"
#include "reading/DriverBinding.h"
#include "reading/DriverTable.h"
#include "reading/ReaderSession.h"
#include "reading/ReadingFiles.h"
#include "reading/ScopeLists.h"
#include "reading/SheetLine.h"
#include "reading/VendorLibrary.h"
#include "reading/VendorRun.h"
#include "frame/Database.h"
#include "frame/FileDialog.h"
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"
#include "frame/windows/KeyFilters.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace reading {

namespace {

// Tab titles in the order build adds them. Vendor mode replaces the objective tab's title and puts
// its settings tab after the score page, so positions 0 to 5 are the same in both modes.
const char *const kPageNames[] = {"阅答案卡", "阅客观答题卡", "阅主观卡", "评分标准设置", "试卷分析", "成绩计算", "文理综处理"};

void warn(QWidget *parent, const QString &text)
{
    frame::MessageBox::show(parent, QStringLiteral("警告"), text, frame::MsgIcon::Warning, QMessageBox::Ok);
}

// The same columns serve both sheet tables. Only the exam code and answer titles change with the
// kind.
QList<frame::GridColumn> sheetColumns(SheetKind kind)
{
    const bool objective = kind == SheetKind::Objective;
    return {{"num_code", "读卡次序", frame::GridColumn::Integer},
            {"grade_code", "年级代码", frame::GridColumn::Text, 10},
            {"course_name", "课程名称", frame::GridColumn::Text, 30},
            {"group_name", "年级组", frame::GridColumn::Text, 20},
            {"exam_code", objective ? "考号" : "开始考号", frame::GridColumn::Text, 30},
            {"answer_result", objective ? "客观题答案" : "主观题答案", frame::GridColumn::Text}};
}

// Creates an edit with the given object name and starting text.
QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &text = {})
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

} // namespace

// With no vendor interface given, the window reads only through the driver bound for readerType.
Tfrm_read::Tfrm_read(int readerType, bool *sortAscending, QWidget *parent)
    : Tfrm_read(readerType, sortAscending, nullptr, parent)
{
}

// m_vendorProblem gets the library's load problem only when the vendor is a VendorLibrary. Any
// other VendorInterface leaves it empty, and readerReady then treats the vendor as usable.
Tfrm_read::Tfrm_read(int readerType, bool *sortAscending, std::unique_ptr<VendorInterface> vendor, QWidget *parent)
    : QWidget(parent), m_session(new ReaderSession(this)), m_vendor(std::move(vendor)), m_readerType(readerType),
      m_sortAscending(sortAscending)
{
    if (auto *library = dynamic_cast<VendorLibrary *>(m_vendor.get()))
        m_vendorProblem = library->problem();
    setObjectName("Tfrm_read");
    setWindowTitle(QStringLiteral("光电阅卷"));

    connect(m_session, &ReaderSession::driverMessage, this, [this](const QString &text, const QString &caption) {
        frame::MessageBox::show(this, caption, text, frame::MsgIcon::Error, QMessageBox::Ok);
    });
    // Binding is finished, whether it bound or failed. This is what closeEvent waits for when the
    // driver has not settled, so a close refused meanwhile is carried out here.
    connect(m_session, &ReaderSession::bindFinished, this, [this](int status) {
        m_driverSettled = true;
        const QString message = DriverBinding::statusMessage(static_cast<DriverBinding::Status>(status));
        if (!message.isEmpty())
            frame::MessageBox::information(this, message);
        if (m_closePending)
            frame::closeForm(this);
    });
    // The driver is bound in both modes. m_vendorRun exists only when a vendor was given, so every
    // use of it sits behind isVendor().
    m_session->bind(m_readerType, frame::Session::appDir());
    if (m_vendor) {
        m_vendorRun = new VendorRun(*m_vendor, this);
        connect(m_vendorRun, &VendorRun::sheetFailed, this, [this](const QString &message) { warn(this, message); });
    }
    build();
}

void Tfrm_read::build()
{
    // buildScope must run first: the scope row below adds its combos, and scope(), which the pages
    // call, reads them.
    auto *layout = new QVBoxLayout(this);
    buildScope();
    auto *scopeRow = new QHBoxLayout;
    scopeRow->addWidget(new QLabel(QStringLiteral("选择年级："), this));
    scopeRow->addWidget(m_grade);
    scopeRow->addWidget(new QLabel(QStringLiteral("选择课程："), this));
    scopeRow->addWidget(m_course);
    scopeRow->addWidget(new QLabel(QStringLiteral("选择年级组："), this));
    scopeRow->addWidget(m_group);
    scopeRow->addStretch();
    layout->addLayout(scopeRow);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl1");
    m_pages->addTab(buildKeyPage(), QString::fromUtf8(kPageNames[0]));
    m_pages->addTab(buildSheetPage(SheetKind::Objective), isVendor() ? QStringLiteral("阅客观卡") : QString::fromUtf8(kPageNames[1]));
    m_pages->addTab(buildSheetPage(SheetKind::Subjective), QString::fromUtf8(kPageNames[2]));
    // The context holds lambdas, not values, so the pages read the scope and exam code length as
    // they are at each call.
    const ReadingContext context{[this] { return scope(); }, [this] { return m_examCodeLength; }, m_sortAscending};
    // AnalysisPage keeps the code set as a reference, so the object returned here has to outlive
    // the page.
    const CodeSet &codes = isVendor() ? vendorCodes() : readerCodes();
    m_standardPage = new StandardPage(context, m_pages);
    m_analysisPage = new AnalysisPage(context, codes, m_pages);
    m_scorePage = new ScorePage(context, codes, m_pages);
    connect(m_scorePage->importButton(), &QPushButton::clicked, this, [this] {
        Tfrm_impscore2_excel dialog(scope(), this);
        dialog.exec();
    });
    m_pages->addTab(m_standardPage, QString::fromUtf8(kPageNames[3]));
    m_pages->addTab(m_analysisPage, QString::fromUtf8(kPageNames[4]));
    m_pages->addTab(m_scorePage, QString::fromUtf8(kPageNames[5]));
    // Adding these pages to m_commands disables them as a whole while a run goes on.
    m_commands << m_standardPage << m_analysisPage << m_scorePage;
    if (isVendor())
        m_pages->addTab(buildSettingsPage(), QStringLiteral("设置"));
    m_pages->addTab(buildCombinedPage(), QString::fromUtf8(kPageNames[6]));
    layout->addWidget(m_pages);
}

// The combos get fixed choices here. showEvent selects the saved values with setCurrentText, which
// on these non-editable combos only picks an item that already exists, so an unknown saved value
// leaves the first item selected.
QWidget *Tfrm_read::buildSettingsPage()
{
    auto *pageWidget = new QWidget(this);
    pageWidget->setObjectName("TabSheet_settings");
    auto *group = new QGroupBox(QStringLiteral("串口参数"), pageWidget);
    auto makeCombo = [group](const char *name, const QStringList &items) {
        auto *c = new QComboBox(group);
        c->setObjectName(name);
        c->addItems(items);
        return c;
    };
    // Listed from 9 down to 1, so a fresh combo shows 9.
    const QStringList levels{"9", "8", "7", "6", "5", "4", "3", "2", "1"};
    m_port = makeCombo("combo_port", {"COM1", "COM2", "COM3", "COM4"});
    m_baud = makeCombo("combo_baud", {"57600"});
    m_grey = makeCombo("combo_grey", levels);
    m_skew = makeCombo("combo_skew", levels);
    auto *test = frame::makeButton(group, "btn_testport", "测试串口");
    auto *done = frame::makeButton(pageWidget, "btn_setok", "设置完毕");
    m_commands << test << done;
    auto *grid = new QGridLayout(group);
    const QList<std::pair<const char *, QComboBox *>> rows{
        {"串口号:", m_port}, {"串口通讯波特率:", m_baud}, {"检测点灰度:", m_grey}, {"扭曲度:", m_skew}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i].first), group), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->addWidget(test, rows.size(), 1);
    // Opens the port with the chosen settings, counts a result above zero as success and calls
    // exit straight away, whatever the outcome.
    connect(test, &QPushButton::clicked, this, [this] {
        if (!readerReady())
            return;
        const bool ok = m_vendor->initialize(m_port->currentText(), m_baud->currentText().toInt()) > 0;
        m_vendor->exit();
        frame::MessageBox::information(this, ok ? QStringLiteral("测试成功") : QStringLiteral("测试失败"));
    });
    // Only the saved file keeps these choices. startRun reads the combos directly, so a run uses
    // the current choices whether or not they were saved.
    connect(done, &QPushButton::clicked, this, [this] {
        VendorReaderSettings s;
        s.port = m_port->currentText();
        s.baudRate = m_baud->currentText();
        s.greyLevel = m_grey->currentText();
        s.skew = m_skew->currentText();
        if (!s.save(frame::Session::appDir()))
            frame::MessageBox::warning(this, QStringLiteral("无法保存读卡机设置文件forqs_para.ini。"));
    });
    auto *layout = new QVBoxLayout(pageWidget);
    layout->addWidget(group);
    layout->addWidget(done, 0, Qt::AlignLeft);
    layout->addStretch();
    return pageWidget;
}

// The stop button is added only in vendor mode, the only mode in which m_vendorRun exists. It is
// left out of m_commands, so it stays enabled while a run goes on.
void Tfrm_read::addStopButton(QWidget *page, const QString &name, QLayout *layout)
{
    if (!isVendor())
        return;
    auto *stop = frame::makeButton(page, name, "停止读卡");
    connect(stop, &QPushButton::clicked, this, [this] { m_vendorRun->stop(); });
    layout->addWidget(stop);
}

Tfrm_read::~Tfrm_read() = default;

void Tfrm_read::buildScope()
{
    m_grade = new QComboBox(this);
    m_grade->setObjectName("combo_grade");
    m_course = new QComboBox(this);
    m_course->setObjectName("combo_course");
    m_course->setEditable(true);
    m_group = new QComboBox(this);
    m_group->setObjectName("combo_group");
    m_group->setEditable(true);
    // Course and group are editable, so typed text counts as the scope; scope() trims it.
    for (QComboBox *c : {m_grade, m_course, m_group}) {
        c->setMinimumContentsLength(8);
        m_commands << c;
    }
    // Picking a grade only refills the course and group lists. Grids and pages are refreshed when
    // a course or group is activated or Return is pressed in one of them.
    connect(m_grade, &QComboBox::activated, this, &Tfrm_read::fillCoursesAndGroups);
    for (QComboBox *c : {m_course, m_group}) {
        connect(c, &QComboBox::activated, this, &Tfrm_read::refresh_all);
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, &Tfrm_read::refresh_all);
    }
}

QWidget *Tfrm_read::buildKeyPage()
{
    auto *pageWidget = new QWidget(this);
    pageWidget->setObjectName("TabSheet1");
    // The starting "9" here is overwritten in showEvent by the saved length.
    m_keyFormat = lineEdit(pageWidget, "edit_formatfile");
    auto *browse = frame::makeButton(pageWidget, "btn_formatfile", "...");
    m_examLength = lineEdit(pageWidget, "edit_khlen", "9");
    m_byCardType = new QCheckBox(QStringLiteral("各卡类型答案不同"), pageWidget);
    m_byCardType->setObjectName("chk_cardtype");
    auto *read = frame::makeButton(pageWidget, "btn_readkey", "开始读卡");
    m_cardTypes = new QListWidget(pageWidget);
    m_cardTypes->setObjectName("list_cardtype");
    m_keyPanel = new KeyPanel(pageWidget);
    m_commands << browse << m_examLength << m_byCardType << read << m_cardTypes;

    // Choosing a key format also sets the objective page's format file, since both go through the
    // same edit pair.
    connect(browse, &QPushButton::clicked, this, [this] { chooseFormatFile(m_keyFormat, m_objective.formatFile); });
    // Every change goes through examCodeLengthTyped, including the text set by showEvent and the
    // reset that slot makes itself.
    connect(m_examLength, &QLineEdit::textChanged, this, &Tfrm_read::examCodeLengthTyped);
    connect(read, &QPushButton::clicked, this, &Tfrm_read::readKey);
    // setCurrentRow in refresh_all emits no itemClicked, so only a user's click lands here.
    connect(m_cardTypes, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showCardTypeKey(item->text()); });

    auto *grid = new QGridLayout(pageWidget);
    grid->addWidget(new QLabel(QStringLiteral("选择格式文件："), pageWidget), 0, 0);
    grid->addWidget(m_keyFormat, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("考号位数："), pageWidget), 1, 0);
    grid->addWidget(m_examLength, 1, 1);
    grid->addWidget(m_byCardType, 2, 1);
    auto *readRow = new QHBoxLayout;
    readRow->addWidget(read);
    addStopButton(pageWidget, "btn_stop1", readRow);
    grid->addLayout(readRow, 2, 2);
    auto *types = new QGroupBox(QStringLiteral("选择答案卡类型"), pageWidget);
    auto *typesLayout = new QVBoxLayout(types);
    typesLayout->addWidget(m_cardTypes);
    grid->addWidget(types, 3, 0);
    grid->addWidget(m_keyPanel, 3, 1, 1, 2);
    grid->setRowStretch(3, 1);
    return pageWidget;
}

QWidget *Tfrm_read::buildSheetPage(SheetKind kind)
{
    const bool objective = kind == SheetKind::Objective;
    // The suffix "2" or "3" makes the object names of the two sheet pages distinct.
    const QString n = objective ? "2" : "3";
    auto *pageWidget = new QWidget(this);
    pageWidget->setObjectName(objective ? "TabSheet2" : "TabSheet3");
    SheetPage &p = page(kind);
    p.formatFile = lineEdit(pageWidget, qPrintable("edit_formatfile" + n));
    auto *browse = frame::makeButton(pageWidget, "btn_formatfile" + n, "...");
    p.examCode = lineEdit(pageWidget, qPrintable("edit_examcode" + n));
    auto *remove = frame::makeButton(pageWidget, "btn_delete" + n, "删除");
    // The counter edit accepts digits only. readSheets starts its numbering from it, and
    // refresh_all sets it to the scope's last stored number.
    p.counter = lineEdit(pageWidget, objective ? "Edit9" : "Edit10", "0");
    frame::digitsOnly(p.counter);
    auto *start = frame::makeButton(pageWidget, "btn_read" + n, "开始读卡");
    auto *append = frame::makeButton(pageWidget, "btn_append" + n, "追加读卡");
    auto *save = frame::makeButton(pageWidget, "btn_save" + n, "保存");
    p.model = new frame::GridModel(sheetTable(kind), "id", sheetColumns(kind), this);
    p.grid = new frame::Grid(p.model, pageWidget, frame::toggleDirection(m_sortAscending));
    p.grid->setObjectName("grid" + n);
    m_commands << browse << remove << p.counter << start << append << save << p.grid;
    // Save is hidden in vendor mode but stays in m_commands.
    save->setVisible(!isVendor());

    // The objective browse also sets the key format, in the same way the key page's browse sets
    // the objective format. The subjective browse sets only its own edit.
    if (objective)
        connect(browse, &QPushButton::clicked, this, [this] { chooseFormatFile(m_keyFormat, m_objective.formatFile); });
    else
        connect(browse, &QPushButton::clicked, this, [this] { chooseFormatFile(m_subjective.formatFile, nullptr); });
    connect(remove, &QPushButton::clicked, this, [this, kind] { deleteSheet(kind); });
    connect(start, &QPushButton::clicked, this, [this, kind] { readSheets(kind, true); });
    connect(append, &QPushButton::clicked, this, [this, kind] { readSheets(kind, false); });
    connect(save, &QPushButton::clicked, this, [this, kind] { saveGrid(kind); });

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("选择格式文件："), pageWidget), 0, 0);
    top->addWidget(p.formatFile, 0, 1, 1, 3);
    top->addWidget(browse, 0, 4);
    // Only the objective page has a prefix row, so its exam code row is 2 while the subjective
    // page's is 1.
    int row = 1;
    if (objective) {
        // m_prefix exists only on the objective page. The objective page is built before the
        // subjective one, which still reads it in vendor mode.
        m_prefix = lineEdit(pageWidget, "edit_ys");
        m_commands << m_prefix;
        top->addWidget(new QLabel(QStringLiteral("考号约束："), pageWidget), row, 0);
        top->addWidget(m_prefix, row++, 1);
    }
    top->addWidget(new QLabel(QStringLiteral("考号："), pageWidget), row, 0);
    top->addWidget(p.examCode, row, 1);
    top->addWidget(remove, row, 2);
    top->addWidget(new QLabel(QStringLiteral("计数器"), pageWidget), row, 3);
    top->addWidget(p.counter, row++, 4);
    auto *buttons = frame::buttonRow({start, append, save});
    addStopButton(pageWidget, objective ? "btn_stop2" : "btn_stop3", buttons);
    auto *layout = new QVBoxLayout(pageWidget);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(p.grid, 1);
    return pageWidget;
}

QWidget *Tfrm_read::buildCombinedPage()
{
    auto *pageWidget = new QWidget(this);
    pageWidget->setObjectName("TabSheet7");
    auto *copy = frame::makeButton(pageWidget, "btn_copy_sheets", "客观读卡数据来自其他课程");
    copy->setToolTip(QStringLiteral("从其他课程客观成绩导入"));
    auto *sum = frame::makeButton(pageWidget, "btn_sum_scores", "主观成绩由其他几科课程合成");
    sum->setToolTip(QStringLiteral("从其他课程客观成绩导入"));
    m_commands << copy << sum;
    // After an accepted copy, the grids are reloaded and the objective sheet tab is shown.
    connect(copy, &QPushButton::clicked, this, [this] {
        Tfrm_import_score1 dialog(scope(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        refresh_all();
        m_pages->setCurrentIndex(1);
        frame::MessageBox::information(this, QStringLiteral("导入完成！请查看结果！"));
    });
    // Nothing is refreshed here. The score page is shown so its results can be recomputed.
    connect(sum, &QPushButton::clicked, this, [this] {
        Tfrm_addtosum_score2 dialog(scope(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_pages->setCurrentIndex(5);
        frame::MessageBox::information(this, QStringLiteral("计算完成！请把主客观成绩合成来查看结果！"));
    });
    auto *layout = new QVBoxLayout(pageWidget);
    layout->addWidget(new QLabel(
        QStringLiteral("这里，您可以把客观卡都读入一个课程中，然后其他的课程都可以从本课程中直接调入读卡数据。"), pageWidget));
    layout->addWidget(copy, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(
        QStringLiteral("这里，您可以把文综或理综的三科主观卡分别读入，分别计算主观成绩，而文综或理综不必计算，"), pageWidget));
    layout->addWidget(new QLabel(QStringLiteral("可以通过这里把其他三科的成绩合成文综或理综成绩。"), pageWidget));
    layout->addWidget(sum, 0, Qt::AlignLeft);
    layout->addStretch();
    return pageWidget;
}

ReadingScope Tfrm_read::scope() const
{
    // Empty or blank combos give empty parts of the scope.
    return ReadingScope::trimmed(m_grade->currentText(), m_course->currentText(), m_group->currentText());
}

void Tfrm_read::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt calls showEvent on every show, so loading happens only on the first.
    if (m_shown)
        return;
    m_shown = true;
    frame::placeWindow(this);
    m_pages->setCurrentIndex(0);
    // Only the combos are filled here. Grids and counters stay empty until a course or group is
    // activated.
    fillGrades();
    const QString folder = frame::Session::appDir();
    const FormatFiles files = isVendor() ? FormatFiles::loadVendor(folder) : FormatFiles::load(folder);
    if (isVendor()) {
        const VendorReaderSettings v = VendorReaderSettings::load(folder);
        m_port->setCurrentText(v.port);
        m_baud->setCurrentText(v.baudRate);
        m_grey->setCurrentText(v.greyLevel);
        m_skew->setCurrentText(v.skew);
        if (!m_vendorProblem.isEmpty())
            frame::MessageBox::information(this, m_vendorProblem);
    }
    m_keyFormat->setText(files.keyFormat);
    m_objective.formatFile->setText(files.objectiveFormat);
    m_subjective.formatFile->setText(files.subjectiveFormat);
    m_examLength->setText(files.examCodeLength);
    // Called directly because setText emits no textChanged when the saved length equals the text
    // already there, for example "9".
    examCodeLengthTyped(m_examLength->text());
}

void Tfrm_read::fillGrades()
{
    try {
        m_grade->clear();
        // A database error leaves the grade list as it stands, but course and group are still
        // refilled for the grade then current.
        m_grade->addItems(gradeChoices(frame::Database::db()));
        m_grade->setCurrentIndex(m_grade->count() > 0 ? 0 : -1);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
    fillCoursesAndGroups();
}

void Tfrm_read::fillCoursesAndGroups()
{
    try {
        const QString grade = m_grade->currentText();
        m_course->clear();
        m_course->addItems(courseChoices(frame::Database::db(), grade));
        m_course->setCurrentIndex(m_course->count() > 0 ? 0 : -1);
        m_group->clear();
        m_group->addItems(groupChoices(frame::Database::db(), grade));
        // The group starts with nothing selected, so after a grade change the scope's group is
        // empty until one is chosen or typed.
        m_group->setCurrentIndex(-1);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

// A valid entry such as "12" sets the length to 12. A bad entry shows the message and resets the
// edit to the default. That setText re-enters this slot with valid text, which simply stores the
// length.
void Tfrm_read::examCodeLengthTyped(const QString &text)
{
    const int length = parseExamCodeLength(text);
    if (length > 0) {
        m_examCodeLength = length;
        return;
    }
    frame::MessageBox::information(this, QStringLiteral("输入长度错误，将恢复成默认长度9！"));
    m_examCodeLength = kDefaultExamCodeLength;
    m_examLength->setText(QString::number(kDefaultExamCodeLength));
}

void Tfrm_read::chooseFormatFile(QLineEdit *first, QLineEdit *second)
{
    const QString filter = isVendor() ? QStringLiteral("青松读卡格式 (*.sht *.SHT);;所有文件 (*)")
                                      : QStringLiteral("Text files (*.txt *.TXT)");
    const QString file =
        frame::FileDialog::getOpenFileName(this, QStringLiteral("选择格式文件"), {}, filter);
    // A cancelled dialog leaves both edits as they were.
    if (file.isEmpty())
        return;
    first->setText(file);
    if (second)
        second->setText(file);
}

void Tfrm_read::refresh_all()
{
    // Runs in this order: both grids, the three pages, a reset of the standard page's inputs, then
    // the key panel and counters from one store for the scope.
    const ReadingScope s = scope();
    reloadGrid(SheetKind::Objective);
    reloadGrid(SheetKind::Subjective);
    m_standardPage->refresh();
    m_analysisPage->refresh();
    m_scorePage->refresh();
    m_standardPage->resetInputs();
    try {
        const AnswerStore store(frame::Database::db(), s);
        const QList<KeyRow> keys = store.keys();
        m_cardTypes->clear();
        // With fewer than two stored keys the card-type option is cleared, and the panel shows the
        // single key or nothing. With three keys, for example, the option is checked, three card
        // types are listed, row 0 is selected and the panel shows the first key.
        if (keys.size() < 2) {
            m_byCardType->setChecked(false);
            if (keys.isEmpty())
                m_keyPanel->clearKey();
            else
                m_keyPanel->showKey(keys.first().line, m_examCodeLength);
        } else {
            m_byCardType->setChecked(true);
            m_keyPanel->showKey(keys.first().line, m_examCodeLength);
            for (const KeyRow &k : keys)
                m_cardTypes->addItem(k.cardType);
            m_cardTypes->setCurrentRow(0);
        }
        // The counters carry on from the last stored number, so a following append continues the
        // numbering. A database error skips these updates.
        m_objective.counter->setText(QString::number(store.lastNumber(SheetKind::Objective)));
        m_subjective.counter->setText(QString::number(store.lastNumber(SheetKind::Subjective)));
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

void Tfrm_read::reloadGrid(SheetKind kind)
{
    SheetPage &p = page(kind);
    const ReadingScope s = scope();
    // The scope supplies both the WHERE text and its bind values. Rows come back ordered by exam
    // code.
    p.grid->reload([&] {
        p.model->setQuery(frame::Database::db(),
                          "SELECT id, num_code, grade_code, course_name, group_name, exam_code, answer_result FROM "
                              + sheetTable(kind) + " WHERE " + s.condition() + " ORDER BY exam_code",
                          s.binds());
    });
}

void Tfrm_read::fillKeyList()
{
    // Has no catch of its own. readKey's take lambda calls it inside its try block.
    const AnswerStore store(frame::Database::db(), scope());
    m_cardTypes->clear();
    for (const KeyRow &k : store.keys())
        m_cardTypes->addItem(k.cardType);
}

void Tfrm_read::showCardTypeKey(const QString &cardType)
{
    try {
        m_keyPanel->showKey(AnswerStore(frame::Database::db(), scope()).keyOfCardType(cardType), m_examCodeLength);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
    }
}

bool Tfrm_read::readerReady()
{
    if (isVendor()) {
        if (m_vendorProblem.isEmpty())
            return true;
        frame::MessageBox::information(this, m_vendorProblem);
        return false;
    }
    // In driver mode a driver that is not bound, including one still binding, is reported with the
    // load-failed message.
    if (m_session->isBound())
        return true;
    frame::MessageBox::information(this, DriverBinding::statusMessage(DriverBinding::Status::LoadFailed));
    return false;
}

void Tfrm_read::setRunning(bool on)
{
    m_running = on;
    for (QWidget *w : std::as_const(m_commands))
        w->setEnabled(!on);
}

// Any press during a run is ignored, and so is one with no usable reader.
void Tfrm_read::readKey()
{
    if (m_running || !readerReady())
        return;
    AnswerStore store(frame::Database::db(), scope());
    const bool byCardType = m_byCardType->isChecked();
    const int length = m_examCodeLength;
    // The store is copied into the lambda, which is mutable so storeKey can run on the copy. The
    // card-type choice and length are fixed at start, so edits during the run do not affect it.
    // After each stored key, the card-type list and panel are refreshed.
    auto take = [this, store, byCardType, length](const QString &line) mutable {
        try {
            const QString stored = store.storeKey(line, byCardType, !isVendor());
            fillKeyList();
            m_keyPanel->showKey(stored, length);
        } catch (const frame::DbError &e) {
            return SheetVerdict::failed(e.message());
        }
        return SheetVerdict::stored();
    };
    // A key run reads one sheet, and keyRun true makes runFinished leave the grids alone.
    startRun(m_keyFormat->text(), true, take, [this](const RunResult &r) { runFinished(r, SheetKind::Objective, true); });
}

void Tfrm_read::startRun(const QString &formatFile, bool oneSheet, std::function<SheetVerdict(const QString &)> take,
                         std::function<void(const RunResult &)> done)
{
    // Driver path: the window is locked before start. The single-shot connection delivers this
    // run's done once and does not pile up over runs.
    if (!isVendor()) {
        setRunning(true);
        connect(m_session, &ReaderSession::runFinished, this, done, Qt::SingleShotConnection);
        m_session->start(formatFile, oneSheet, std::move(take));
        return;
    }
    VendorReaderSettings settings;
    settings.port = m_port->currentText();
    settings.baudRate = m_baud->currentText();
    settings.greyLevel = m_grey->currentText();
    settings.skew = m_skew->currentText();
    QString message;
    // Vendor path: when open fails, the method returns before setRunning and before connecting
    // done. The window stays usable and runFinished is never called.
    if (!m_vendorRun->open(formatFile, settings, &message)) {
        if (!message.isEmpty())
            warn(this, message);
        return;
    }
    setRunning(true);
    connect(m_vendorRun, &VendorRun::finished, this, done, Qt::SingleShotConnection);
    m_vendorRun->start(oneSheet, std::move(take));
}

void Tfrm_read::readSheets(SheetKind kind, bool fresh)
{
    if (m_running || !readerReady())
        return;
    SheetPage &p = page(kind);
    AnswerStore store(frame::Database::db(), scope());
    // A fresh run first asks to confirm, resets the counter to 0 and deletes the scope's sheets of
    // this kind. If the delete fails, nothing is read.
    if (fresh) {
        const QString question = kind == SheetKind::Objective
            ? QStringLiteral("开始读卡，本年级或年级组的本课程已读客观卡信息将被删除，确定要读卡吗？")
            : QStringLiteral("开始读卡，本年级或年级组的本课程已读主观卡信息将被删除，确定要读卡吗？");
        if (!frame::MessageBox::confirm(this, question))
            return;
        p.counter->setText("0");
        try {
            store.deleteSheets(kind);
        } catch (const frame::DbError &e) {
            frame::showDbError(this, e.message());
            return;
        }
    }
    // Objective runs, and every vendor run, apply the exam code prefix. Driver subjective runs
    // pass an empty one.
    const QString prefix = kind == SheetKind::Objective || isVendor() ? m_prefix->text() : QString();
    // The intake is shared because both the per-line lambda and the done lambda use it. A counter
    // text of "" gives toInt 0.
    auto intake =
        std::make_shared<SheetIntake>(store, kind, m_examCodeLength, prefix, p.counter->text().toInt(), isVendor());
    QLineEdit *counter = p.counter;
    auto take = [intake, counter](const QString &line) {
        const SheetVerdict v = intake->take(line);
        if (v.kind == SheetVerdict::Stored)
            counter->setText(QString::number(intake->counter()));
        return v;
    };
    startRun(p.formatFile->text(), false, take, [this, kind, intake, counter](const RunResult &r) {
        counter->setText(QString::number(intake->counter()));
        runFinished(r, kind, false);
    });
}

void Tfrm_read::runFinished(const RunResult &result, SheetKind kind, bool keyRun)
{
    // The window is unlocked before any message appears. Sheet runs reload their grid so the newly
    // read rows show.
    setRunning(false);
    if (!keyRun)
        reloadGrid(kind);
    // A failure is shown as a database error. Stop and a stored key pass silently. Any other end
    // warns only when it carries a message.
    switch (result.end) {
    case RunResult::Failed:
        frame::showDbError(this, result.message);
        break;
    case RunResult::Stopped:
    case RunResult::KeyStored:
        break;
    default:
        if (!result.message.isEmpty())
            warn(this, result.message);
    }
    // runEnded is emitted after the messages, and a close that waited for this run is carried out
    // last.
    emit runEnded();
    if (m_closePending)
        frame::closeForm(this);
}

void Tfrm_read::deleteSheet(SheetKind kind)
{
    SheetPage &p = page(kind);
    // The exam code is trimmed. An empty code puts the focus back on the edit and deletes nothing.
    const QString code = p.examCode->text().trimmed();
    if (code.isEmpty()) {
        frame::MessageBox::information(this, QStringLiteral("要删除的考号不可为空！！"));
        p.examCode->setFocus();
        return;
    }
    if (!frame::MessageBox::confirm(this, QStringLiteral("确定要删除吗？")))
        return;
    try {
        AnswerStore(frame::Database::db(), scope()).deleteSheet(kind, code);
    } catch (const frame::DbError &e) {
        frame::showDbError(this, e.message());
        return;
    }
    // The grid is reloaded only after a successful delete.
    reloadGrid(kind);
}

void Tfrm_read::saveGrid(SheetKind kind)
{
    SheetPage &p = page(kind);
    const int row = p.grid->currentRow();
    // With no current row or no pending edits, nothing is submitted and no message shows.
    if (row < 0 || !p.model->hasPendingEdits(row))
        return;
    if (p.grid->submitCurrent())
        frame::MessageBox::information(this, QStringLiteral("保存成功！"));
}

void Tfrm_read::closeEvent(QCloseEvent *event)
{
    // The vendor's reader is closed before its library goes with the window.
    if (isVendor() && m_vendorRun->isRunning())
        m_vendorRun->stop();
    // A running or still-binding window refuses to close. requestStop asks the driver to stop, and
    // bindFinished or runFinished later calls closeForm, which enters this handler again. In
    // vendor mode m_running stays true until runFinished, so that path also goes through here.
    if (m_running || !m_driverSettled) {
        // The driver finishes its exchange first; the window closes when it has.
        m_session->requestStop();
        m_closePending = true;
        event->ignore();
        return;
    }
    // Format files and the exam code length are saved on every accepted close. A failed save warns
    // but still lets the window close.
    FormatFiles files;
    files.keyFormat = m_keyFormat->text();
    files.objectiveFormat = m_objective.formatFile->text();
    files.subjectiveFormat = m_subjective.formatFile->text();
    files.examCodeLength = m_examLength->text();
    const bool saved = isVendor() ? files.saveVendor(frame::Session::appDir()) : files.save(frame::Session::appDir());
    if (!saved)
        frame::MessageBox::warning(this, QStringLiteral("无法保存读卡设置文件。"));
    event->accept();
}

// Uses kVendorReaderType and, when no vendor is given, a VendorLibrary loaded from the program
// folder.
Tfrm_read_forqs::Tfrm_read_forqs(bool *sortAscending, QWidget *parent, std::unique_ptr<VendorInterface> vendor)
    : Tfrm_read(kVendorReaderType, sortAscending,
                vendor ? std::move(vendor) : std::make_unique<VendorLibrary>(frame::Session::appDir()), parent)
{
    setObjectName("Tfrm_read_forqs");
}

} // namespace reading
