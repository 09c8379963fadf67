/*
 * Builds and drives the controller group box: the IP and net ID entry boxes, the node selector,
 * and a rack of checkable picture buttons for two power supplies, two MCUs and the slots. Key
 * presses in the entry boxes go through eventFilter, and edits that bring in other characters are
 * cut back by keepTypableText. The rack is drawn from the station's ConfigReal, and each picture
 * file is loaded once and cached until the folder changes. Clicking a picture button unchecks the
 * others, moves the floating module label, and emits a frame signal or a StationEvents
 * notification that decides which page the window shows.
 */
#include "shell/controller_frame.h"

#include "model/catalog.h"
#include "model/station.h"
#include "model/station_events.h"
#include "shell/address_entry_rules.h"
#include "shell/controller_address.h"
#include "shell/program_pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ondrix
{

namespace
{

// Horizontal distance from one picture button to the next; each button is two pixels narrower than
// this, which leaves a gap between neighbours.
constexpr int kModuleStride = 28;
// Top edge of every picture button; the rack background, the slot numbers and the class labels are
// all placed relative to it.
constexpr int kPictureTop = 112;
// The module label starts a little left of its button.
constexpr int kCurrentModuleOffset = 17;
// How far left of a slot button the current-module label starts.
constexpr int kSlotLabelOffset = 12;

// The entry boxes filter typed characters only: keys that move the focus or
// the cursor, or carry no character at all, are not typing.
bool addressKeyPasses(const QKeyEvent &key)
{
    // Editing shortcuts are not typing either; what they paste is checked
    // once it is in the box (keepTypableText).
    for (const QKeySequence::StandardKey shortcut :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
          QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(shortcut))
            return true;
    // A key with empty text carries no character. Tab, Backtab, Escape and Delete are let through
    // so focus moves and deletion still work.
    const QString text = key.text();
    if (text.isEmpty() || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab ||
        key.key() == Qt::Key_Escape || key.key() == Qt::Key_Delete)
        return true;
    // Every other key that carries text is judged by entryKeyAccepted on its key code alone.
    return entryKeyAccepted(key.key());
}

} // namespace

ControllerFrame::ControllerFrame(Station &station, StationEvents &events, QWidget *parent)
    : QGroupBox(QStringLiteral("Controller"), parent), m_station(station), m_events(events),
      m_pictureFolder(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("fmeController"));
    auto *inner = new QFrame(this);
    inner->setObjectName(QStringLiteral("fmeController_8000E"));
    // pictureButton parents its buttons on m_picture, so this must be set before the rack loops
    // below run.
    m_picture = inner;
    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(4, 4, 4, 4);
    frameLayout->addWidget(inner);

    auto *ipLabel = new QLabel(QStringLiteral("IP"), inner);
    ipLabel->setObjectName(QStringLiteral("LblIP"));
    ipLabel->setGeometry(8, 8, 24, 24);
    m_ip = new QLineEdit(QString::fromLatin1(kDefaultControllerAddress), inner);
    m_ip->setObjectName(QStringLiteral("TxtCtlIP"));
    m_ip->setGeometry(34, 6, 130, 26);
    // The filter sees each key before the box does, so a refused key never reaches the text.
    m_ip->installEventFilter(this);
    // textEdited fires only on edits made by the user, so text put in through setControllerHost is
    // not filtered here.
    connect(m_ip, &QLineEdit::textEdited, this, [this] { keepTypableText(m_ip); });

    m_netIdLabel = new QLabel(QStringLiteral("Modbus ID"), inner);
    m_netIdLabel->setObjectName(QStringLiteral("LblNetID"));
    m_netIdLabel->setGeometry(176, 8, 72, 24);
    m_netId = new QLineEdit(QStringLiteral("1"), inner);
    m_netId->setObjectName(QStringLiteral("TxtNetID"));
    m_netId->setGeometry(250, 6, 50, 26);
    m_netId->installEventFilter(this);
    connect(m_netId, &QLineEdit::textEdited, this, [this] { keepTypableText(m_netId); });
    m_setNetId = new QPushButton(QStringLiteral("Set"), inner);
    m_setNetId->setObjectName(QStringLiteral("CmdSetNetID"));
    m_setNetId->setGeometry(306, 5, 60, 28);
    connect(m_setNetId, &QPushButton::clicked, this, &ControllerFrame::setNetIdRequested);

    auto *nodeLabel = new QLabel(QStringLiteral("Node"), inner);
    nodeLabel->setObjectName(QStringLiteral("LblNode"));
    nodeLabel->setGeometry(8, 42, 40, 24);
    m_node = new QComboBox(inner);
    m_node->setObjectName(QStringLiteral("ComboNODE"));
    // Nodes 0 to 7; selectNode sets the index directly, so node n is item n.
    for (int i = 0; i < 8; ++i)
        m_node->addItem(QString::number(i));
    m_node->setGeometry(50, 40, 64, 26);

    m_currentModule = new QLabel(inner);
    m_currentModule->setObjectName(QStringLiteral("lbCurrentModule"));
    m_currentModule->setGeometry(8, 84, 120, 20);
    m_currentModule->setStyleSheet(QStringLiteral("QLabel { color: #000080; font-weight: bold; }"));
    // Stays hidden until a picture button is clicked that has a caption to show.
    m_currentModule->hide();

    // The rack: two power supplies, two MCUs, then the eight slots.
    auto *rack = new QFrame(inner);
    rack->setObjectName(QStringLiteral("fmeRack"));
    rack->setGeometry(4, kPictureTop - 4, 358, kModulePictureHeight + 14);
    rack->setStyleSheet(QStringLiteral("QFrame#fmeRack { background: #3a3f47; border-radius: 3px; }"));
    // Lowered below its siblings so the buttons and labels keep drawing above the dark rack
    // background.
    rack->lower();
    // x moves one stride per button, with an extra 4-pixel gap after the power supplies and
    // another after the MCUs: powers at 8 and 36, MCUs at 68 and 96, slot 0 at 128.
    int x = 8;
    for (int i = 0; i < 2; ++i, x += kModuleStride) {
        m_powers[size_t(i)] = pictureButton(QStringLiteral("optPower_%1").arg(i));
        m_powers[size_t(i)]->move(x, kPictureTop);
        // i is captured by value, so each button reports its own index.
        connect(m_powers[size_t(i)], &QToolButton::clicked, this, [this, i] { powerClicked(i); });
    }
    x += 4;
    for (int i = 0; i < 2; ++i, x += kModuleStride) {
        m_mcus[size_t(i)] = pictureButton(QStringLiteral("optMCU_%1").arg(i));
        m_mcus[size_t(i)]->move(x, kPictureTop);
        connect(m_mcus[size_t(i)], &QToolButton::clicked, this, [this, i] { mcuClicked(i); });
    }
    x += 4;
    for (int i = 0; i < kUsedSlots; ++i, x += kModuleStride) {
        m_slots[size_t(i)] = pictureButton(QStringLiteral("optSlot_%1").arg(i));
        m_slots[size_t(i)]->move(x, kPictureTop);
        connect(m_slots[size_t(i)], &QToolButton::clicked, this, [this, i] { slotClicked(i); });
        auto *number = new QLabel(QString::number(i), inner);
        number->setObjectName(QStringLiteral("lblSlotNumber_%1").arg(i));
        number->setAlignment(Qt::AlignCenter);
        number->setGeometry(x, kPictureTop + kModulePictureHeight + 12, kModuleStride - 2, 16);
        // Placeholder text; setSlotClassLabels replaces it and shows the label.
        auto *label = new QLabel(QStringLiteral("L0"), inner);
        label->setObjectName(QStringLiteral("lblIOMName_%1").arg(i));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setGeometry(x, kPictureTop + kModulePictureHeight + 30, kModuleStride - 2, 40);
        label->hide();
        m_slotLabels[size_t(i)] = label;
    }

    // Each replacement of the station redraws the rack, selects a slot and relabels the slots
    // through showReplacedStation.
    connect(&m_events, &StationEvents::stationReplaced, this, &ControllerFrame::showReplacedStation);
}

