/*
 * Shows the hourglass through the command surface while a WaitCursor lives.
 */
#include "framework/waitcursor.h"

#include "framework/corvanem.h"

namespace framework {

WaitCursor::WaitCursor() {
    commandSurface().setWaitCursor(true);
}

WaitCursor::~WaitCursor() {
    commandSurface().setWaitCursor(false);
}

}  // namespace framework
