/*
 * Extends the card-reading window with a vendor reader on a serial port. A hidden settings panel
 * edits port, baud rate, grey level and skew, loaded from and saved to the application directory.
 * run() checks the numeric settings, gets an interface from the installed factory or the vendor
 * library, and opens a VendorCardRun whose store callback inserts each card for the current class
 * and advances the counter. A 10 ms timer then polls the run. A store failure, the stop button and
 * closing the window all reach endRun, which stops the timer, releases the run and the interface,
 * and re-enables the buttons.
 */
#include "VendorReadWindow.h"
#include "evaluation/EvaluationSettings.h"
#include "evaluation/VendorCardReading.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/FormParts.h"
#include "reading/ReadingFiles.h"
#include "reading/VendorLibrary.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace evaluation {

using frame::MessageBox;

namespace {

// A function-local static, so the factory exists on first use from any caller; it stays empty
// until setVendorFactory fills it.
Tfrm_read_forqs::VendorFactory &vendorFactory()
{
    static Tfrm_read_forqs::VendorFactory factory;
    return factory;
}

// Editable, so values outside the offered list can be typed.
QComboBox *settingBox(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(items);
    return box;
}

} // namespace

void Tfrm_read_forqs::setVendorFactory(VendorFactory factory) { vendorFactory() = std::move(factory); }

Tfrm_read_forqs::Tfrm_read_forqs(QWidget *parent) : Tfrm_read(true, parent)
{
    setObjectName("Tfrm_read_forqs");
    m_settings = new QGroupBox(QStringLiteral("串口参数"), this);
    m_settings->setObjectName("panel_settings");
    ComboBox1 = settingBox(m_settings, "ComboBox1", {"COM1", "COM2", "COM3", "COM4"});
    ComboBox2 = settingBox(m_settings, "ComboBox2", {"57600"});
    const QStringList levels{"9", "8", "7", "6", "5", "4", "3", "2", "1"};
    ComboBox3 = settingBox(m_settings, "ComboBox3", levels);
    ComboBox4 = settingBox(m_settings, "ComboBox4", levels);
    auto *form = new QFormLayout(m_settings);
    form->addRow(QStringLiteral("串口号:"), ComboBox1);
    form->addRow(QStringLiteral("串口通讯波特率:"), ComboBox2);
    form->addRow(QStringLiteral("检测点灰度:"), ComboBox3);
    form->addRow(QStringLiteral("扭曲度:"), ComboBox4);
    auto *test = frame::makeButton(m_settings, "btn_test_port", QStringLiteral("测试串口"));
    auto *done = frame::makeButton(m_settings, "btn_settings_done", QStringLiteral("设置完毕"));
    form->addRow(frame::buttonRow({test, done}));
    connect(test, &QPushButton::clicked, this, &Tfrm_read_forqs::testPort);
    connect(done, &QPushButton::clicked, this, &Tfrm_read_forqs::saveSettings);
    m_settings->hide();
    // Relies on the base window's layout being a QVBoxLayout; the panel goes in second, hidden
    // until the settings button shows it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_settings);

    auto *settings = frame::makeButton(this, "btn_settings", QStringLiteral("设置"));
    auto *stop = frame::makeButton(this, "btn_stop", QStringLiteral("停止读卡"));
    connect(settings, &QPushButton::clicked, m_settings, &QWidget::show);
    connect(stop, &QPushButton::clicked, this, &Tfrm_read_forqs::stopReading);
    buttonRow()->insertWidget(0, settings);
    // Index 3 counts the settings button already inserted at 0.
    buttonRow()->insertWidget(3, stop);

    // The saved settings are shown as edit text, so they appear even when they are not among the
    // listed items.
    const reading::VendorReaderSettings para = reading::VendorReaderSettings::load(frame::Session::appDir());
    ComboBox1->setEditText(para.port);
    ComboBox2->setEditText(para.baudRate);
    ComboBox3->setEditText(para.greyLevel);
    ComboBox4->setEditText(para.skew);

    m_poll = new QTimer(this);
    m_poll->setInterval(10);
    connect(m_poll, &QTimer::timeout, this, &Tfrm_read_forqs::pollOnce);
}

// A run still open when the window is destroyed is closed here.
Tfrm_read_forqs::~Tfrm_read_forqs()
{
    if (m_run)
        m_run->close();
}

// Saves the boxes' text as typed; the panel is hidden even when saving fails.
void Tfrm_read_forqs::saveSettings()
{
    reading::VendorReaderSettings para;
    para.port = ComboBox1->currentText();
    para.baudRate = ComboBox2->currentText();
    para.greyLevel = ComboBox3->currentText();
    para.skew = ComboBox4->currentText();
    if (!para.save(frame::Session::appDir()))
        MessageBox::warning(this, QStringLiteral("无法保存 forqs_para.ini！"));
    m_settings->hide();
}

