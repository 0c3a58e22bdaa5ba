// SPDX-License-Identifier: MIT
#include "windows/window1.h"

#include "text/siteprofile.h"
#include "windowrun/setrun.h"
#include "windowrun/windowrunview.h"
#include "windows/controlfont.h"
#include "windows/menubar1.h"
#include "windows/scriptrunner.h"
#include "windows/window2.h"

#include <limits>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Off unless asked for (QT_LOGGING_RULES="albumhaul.startup.info=true"): the start-up
// benchmark times the launch up to this line.
Q_LOGGING_CATEGORY(lcStartup, "albumhaul.startup", QtWarningMsg)

constexpr QSize ClientSize(415, 200);
constexpr QRect UrlFieldArea(13, 42, 387, 22);
constexpr QRect StaticText1Area(13, 15, 382, 21);
constexpr QRect PushButton1Area(13, 78, 387, 35);
constexpr QRect PushButton2Area(13, 161, 174, 25);
constexpr QRect PushButton3Area(226, 161, 174, 25);
constexpr QRect ProgressBar1Area(13, 133, 387, 16);

bool isReturnKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

} // namespace

Window1::Window1()
{
    if (!MenuBar1::isGlobal())
        setMenuBar(&MenuBar1::instance());
    applyWindowProperties();
    createControls();
    m_runView =
        std::make_unique<WindowRunView>(*this, *m_urlfield, *m_progressBar1, m_inputBlocker);
    m_run = std::make_unique<SetRun>(*m_runView, m_inputBlocker);
    // Each run saves the largest size or not as the menu item says when it starts.
    QAction *largest = MenuBar1::instance().fileDownloadLargest();
    m_run->setLargest(largest->isChecked());
    connect(largest, &QAction::toggled, m_run.get(), &SetRun::setLargest);
    QAction *writeFacts = MenuBar1::instance().fileWriteTitlesAndTags();
    m_run->setEmbedMetadata(writeFacts->isChecked());
    connect(writeFacts, &QAction::toggled, m_run.get(), &SetRun::setEmbedMetadata);
    m_inputBlocker.guardWindow(this);
    // During a run "Get The Set!" is the Stop button: its click is the one the run takes.
    m_inputBlocker.setStopControl(m_pushButton1);
}

Window1::~Window1() = default;

