// SPDX-License-Identifier: MIT
#pragma once

#include "run/runview.h"

#include <QPointer>

class QLineEdit;
class QMessageBox;
class QProgressBar;
class QWidget;
class RunInputBlocker;

// What a run sees of the main window: its address field, its bar, its redraws and its
// message box. A run that the user asked to end by closing or quitting ends silently:
// no beep and no box stand between the request and the exit.
class WindowRunView final : public RunView
{
public:
    WindowRunView(QWidget &window, QLineEdit &field, QProgressBar &bar, RunInputBlocker &input);

    QString address() const override;
    void setBarVisible(bool visible) override;
    void setBarEnabled(bool enabled) override;
    void setBarValue(int value) override;
    void refreshWindow() override;
    void refreshBar() override;
    void UpdateNow() override;
    bool UserCancelled() override;
    bool stopRequested() const override;
    void Beep() override;
    void MsgBox(const QString &text) override;
    void setClipboardText(const QString &text) override;
    // The message, the set folder's path, and "Open Folder" beside OK; the Information
    // icon only for a whole album, the Warning icon otherwise.
    void showCompletion(const QString &message, const QString &folder, bool whole) override;
    // What the run is at, as the bar's text: "Reading the album…", "Listing: 500 of 620",
    // then "N of T".
    void readingAlbum() override;
    void listingProgress(qsizetype listed, qsizetype total) override;
    void photosDone(qsizetype done, qsizetype total) override;

    // Takes down the box MsgBox is showing, if any, as if the user had dismissed it.
    void dismissBox();

private:
    // Folder empty: a plain message.
    void showBox(const QString &text, const QString &folder, int icon);
    void showStatus(const QString &text);

    QWidget &m_window;
    QLineEdit &m_field;
    QProgressBar &m_bar;
    RunInputBlocker &m_input;
    QPointer<QMessageBox> m_box;
};
