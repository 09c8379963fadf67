/*
 * A tool window that mirrors a ChannelInfo with a label, a value box, On/Off/Inverse buttons and a
 * Set button. A button click asks ChannelInfo for a ScopeOutputWrite and hands it to the send
 * callback. Typing in the value box goes to editValue. ChannelInfo's changed signal calls refresh,
 * which re-reads all texts and button states. Its closed signal hides the window, and closing the
 * window calls ChannelInfo::close. ChannelInfo is held by reference and must outlive the dialog.
 */
#include "scope_ui/channel_info_dialog.h"

#include "scope/channel_info.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ondrix
{

ChannelInfoDialog::ChannelInfoDialog(ChannelInfo &info, std::function<void(const ScopeOutputWrite &)> send,
                                     QWidget *parent)
    : QDialog(parent, Qt::Tool), m_info(info), m_send(std::move(send))
{
    setObjectName(QStringLiteral("frmScopeChannelInfo"));
    setWindowTitle(QStringLiteral("Channel Information"));
    setModal(false);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("labIO"));
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("txtValue"));
    m_value->setAlignment(Qt::AlignRight);
    // The box is wide enough for a value like "-00000.00" plus a margin.
    m_value->setMinimumWidth(m_value->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) + 16);

    // Left to right: "On" (1), "Off" (0), "Inverse" (2).
    const std::array<std::pair<int, const char *>, 3> buttons = {{{ChannelInfo::OnButton, "On"},
                                                                  {ChannelInfo::OffButton, "Off"},
                                                                  {ChannelInfo::InverseButton, "Inverse"}}};
    auto *row = new QHBoxLayout;
    for (const auto &[index, caption] : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QStringLiteral("cmdSetDO_%1").arg(index));
        // With auto-default off, Enter in the value box does not press one of these buttons.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, i = index] { m_send(m_info.pressValueButton(i)); });
        // Each button is stored at its ChannelInfo index, given above as 0 to 2, so refresh
        // reaches all three.
        m_doButtons[size_t(index)] = button;
        row->addWidget(button);
    }
    m_set = new QPushButton(QStringLiteral("Set"), this);
    m_set->setObjectName(QStringLiteral("cmdSetValue"));
    m_set->setAutoDefault(false);
    connect(m_set, &QPushButton::clicked, this, [this] { m_send(m_info.pressSet()); });
    row->addWidget(m_set);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_label, 0, 0);
    layout->addWidget(m_value, 0, 1);
    layout->addLayout(row, 1, 0, 1, 2);

    // textEdited fires only when the user types, so the setText call in refresh does not feed back
    // into editValue.
    connect(m_value, &QLineEdit::textEdited, this, [this](const QString &text) { m_info.editValue(text); });
    connect(&m_info, &ChannelInfo::changed, this, &ChannelInfoDialog::refresh);
    connect(&m_info, &ChannelInfo::closed, this, &QDialog::hide);
    refresh();
    // refresh runs first so the label text counts toward the size hint; the window is then fixed
    // at that size, at least 320 wide.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void ChannelInfoDialog::refresh()
{
    m_label->setText(m_info.labelText());
    // The text is rewritten only when it differs, which keeps the cursor and selection of a box
    // being typed in.
    if (m_value->text() != m_info.valueText())
        m_value->setText(m_info.valueText());
    for (QPushButton *button : m_doButtons) {
        button->setVisible(m_info.valueButtonsVisible());
        button->setEnabled(m_info.valueButtonsEnabled());
    }
    m_set->setVisible(m_info.setButtonVisible());
    m_set->setEnabled(m_info.setButtonEnabled());
}

void ChannelInfoDialog::closeEvent(QCloseEvent *event)
{
    // The model is told that the window closes before the normal close runs.
    m_info.close();
    QDialog::closeEvent(event);
}

} // namespace ondrix
