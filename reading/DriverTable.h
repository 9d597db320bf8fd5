#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace reading {

// One reader model: the text of its radio item, the library the reading
// windows load for it and the names of its two entry points.
struct ReaderModel {
    int type = 6;
    QString itemText;
    QString windowsName; // the name the model's driver has on Windows, shown to the operator
    QString libraryFile; // what is loaded here
    QByteArray sendEntry;
    QByteArray replyEntry;
};

// Models 0..6 in the order of the reader type window; any other type is the
// generic serial driver of model 6.
ReaderModel readerModel(int readerType);
QStringList readerItemTexts();
inline constexpr int kReaderModelCount = 7;
// The model that reads through the vendor's interface library.
inline constexpr int kVendorReaderType = 6;

} // namespace reading
