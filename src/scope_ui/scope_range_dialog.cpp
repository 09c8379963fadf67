/*
 * A non-modal "Change Scope Range" tool window with five boxes. fill loads the boxes from
 * Scope::rangeTexts and clears the message. Set collects the texts and passes them to
 * Scope::applyRange, and the text it returns is shown in red below the boxes. Exit only closes the
 * window. The Scope is held by reference and must outlive the dialog.
 */
#include "scope_ui/scope_range_dialog.h"

#include "scope/scope.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrix
{

ScopeRangeDialog::ScopeRangeDialog(Scope &scope, QWidget *parent) : QDialog(parent, Qt::Tool), m_scope(scope)
{
    setObjectName(QStringLiteral("frmEditScopeRange"));
    setWindowTitle(QStringLiteral("Change Scope Range"));
    setModal(false);

    auto *form = new QFormLayout;
    // Each box is wide enough for ten digits, gets its object name, and is added to the form in
    // call order, which is the order of the rows.
    auto box = [this, form](const char *name, const char *caption) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
        form->addRow(QString::fromLatin1(caption), edit);
        return edit;
    };
    m_yMax = box("txtYMax", "Y-Max");
    m_yMin = box("txtYMin", "Y-Min");
    m_xSpan = box("txtXspan", "X-Range(minute)");
    // Despite its object name, this is the Buffer Size box.
    m_buffer = box("txtXAxis", "Buffer Size");
    m_interval = box("txtTimerInterval", "Timer Interval(ms)");

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblRangeMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));

    auto *set = new QPushButton(QStringLiteral("Set"), this);
    set->setObjectName(QStringLiteral("cmdSet"));
    set->setAutoDefault(false);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setAutoDefault(false);
    connect(set, &QPushButton::clicked, this, &ScopeRangeDialog::apply);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(set);
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    // Two lines are kept for the message so that a refusal fits in the fixed-size window; longer
    // text wraps.
    m_message->setMinimumHeight(2 * m_message->fontMetrics().height());
    // The size is fixed before fill, so it depends on the layout and not on the loaded texts.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    fill();
}

void ScopeRangeDialog::fill()
{
    const ScopeRangeTexts t = m_scope.rangeTexts();
    m_yMax->setText(t.yMax);
    m_yMin->setText(t.yMin);
    m_xSpan->setText(t.xRangeMinutes);
    m_buffer->setText(t.bufferSize);
    m_interval->setText(t.timerIntervalMs);
    m_message->clear();
}

QString ScopeRangeDialog::messageText() const
{
    return m_message->text();
}

void ScopeRangeDialog::apply()
{
    // The aggregate is filled by position and must follow the order yMax, yMin, xRangeMinutes,
    // bufferSize, timerIntervalMs; swapping two boxes here would compile and silently mix them up.
    const ScopeRangeTexts texts{m_yMax->text(), m_yMin->text(), m_xSpan->text(), m_buffer->text(),
                                m_interval->text()};
    // The returned text replaces the message, so an empty return clears an earlier refusal.
    m_message->setText(m_scope.applyRange(texts));
}

} // namespace ondrix
