// SPDX-License-Identifier: MIT
#include "duringrun.h"

#include "client/fakesite.h"
#include "windows/window1.h"

#include <QCoreApplication>
#include <QMetaObject>

DuringRun::DuringRun(const FakeSite &site, const QString &photoPageAddress,
                     std::function<void()> action)
    : m_site(site), m_photoPageRequest(QStringLiteral("GET ") + photoPageAddress),
      m_action(std::move(action))
{
    waitForPhotoPage();
}

void DuringRun::waitForPhotoPage()
{
    // Queued again at every pass the run makes through the event queue; a run that is
    // over, or never started, ends the wait.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this] {
            const bool running = Window1::instance().runInProgress();
            if (running && !m_site.requests().contains(m_photoPageRequest)) {
                waitForPhotoPage();
                return;
            }
            m_acted = true;
            m_actedInsideRun = running;
            if (running)
                m_action();
        },
        Qt::QueuedConnection);
}
