// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QEvent;
class QMouseEvent;

// During a run the event loop keeps turning, so that the windows paint and answer the
// window manager, but every input to the application is eaten rather than queued:
// nothing the user does mid-run acts once the run is over. Two inputs count and are
// remembered: the cancel keystroke, and a request from outside to close the guarded
// window or to quit, which also cancels.
class RunInputBlocker final : public QObject
{
    Q_OBJECT

public:
    explicit RunInputBlocker(QObject *parent = nullptr);
    ~RunInputBlocker() override;

    // The window whose close requests, during a run, mean "stop and quit".
    void guardWindow(QWidget *window) { m_guarded = window; }
    // The control whose click, during a run, stops it as the cancel keystroke does.
    void setStopControl(QWidget *control) { m_stopControl = control; }

    // Starts eating input and forgets any earlier cancel or quit request.
    void start();
    // Eats whatever input is still pending, then lets input through again.
    void stop();
    bool isActive() const { return m_active; }

    // Delivers pending events, eating the input among them.
    void drain();
    bool cancelRequested() const { return m_cancelRequested; }

    // Notes a request to stop the run and quit once it is over; also for requests that
    // come other than as an event (a session manager's).
    void requestQuit();
    bool quitRequested() const { return m_quitRequested; }

    // Lets input through while a modal box of the run is up, then eats it again.
    class Pause final
    {
    public:
        explicit Pause(RunInputBlocker &blocker);
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        RunInputBlocker &m_blocker;
        bool m_wasPaused;
    };

signals:
    // A quit request arrived during the run.
    void quitRequestArrived();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void install();
    void uninstall();
    void noteCancelKeystroke(const QEvent &event);
    void noteStopClick(const QObject *watched, const QEvent &event);
    std::optional<QPoint> pointOnStopControl(const QObject *watched,
                                             const QMouseEvent &mouse) const;
    bool isQuitRequest(const QObject *watched, const QEvent &event) const;
    static bool isQuitShortcut(const QEvent &event);

    QPointer<QWidget> m_guarded;
    QPointer<QWidget> m_stopControl;
    bool m_active = false;
    bool m_installed = false;
    bool m_paused = false;
    bool m_cancelRequested = false;
    bool m_quitRequested = false;
    // The last press was a click's first half on the Stop control (not the second press
    // of a double-click).
    bool m_stopPressed = false;
};
