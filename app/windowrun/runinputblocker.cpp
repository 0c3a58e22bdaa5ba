// SPDX-License-Identifier: MIT
#include "windowrun/runinputblocker.h"

#include "windowrun/cancelkeystroke.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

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
    m_stopPressed = false;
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
    if (isQuitRequest(watched, *event) || isQuitShortcut(*event)) {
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
    noteStopClick(watched, *event);
    return true;
}

void RunInputBlocker::noteStopClick(const QObject *watched, const QEvent &event)
{
    const QEvent::Type type = event.type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return;
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    const std::optional<QPoint> point = pointOnStopControl(watched, mouse);
    if (!point)
        return;
    const bool onTheControl =
        mouse.button() == Qt::LeftButton && m_stopControl->rect().contains(*point);
    // A click is a press and a release on the control, as a button takes it. "Get The
    // Set!" double-clicked: its first click started the run, and the second press is
    // the same gesture, not a Stop.
    if (type != QEvent::MouseButtonRelease)
        m_stopPressed = onTheControl && type == QEvent::MouseButtonPress;
    else if (std::exchange(m_stopPressed, false) && onTheControl)
        m_cancelRequested = true;
}

std::optional<QPoint> RunInputBlocker::pointOnStopControl(const QObject *watched,
                                                          const QMouseEvent &mouse) const
{
    if (!m_stopControl)
        return std::nullopt;
    if (watched == m_stopControl)
        return mouse.position().toPoint();
    // The window system delivers a click to the native window first, and this filter
    // eats it there: the Stop control never gets it as its own.
    QWidget *top = m_stopControl->window();
    if (watched != top->windowHandle())
        return std::nullopt;
    return m_stopControl->mapFrom(top, mouse.position().toPoint());
}

void RunInputBlocker::noteCancelKeystroke(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return;
    const auto &key = static_cast<const QKeyEvent &>(event);
    if (isCancelKeystroke(key))
        m_cancelRequested = true;
}

bool RunInputBlocker::isQuitShortcut(const QEvent &event)
{
    // The menu's Quit, which the run (or its box) would otherwise keep from the menu: the
    // run stops after the photos under way, writes its report, and the application quits.
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(event);
    return key.matches(QKeySequence::Quit) ||
           QKeySequence(key.keyCombination()) == QKeySequence(Qt::CTRL | Qt::Key_Q);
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
