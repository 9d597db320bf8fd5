/*
 * Reads and writes the reading windows' settings in small ini files in the program folder through
 * frame::IniFile. The format-file sets of the two reading windows share one section and key layout
 * and differ only in the file name and the defaults, so load/save and loadVendor/saveVendor pass
 * those to loadFrom and saveTo. The vendor reader's connection settings and the reader model each
 * have a file of their own. Loading falls back to defaults for missing values, while each save
 * reports whether its writes succeeded.
 */
#include "ReadingFiles.h"
#include "frame/IniFile.h"

#include <QDir>

namespace reading {

namespace {

// Section that holds the format file names and the exam-code length in both format ini files.
const QString kSection = QStringLiteral("FileName");

// Default file names are joined to the folder, so a missing key yields a full path beside the
// program, e.g. folder /opt/app and "kgh.txt" give "/opt/app/kgh.txt"; a stored value is returned
// as written.
FormatFiles loadFrom(const QString &folder, const QString &file, const QString &keyDefault,
                     const QString &objectiveDefault, const QString &subjectiveDefault)
{
    const QDir dir(folder);
    const frame::IniFile ini(dir.filePath(file));
    FormatFiles out;
    out.keyFormat = ini.readString(kSection, "FileName1", dir.filePath(keyDefault));
    out.objectiveFormat = ini.readString(kSection, "FileName2", dir.filePath(objectiveDefault));
    out.subjectiveFormat = ini.readString(kSection, "FileName3", dir.filePath(subjectiveDefault));
    // The exam-code length stays text as typed, with "9" when the key is missing; no number check
    // happens here.
    out.examCodeLength = ini.readString(kSection, "KH_Len", "9");
    return out;
}

bool saveTo(const FormatFiles &f, const QString &folder, const QString &file)
{
    frame::IniFile ini(QDir(folder).filePath(file));
    // Each write saves the file; stop at the first that fails.
    return ini.writeString(kSection, "FileName1", f.keyFormat) && ini.writeString(kSection, "FileName2", f.objectiveFormat)
        && ini.writeString(kSection, "FileName3", f.subjectiveFormat)
        && ini.writeString(kSection, "KH_len", f.examCodeLength);
}

} // namespace

FormatFiles FormatFiles::load(const QString &programFolder)
{
    // The key and objective formats fall back to the same default file.
    return loadFrom(programFolder, "read_file.ini", "kgh.txt", "kgh.txt", "fff.txt");
}

FormatFiles FormatFiles::loadVendor(const QString &programFolder)
{
    // As in load, the key and objective formats share one default file.
    return loadFrom(programFolder, "read_file_forqs.ini", "40T.sht", "40T.sht", "fff.sht");
}

// Each save writes the same file name its load counterpart reads.
bool FormatFiles::save(const QString &programFolder) const { return saveTo(*this, programFolder, "read_file.ini"); }

bool FormatFiles::saveVendor(const QString &programFolder) const
{
    return saveTo(*this, programFolder, "read_file_forqs.ini");
}

VendorReaderSettings VendorReaderSettings::load(const QString &programFolder)
{
    // Each member's initializer (COM1, 57600, 4, 7) is passed as the fallback, so a missing file
    // or key keeps that value.
    const frame::IniFile ini(QDir(programFolder).filePath("forqs_para.ini"));
    VendorReaderSettings out;
    out.port = ini.readString("Para", "Para1", out.port);
    out.baudRate = ini.readString("Para", "Para2", out.baudRate);
    out.greyLevel = ini.readString("Para", "Para3", out.greyLevel);
    out.skew = ini.readString("Para", "Para4", out.skew);
    return out;
}

bool VendorReaderSettings::save(const QString &programFolder) const
{
    frame::IniFile ini(QDir(programFolder).filePath("forqs_para.ini"));
    // Written Para1 to Para4 in order; the first failed write stops the rest and gives false.
    return ini.writeString("Para", "Para1", port) && ini.writeString("Para", "Para2", baudRate)
        && ini.writeString("Para", "Para3", greyLevel) && ini.writeString("Para", "Para4", skew);
}

bool writeReaderType(const QString &programFolder, int readerType)
{
    frame::IniFile ini(QDir(programFolder).filePath("card_type.ini"));
    // Stored as decimal text, e.g. 3 as "3".
    return ini.writeString("CardType", "cardint", QString::number(readerType));
}

} // namespace reading
