/*
 * Holds two global settings and reads the CardType/cardint ini entry into a ReaderTypeSetting.
 */
#include "ScoreDeskState.h"
#include "frame/IniFile.h"

namespace scores {

int reader_type = 0;
bool sort_ascending = false;

ReaderTypeSetting readReaderType(const QString &iniPath)
{
    ReaderTypeSetting out;
    out.stored = frame::IniFile(iniPath).readString("CardType", "cardint", "0");
    bool ok = false;
    // Text that is no base-10 integer, such as "x", gives valid false and value 0, with the raw
    // text kept in stored.
    const int v = out.stored.trimmed().toInt(&ok, 10);
    out.valid = ok;
    out.value = ok ? v : 0;
    return out;
}

} // namespace scores
