#pragma once
#include <QString>

namespace students {

// A class name after its class changed number: only the number that names the
// class is replaced, that is its last occurrence before "班", or its last
// occurrence when none stands before "班". "0101年级01班" moved from 01 to 05
// becomes "0101年级05班"; the grade part is left alone. A name without the
// old number is returned unchanged.
QString renumberedClassName(const QString &className, const QString &oldNumber, const QString &newNumber);

// The name a new class gets when its students enter the archive:
// grade code + "年级" + class number + "班" ("0101年级03班").
QString intakeClassName(const QString &gradeCode, const QString &classNumber);

} // namespace students
