#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ondrix
{

class Scope;

// frmEditScopeRange: the chart's scales, its buffer and the sampling
// interval. "Set" applies the boxes and the window stays open; a refusal is
// shown in the window and changes nothing.
class ScopeRangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScopeRangeDialog(Scope &scope, QWidget *parent = nullptr);

    // Fills the boxes from the current settings.
    void fill();
    QString messageText() const;

private:
    void apply();

    Scope &m_scope;
    QLineEdit *m_yMax = nullptr;
    QLineEdit *m_yMin = nullptr;
    QLineEdit *m_xSpan = nullptr;
    QLineEdit *m_buffer = nullptr;
    QLineEdit *m_interval = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace ondrix
