// SPDX-License-Identifier: MIT
#pragma once

#include "run/setdownloader.h"

#include <QObject>

class RunInputBlocker;
class WindowRunView;

// The main window's set download: one at a time, with input held off for its length.
// A request to close the window or quit the application that comes meanwhile acts as
// the cancel keystroke, and the run reports whether the application should now quit.
class SetRun final : public QObject
{
    Q_OBJECT

public:
    SetRun(WindowRunView &view, RunInputBlocker &input, QObject *parent = nullptr);

    bool inProgress() const;

    enum class Afterwards { Stay, Quit };
    // Downloads the set at the view's address and returns once the run is over;
    // returns at once, doing nothing, while another run is under way.
    Afterwards run();

    // Stops the run after the photo under way; the application quits when it is over.
    void requestQuit();

    // Whether the runs from now on save each photo in the largest size offered.
    void setLargest(bool wanted);
    // Whether the runs from now on write each item's facts into its saved photo.
    void setEmbedMetadata(bool wanted);

private:
    void endForQuit();

    WindowRunView &m_view;
    RunInputBlocker &m_input;
    SetDownloader m_downloader;
    // What the menu chose; each run reads it when it starts.
    RunOptions m_options;
};