void ControllerFrame::setPictureFolder(const QString &folder)
{
    m_pictureFolder = folder;
    // Emptying the cache makes the next picture() call load from the new folder; icons already on
    // the buttons stay until the rack is redrawn.
    m_pictures.clear();
}

QString ControllerFrame::controllerHost() const
{
    return m_ip->text();
}

void ControllerFrame::setControllerHost(const QString &host)
{
    m_ip->setText(host);
}

void ControllerFrame::selectNode(int node)
{
    m_node->setCurrentIndex(node);
}

QString ControllerFrame::netIdText() const
{
    return m_netId->text();
}

void ControllerFrame::setNetIdText(const QString &text)
{
    m_netId->setText(text);
}

void ControllerFrame::setNetIdVisible(bool visible)
{
    m_netIdLabel->setVisible(visible);
    m_netId->setVisible(visible);
    m_setNetId->setVisible(visible);
}

bool ControllerFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ip || watched == m_netId) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Returning true consumes the key so the box never inserts it; the beep tells the
            // engineer it was refused.
            if (!addressKeyPasses(*key)) {
                QApplication::beep();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && watched == m_netId) {
            // Leaving the net ID box replaces its text with what netIdAfterFocusLost makes of it.
            m_netId->setText(netIdAfterFocusLost(m_netId->text()));
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void ControllerFrame::keepTypableText(QLineEdit *box)
{
    const QString text = box->text();
    const QString kept = typableEntryText(text);
    // Unchanged text means the edit brought in only digits and dots, so neither the text nor the
    // cursor is touched and no beep sounds.
    if (kept == text)
        return;
    // The cursor keeps its place among the kept characters: in "1a2b3" with the cursor after "2",
    // the left part "1a2" keeps "12", so the cursor lands at 2 in "123".
    const int cursor = int(typableEntryText(text.left(box->cursorPosition())).size());
    box->setText(kept);
    box->setCursorPosition(cursor);
    QApplication::beep();
}

// --- Controller picture ----------------------------------------------------

QToolButton *ControllerFrame::pictureButton(const QString &objectName)
{
    // Buttons are children of m_picture, so they share coordinates with the labels and the rack
    // frame.
    auto *button = new QToolButton(m_picture);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setIconSize(QSize(kModulePictureWidth, kModulePictureHeight));
    button->setFixedSize(kModuleStride - 2, kModulePictureHeight + 6);
    // An empty tooltip marks a position with nothing drawn; slotClicked and mcuClicked read the
    // tooltip to tell a present module from an empty place.
    button->setToolTip(QString());
    return button;
}

QPixmap ControllerFrame::picture(const QString &fileName)
{
    // Each file name is loaded at most once per folder, and whatever loadProgramPicture returns is
    // cached, even a null pixmap.
    auto it = m_pictures.find(fileName);
    if (it == m_pictures.end())
        it = m_pictures.insert(fileName, loadProgramPicture(m_pictureFolder, fileName));
    return *it;
}

void ControllerFrame::setButtonPicture(QToolButton *button, const QString &fileName, const QString &tooltip)
{
    // An empty file name clears the icon and does not touch the cache.
    if (fileName.isEmpty())
        button->setIcon(QIcon());
    else
        button->setIcon(QIcon(picture(fileName)));
    // The file name is stored in the button's "picture" property, so the picture currently shown
    // can be read back from the widget.
    button->setProperty("picture", fileName);
    button->setToolTip(tooltip);
}

void ControllerFrame::RefreshControllerPicture(int16_t node)
{
    // Only node 0 is drawn; calls for any other node leave the rack as it is.
    if (node != 0)
        return;
    const NodeConfig &real = m_station.ConfigReal;
    for (int i = 0; i < kUsedSlots; ++i) {
        QToolButton *button = m_slots[size_t(i)];
        // A slot gets the front picture, with the module name as its tooltip, only when it has a
        // module name and ModuleExist is not kFalse.
        if (!real.Module[size_t(i)].isEmpty() && real.ModuleExist[size_t(i)] != kFalse)
            setButtonPicture(button, QString::fromLatin1(kModuleFrontPicture), real.Module[size_t(i)]);
        else
            setButtonPicture(button, {}, {});
        // Every picture button ends up unchecked, so after a redraw selectedSlot returns -1 until
        // a slot is chosen.
        button->setChecked(false);
    }
    for (int i = 0; i < 2; ++i) {
        const QString &mcu = real.MCU[size_t(i)];
        setButtonPicture(m_mcus[size_t(i)],
                         mcu.isEmpty() ? QString() : QString::fromLatin1(kModuleMcuPicture), mcu);
        const QString &power = real.Power[size_t(i)];
        setButtonPicture(m_powers[size_t(i)],
                         power.isEmpty() ? QString() : QString::fromLatin1(kModulePowerPicture), power);
        m_mcus[size_t(i)]->setChecked(false);
        m_powers[size_t(i)]->setChecked(false);
    }
    // Hiding the label, setting the title to the controller name and asking for the empty page
    // leaves no old selection on screen.
    m_currentModule->hide();
    setTitle(real.Controller);
    emit emptyPageWanted();
}

void ControllerFrame::showReplacedStation()
{
    // The first slot whose ModuleExist is not kFalse is selected as if clicked, which sets
    // CurrentSlot and sends slotSelected. With no such slot nothing is selected and the empty page
    // stays.
    RefreshControllerPicture(0);
    const NodeConfig &real = m_station.ConfigReal;
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        if (real.ModuleExist[size_t(slot)] != kFalse) {
            selectSlot(slot);
            break;
        }
    }
    // Every slot gets a label, empty or not.
    setSlotClassLabels();
}

