#pragma once

#include "document/work_progress.h"

#include <QString>

#include <functional>

namespace vorsel {

// Whether the person may stop the work half way: only where stopping leaves everything as it was before.
enum class Stopping { NotSafe, Safe };

// Runs `work` on a thread of its own and returns when it has ended, rethrowing what it threw. Meanwhile the event loop
// of this, the windows' thread, goes on: every window paints, timers tick, and `alongside` runs here. The person's
// clicks, menu keys and shortcuts are held off, so that no command starts while the work holds the tree; a window
// closed meanwhile closes once the work has ended, the work cancelled first where that is safe. Work lasting longer
// than kProgressDelayMs shows a progress window saying `label`, with the windows behind it disabled, and with Cancel
// where `stopping` is Safe. `work` and `alongside` may only read what the other reads.
// Work started from within that loop (by a timer) while other work runs aside runs at once on this thread.
void runAside(const QString& label, Stopping stopping, const std::function<void(WorkProgress&)>& work,
              const std::function<void()>& alongside = {});

// Whether work runs aside now.
bool workRunningAside();
// Asks the work running aside to stop, where that is safe; does nothing otherwise.
void cancelWorkAside();

// How long work runs before it shows its progress window.
constexpr int kProgressDelayMs = 300;
// The progress window's object name. A dialog step queued for it (DialogScript::queueDialogStep) makes the next work
// show it at once and take the step before the work begins; the window stays open for as long as the work runs.
inline constexpr const char kProgressWindowName[] = "ProgressDialog";

} // namespace vorsel
