// X's default error handler ends the process with exit code 1. A request of the toolkit's that
// names a window which has just gone (it was on its way while the window closed) is answered
// with such an error, and could turn a run that ended well into a failure.
#pragma once

namespace pc::host {

// On X: errors about a window that no longer exists are let pass; every other error goes to
// the handler that was there before.
void let_gone_window_errors_pass();

}  // namespace pc::host
