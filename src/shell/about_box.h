#pragma once

#include "model/node_config.h"

#include <QDialog>

namespace ondrix
{

// frmAbout: the program version and the controller's MCU firmware and I/O
// scan library versions of node 0.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    AboutBox(const NodeConfig &node, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace ondrix
