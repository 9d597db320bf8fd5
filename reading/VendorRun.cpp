/*
 * Drives one reading run over a VendorInterface. open initialises the reader and loads the format
 * files, and start begins reading while a 10 ms timer polls. Each line that is read goes to the
 * caller's take callback. finish stops the timer, exits the vendor and emits finished with the
 * count of stored sheets. open must succeed before start, and stop acts only while the timer runs.
 */
#include "VendorRun.h"

namespace reading {

VendorRun::VendorRun(VendorInterface &vendor, QObject *parent) : QObject(parent), m_vendor(vendor)
{
    // Registering the type lets the finished signal carry RunResult across queued connections.
    qRegisterMetaType<reading::RunResult>();
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &VendorRun::poll);
}

bool VendorRun::open(const QString &formatFiles, const VendorReaderSettings &settings, QString *message)
{
    message->clear();
    if (formatFiles.trimmed().isEmpty()) {
        *message = QStringLiteral("请输入格式文件名！");
        return false;
    }
    // A reader that is not ready (a result of 0 or less) ends with false and the message left
    // empty.
    if (m_vendor.initialize(settings.port, settings.baudRate.toInt()) <= 0) {
        m_vendor.exit();
        return false;
    }
    m_vendor.clearFormats();
    // Each comma-separated name is trimmed. An empty piece, as in "a.fmt,,b.fmt", stops loading
    // with the "specify a format file" message.
    for (const QString &part : formatFiles.split(u',')) {
        const QString file = part.trimmed();
        if (file.isEmpty() || m_vendor.loadFormat(file) < 0) {
            m_vendor.exit();
            *message = file.isEmpty() ? QStringLiteral("请指定读卡所使用的格式文件!")
                                      : QStringLiteral("指定的格式文件不存在或其文件格式不正确!");
            return false;
        }
    }
    m_vendor.setGrey(settings.greyLevel.toInt());
    m_vendor.setSkew(settings.skew.toInt());
    return true;
}

void VendorRun::start(bool oneSheet, std::function<SheetVerdict(const QString &)> take)
{
    m_oneSheet = oneSheet;
    m_take = std::move(take);
    // The count is reset for each run, so finished reports only this run's stored sheets.
    m_stored = 0;
    m_vendor.startReading();
    m_timer.start();
}

void VendorRun::stop()
{
    if (m_timer.isActive())
        finish(RunResult::Stopped);
}

void VendorRun::finish(RunResult::End end, const QString &message)
{
    m_timer.stop();
    m_vendor.exit();
    emit finished({end, message, m_stored});
}

void VendorRun::poll()
{
    const int result = m_vendor.readResult();
    if (result == 0)
        return;
    if (result == 1) {
        QByteArray line = m_vendor.resultLine();
        // The line is cut at a NUL here as well, because a vendor's resultLine may return bytes
        // beyond one.
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        // take decides the sheet's fate, and any verdict other than Stored ends the run: Refused
        // maps to Refused and every other verdict to Failed.
        const SheetVerdict v = m_take(QString::fromLatin1(line).trimmed());
        if (v.kind != SheetVerdict::Stored)
            return finish(v.kind == SheetVerdict::Refused ? RunResult::Refused : RunResult::Failed, v.message);
        ++m_stored;
        // One-sheet mode ends after the first stored sheet. Otherwise reading restarts for the
        // next sheet.
        if (m_oneSheet)
            return finish(RunResult::KeyStored);
        m_vendor.startReading();
        return;
    }
    // Every readResult value other than 0 and 1 arrives here, including kNotBound from an unbound
    // library.
    const QString text = m_vendor.errorText(m_vendor.lastError()).trimmed();
    emit sheetFailed(QStringLiteral("本张卡阅读失败，错误信息如下:") + text);
    if (!m_timer.isActive())
        return; // stopped while the message was shown
    // In one-sheet mode a failed sheet ends the run. Otherwise it is only reported, and reading
    // resumes.
    if (m_oneSheet)
        return finish(RunResult::ReaderError);
    m_vendor.startReading();
}

} // namespace reading