// Uses a separate interface that lives only for the test; an initialize result above zero counts
// as success, and exit() runs either way.
void Tfrm_read_forqs::testPort()
{
    std::unique_ptr<reading::VendorInterface> vendor =
        vendorFactory() ? vendorFactory()() : std::make_unique<reading::VendorLibrary>(frame::Session::appDir());
    const bool ok = vendor->initialize(ComboBox1->currentText(), ComboBox2->currentText().toInt()) > 0;
    vendor->exit();
    MessageBox::information(this, ok ? QStringLiteral("测试成功") : QStringLiteral("测试失败"));
}

// Refuses a second run while one is open, on top of the base window's own checks.
bool Tfrm_read_forqs::readyToRead() { return !m_run && Tfrm_read::readyToRead(); }

void Tfrm_read_forqs::run(int firstNumber)
{
    bool numbers = true;
    int values[3] = {};
    const QComboBox *boxes[3] = {ComboBox2, ComboBox3, ComboBox4};
    // Baud rate, grey level and skew are parsed after trimming; any one that is not an integer
    // stops the run before an interface is made.
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = boxes[i]->currentText().trimmed().toInt(&ok);
        numbers = numbers && ok;
    }
    if (!numbers) {
        MessageBox::warning(this, QStringLiteral("波特率、检测点灰度和扭曲度必须是整数！"));
        return;
    }
    if (vendorFactory()) {
        m_vendor = vendorFactory()();
    } else {
        auto library = std::make_unique<reading::VendorLibrary>(frame::Session::appDir());
        if (!library->isBound()) {
            MessageBox::information(this, library->problem());
            return;
        }
        m_vendor = std::move(library);
    }
    m_counter = firstNumber;
    const QString c = classCode();
    // Shared, so every copy of the callback writes through one inserter.
    auto insert = std::make_shared<CardInsert>(frame::Database::db());
    // A card is stored under number m_counter + 1; the counter and its box advance only when store
    // returns empty text, and any failure text goes back to the run.
    m_run = std::make_unique<VendorCardRun>(*m_vendor, card_layout(), [this, c, insert](const QString &r1, const QString &r2) {
        const QString failed = insert->store(c, m_counter + 1, r1, r2);
        if (failed.isEmpty())
            counterBox()->setText(QString::number(++m_counter));
        return failed;
    });
    const VendorCardRun::Opened opened =
        m_run->open(ComboBox1->currentText(), values[0], values[1], values[2], formatFileBox()->text().trimmed());
    // A failed open releases the run and the interface; only BadFormat gets a message here.
    if (opened != VendorCardRun::Opened::Ready) {
        m_run.reset();
        m_vendor.reset();
        if (opened == VendorCardRun::Opened::BadFormat)
            MessageBox::information(this, QStringLiteral("指定的格式文件不存在或其文件格式不正确!"));
        return;
    }
    m_running = true;
    setRunButtonsEnabled(false);
    // From here the timer drives reading through pollOnce until endRun stops it.
    m_poll->start();
}

void Tfrm_read_forqs::pollOnce()
{
    if (!m_run)
        return;
    // A card failure only warns, and polling goes on.
    const VendorCardRun::Poll p = m_run->poll();
    if (p.kind == VendorCardRun::Poll::CardFailed) {
        MessageBox::warning(this, p.message);
    } else if (p.kind == VendorCardRun::Poll::StoreFailed) {
        // The run ends before the error box opens, so the timer cannot poll again while the box
        // waits.
        endRun();
        frame::showDbError(this, p.message);
    }
}

// The run is reset before the interface because it was built on a reference to *m_vendor.
void Tfrm_read_forqs::endRun()
{
    m_poll->stop();
    if (m_run)
        m_run->close();
    m_run.reset();
    m_vendor.reset();
    m_running = false;
    setRunButtonsEnabled(true);
    // The base window then reloads its counter and class from the stored data.
    refresh_counter();
    refresh_read_class();
}

// Without an open run, only the class display is refreshed.
void Tfrm_read_forqs::stopReading()
{
    if (m_run)
        endRun();
    else
        refresh_read_class();
}

void Tfrm_read_forqs::closeEvent(QCloseEvent *event)
{
    // A run is stopped before the window goes.
    if (m_run)
        endRun();
    Tfrm_read::closeEvent(event);
}

} // namespace evaluation
