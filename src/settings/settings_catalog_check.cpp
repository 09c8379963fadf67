/*
 * Checks a settings document against the module catalog before a Download. settingsCatalogProblems
 * first reads the document into a new NodeConfig through readSettingsDocument, which already
 * collects values that cannot be read. It then runs one SlotCheck for each slot that holds a
 * module, up to the clamped TotalSlot. Each SlotCheck compares the record's channel counts, range
 * codes and, for pulse-input modules, two real values with what the catalog gives for the slot's
 * model. Every check appends its sentences to one shared list, and an identical sentence is added
 * only once.
 */
#include "settings/settings_catalog_check.h"

#include "model/catalog.h"
#include "model/range_codes.h"
#include "model/rounding.h"
#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "settings/value_formats.h"

#include <algorithm>
#include <memory>

namespace ondrix
{

namespace
{

// Only node 0 is checked, so every slot section name is built for node 0.
constexpr int kNode = 0;

// label is the group's name as a message shows it, as in "a %1 has 8 DO channels".
struct CountKey {
    const char *key;
    ModuleGroup group;
    const char *label;
};

// The channel-count keys of a slot section and the group whose count each is.
constexpr CountKey kCountKeys[] = {
    {"DOChannel", ModuleGroup::DO, "DO"}, {"DIChannel", ModuleGroup::DI, "DI"},
    {"AOChannel", ModuleGroup::AO, "AO"}, {"AIChannel", ModuleGroup::AI, "AI"},
    {"POChannel", ModuleGroup::PO, "PO"}, {"PIChannel", ModuleGroup::PI, "PI"},
};

// A linear search, and an empty span contains no code.
bool contains(std::span<const int16_t> codes, int16_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Holds references to the document, the loaded record and the caller's list, so it must not
// outlive them; settingsCatalogProblems uses it only as a temporary.
class SlotCheck
{
public:
    SlotCheck(const IniDocument &doc, const NodeConfig &config, int slot, QStringList &problems)
        : m_doc(doc), m_config(config), m_slot(slot), m_section(slotSectionName(kNode, slot)),
          m_model(config.Module[slot]), m_problems(problems)
    {
    }

    // A model outside the catalog gives one problem and ends the check, because counts and range
    // codes then have no model to compare with.
    void run()
    {
        const ModuleGroup group = moduleGroup(m_model);
        if (group == ModuleGroup::None) {
            add(QStringLiteral("Module"), QStringLiteral("not a module of the catalog"));
            return;
        }
        for (const CountKey &count : kCountKeys)
            checkCount(count, group);
        checkRangeCodes(group);
        if (settingsClassOf(m_model) == SettingsClass::PulseInput) {
            checkRounded32(QStringLiteral("PI_FilterInterval"), m_config.PI_FilterInterval[m_slot]);
            checkRounded32(QStringLiteral("PI_Impendance"), m_config.PI_Impendance[m_slot]);
        }
    }

private:
    // A key the section has is shown with its value through settingsValueProblem; a missing one
    // reads "[Node0_Slot2] AIChannel is missing: why".
    void add(const QString &key, const QString &why)
    {
        const QString problem = m_doc.contains(m_section, key)
                                    ? settingsValueProblem(m_section, key, m_doc.value(m_section, key), why)
                                    : QStringLiteral("[%1] %2 is missing: %3").arg(m_section, key, why);
        if (!m_problems.contains(problem))
            m_problems.append(problem);
    }

    // wanted is the model's count for the model's own group and 0 for every other group. For
    // example, an AI model with 8 channels needs AIChannel 8, and DOChannel must be 0 or absent.
    void checkCount(const CountKey &count, ModuleGroup group)
    {
        const int16_t wanted = count.group == group ? modelChannelCount(m_model) : 0;
        const QString key = QString::fromLatin1(count.key);
        // A count of 0 may be left out; a value that cannot be read is
        // named by the reader already.
        if (!m_doc.contains(m_section, key) && wanted == 0)
            return;
        // The reader has already reported this value, so it gets no second sentence here.
        if (m_doc.contains(m_section, key) && !readInteger16(m_doc.value(m_section, key)))
            return;
        // The comparison uses the record, not the text. A missing key leaves the field as the new
        // record held it, so it is reported as missing when that value differs from wanted.
        if (slotChannelCount(m_config, count.group, m_slot) != wanted)
            add(key, QStringLiteral("a %1 has %2 %3 channels").arg(m_model).arg(wanted).arg(
                         QLatin1String(count.label)));
    }

    // A real the module takes as a rounded 32-bit number.
    void checkRounded32(const QString &key, double value)
    {
        // The value is checked only when the key is there and reads as a real; otherwise the
        // reader has already reported it, or the field was never set from the file.
        if (m_doc.contains(m_section, key) && readReal(m_doc.value(m_section, key)) && !roundToInt32(value))
            add(key, QStringLiteral("beyond a whole number of 32 bits"));
    }

    // Models with neither an offered list nor a search set are skipped. A code counts as valid
    // when either list holds it.
    void checkRangeCodes(ModuleGroup group)
    {
        const std::span<const int16_t> offered = offeredRangeCodes(m_model);
        const std::span<const int16_t> known = rangeSearchSet(m_model);
        if (offered.empty() && known.empty())
            return;
        // The loop follows the loaded count of the model's group, clamped. A count of 4 demands
        // RangeCode_0 to RangeCode_3, even when the catalog gives another count.
        const int channels = channelLoopCount(slotChannelCount(m_config, group, m_slot));
        for (int c = 0; c < channels; ++c) {
            const QString key = channelKey("RangeCode_", c);
            if (!m_doc.contains(m_section, key)) {
                add(key, QStringLiteral("every channel of a %1 needs its range code").arg(m_model));
                continue;
            }
            // A code that cannot be read is left to the reader's report and is not named again
            // here.
            const std::optional<int16_t> code = readHexCode(m_doc.value(m_section, key));
            if (code && !contains(offered, *code) && !contains(known, *code))
                add(key, QStringLiteral("not a range of a %1").arg(m_model));
        }
    }

    const IniDocument &m_doc;
    const NodeConfig &m_config;
    int m_slot;
    QString m_section;
    QString m_model;
    QStringList &m_problems;
};

} // namespace

// The slot is not bounds-checked here; callers pass only slots below slotLoopCount or kUsedSlots.
// ModuleGroup::None gives 0.
int16_t slotChannelCount(const NodeConfig &config, ModuleGroup group, int slot)
{
    switch (group) {
    case ModuleGroup::DO:
        return config.DOChannel[slot];
    case ModuleGroup::DI:
        return config.DIChannel[slot];
    case ModuleGroup::AO:
        return config.AOChannel[slot];
    case ModuleGroup::AI:
        return config.AIChannel[slot];
    case ModuleGroup::PO:
        return config.POChannel[slot];
    case ModuleGroup::PI:
        return config.PIChannel[slot];
    case ModuleGroup::None:
        break;
    }
    return 0;
}

// The record starts new, so fields the document lacks hold a new NodeConfig's values. Reading
// problems come first in the list, then the catalog problems.
QStringList settingsCatalogProblems(const IniDocument &doc)
{
    QStringList problems;
    const auto config = std::make_unique<NodeConfig>();
    readSettingsDocument(doc, *config, &problems);
    for (int s = 0; s < slotLoopCount(config->TotalSlot); ++s)
        if (config->ModuleExist[s] == kTrue)
            SlotCheck(doc, *config, s, problems).run();
    return problems;
}

// Every slot the record holds is scanned, not only those below TotalSlot. Slots the reader skips
// keep a new record's ModuleExist.
bool settingsDocumentHasSlot(const IniDocument &doc)
{
    const auto config = std::make_unique<NodeConfig>();
    readSettingsDocument(doc, *config);
    for (int s = 0; s < kUsedSlots; ++s)
        if (config->ModuleExist[s] == kTrue)
            return true;
    return false;
}

} // namespace ondrix
