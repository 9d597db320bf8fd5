#pragma once
#include "students/RegisterSettings.h"

#include <QString>

namespace students {

// The objectName of the box that holds a field in the settings dialogs, so that
// a refusal from the settings logic puts the focus on the right box.
QString boxName(Field field);

} // namespace students
