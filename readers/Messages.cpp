/*
 * Routes each driver message to the hook the host registered, passing its context, or else prints
 * it to standard error as caption then text.
 */
#include "readers/Messages.h"

#include <cstdio>

namespace readers {

namespace {
// One hook per library, shared by every caller; a null hook means standard error.
OmrMessageHook messageHook = nullptr;
void *messageContext = nullptr;
} // namespace

void setMessageHook(OmrMessageHook hook, void *context)
{
    messageHook = hook;
    messageContext = context;
}

void showMessage(const std::string &text, const std::string &caption)
{
    if (messageHook) {
        messageHook(text.c_str(), caption.c_str(), messageContext);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace readers
