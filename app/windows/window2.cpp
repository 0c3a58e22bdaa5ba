// SPDX-License-Identifier: MIT
#include "windows/window2.h"

#include "windows/controlfont.h"
#include "windows/instructionstext.h"
#include "windows/menubar1.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr QSize InitialSize(502, 353);
constexpr QSize MinimumSize(64, 64);
constexpr QRect BodyArea(20, 36, 470, 297);
constexpr QRect HeaderArea(20, 4, 452, 20);

// The body keeps these distances to the window's four edges whatever its size.
constexpr QMargins BodyMargins(BodyArea.left(), BodyArea.top(),
                               InitialSize.width() - BodyArea.left() - BodyArea.width(),
                               InitialSize.height() - BodyArea.top() - BodyArea.height());

// QLabel shows a carriage return as nothing at all; a line feed breaks the line.
QString displayedText(const QString &text)
{
    QString shown = text;
    return shown.replace(u'\r', u'\n');
}

} // namespace

Window2::Window2()
{
    applyWindowProperties();
    createControls();
    answerMenuShortcuts();
}

Window2::~Window2() = default;

void Window2::applyWindowProperties()
{
    setObjectName(QStringLiteral("Window2"));
    setWindowTitle(tr("Instructions"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(MinimumSize);
    resize(InitialSize);
    setFont(controlFont());
    // The palette's own colours, so that a dark desktop shows light text on dark.
    // Ctrl+W closes it as it closes windows everywhere.
    auto *close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::hide);
}

void Window2::createControls()
{
    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_body->setGeometry(BodyArea);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setWidgetResizable(true);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's background shows through, as it did behind the text alone.
    m_body->viewport()->setAutoFillBackground(false);
    auto *texts = new QWidget;
    texts->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);

    m_staticText1 = new QLabel(displayedText(instructionsText()), texts);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_staticText1->setWordWrap(true);
    m_staticText1->setTextFormat(Qt::PlainText);
    column->addWidget(m_staticText1);

    m_addedText = new QLabel(displayedText(todaysInstructionsText()), texts);
    m_addedText->setObjectName(QStringLiteral("addedText"));
    m_addedText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_addedText->setWordWrap(true);
    m_addedText->setTextFormat(Qt::PlainText);
    column->addWidget(m_addedText);
    column->addStretch();
    m_body->setWidget(texts);

    m_staticText2 = new QLabel(QStringLiteral("Albumhaul"), this);
    m_staticText2->setObjectName(QStringLiteral("StaticText2"));
    m_staticText2->setGeometry(HeaderArea);
    m_staticText2->setAlignment(Qt::AlignCenter);
    m_staticText2->setTextFormat(Qt::PlainText);
    QFont bold = m_staticText2->font();
    bold.setBold(true);
    m_staticText2->setFont(bold);
}

void Window2::answerMenuShortcuts()
{
    // While this window is up it is the one taking keys, and it has no menu bar of
    // its own where the platform puts menu bars in windows; Quit must still work.
    if (!MenuBar1::isGlobal())
        addActions(MenuBar1::instance().shortcutItems());
}

void Window2::Show()
{
    show();
    raise();
    activateWindow();
}

bool Window2::Event_MouseDown(const QPoint &position)
{
    Q_UNUSED(position);
    hide();
    return false;
}

void Window2::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(Event_MouseDown(event->position().toPoint()));
}

void Window2::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Window2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followWindowSize();
}

void Window2::followWindowSize()
{
    m_body->setGeometry(rect().marginsRemoved(BodyMargins));
}