void ControllerFrame::clearControllerPicture()
{
    for (int i = 0; i < kUsedSlots; ++i) {
        m_slots[size_t(i)]->setChecked(false);
        setButtonPicture(m_slots[size_t(i)], {}, {});
        // Class labels are hidden as well, unlike in RefreshControllerPicture.
        m_slotLabels[size_t(i)]->hide();
    }
    for (int i = 0; i < 2; ++i) {
        m_mcus[size_t(i)]->setChecked(false);
        setButtonPicture(m_mcus[size_t(i)], {}, {});
        m_powers[size_t(i)]->setChecked(false);
        setButtonPicture(m_powers[size_t(i)], {}, {});
    }
    // As if power supply 0 were clicked and released: the empty page shows.
    m_powers[0]->setChecked(true);
    powerClicked(0);
    // Unchecking it again leaves no picture button checked, so selectedSlot returns -1.
    m_powers[0]->setChecked(false);
}

void ControllerFrame::setSlotClassLabels()
{
    for (int i = 0; i < kUsedSlots; ++i) {
        QLabel *label = m_slotLabels[size_t(i)];
        // The caption comes from slotClassCaption applied to the slot's module name.
        label->setText(slotClassCaption(m_station.ConfigReal.Module[size_t(i)]));
        label->show();
    }
}

