// SPDX-License-Identifier: MIT
#include "windowrun/runinputblocker.h"

#include "windowrun/cancelkeystroke.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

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
    m_quitRequested = false;
    m_paused = false;
    m_active = true;
    install();
}

void RunInputBlocker::stop()
{
    drain();
    m_active = false;
    uninstall();
}

void RunInputBlocker::requestQuit()
{
    m_cancelRequested = true;
    m_quitRequested = true;
    emit quitRequestArrived();
}

void RunInputBlocker::drain()
{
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
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_installed = false;
}

bool RunInputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (isQuitRequest(watched, *event)) {
        // Eaten: the run must end first, and once the application has begun to quit no
        // event loop of the run could turn any more.
        requestQuit();
        return true;
    }
    if (m_paused || !isInput(event->type()))
        return QObject::eventFilter(watched, event);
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
    if (event.type() == QEvent::KeyPress &&
        isCancelKeystroke(static_cast<const QKeyEvent &>(event)))
        m_cancelRequested = true;
}

bool RunInputBlocker::isQuitRequest(const QObject *watched, const QEvent &event) const
{
    // The platform asks the application (a session's end, a Dock's Quit) or closes the
    // window (the window manager's close button, first at the native window).
    if (event.type() == QEvent::Quit)
        return watched == QCoreApplication::instance();
    if (event.type() != QEvent::Close || !m_guarded)
        return false;
    return watched == m_guarded || watched == m_guarded->windowHandle();
}

RunInputBlocker::Pause::Pause(RunInputBlocker &blocker)
    : m_blocker(blocker), m_wasPaused(blocker.m_paused)
{
    m_blocker.m_paused = true;
}

RunInputBlocker::Pause::~Pause()
{
    m_blocker.m_paused = m_wasPaused;
}
