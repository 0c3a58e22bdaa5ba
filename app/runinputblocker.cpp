/*
 * An application-wide event filter swallows user input while a run holds the interface thread, and
 * notes the cancel keystroke as it passes. start() clears any earlier cancel and installs the
 * filter. stop() first drains the queued events through the filter, so they are eaten, and only
 * then removes it. Pause takes the filter off for a modal box and puts it back afterwards.
 * m_active follows the run, and m_installed follows the filter: Pause changes the second but not
 * the first, so isActive() stays true during a pause.
 */
#include "runinputblocker.h"

#include "cancelkeystroke.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Mouse, key, wheel, hover, drag, touch, tablet, gesture and close events all count, so a close
// request during a run is eaten too; paint, timer and other events pass through.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::Close:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

} // namespace

RunInputBlocker::RunInputBlocker(QObject *parent) : QObject(parent) {}

RunInputBlocker::~RunInputBlocker()
{
    uninstall();
}

void RunInputBlocker::start()
{
    m_cancelRequested = false;
    m_active = true;
    install();
}

void RunInputBlocker::stop()
{
    // Draining while the filter is still installed sends queued input through eventFilter to be
    // eaten; uninstalling first would let that input act after the run.
    drain();
    m_active = false;
    uninstall();
}

void RunInputBlocker::drain()
{
    // Does nothing while the filter is off, as inside a Pause, where processing events would
    // deliver the input instead.
    if (m_installed)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RunInputBlocker::install()
{
    if (m_installed)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void RunInputBlocker::uninstall()
{
    if (!m_installed)
        return;
    // The check covers a blocker destroyed after the application object is gone.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_installed = false;
}

bool RunInputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (!isInput(event->type()))
        return QObject::eventFilter(watched, event);
    // Returning true below stops delivery of every input event, including this accepted one.
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed for the field so that no menu shortcut fires; the key press that
        // follows is eaten as well.
        event->accept();
    }
    noteCancelKeystroke(*event);
    return true;
}

void RunInputBlocker::noteCancelKeystroke(const QEvent &event)
{
    // Only key presses are tested, so the matching release is eaten without effect.
    if (event.type() == QEvent::KeyPress &&
        isCancelKeystroke(static_cast<const QKeyEvent &>(event)))
        m_cancelRequested = true;
}

RunInputBlocker::Pause::Pause(RunInputBlocker &blocker)
    : m_blocker(blocker), m_wasActive(blocker.m_installed)
{
    m_blocker.uninstall();
}

RunInputBlocker::Pause::~Pause()
{
    if (m_wasActive)
        m_blocker.install();
}
