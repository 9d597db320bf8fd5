#pragma once

namespace scores {

// The parts of the student-code layout the score windows cut codes with.
int classLen();
int gradeEnd();

} // namespace scores
