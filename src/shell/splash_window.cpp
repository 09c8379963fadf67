/*
 * Shows a fixed 480×300 frameless, always-on-top window filled by the scaled splash picture and
 * centred on its screen each time it is shown. A one-second single-shot timer, a click or a key
 * press all call finish, whether they land on the window itself or on the picture through the
 * event filter. The m_finished guard in finish makes finished() fire and close() run only once.
 * Delete-on-close is off, so the object survives closing and isFinished stays readable.
 */
#include "shell/splash_window.h"

#include "shell/program_pictures.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ondrix
{

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QSize size(480, 300);
    setFixedSize(size);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgSplash"));
    m_picture->setScaledContents(true);
    m_picture->setPixmap(splashPicture(size));
    m_picture->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    setFocusPolicy(Qt::StrongFocus);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrSplash"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::finish);
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Showing a finished window again does not restart the timer.
    if (!m_finished)
        m_timer->start();
    activateWindow();
    setFocus();
}

void SplashWindow::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    finish();
}

void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    finish();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        finish();
    // The event is still passed on after finish; it is not consumed.
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer->stop();
    emit finished();
    close();
}

} // namespace ondrix
