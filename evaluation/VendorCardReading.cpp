/*
 * Cuts the reader's result text into the two parts a card is stored as, and drives one reading run
 * through reading::VendorInterface. open initializes the port, loads the format file, sets grey
 * and skew and starts reading, calling exit on either failure. poll then treats readResult 0 as no
 * card yet, 1 as a card to cut and hand to the store callback, and any other value as a failed
 * card with the reader's error text. close calls exit only on an opened run.
 */
#include "VendorCardReading.h"

namespace evaluation {

VendorCard cutVendorCard(const QByteArray &text, const CardLayout &layout)
{
    // fromLatin1 on constData stops at the first NUL.
    QString card = QString::fromLatin1(text.constData()); // up to the NUL
    if (!card.startsWith('A'))
        card = "A" + card.trimmed();
    VendorCard out;
    out.result_2 = card.left(layout.ordinaryColumns()).trimmed();
    // classTeacherStart counts from 1, mid from 0.
    out.result_1 = layout.hasClassTeacherGroup() ? card.mid(layout.classTeacherStart() - 1, layout.GroupLen)
                                                 : layout.noClassTeacherGroup();
    return out;
}

VendorCardRun::VendorCardRun(reading::VendorInterface &vendor, const CardLayout &layout, CardStore store)
    : m_vendor(vendor), m_layout(layout), m_store(std::move(store))
{
}

VendorCardRun::Opened VendorCardRun::open(const QString &port, int baudRate, int grey, int skew, const QString &formatFile)
{
    if (m_vendor.initialize(port, baudRate) <= 0) {
        m_vendor.exit();
        return Opened::NoReader;
    }
    m_vendor.clearFormats();
    if (m_vendor.loadFormat(formatFile) < 0) {
        m_vendor.exit();
        return Opened::BadFormat;
    }
    m_vendor.setGrey(grey);
    m_vendor.setSkew(skew);
    m_vendor.startReading();
    m_open = true;
    return Opened::Ready;
}

VendorCardRun::Poll VendorCardRun::poll()
{
    Poll out;
    if (!m_open)
        return out;
    const int result = m_vendor.readResult();
    if (result == 0)
        return out;
    if (result == 1) {
        const VendorCard card = cutVendorCard(m_vendor.resultLine(), m_layout);
        const QString failed = m_store(card.result_1, card.result_2);
        if (!failed.isEmpty()) {
            out.kind = Poll::StoreFailed;
            out.message = failed;
            // The reader is not started again on this path.
            return out;
        }
        ++m_stored;
        out.kind = Poll::Stored;
    } else {
        out.kind = Poll::CardFailed;
        out.message = QStringLiteral("本张卡阅读失败，错误信息如下:") + m_vendor.errorText(m_vendor.lastError()).trimmed();
    }
    m_vendor.startReading();
    return out;
}

void VendorCardRun::close()
{
    if (m_open)
        m_vendor.exit();
    m_open = false;
}

} // namespace evaluation
