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
    // Asked by the commands under way every few tens of milliseconds, so that a stop
    // takes effect within a second: true once the user asked to stop. Unlike
    // UserCancelled, it takes no input in. A view that cannot tell says false.
    virtual bool stopRequested() const;

    virtual void Beep() = 0;
    // Modal; returns when the user has dismissed it.
    virtual void MsgBox(const QString &text) = 0;
    virtual void setClipboardText(const QString &text) = 0;

    // The end of a run that got through its photos (or was stopped): the completion
    // message, and the set folder they are in, if one was made; whole when every photo
    // of the album is there. A plain message box unless the view can do more.
    virtual void showCompletion(const QString &message, const QString &folder, bool whole);
    // The listing has begun; the album's photos are being read.
    virtual void readingAlbum();
    // As the listing goes: photos listed so far out of the album's count (0 when the
    // album does not say).
    virtual void listingProgress(qsizetype listed, qsizetype total);
    // One photo is over: what is in the folder for it ("large/NAME.jpg"), or why not.
    virtual void photoEnded(const QString &what);
    // After every photo (or batch of photos): how many of the total are done. The
    // window's bar moves only every fifth photo; a terminal shows each step.
    virtual void photosDone(qsizetype done, qsizetype total);
    // The run waits that long before asking the service again.
    virtual void waitingForServer(int seconds);
    // Waits that long, said through waitingForServer, looking for a cancel as it goes;
    // false, at once and unsaid, when the user has cancelled.
    bool waitUnlessCancelled(int seconds);

protected:
    RunView() = default;
    RunView(const RunView &) = default;
    RunView &operator=(const RunView &) = default;

private:
    bool m_cancelSeen = false;
};
