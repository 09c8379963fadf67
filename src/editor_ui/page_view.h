#pragma once

#include "editor_ui/page_controls.h"

#include <QGroupBox>

class QPushButton;

namespace ondrix
{

// The frame of one configuration page, named after it ("fmeCAIConf") and
// captioned as the page model says. It mirrors its model whenever the model
// changes; the layout of the controls is the concrete page's.
class PageView : public QGroupBox
{
    Q_OBJECT
public:
    PageView(PageModel &model, Prompter &prompter, QWidget *parent = nullptr);

    PageModel &model() { return m_model; }
    PageControls &controls() { return m_controls; }

    // Pages whose values and modes lie on two sub-pages in one place bring
    // the one asked for to the front, as their "Conf." and "Mode Conf"
    // buttons do; false for a page without sub-pages.
    enum class SubPage { Value, Mode };
    virtual bool showSubPage(SubPage) { return false; }

protected:
    // A push button that runs "Set" or "Default" of the model.
    QPushButton *setButton(const QString &objectName, const QString &caption = QStringLiteral("Set"));
    QPushButton *defaultButton(const QString &objectName);
    // After every change of the model: the caption, the controls, and what
    // the concrete page lays out itself (tabs, headings).
    virtual void refresh();
    // After a fill: the page opens on its first tab.
    virtual void showFirstTab() {}

private:
    PageModel &m_model;
    PageControls m_controls;
};

} // namespace ondrix
