// SPDX-License-Identifier: MIT
#pragma once

#include "run/runview.h"

#include <cstdio>
#include <QString>

// What a set download run reports to when it runs in a terminal: progress on standard
// error (a bar redrawn in place on a terminal, a plain line per step otherwise), the
// run's messages kept for the caller to print once the run is over, and the cancel
// flag that Ctrl+C sets.
class TerminalView final : public RunView
{
public:
    // Quiet: nothing but errors; verbose: a line for each photo as it ends besides.
    enum class Verbosity { Quiet, Normal, Verbose };

    TerminalView(const QString &address, std::FILE *progress, bool interactive,
                 Verbosity verbosity = Verbosity::Normal);

    // Clears a status left in place on the terminal, before the run's last lines.
    void clearStatus();

    // The text of the run's last message box: its error or its completion message.
    QString lastMessage() const { return m_lastMessage; }

    QString address() const override { return m_address; }
    void setBarVisible(bool visible) override;
    void setBarEnabled(bool) override {}
    // The terminal follows every step (photosDone), not the window's fifth photos.
    void setBarValue(int) override {}
    void refreshWindow() override {}
    void refreshBar() override {}
    void UpdateNow() override;
    bool UserCancelled() override;
    bool stopRequested() const override;
    // A terminal download is left to run unattended: it does not ring.
    void Beep() override {}
    void MsgBox(const QString &text) override { m_lastMessage = text; }
    // There is no clipboard without a display; the window clears it only as a hint.
    void setClipboardText(const QString &) override {}
    void photosDone(qsizetype done, qsizetype total) override;
    void waitingForServer(int seconds) override;
    void readingAlbum() override;
    void listingProgress(qsizetype listed, qsizetype total) override;
    void photoEnded(const QString &what) override;

    // "[##########----------]  50%  5/10", as drawn on a terminal.
    static QString barText(qsizetype done, qsizetype total);

private:
    void draw();
    // A line of its own, the bar (on a terminal) drawn again below it.
    void printAboveBar(const QString &line);
    // Drawn in place on a terminal, a line of its own otherwise.
    void printStatus(const QString &text);

    QString m_address;
    std::FILE *m_progress;
    bool m_interactive;
    Verbosity m_verbosity;
    bool m_statusShown = false;
    bool m_barShown = false;
    qsizetype m_done = 0;
    qsizetype m_total = 0;
    QString m_lastMessage;
};
