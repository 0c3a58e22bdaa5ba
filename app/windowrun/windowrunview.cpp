// SPDX-License-Identifier: MIT
#include "windowrun/windowrunview.h"

#include "windowrun/runinputblocker.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

WindowRunView::WindowRunView(QWidget &window, QLineEdit &field, QProgressBar &bar,
                             RunInputBlocker &input)
    : m_window(window), m_field(field), m_bar(bar), m_input(input)
{}

QString WindowRunView::address() const
{
    return m_field.text();
}

void WindowRunView::setBarVisible(bool visible)
{
    m_bar.setVisible(visible);
}

void WindowRunView::setBarEnabled(bool enabled)
{
    m_bar.setEnabled(enabled);
}

void WindowRunView::setBarValue(int value)
{
    m_bar.setValue(value);
}

void WindowRunView::refreshWindow()
{
    m_window.update();
}

void WindowRunView::refreshBar()
{
    m_bar.update();
}

void WindowRunView::UpdateNow()
{
    m_window.repaint();
}

bool WindowRunView::UserCancelled()
{
    // Between commands the run does not turn the event loop: whatever came in since
    // the last command is delivered here, so a cancel keystroke among it counts.
    m_input.drain();
    return m_input.cancelRequested();
}

void WindowRunView::Beep()
{
    if (m_input.quitRequested())
        return;
    QApplication::beep();
}

void WindowRunView::MsgBox(const QString &text)
{
    showBox(text, QString());
}

void WindowRunView::showCompletion(const QString &message, const QString &folder)
{
    showBox(message, folder);
}

void WindowRunView::showBox(const QString &text, const QString &folder)
{
    // Nothing typed or clicked before the box appeared may answer it.
    m_input.drain();
    if (m_input.quitRequested())
        return;
    const RunInputBlocker::Pause letTheBoxTakeInput(m_input);
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, &m_window);
    QPushButton *openFolder = nullptr;
    if (!folder.isEmpty()) {
        box.setInformativeText(QDir::toNativeSeparators(folder));
        openFolder = box.addButton(QCoreApplication::translate("WindowRunView", "Open Folder"),
                                   QMessageBox::ActionRole);
        openFolder->setObjectName(QStringLiteral("openFolderButton"));
        // The box closes on it as on OK; Return still means OK.
        QObject::connect(openFolder, &QPushButton::clicked, &box, [&box, folder] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
            box.accept();
        });
    }
    box.setDefaultButton(QMessageBox::Ok);
    m_box = &box;
    box.exec();
}

void WindowRunView::dismissBox()
{
    if (m_box)
        m_box->reject();
}

void WindowRunView::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}
