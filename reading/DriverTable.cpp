/*
 * Maps a reader type number to its row in the fixed model table and derives both library names
 * from the row's base name.
 */
#include "DriverTable.h"

namespace reading {

namespace {

struct Row {
    const char *item;
    const char *base; // library base name: base.dll there, libbase.so here
    const char *send;
    const char *reply;
};

const Row kModels[kReaderModelCount] = {
    {"翔鹭K3全自动型", "ScanComK3", "omrSendDdeCommand", "omrGetDdeData"},
    {"翔鹭K3X/K5+全自动型", "ScanComK3X", "OmrS", "OmrG"},
    {"翔鹭K5/R5", "ScanComK5", "omrSendDdeCommand", "omrGetDdeData"},
    {"翔鹭K7/R7(串口)", "ScanComK7", "OmrS", "OmrG"},
    {"翔鹭K7/R7(USB口)", "ScanUsbK7", "OmrS", "OmrG"},
    {"恒维HW9全自动型", "ScanComHW9", "OmrS", "OmrG"},
    {"青松读卡机", "ScanCom", "OmrS", "OmrG"},
};

} // namespace

ReaderModel readerModel(int readerType)
{
    // Out-of-range types fall back to row 6, so type 9 or -1 loads the same driver as type 6.
    const int type = readerType >= 0 && readerType < kReaderModelCount ? readerType : kVendorReaderType;
    const Row &r = kModels[type];
    const QString base = QString::fromUtf8(r.base);
    // A base name X gives X.dll as the name shown to the operator and libX.so as the file that is
    // actually loaded.
    return {type, QString::fromUtf8(r.item), base + ".dll", "lib" + base + ".so", r.send, r.reply};
}

QStringList readerItemTexts()
{
    QStringList out;
    for (const Row &r : kModels)
        out << QString::fromUtf8(r.item);
    return out;
}

} // namespace reading
