#pragma once

#include "model/node_config.h"

#include <QGroupBox>
#include <QHash>
#include <QPixmap>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ondrix
{

class StationEvents;
struct Station;

// Factory address of a controller on its private network, the same one the
// upgrade program offers; what TxtCtlIP shows until the engineer types another.
inline constexpr const char *kDefaultControllerAddress = "192.168.1.100";

// fmeController: the controller address, net ID and node boxes above the
// picture of the rack (two power supplies, two MCUs, the eight slots) with
// the slot class labels. It draws ConfigReal; when the station is replaced it
// draws it anew, selects the first present slot and labels the slots. A slot
// click makes that slot the CurrentSlot and tells the station's events.
class ControllerFrame : public QGroupBox
{
    Q_OBJECT
public:
    ControllerFrame(Station &station, StationEvents &events, QWidget *parent = nullptr);

    // Folder of the picture files.
    void setPictureFolder(const QString &folder);

    QString controllerHost() const;
    void setControllerHost(const QString &host);
    QString netIdText() const;
    void setNetIdText(const QString &text);
    void setNetIdVisible(bool visible);
    void selectNode(int node);

    void RefreshControllerPicture(int16_t node);
    void clearControllerPicture();
    void setSlotClassLabels();
    // Checks the slot's option button (and runs its click); -1 clears all.
    void selectSlot(int slot);
    int selectedSlot() const;

signals:
    void setNetIdRequested();
    // A present MCU was clicked: the common IOM page is wanted.
    void commonPageRequested(int mcu);
    // The picture was drawn or cleared, or a power supply or an empty MCU
    // was clicked: the empty page belongs on top.
    void emptyPageWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *pictureButton(const QString &objectName);
    void slotClicked(int slot);
    void mcuClicked(int index);
    void powerClicked(int index);
    void showReplacedStation();
    void uncheckPictureButtonsExcept(QToolButton *keep);
    void showCurrentModuleLabel(QToolButton *button, const QString &caption, int offset);
    void setButtonPicture(QToolButton *button, const QString &fileName, const QString &tooltip);
    QPixmap picture(const QString &fileName);
    // Pasted or dropped text in the IP or net ID box keeps what typing could
    // have entered; the rest is dropped with a beep.
    void keepTypableText(QLineEdit *box);

    Station &m_station;
    StationEvents &m_events;
    QString m_pictureFolder;
    QHash<QString, QPixmap> m_pictures;

    QLineEdit *m_ip = nullptr;
    QLabel *m_netIdLabel = nullptr;
    QLineEdit *m_netId = nullptr;
    QPushButton *m_setNetId = nullptr;
    QComboBox *m_node = nullptr;
    std::array<QToolButton *, kUsedSlots> m_slots{};
    std::array<QLabel *, kUsedSlots> m_slotLabels{};
    std::array<QToolButton *, 2> m_mcus{};
    std::array<QToolButton *, 2> m_powers{};
    QLabel *m_currentModule = nullptr;
    QFrame *m_picture = nullptr;
};

} // namespace ondrix