void ControllerFrame::uncheckPictureButtonsExcept(QToolButton *keep)
{
    auto uncheck = [keep](QToolButton *button) {
        if (button != keep)
            button->setChecked(false);
    };
    for (QToolButton *b : m_slots)
        uncheck(b);
    for (QToolButton *b : m_mcus)
        uncheck(b);
    for (QToolButton *b : m_powers)
        uncheck(b);
    // With keep null every picture button is left unchecked.
    if (keep)
        keep->setChecked(true);
}

void ControllerFrame::showCurrentModuleLabel(QToolButton *button, const QString &caption, int offset)
{
    m_currentModule->setText(caption);
    // adjustSize runs first so the clamp below uses the width of the new caption.
    m_currentModule->adjustSize();
    // The label starts offset pixels left of the button but is kept inside the picture: slot 0 at
    // x 128 with offset 12 starts at 116, a result below 0 becomes 0, and one past the right edge
    // is pulled back until the whole label fits.
    m_currentModule->move(
        std::clamp(button->x() - offset, 0, std::max(0, m_picture->width() - m_currentModule->width())),
        m_currentModule->y());
    m_currentModule->show();
    m_currentModule->raise();
}

void ControllerFrame::selectSlot(int slot)
{
    if (slot < 0 || slot >= kUsedSlots) {
        uncheckPictureButtonsExcept(nullptr);
        return;
    }
    // Setting false and then true leaves the button checked whatever its state was; slotClicked
    // then does the rest of a click.
    m_slots[size_t(slot)]->setChecked(false);
    m_slots[size_t(slot)]->setChecked(true);
    slotClicked(slot);
}

int ControllerFrame::selectedSlot() const
{
    // Returns the first checked slot, or -1 when none is checked, which is also the case while an
    // MCU or a power supply is selected.
    for (int i = 0; i < kUsedSlots; ++i)
        if (m_slots[size_t(i)]->isChecked())
            return i;
    return -1;
}

void ControllerFrame::slotClicked(int slot)
{
    QToolButton *button = m_slots[size_t(slot)];
    uncheckPictureButtonsExcept(button);
    // CurrentSlot is set even when the slot is empty.
    m_station.CurrentSlot = int16_t(slot);
    if (button->toolTip().isEmpty())
        m_currentModule->hide();
    else
        showCurrentModuleLabel(button, button->toolTip(), kSlotLabelOffset);
    // Sent through StationEvents, so listeners follow the selection whether it came from a click
    // or from selectSlot.
    emit m_events.slotSelected(slot);
}

void ControllerFrame::mcuClicked(int index)
{
    QToolButton *button = m_mcus[size_t(index)];
    uncheckPictureButtonsExcept(button);
    // The net ID box is refilled from ConfigReal.NetID on every MCU click, even on an empty MCU
    // position.
    m_netId->setText(QString::number(m_station.ConfigReal.NetID));
    if (button->toolTip().isEmpty()) {
        emit emptyPageWanted();
        return;
    }
    // The caption is taken from ConfigReal.MCU, the same name RefreshControllerPicture put in the
    // tooltip.
    showCurrentModuleLabel(button, m_station.ConfigReal.MCU[size_t(index)], kCurrentModuleOffset);
    emit commonPageRequested(index);
}

void ControllerFrame::powerClicked(int index)
{
    // Like every picture button, a power picture stays selected when it is
    // clicked again: a checkable button would otherwise release itself.
    QToolButton *button = m_powers[size_t(index)];
    uncheckPictureButtonsExcept(button);
    showCurrentModuleLabel(button, m_station.ConfigReal.Power[size_t(index)], kCurrentModuleOffset);
    emit emptyPageWanted();
}

} // namespace ondrix
