#pragma once
#include <QString>
#include <QStringList>

namespace scores {

// Course names become column names of result and ranking tables. A name that
// is blank, is not of the kind the programs give their columns
// (frame::isPlainName: no double quote, dot or control character, not longer
// than the engines allow), or equals another column of the table (letter case
// aside) is refused with a message before anything runs; empty text when all
// are usable.
QString unusableCourseMessage(const QStringList &courses, const QStringList &otherColumns);

} // namespace scores
