#include "fwupgrade/upgrade_dialog.h"

#include "fwupgrade/upgrade_messenger.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#ifndef FWUPGRADE_VERSION
#define FWUPGRADE_VERSION "0.0.0.0"
#endif

namespace ondrix::fw
{

namespace
{

template <class W> W *named(W *widget, const char *name, int controlId)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setProperty("controlId", controlId);
    return widget;
}

} // namespace

QString programVersion()
{
    return QStringLiteral(FWUPGRADE_VERSION);
}

QString upgradeToolTitle()
{
    return QStringLiteral("Ondrix-40 I/O FW upgrade tool  v") + programVersion();
}

UpgradeDialog::UpgradeDialog(UpgradeMessenger &messenger, QWidget *parent)
    : QDialog(parent), m_messenger(messenger), m_feedback(this), m_session(messenger, m_feedback, this),
      m_ipLabel(named(new QLabel(QStringLiteral("IP"), this), "lblIP", 1003)),
      m_address(named(new QLineEdit(this), "txtAddress", 1012)),
      m_connect(named(new QPushButton(QStringLiteral("Connect"), this), "btnConnect", 1002)),
      m_disconnect(named(new QPushButton(QStringLiteral("Disconnect"), this), "btnDisconnect", 1004)),
      m_group(named(new QGroupBox(QStringLiteral("Firmware Download"), this), "grpFirmwareDownload", 1006)),
      m_slotLabel(named(new QLabel(QStringLiteral("Update Slot"), m_group), "lblUpdateSlot", 1009)),
      m_slot(named(new QComboBox(m_group), "cboSlot", 1010)),
      m_module(named(new QLabel(m_group), "lblModule", 1011)),
      m_pathLabel(named(new QLabel(QStringLiteral("Firmware Path"), m_group), "lblFirmwarePath", 1007)),
      m_path(named(new QLineEdit(m_group), "txtFirmwarePath", 1008)),
      m_browse(named(new QPushButton(QStringLiteral("Browse"), m_group), "btnBrowse", 1000)),
      m_exit(named(new QPushButton(QStringLiteral("Exit"), this), "btnExit", 1001))
{
    setObjectName(QStringLiteral("UpgradeDialog"));
    setWindowTitle(upgradeToolTitle());

    static const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    m_address->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^%1\\.%1\\.%1\\.%1$").arg(octet)), m_address));
    m_address->setText(QString::fromLatin1(kDefaultControllerAddress));
    m_connect->setDefault(true);
    for (int s = 0; s < 8; ++s)
        m_slot->addItem(QString::number(s));
    m_module->setMinimumWidth(120);
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(260);

    auto *top = new QHBoxLayout;
    top->addWidget(m_ipLabel);
    top->addWidget(m_address);
    top->addWidget(m_connect);
    top->addWidget(m_disconnect);
    auto *grid = new QGridLayout(m_group);
    grid->addWidget(m_slotLabel, 0, 0);
    grid->addWidget(m_slot, 0, 1);
    grid->addWidget(m_module, 0, 2, 1, 2);
    grid->addWidget(m_pathLabel, 1, 0);
    grid->addWidget(m_path, 1, 1, 1, 2);
    grid->addWidget(m_browse, 1, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_group);
    layout->addLayout(bottom);

    connect(m_connect, &QPushButton::clicked, this, &UpgradeDialog::onConnect);
    connect(m_disconnect, &QPushButton::clicked, &m_session, &UpgradeSession::disconnectFromController);
    connect(m_browse, &QPushButton::clicked, &m_session, &UpgradeSession::browse);
    connect(m_exit, &QPushButton::clicked, this, &UpgradeDialog::close);
    connect(m_slot, &QComboBox::currentIndexChanged, &m_session, &UpgradeSession::selectSlot);
    connect(&m_session, &UpgradeSession::controlStatesChanged, this, &UpgradeDialog::applyControlStates);
    connect(&m_session, &UpgradeSession::moduleTextChanged, m_module, &QLabel::setText);
    connect(&m_session, &UpgradeSession::firmwarePathChanged, m_path, &QLineEdit::setText);
    applyControlStates();
}

void UpgradeDialog::setAddress(const QString &address)
{
    m_address->setText(address);
}

void UpgradeDialog::onConnect()
{
    if (!m_address->hasAcceptableInput()) {
        m_messenger.message(QString::fromLatin1(kProgramName), QStringLiteral("Failed to Connect"));
        return;
    }
    m_session.connectToController(m_address->text(), m_port);
}

void UpgradeDialog::applyControlStates()
{
    const ControlStates states = m_session.controlStates();
    m_ipLabel->setEnabled(true);
    m_address->setEnabled(states.address);
    m_connect->setEnabled(states.connect);
    m_disconnect->setEnabled(states.disconnect);
    m_group->setEnabled(states.firmwareGroup);
    m_browse->setEnabled(states.browse);
    m_exit->setEnabled(states.exit);
}

void UpgradeDialog::reject()
{
    // The progress window is shown without the focus, so during the block
    // transfer Escape lands here. It is the progress window's Cancel then: it
    // hides that window and the transfer goes on. While an upgrade runs,
    // Escape never closes the program: that would leave the module half-way,
    // in firmware update mode.
    if (m_session.isUpgrading()) {
        if (CProgressWnd *progress = m_feedback.progressWindow())
            progress->Cancel();
        return;
    }
    close();
}

void UpgradeDialog::closeEvent(QCloseEvent *event)
{
    // The window manager's close (Alt+F4, the title bar's button) and a quit
    // of the program obey the rule of Exit: refused while an upgrade runs.
    // The progress window comes back, so the engineer sees why.
    if (m_session.isUpgrading()) {
        event->ignore();
        if (CProgressWnd *progress = m_feedback.progressWindow())
            progress->SetPos(progress->position());
        return;
    }
    m_session.shutDown();
    m_feedback.closeAll();
    // Not QDialog::closeEvent: it turns the close into reject(), which closes
    // again from inside this close; the inner close is dropped and the outer
    // one then ignored, so the window stayed and refused the program's quit.
    event->accept();
    emit closed();
}

} // namespace ondrix::fw
