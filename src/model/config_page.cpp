/*
 * Chooses which configuration page a slot shows and reads the data behind it. pageForModule() maps
 * exact model names to pages. pageForSlot() adds the slot checks: valid index, module present,
 * module running and DO channel count. slotHasConfigPage() and pageFrameName() build on it, and
 * pageChannelCount() reads the slot's channel count for the chosen page.
 */
#include "model/config_page.h"

#include "model/nmt_state.h"

#include <QStringList>

namespace ondrix
{

namespace
{

bool isOneOf(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (model == QLatin1String(name))
            return true;
    return false;
}

bool validSlot(int slot)
{
    // Slots run from 0 to kUsedSlots - 1; every function here returns NoModule or 0 outside that
    // range before it indexes an array.
    return slot >= 0 && slot < kUsedSlots;
}

} // namespace

ConfigPage pageForModule(const QString &model)
{
    if (isOneOf(model, {"Q-5420U", "Q-5420U2", "Q-5420A", "Q-5420AU", "Q-5420AH"}))
        return ConfigPage::AO;
    if (isOneOf(model, {"Q-5330U", "Q-5330A", "Q-5330A2", "Q-5330AH"}))
        return ConfigPage::AI;
    if (isOneOf(model, {"Q-5310", "Q-5340", "Q-5350"}))
        return ConfigPage::TcRtd;
    if (model == QLatin1String("Q-5121"))
        return ConfigPage::DO;
    if (model == QLatin1String("Q-5610"))
        return ConfigPage::PI;
    if (model == QLatin1String("Q-5121T"))
        return ConfigPage::PO;
    // Models without a page, such as the Q-5120 DI module, the MCU and unknown names, fall through
    // to NoModule.
    return ConfigPage::NoModule;
}

ConfigPage pageForSlot(const NodeConfig &real, int slot, const QString &moduleName)
{
    // When isModuleRunning() rejects the slot's NMT state, the slot gets no page even with a known
    // model.
    if (!validSlot(slot) || !isModuleRunning(real.NMTState[size_t(slot)]))
        return ConfigPage::NoModule;
    const ConfigPage page = pageForModule(moduleName);
    // A DO module that reports no channels has no page of its own: its
    // "Set" has no channel check and would store whatever the page showed
    // before into this slot.
    if (page == ConfigPage::DO && real.DOChannel[size_t(slot)] < 1)
        return ConfigPage::NoModule;
    return page;
}

ConfigPage pageForSlot(const NodeConfig &real, int slot)
{
    // A slot without a module, also one whose Upload failed, has no page:
    // its fields are not what the module has.
    if (!validSlot(slot) || real.ModuleExist[size_t(slot)] == kFalse)
        return ConfigPage::NoModule;
    // Uses the model name stored for the slot.
    return pageForSlot(real, slot, real.Module[size_t(slot)]);
}

bool slotHasConfigPage(const NodeConfig &real, int slot)
{
    return pageForSlot(real, slot) != ConfigPage::NoModule;
}

QString pageFrameName(ConfigPage page)
{
    switch (page) {
    case ConfigPage::AI:
        return QStringLiteral("fmeCAIConf");
    case ConfigPage::TcRtd:
        return QStringLiteral("fmeCAISConf");
    case ConfigPage::AO:
        return QStringLiteral("fmeCAOConf");
    case ConfigPage::DO:
        return QStringLiteral("fmeDigitalOut");
    case ConfigPage::PI:
        return QStringLiteral("fmePIIOMConf");
    case ConfigPage::PO:
        return QStringLiteral("fmePOIOMConf");
    case ConfigPage::CommonIom:
        return QStringLiteral("fmeIOMPoolConf");
    case ConfigPage::NoModule:
        break;
    }
    // NoModule and any value outside the enum share the empty page's frame name.
    return QStringLiteral("fmeNoModule");
}

int16_t pageChannelCount(const NodeConfig &real, ConfigPage page, int slot)
{
    if (!validSlot(slot))
        return 0;
    const auto s = size_t(slot);
    switch (page) {
    case ConfigPage::AI:
    // Thermocouple/RTD modules are counted as AI modules, so both pages read the AI count.
    case ConfigPage::TcRtd:
        return real.AIChannel[s];
    case ConfigPage::AO:
        return real.AOChannel[s];
    case ConfigPage::DO:
        return real.DOChannel[s];
    case ConfigPage::PI:
        return real.PIChannel[s];
    case ConfigPage::PO:
        return real.POChannel[s];
    // CommonIom and NoModule have no per-slot channel count here and give 0.
    case ConfigPage::NoModule:
    case ConfigPage::CommonIom:
        break;
    }
    return 0;
}

} // namespace ondrix