void Window1::applyWindowProperties()
{
    setObjectName(QStringLiteral("Window1"));
    setWindowTitle(tr("Albumhaul"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(controlFont());

    // The layout is in client-area coordinates; a menu bar inside the window sits above.
    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("clientArea"));
    m_clientArea->setFixedSize(ClientSize);
    setCentralWidget(m_clientArea);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Window1::createControls()
{
    createUrlField();
    createStaticText1();
    createPushButton1();
    createPushButton2();
    createPushButton3();
    createProgressBar1();
    applyTabOrder();
}

void Window1::createUrlField()
{
    m_urlfield = new QLineEdit(SiteRoot + QStringLiteral("/"), m_clientArea);
    m_urlfield->setObjectName(QStringLiteral("urlfield"));
    m_urlfield->setGeometry(UrlFieldArea);
    m_urlfield->setFrame(true);
    m_urlfield->setAlignment(Qt::AlignCenter);
    m_urlfield->setMaxLength(std::numeric_limits<int>::max());
    // Its colours are the palette's, so that a dark desktop shows a dark field.

    m_urlfield->installEventFilter(this);
    urlfield_Open();
}

void Window1::createStaticText1()
{
    m_staticText1 = new QLabel(tr("Flickr Set Page URL:"), m_clientArea);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setGeometry(StaticText1Area);
    m_staticText1->setAlignment(Qt::AlignCenter);
}

QPushButton *Window1::createButton(const QString &name, const QString &caption, const QRect &area)
{
    auto *button = new QPushButton(caption, m_clientArea);
    button->setObjectName(name);
    button->setGeometry(area);
    button->setAutoDefault(false);
    return button;
}

void Window1::createPushButton1()
{
    m_pushButton1 =
        createButton(QStringLiteral("PushButton1"), tr("Get The Set!"), PushButton1Area);
    // Outside a dialog this only draws the button as the default; Return reaches it,
    // and the focused button, through keyPressEvent.
    m_pushButton1->setDefault(true);
    connect(m_pushButton1, &QPushButton::clicked, this, &Window1::PushButton1_Action);
}

void Window1::createPushButton2()
{
    m_pushButton2 =
        createButton(QStringLiteral("PushButton2"), tr("Instructions / About"), PushButton2Area);
    connect(m_pushButton2, &QPushButton::clicked, this, &Window1::PushButton2_Action);
}

void Window1::createPushButton3()
{
    m_pushButton3 =
        createButton(QStringLiteral("PushButton3"), tr("Donate a Dollar!"), PushButton3Area);
    connect(m_pushButton3, &QPushButton::clicked, this, &Window1::PushButton3_Action);
}

void Window1::createProgressBar1()
{
    m_progressBar1 = new QProgressBar(m_clientArea);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setGeometry(ProgressBar1Area);
    m_progressBar1->setRange(0, 100);
    m_progressBar1->setValue(0);
    m_progressBar1->setTextVisible(false);
    m_progressBar1->setVisible(true);
    m_progressBar1->setEnabled(true);
}

void Window1::applyTabOrder()
{
    QWidget::setTabOrder(m_urlfield, m_pushButton1);
    QWidget::setTabOrder(m_pushButton1, m_pushButton2);
    QWidget::setTabOrder(m_pushButton2, m_pushButton3);
}

void Window1::urlfield_Open()
{
    m_urlfield->setSelection(0, m_urlfield->text().length());
    m_urlfield->setFocus(Qt::OtherFocusReason);
}

void Window1::urlfield_MouseEnter()
{
    m_urlfield->setSelection(0, m_urlfield->text().length());
}

void Window1::PushButton1_Action()
{
    const QString caption = m_pushButton1->text();
    m_pushButton1->setText(tr("Stop"));
    const SetRun::Afterwards afterwards = m_run->run();
    m_pushButton1->setText(caption);
    if (afterwards == SetRun::Afterwards::Quit)
        quitAfterRun();
}

void Window1::quitAfterRun()
{
    hide();
    // exit, not quit: quit would ask every window again, and this answer is final.
    QCoreApplication::exit(0);
}

void Window1::PushButton2_Action()
{
    Window2::instance().Show();
}

void Window1::PushButton3_Action()
{
#ifdef ALBUMHAUL_NO_DONATION_PAGE
    // Built without a page of the distributor's: the placeholder is no one's page.
    QMessageBox::information(this, QCoreApplication::applicationName(),
                             tr("This build of Albumhaul has no donation page."));
#else
    ScriptRunner::run(DonationScript);
#endif
}

bool Window1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_urlfield && event->type() == QEvent::Enter)
        urlfield_MouseEnter();
    return QMainWindow::eventFilter(watched, event);
}

void Window1::keyPressEvent(QKeyEvent *event)
{
    // Return presses the focused button, as everywhere on the desktop; from anywhere
    // else it is the default button's, unless the focused control took the key.
    if (isReturnKey(*event)) {
        event->accept();
        auto *focusedButton = qobject_cast<QPushButton *>(focusWidget());
        (focusedButton ? focusedButton : m_pushButton1)->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Window1::closeEvent(QCloseEvent *event)
{
    // The run's input blocker sees close requests first; one that slips past it still
    // ends the run before the window goes.
    if (runInProgress()) {
        m_run->requestQuit();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Without a global menu bar this window is the only way to reach Quit.
    if (!MenuBar1::isGlobal())
        QCoreApplication::exit(0);
}

void Window1::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    reportFirstPaint();
}

void Window1::reportFirstPaint()
{
    if (m_painted)
        return;
    m_painted = true;
    qCInfo(lcStartup, "main window painted");
}
