/*
 * Fixed code-layout numbers: classLen gives 2, gradeEnd gives 4.
 */
#include "CodeLayout.h"

namespace scores {

int classLen() { return 2; }
int gradeEnd() { return 4; }

} // namespace scores
