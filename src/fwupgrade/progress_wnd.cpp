/*
 * Shows a fixed-size, always-on-top progress dialog laid out by hand from the font's line spacing:
 * a four-line text, the bar under it and the Cancel button right-aligned under that. SetRange sets
 * the scale, and SetPos or StepIt move the bar and put a rounded percentage in the title. Cancel,
 * Escape and the window manager's close only hide the window and set the cancelled flag; the next
 * SetPos shows it again. Close saves the position and deletes the window later, and the position
 * is restored when the next window opens.
 */
#include "fwupgrade/progress_wnd.h"

#include "fwupgrade/window_settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace ondrix::fw
{

namespace
{
constexpr int kMargin = 10;
constexpr int kTextWidth = 300;
constexpr int kTextLines = 4;
} // namespace

CProgressWnd::CProgressWnd(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_text(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral(" Cancel "), this))
{
    setObjectName(QStringLiteral("CProgressWnd"));
    setWindowTitle(m_caption);
    // Shown without taking the focus, so keystrokes keep going to the owner window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QApplication::font("QMessageBox"));
    resize(390, 130);

    m_text->setObjectName(QStringLiteral("progressText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    // The text area is four lines of the dialog's own font high.
    m_text->setGeometry(kMargin, kMargin, kTextWidth, kTextLines * lineHeight);

    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setTextVisible(false);
    m_bar->setRange(m_lower, m_upper);
    const int barTop = m_text->geometry().bottom() + kMargin;
    m_bar->setGeometry(kMargin, barTop, kTextWidth, lineHeight + 4);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAutoDefault(false);
    const QSize buttonSize = m_cancel->sizeHint();
    // The button's right edge lines up with the right edge of the text and the bar.
    m_cancel->setGeometry(kMargin + kTextWidth - buttonSize.width(), m_bar->geometry().bottom() + kMargin,
                          buttonSize.width(), buttonSize.height());
    connect(m_cancel, &QPushButton::clicked, this, &CProgressWnd::Cancel);

    // This replaces the earlier resize: the width is 300 + 2 × 10 = 320, and the height reaches
    // the button's bottom plus one margin.
    setFixedSize(kTextWidth + 2 * kMargin, m_cancel->geometry().bottom() + kMargin);
    placeOnScreen();
    show();
}

void CProgressWnd::placeOnScreen()
{
    const std::optional<QPoint> stored = loadProgressPosition();
    // A stored position is used only if some screen contains it; otherwise the window is centred.
    if (stored && QGuiApplication::screenAt(*stored)) {
        move(*stored);
        return;
    }
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame size includes the title bar, so the whole window is centred, not just its
    // contents.
    QRect frame(QPoint(), frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void CProgressWnd::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_step = 1;
    // For upper < lower the bar's range collapses to lower..lower and the percentage stays 0.
    m_bar->setRange(lower, std::max(lower, upper));
}

void CProgressWnd::SetText(const QString &text)
{
    m_text->setText(text.left(kMaxTextLength));
}

QString CProgressWnd::text() const
{
    return m_text->text();
}

void CProgressWnd::SetPos(int position)
{
    // A window hidden by Cancel reappears here on the next position update.
    if (isHidden())
        show();
    m_position = position;
    // Rounded half up: range 0..40 at position 13 gives 100 × 13 / 40 = 32.5, plus 0.5 and floor,
    // 33. An empty range gives 0.
    const int percent =
        m_upper <= m_lower ? 0 : int(std::floor(100.0 * (position - m_lower) / (m_upper - m_lower) + 0.5));
    // The title is rewritten only when the whole percentage changes, not on every block.
    if (percent != m_percent) {
        m_percent = percent;
        setWindowTitle(QStringLiteral("%1 [%2%]").arg(m_caption).arg(percent));
    }
    // The bar's value is clamped to its range; the percentage in the title is not.
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
}

void CProgressWnd::Cancel()
{
    if (m_savePosition)
        saveProgressPosition(pos());
    // The flag is never cleared by this class; the caller reads it with isCancelled.
    m_cancelled = true;
    hide();
    // The owner's top-level window is raised and activated so the keyboard goes back to it.
    if (QWidget *owner = parentWidget()) {
        owner->window()->raise();
        owner->window()->activateWindow();
    }
}

void CProgressWnd::Close()
{
    // Not close(): a window hidden by Cancel gets no close event from the
    // platform and would stay alive, hidden, for the rest of the run.
    if (m_savePosition)
        saveProgressPosition(pos());
    hide();
    // Deletion waits for the event loop, so a caller still inside the current step can keep using
    // the pointer.
    deleteLater();
}

void CProgressWnd::closeEvent(QCloseEvent *event)
{
    // Only the upgrade closes its progress window (Close()). The window
    // manager's close is the Cancel button: the window hides, the transfer
    // goes on and the next block shows it again.
    event->ignore();
    // Ignoring the event keeps the window alive despite WA_DeleteOnClose.
    Cancel();
}

} // namespace ondrix::fw
