#pragma once
#include "CardReading.h"
#include "reading/VendorInterface.h"

namespace evaluation {

// The cut of a card as the vendor's interface hands it over: the text up to its
// NUL, with "A" put in front (after trimming) when it does not begin with "A";
// the ordinary part is its first columns (trimmed), the class teacher's group
// its GroupLen columns from the group's start, or points without such a group.
struct VendorCard {
    QString result_1;
    QString result_2;
};
VendorCard cutVendorCard(const QByteArray &text, const CardLayout &layout);

// A type-6 run, polled from the window's timer: open() starts it, poll() looks
// once at the reader, close() ends it.
class VendorCardRun {
public:
    VendorCardRun(reading::VendorInterface &vendor, const CardLayout &layout, CardStore store);

    enum class Opened { Ready, NoReader, BadFormat };
    Opened open(const QString &port, int baudRate, int grey, int skew, const QString &formatFile);

    // What one poll found.
    struct Poll {
        enum Kind { Waiting, Stored, CardFailed, StoreFailed };
        Kind kind = Waiting;
        QString message; // CardFailed: the reader's text; StoreFailed: the database's
    };
    Poll poll();
    void close();
    int stored() const { return m_stored; }

private:
    reading::VendorInterface &m_vendor;
    CardLayout m_layout;
    CardStore m_store;
    int m_stored = 0;
    bool m_open = false;
};

} // namespace evaluation
