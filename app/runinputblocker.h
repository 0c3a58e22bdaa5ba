#pragma once

#include <QObject>

class QEvent;

// While a run holds the interface thread, every input to the application is eaten
// rather than queued, so nothing the user does mid-run acts once the run is over. The
// one input that counts, the cancel keystroke, is remembered.
class RunInputBlocker final : public QObject
{
    Q_OBJECT

public:
    explicit RunInputBlocker(QObject *parent = nullptr);
    ~RunInputBlocker() override;

    // Starts eating input and forgets any earlier cancel keystroke.
    void start();
    // Eats whatever input is still pending, then lets input through again.
    void stop();
    bool isActive() const { return m_active; }

    // Delivers pending events, eating the input among them.
    void drain();
    bool cancelRequested() const { return m_cancelRequested; }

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
        bool m_wasActive;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void install();
    void uninstall();
    void noteCancelKeystroke(const QEvent &event);

    bool m_active = false;
    bool m_installed = false;
    bool m_cancelRequested = false;
};
