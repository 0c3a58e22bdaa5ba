// SPDX-License-Identifier: MIT
#include "windowrun/setrun.h"

#include "windowrun/runinputblocker.h"
#include "windowrun/windowrunview.h"

#include <QGuiApplication>
#include <QScopeGuard>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

SetRun::SetRun(WindowRunView &view, RunInputBlocker &input, QObject *parent)
    : QObject(parent), m_view(view), m_input(input), m_downloader(view)
{
    connect(&m_input, &RunInputBlocker::quitRequestArrived, this, &SetRun::endForQuit);
#if QT_CONFIG(sessionmanager)
    // A logout asks before it ends the session: the run stops and writes its report
    // rather than being cut off in the middle of a photo.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
            if (inProgress())
                requestQuit();
        });
    }
#endif
}

bool SetRun::inProgress() const
{
    return m_input.isActive();
}

SetRun::Afterwards SetRun::run()
{
    if (inProgress())
        return Afterwards::Stay;
    m_input.start();
    {
        const auto stopBlocking = qScopeGuard([this] { m_input.stop(); });
        m_downloader.getTheSet(m_options);
    }
    return m_input.quitRequested() ? Afterwards::Quit : Afterwards::Stay;
}

void SetRun::requestQuit()
{
    if (inProgress())
        m_input.requestQuit();
}

void SetRun::setLargest(bool wanted)
{
    m_options.largest = wanted;
}

void SetRun::setEmbedMetadata(bool wanted)
{
    m_options.embedMetadata = wanted;
}

void SetRun::endForQuit()
{
    // A run already at its completion box has written its report: the box goes too.
    m_view.dismissBox();
}
