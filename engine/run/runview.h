// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

class QString;

// What a set download needs from the window that hosts it. The engine never creates
// a widget: it reports through this interface and the window decides how to show it.
class RunView
{
public:
    virtual ~RunView() = default;

    // The current text of the address field.
    virtual QString address() const = 0;

    virtual void setBarVisible(bool visible) = 0;
    virtual void setBarEnabled(bool enabled) = 0;
    // Out of a maximum of 100.
    virtual void setBarValue(int value) = 0;

    // Requests a full redraw of the window, or of the bar alone.
    virtual void refreshWindow() = 0;
    virtual void refreshBar() = 0;
    // Draws every pending redraw at once.
    virtual void UpdateNow() = 0;

    // True once the user has pressed the platform's cancel keystroke.
    virtual bool UserCancelled() = 0;
    // Asks UserCancelled and remembers a cancel once seen: the run's one latch.
    bool cancelRequested();
    // True once cancelRequested has seen a cancel; asks the user nothing.
    bool cancelSeen() const { return m_cancelSeen; }
    // A new run begins with no cancel seen.
    void forgetCancel() { m_cancelSeen = false; }

    virtual void Beep() = 0;
    // Modal; returns when the user has dismissed it.
    virtual void MsgBox(const QString &text) = 0;
    virtual void setClipboardText(const QString &text) = 0;

    // The end of a run that got through its photos: the completion message, and the set
    // folder they are in. A plain message box unless the view can do more.
    virtual void showCompletion(const QString &message, const QString &folder);
    // After every photo (or batch of photos): how many of the total are done. The
    // window's bar moves only every fifth photo; a terminal shows each step.
    virtual void photosDone(qsizetype done, qsizetype total);
    // The run waits that long because the service asked it to slow down.
    virtual void waitingForServer(int seconds);

protected:
    RunView() = default;
    RunView(const RunView &) = default;
    RunView &operator=(const RunView &) = default;

private:
    bool m_cancelSeen = false;
};
