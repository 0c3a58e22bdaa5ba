// SPDX-License-Identifier: MIT
#include "windowrun/windowrunview.h"

#include "windowrun/runinputblocker.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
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
    if (!visible)
        m_bar.setTextVisible(false);
}

void WindowRunView::showStatus(const QString &text)
{
    m_bar.setFormat(text);
    m_bar.setTextVisible(true);
    m_bar.setVisible(true);
    m_bar.repaint();
}

void WindowRunView::readingAlbum()
{
    m_bar.setValue(0);
    showStatus(QCoreApplication::translate("WindowRunView", "Reading the album…"));
}

void WindowRunView::listingProgress(qsizetype listed, qsizetype total)
{
    showStatus(total > 0 ? QCoreApplication::translate("WindowRunView", "Listing: %1 of %2")
                               .arg(listed)
                               .arg(total)
                         : QCoreApplication::translate("WindowRunView", "Listing: %1").arg(listed));
}

void WindowRunView::photosDone(qsizetype done, qsizetype total)
{
    showStatus(QCoreApplication::translate("WindowRunView", "%1 of %2").arg(done).arg(total));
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

bool WindowRunView::stopRequested() const
{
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
    // The engine's own boxes are its errors.
    showBox(text, QString(), QMessageBox::Critical);
}

void WindowRunView::showCompletion(const QString &message, const QString &folder, bool whole)
{
    showBox(message, folder, whole ? QMessageBox::Information : QMessageBox::Warning);
}

namespace {

// Wide enough that the folder and every address (as the word it stands in, quotes and
// all) stand whole on a line, up to the screen.
int widthForWholeWords(const QWidget &label, const QString &text, const QString &folder)
{
    const QFontMetrics metrics(label.font());
    int widest = metrics.horizontalAdvance(QDir::toNativeSeparators(folder));
    static const QRegularExpression address(QStringLiteral("\\S*://\\S*"));
    for (auto match = address.globalMatch(text); match.hasNext();)
        widest = qMax(widest, metrics.horizontalAdvance(match.next().captured()));
    const QScreen *screen = label.screen();
    const int room = screen ? screen->availableGeometry().width() * 4 / 5 : widest;
    return qMin(widest + metrics.averageCharWidth(), room);
}

// Text from outside (an address, a redirect, a page's title) is shown as it is, never
// as markup.
void showPlain(QMessageBox &box, const QString &text, const QString &folder)
{
    box.setTextFormat(Qt::PlainText);
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        if (auto *label = box.findChild<QLabel *>(QLatin1String(name))) {
            label->setTextFormat(Qt::PlainText);
            label->setMinimumWidth(widthForWholeWords(*label, text, folder));
        }
    }
}

} // namespace

void WindowRunView::showBox(const QString &text, const QString &folder, int icon)
{
    // Nothing typed or clicked before the box appeared may answer it.
    m_input.drain();
    if (m_input.quitRequested())
        return;
    const RunInputBlocker::Pause letTheBoxTakeInput(m_input);
    QMessageBox box(QMessageBox::Icon(icon), QCoreApplication::applicationName(), QString(),
                    QMessageBox::Ok, &m_window);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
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
    showPlain(box, text, folder);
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
