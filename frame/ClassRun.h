#pragma once
#include <QString>
#include <QStringList>

namespace frame {

// A run of class numbers typed without separators (grade groups, class groups,
// course-teacher class lists). A text shorter than two class numbers is one
// class number as it stands; a longer one is cut into classLen-wide pieces from
// the left and a shorter remainder is dropped. An empty text gives no class.
QStringList splitClassRun(const QString &run, int classLen);

// The class codes of a run: the grade code followed by each class number.
QStringList classCodesOfRun(const QString &gradeCode, const QString &run, int classLen);

} // namespace frame
