#pragma once
#include <functional>

namespace backup {

// Called now and then during a long copy with the part done in percent, or -1
// when the part done is not known; the window uses it to repaint.
using Progress = std::function<void(int percent)>;

} // namespace backup
