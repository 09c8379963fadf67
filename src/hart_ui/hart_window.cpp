/*
 * Builds the "HART command" window from a wider "Send Data" group and a narrower "Receive Data"
 * group. The window holds no data of its own: Send, Clear and Update go to HartCommands, and the
 * two lists are filled from its signals. The constructor also seeds the lists and the Update
 * button from HartCommands' current state, so a window opened later shows what already happened.
 * The signals only report changes.
 */
#include "hart_ui/hart_window.h"

#include "hart/hart_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrix
{

namespace
{

QComboBox *numberCombo(const char *objectName, int count)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(objectName));
    // Items read "0" to count - 1, so the current index equals the number shown and is passed on
    // directly as slot or channel.
    for (int i = 0; i < count; ++i)
        combo->addItem(QString::number(i));
    combo->setCurrentIndex(0);
    return combo;
}

QLabel *labelFor(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// The frame log lines up byte columns under each other only in a fixed font.
QListWidget *byteList(const char *objectName, int columns)
{
    auto *list = new QListWidget;
    list->setObjectName(QLatin1String(objectName));
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // All rows share one fixed font, so uniform sizes let the list skip measuring each row.
    list->setUniformItemSizes(true);
    const QFontMetrics metrics(list->font());
    // The minimum width is `columns` zeros in the list font plus a 40-pixel margin; the minimum
    // height is 14 text lines.
    list->setMinimumWidth(metrics.horizontalAdvance(QString(columns, QLatin1Char('0'))) + 40);
    list->setMinimumHeight(metrics.lineSpacing() * 14);
    return list;
}

} // namespace

HartCommandWindow::HartCommandWindow(HartCommands &commands, QWidget *parent)
    : QWidget(parent, Qt::Window), m_commands(commands)
{
    setObjectName(QStringLiteral("frmHART"));
    setWindowTitle(QStringLiteral("HART command"));
    auto *layout = new QHBoxLayout(this);
    // Stretch factors 3 and 1 give the send group three quarters of any extra width.
    layout->addWidget(buildSendFrame(), 3);
    layout->addWidget(buildReceiveFrame(), 1);

    connect(m_send, &QPushButton::clicked, this, &HartCommandWindow::onSend);
    // Return in the text line clicks Send, so it takes the same onSend path, including the button
    // being disabled.
    connect(m_text, &QLineEdit::returnPressed, m_send, &QPushButton::click);
    connect(m_clear, &QPushButton::clicked, &m_commands, &HartCommands::clearSendLog);
    connect(m_update, &QPushButton::clicked, this,
            [this] { m_commands.update(m_receiveSlot->currentIndex()); });
    connect(&m_commands, &HartCommands::sendLogCleared, m_sendLog, &QListWidget::clear);
    connect(&m_commands, &HartCommands::sendLinesAdded, this, &HartCommandWindow::onSendLinesAdded);
    connect(&m_commands, &HartCommands::receiveLinesChanged, this, &HartCommandWindow::onReceiveLines);
    connect(&m_commands, &HartCommands::updatingChanged, this,
            [this](bool updating) { m_update->setEnabled(!updating); });

    // Seeding after the connections means lines added later arrive through the signals, not
    // through these calls.
    m_sendLog->addItems(m_commands.sendLog());
    m_receive->addItems(m_commands.receiveLines());
    m_update->setEnabled(!m_commands.isUpdating());
}

QWidget *HartCommandWindow::buildSendFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Send Data"));
    frame->setObjectName(QStringLiteral("fmeSend"));
    m_sendSlot = numberCombo("CboSend_Slot", kSlots);
    m_sendChannel = numberCombo("CboSend_Channel", kChannels);
    m_text = new QLineEdit(QLatin1String(kInitialText));
    m_text->setObjectName(QStringLiteral("txtString"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_send = new QPushButton(QStringLiteral("Send"));
    m_send->setObjectName(QStringLiteral("cmdSend"));
    m_send->setDefault(true);
    m_parity = new QCheckBox(QStringLiteral("With Parity Check"));
    m_parity->setObjectName(QStringLiteral("ChkParityByte"));
    // A continuation line of the log: 35 blanks and 13 bytes of three columns.
    m_sendLog = byteList("LstSend", 35 + 13 * 3);
    m_clear = new QPushButton(QStringLiteral("Clear"));
    m_clear->setObjectName(QStringLiteral("cmdClear"));

    auto *target = new QHBoxLayout;
    target->addWidget(labelFor(QStringLiteral("Slot"), m_sendSlot));
    target->addWidget(m_sendSlot);
    target->addSpacing(12);
    target->addWidget(labelFor(QStringLiteral("Channel"), m_sendChannel));
    target->addWidget(m_sendChannel);
    target->addSpacing(12);
    target->addWidget(m_parity);
    target->addStretch(1);

    auto *entry = new QHBoxLayout;
    entry->addWidget(labelFor(QStringLiteral("HART frame (hex)"), m_text));
    entry->addWidget(m_text, 1);
    entry->addWidget(m_send);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_clear);

    auto *layout = new QVBoxLayout(frame);
    layout->addLayout(target);
    layout->addLayout(entry);
    layout->addWidget(m_sendLog, 1);
    layout->addLayout(bottom);
    return frame;
}

QWidget *HartCommandWindow::buildReceiveFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Receive Data"));
    frame->setObjectName(QStringLiteral("fmeReceive"));
    m_receiveSlot = numberCombo("CboRec_Slot", kSlots);
    m_update = new QPushButton(QStringLiteral("Update"));
    m_update->setObjectName(QStringLiteral("cmdUpdate"));
    // A data line: eight bytes of five columns.
    m_receive = byteList("LstReceive", 8 * 5);

    auto *top = new QHBoxLayout;
    top->addWidget(labelFor(QStringLiteral("Slot"), m_receiveSlot));
    top->addWidget(m_receiveSlot);
    top->addStretch(1);
    top->addWidget(m_update);

    auto *layout = new QVBoxLayout(frame);
    layout->addLayout(top);
    layout->addWidget(m_receive, 1);
    return frame;
}

void HartCommandWindow::onSend()
{
    // Send stays disabled for as long as HartCommands::send runs and is enabled again afterwards
    // whatever the outcome.
    m_send->setEnabled(false);
    m_commands.send(m_sendSlot->currentIndex(), m_sendChannel->currentIndex(), m_text->text(),
                    m_parity->isChecked());
    m_send->setEnabled(true);
}

void HartCommandWindow::onSendLinesAdded(const QStringList &lines)
{
    m_sendLog->addItems(lines);
    // Selecting the last row and scrolling keeps the newest lines in view.
    m_sendLog->setCurrentRow(m_sendLog->count() - 1);
    m_sendLog->scrollToBottom();
}

void HartCommandWindow::onReceiveLines(const QStringList &lines, bool selectLast)
{
    // The receive list is replaced as a whole on each change, unlike the send log, which only
    // appends; selectLast decides whether the view jumps to the end.
    m_receive->clear();
    m_receive->addItems(lines);
    if (selectLast) {
        m_receive->setCurrentRow(m_receive->count() - 1);
        m_receive->scrollToBottom();
    }
}

} // namespace ondrix
