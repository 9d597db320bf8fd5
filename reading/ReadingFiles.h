#pragma once
#include <QString>

namespace reading {

// What a reading window keeps between sessions in its ini file beside the
// program: the three format files (key, objective, subjective sheets) and the
// exam-code length as typed. A missing file or key gives the defaults.
struct FormatFiles {
    QString keyFormat;
    QString objectiveFormat;
    QString subjectiveFormat;
    QString examCodeLength;

    // read_file.ini of the first reading window.
    static FormatFiles load(const QString &programFolder);
    // read_file_forqs.ini of the second reading window (values may join several files with ",").
    static FormatFiles loadVendor(const QString &programFolder);
    // False when the file could not be written.
    bool save(const QString &programFolder) const;
    bool saveVendor(const QString &programFolder) const;
};

// forqs_para.ini [Para]: the vendor reader's port, baud rate, grey level and skew.
struct VendorReaderSettings {
    QString port = QStringLiteral("COM1");
    QString baudRate = QStringLiteral("57600");
    QString greyLevel = QStringLiteral("4");
    QString skew = QStringLiteral("7");

    static VendorReaderSettings load(const QString &programFolder);
    bool save(const QString &programFolder) const;
};

// card_type.ini [CardType] cardint: the reader model as a decimal number.
// False when the file could not be written.
bool writeReaderType(const QString &programFolder, int readerType);

} // namespace reading
