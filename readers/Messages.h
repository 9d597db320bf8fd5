#pragma once

#include "readers/OmrDriver.h"

#include <string>

namespace readers {

// The driver's own messages go to the hook the host set, else to standard error.
void setMessageHook(OmrMessageHook hook, void *context);
void showMessage(const std::string &text, const std::string &caption);

} // namespace readers
