/*
 * Builds the AI page's widgets from the model's fields. The channel columns go on a two-tab
 * ChannelTabs, and the filter mode sits below with its own label registered with the controls. Set
 * and Default sit at the bottom right. refresh lets the base view update the controls, then
 * applies the model's row layout to the tabs.
 */
#include "editor_ui/ai_page_view.h"

#include "editor/ai_page_model.h"
#include "editor_ui/channel_tabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrix
{

AiPageView::AiPageView(AiPageModel &model, Prompter &prompter, QWidget *parent)
    : PageView(model, prompter, parent)
{
    // Each column names its field, the object name of its heading and its minimum width in pixels.
    m_tabs = new ChannelTabs(QStringLiteral("sstCAIConf"), controls(), QStringLiteral("lbCAIChannel"),
                             {{AiPageModel::RangeCode, QStringLiteral("lbCAI_Range"), 190},
                              {AiPageModel::LowAlarm, QStringLiteral("labCAILowAlarm"), 100},
                              {AiPageModel::HighAlarm, QStringLiteral("labCAIHighAlarm"), 100},
                              {AiPageModel::AlarmMode, QStringLiteral("lblCAIAlarmMode"), 100}},
                             this);

    auto *filterLabel = new QLabel(model.field(AiPageModel::FilterMode).heading, this);
    filterLabel->setObjectName(QStringLiteral("lblCAIFilterMode"));
    controls().addFieldLabel(AiPageModel::FilterMode, filterLabel);
    // The filter mode gets one control only, in row 0.
    QWidget *filter = controls().create(AiPageModel::FilterMode, 0, this);

    auto *options = new QHBoxLayout;
    options->addWidget(filterLabel);
    options->addWidget(filter);
    options->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(setButton(QStringLiteral("cmdCAISetConf")));
    buttons->addWidget(defaultButton(QStringLiteral("cmdCAIDefault")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(options);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The first refresh runs only after every control exists.
    refresh();
}

void AiPageView::refresh()
{
    PageView::refresh();
    m_tabs->applyLayout(model().layout());
}

void AiPageView::showFirstTab()
{
    m_tabs->setCurrentIndex(0);
}

} // namespace ondrix
